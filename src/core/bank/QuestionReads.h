#pragma once

#include "core/bank/BankRows.h"

class TSQLiteDatabase;

#include <functional>
#include <memory>
#include <optional>

class TdmMain;
class TSQLiteTable;

// The reads of the question pages. Values reach SQL only as bound parameters.
// A failed read (the query, or a row the field readers cannot take) has been
// shown by the data module and gives no value. ReadSet and ReadQuestion are the
// row readers the reads share: they raise VellumError.
namespace Bank {

// The order of the questions within a sub-category.
enum class QuestionOrder { ByMedicalId, ByOrderIndex };

// Called with a sub-category just before its questions are read, so that the
// caller can record it first.
using BeforeQuestions = std::function<void(const QString &sub)>;

// One set from the current row of a CategoryDetail query, without questions;
// `typeTextColumn` names the column of the type text (none when empty).
QuestionSet ReadSet(const TSQLiteTable &row, const QString &typeTextColumn);

// One question from the current row of a MedicalInfo query; the options are
// read for the choice types only, as many as AnswerCount (columns A, B, ...).
Question ReadQuestion(const TSQLiteTable &row, const QString &type);

// The questions of a sub-category in MedicalID order; with onlyWrong, only those
// whose last marking was wrong.
std::optional<QList<Question>> QuestionsOf(TdmMain &dm, const QString &sub, const QString &type, bool onlyWrong = false);

// The questions of a sub-category in the given order.
std::optional<QList<Question>> QuestionsInOrder(TdmMain &dm, const QString &sub, const QString &type, QuestionOrder order);

// The MedicalInfo rows of the questions chosen from one sub-category (the rows
// of a flag, a plan, ...), or none when the query failed.
using ChosenQuestionRows = std::function<std::unique_ptr<TSQLiteTable>(qint64 sub)>;

// The sets of a CategoryDetail query, each with its questions: a set with a
// passage with all its questions (a passage is read whole), any other with the
// rows `chosen` gives for it.
std::optional<QList<QuestionSet>> SetsWithChosenQuestions(TdmMain &dm, std::unique_ptr<TSQLiteTable> sets,
                                                          const ChosenQuestionRows &chosen);

// The question sets of a chapter (CategoryDetail rows of the category), each
// with its questions.
std::optional<QList<QuestionSet>> ChapterSets(TdmMain &dm, qint64 categoryId);

// The same sets with their questions in the given order; `before` (when set) is
// called for each set before its questions are read.
std::optional<QList<QuestionSet>> CategorySets(TdmMain &dm, qint64 categoryId, QuestionOrder order,
                                               const BeforeQuestions &before = {});

// A question as an error report shows it, with the answer type of its set.
struct ReportedQuestion
{
    Question question;
    QString type; // TypeID of its set
};

// The question with this MedicalID joined with its set: one row, or an empty list
// when there is no such question.
std::optional<QList<ReportedQuestion>> QuestionForReport(TdmMain &dm, qint64 medicalId);

// The category types that hold questions last answered wrongly.
std::optional<QList<ReviewType>> ReviewTypes(TdmMain &dm);

// The sets of a category type that hold wrongly answered questions: a set with a
// passage with all its questions, any other with the wrong ones only.
std::optional<QList<QuestionSet>> ReviewSets(TdmMain &dm, qint64 categoryTypeId);

// Adds the index the wrong-answer reads need when the bank lacks it (a bank made
// before it was part of the schema). Raises VellumError when the bank cannot be
// written; the reads then still work, only slower.
void EnsureReviewIndex(TSQLiteDatabase &db);
// Whether the bank has that index already; raises VellumError when it cannot say.
bool HasReviewIndex(TSQLiteDatabase &db);

} // namespace Bank
