#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class TSQLiteDatabase;

// Timed exam attempts in the learner file (tables ExamAttempt and
// ExamAttemptAnswer, reached as "learner" on the bank's connection). Every
// statement raises VellumError; the caller chooses the transaction.
namespace Bank {

enum class AttemptState { Open = 0, Submitted = 1, Abandoned = 2, TimedOut = 3 };

struct ExamAttemptRow
{
    qint64 id = 0;
    qint64 paperId = 0;
    QString paper;       // the paper's caption
    int mode = 0;        // 1 strict, 2 practice (see Exam::AttemptMode)
    qint64 limitMs = 0;
    qint64 usedMs = 0;   // time used so far, saved as it runs
    QDateTime startedAt; // UTC
    QDateTime deadline;  // strict: the wall-clock moment the time runs out
    AttemptState state = AttemptState::Open;
    QDateTime endedAt;
    QString markingUid;   // the marking that ended it, when it was marked
    QString pauses;       // see Exam::ExamClock::pausesText
    QString sectionTimes; // "key:ms;" per section
    int rightCount = 0;
    int questionCount = 0;
};

// Inserts a new open attempt and returns its id.
qint64 InsertExamAttempt(TSQLiteDatabase &db, const ExamAttemptRow &row);
// The answer given to one question so far; an empty answer removes it.
void WriteAttemptAnswer(TSQLiteDatabase &db, qint64 attemptId, qint64 questionId, const QString &answer);
// The clock of an open attempt: time used, the deadline, pauses and section times.
void WriteAttemptClock(TSQLiteDatabase &db, const ExamAttemptRow &row);
// Ends an attempt (submitted, abandoned or timed out) with its score.
void EndExamAttempt(TSQLiteDatabase &db, const ExamAttemptRow &row);

// The newest attempt still open, of the paper when `paperId` is not 0.
std::optional<ExamAttemptRow> ReadOpenExamAttempt(TSQLiteDatabase &db, qint64 paperId = 0);
// The learner's setting of the minutes a question gets in a timed paper, when set.
std::optional<double> ReadMinutesPerQuestion(TSQLiteDatabase &db);
// The answers saved for an attempt, by question id.
QHash<qint64, QString> ReadAttemptAnswers(TSQLiteDatabase &db, qint64 attemptId);
// The marked attempts at a paper (submitted or timed out), oldest first.
QList<ExamAttemptRow> ReadMarkedAttempts(TSQLiteDatabase &db, qint64 paperId);

} // namespace Bank
