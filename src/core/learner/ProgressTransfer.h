#pragma once

#include "core/learner/AnswerEvents.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class TSQLiteDatabase;

// Moving the learner's progress to another computer: an export file in JSON
// (documented in docs/progress-format.md) with a CSV of the answers beside it,
// and an import that merges, so that the same file imported twice changes
// nothing the second time.
namespace Learner::Transfer {

inline const QString Format = QStringLiteral("vellum-progress");
constexpr int FormatVersion = 1;

struct Counter
{
    qint64 questionId = 0;
    qint64 subCategory = 0;
    qint64 right = 0; // YD
    qint64 wrong = 0; // CD
    qint64 last = 0;  // Ext2: 0 not yet marked, 1 right, 2 wrong
};

struct Progress
{
    QString examDate; // as the bank keeps it ("2027/01/01"); empty: none set
    QList<qint64> planDone;
    QList<Counter> counters;
    QList<MarkingRecord> markings; // with their answers
    qint64 eventCount() const;
};

// Reads the bank's progress and the learner file's answers over the bank's
// connection with the learner file attached.
Progress Collect(TSQLiteDatabase &db);

// The export file's text.
QByteArray ToJson(const Progress &progress, const QDateTime &exportedAt);
// One line per answer, for a spreadsheet: RFC 4180 quoting, UTF-8 with a byte
// order mark; a cell a spreadsheet would take for a formula is kept as text.
QByteArray ToCsv(const Progress &progress);

// Reads an export file. Raises VellumError, naming the place of the first fault,
// for anything that is not a complete export of a version this program reads;
// nothing of such a file is imported.
Progress FromJson(const QByteArray &json);

struct MergeReport
{
    qint64 newMarkings = 0;
    qint64 newEvents = 0;
    qint64 eventsWithoutQuestion = 0;   // kept in the learner file all the same
    qint64 countersChanged = 0;
    qint64 countersWithoutQuestion = 0; // the bank has no such question: left out
    qint64 plansMarked = 0;
    bool examDateChanged = false;
    bool changedAnything() const;
};

// Merges inside the caller's transaction: answers are added unless already on
// record (by marking id and question), each counter becomes the larger of the
// two (the last outcome follows the side with more markings), plan entries done
// on either side are done, and the exported exam date is taken. Raises VellumError.
MergeReport Merge(TSQLiteDatabase &db, const Progress &progress);

// What the learner reads after an import.
QString ReportText(const MergeReport &report);

// The CSV file written beside an export file: "progress.json" -> "progress.csv".
QString CsvPathFor(const QString &jsonPath);

} // namespace Learner::Transfer
