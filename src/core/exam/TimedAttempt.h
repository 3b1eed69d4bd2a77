#pragma once

#include "core/bank/learner/AttemptStatements.h"
#include "core/exam/ExamClock.h"

#include <QHash>
#include <memory>
#include <optional>

class TdmMain;
class TSQLiteDatabase;

// One timed attempt at a paper as the exam module runs it: its clock and its
// record in the learner file, where every answer and the time left are saved as
// they change. A write that fails has been shown by the data module.
namespace Exam {

// Test seam: called inside each write of an attempt, after its statements and
// before its commit ("attempt written", "answer written", "clock written",
// "attempt ended"). A test kills the process there, as a power cut would.
using AttemptStepHook = void (*)(const char *step);
AttemptStepHook SetAttemptStepHook(AttemptStepHook hook);

class TimedAttempt
{
public:
    // Starts a new attempt now; none when its record could not be written.
    static std::unique_ptr<TimedAttempt> start(TdmMain &dm, qint64 paperId, const QString &paper, AttemptMode mode,
                                               qint64 limitMs);
    // The newest attempt left open (the program was closed, or the paper left).
    static std::optional<Bank::ExamAttemptRow> findOpen(TdmMain &dm, qint64 paperId = 0);
    // The time limit of a paper of `questionCount` questions: the learner's
    // setting of minutes a question, else 1.5.
    static qint64 limitFor(TdmMain &dm, int questionCount);
    // Takes up an open attempt with the time it has left now (see RemainingAtReopen).
    static std::unique_ptr<TimedAttempt> reopen(const Bank::ExamAttemptRow &row);
    // Ends an open attempt as not submitted. False when the write failed.
    static bool abandon(TdmMain &dm, const Bank::ExamAttemptRow &row);
    // The time an open attempt has left at this moment.
    static qint64 remainingNow(const Bank::ExamAttemptRow &row);

    ExamClock &clock() { return m_clock; }
    const ExamClock &clock() const { return m_clock; }
    qint64 id() const { return m_row.id; }
    qint64 paperId() const { return m_row.paperId; }
    AttemptMode mode() const { return m_clock.mode(); }

    // Saves the answer given to a question (empty: none) with the clock.
    bool saveAnswer(TdmMain &dm, qint64 questionId, const QString &answer);
    // Saves the time used, the deadline, the pauses and the section times.
    bool saveClock(TdmMain &dm);
    // The answers saved so far.
    QHash<qint64, QString> savedAnswers(TdmMain &dm) const;
    // Ends the attempt, inside the marking's own transaction.
    void writeEnd(TSQLiteDatabase &db, Bank::AttemptState state, const QString &markingUid, int right, int count);
    // The marked attempts at the same paper before this one, oldest first.
    QList<Bank::ExamAttemptRow> earlierAttempts(TdmMain &dm) const;

private:
    TimedAttempt(const Bank::ExamAttemptRow &row, ExamClock clock);
    void takeClock();

    Bank::ExamAttemptRow m_row;
    ExamClock m_clock;
};

} // namespace Exam
