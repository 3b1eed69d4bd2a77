#pragma once

#include "core/bank/BankRows.h"

#include <QDateTime>
#include <QList>
#include <optional>

class TdmMain;
class TSQLiteDatabase;

// The learner's flags on questions (table FlaggedQuestion of the learner file,
// attached to the bank's connection as "learner"). A flag belongs to the
// question, not to a page: every page that shows the question shows its flag.
namespace Bank {

// Sets or clears the flag of one question. Raises VellumError.
void WriteQuestionFlag(TSQLiteDatabase &db, qint64 questionId, bool flagged, const QDateTime &at);
// Every flagged question id, in id order. Raises VellumError.
QList<qint64> ReadFlaggedQuestions(TSQLiteDatabase &db);

// The category types that hold flagged questions, by type id.
std::optional<QList<ReviewType>> FlaggedTypes(TdmMain &dm);
// The sets of a category type that hold flagged questions: a set with a passage
// with all its questions (the passage needs them), any other with the flagged
// ones only.
std::optional<QList<QuestionSet>> FlaggedSets(TdmMain &dm, qint64 categoryTypeId);

} // namespace Bank
