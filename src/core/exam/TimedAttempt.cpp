/*
 * Runs one timed attempt against the learner file. The attempt is an ExamAttemptRow plus an
 * ExamClock. start writes a new record; findOpen and reopen take up a record left open and rebuild
 * its clock from the time left now. Every save copies the clock into the row (takeClock) and
 * writes it within dm.Write. writeEnd instead writes inside a transaction the caller already
 * holds. The step hook, set from tests, is called inside each write just before commit. Read
 * failures are logged or shown and turn into an empty result.
 */
#include "core/exam/TimedAttempt.h"

#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <utility>

namespace Exam {

namespace {
// Null means no hook; set only through SetAttemptStepHook.
AttemptStepHook g_stepHook = nullptr;
void step(const char *name)
{
    if (g_stepHook)
        g_stepHook(name);
}
} // namespace

AttemptStepHook SetAttemptStepHook(AttemptStepHook hook)
{
    // Returns the previous hook, so a caller can put it back.
    return std::exchange(g_stepHook, hook);
}

TimedAttempt::TimedAttempt(const Bank::ExamAttemptRow &row, ExamClock clock) : m_row(row), m_clock(std::move(clock)) {}

std::unique_ptr<TimedAttempt> TimedAttempt::start(TdmMain &dm, qint64 paperId, const QString &paper, AttemptMode mode,
                                                  qint64 limitMs)
{
    Bank::ExamAttemptRow row;
    row.paperId = paperId;
    row.paper = paper;
    row.mode = static_cast<int>(mode);
    row.limitMs = limitMs;
    row.startedAt = Clock::now().toUTC();
    // The wall-clock deadline is stored in UTC from the start; RemainingAtReopen uses it for
    // strict attempts.
    row.deadline = row.startedAt.addMSecs(limitMs);
    // A failed write or a non-positive id both mean no attempt.
    if (!dm.Write([&](TSQLiteDatabase &db) {
            row.id = Bank::InsertExamAttempt(db, row);
            step("attempt written");
        })
        || row.id <= 0)
        return nullptr;
    return std::unique_ptr<TimedAttempt>(new TimedAttempt(row, ExamClock(mode, limitMs)));
}

std::optional<Bank::ExamAttemptRow> TimedAttempt::findOpen(TdmMain &dm, qint64 paperId)
{
    // Without an open database or a learner file there is nothing to read, so no attempt is
    // reported.
    if (!dm.SQLiteDB || dm.LearnerPath().isEmpty())
        return std::nullopt;
    try {
        return Bank::ReadOpenExamAttempt(*dm.SQLiteDB, paperId);
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The open exam attempt could not be read: ") + error.message());
        return std::nullopt;
    }
}

qint64 TimedAttempt::remainingNow(const Bank::ExamAttemptRow &row)
{
    return RemainingAtReopen(static_cast<AttemptMode>(row.mode), row.limitMs, row.usedMs, row.deadline, Clock::now());
}

std::unique_ptr<TimedAttempt> TimedAttempt::reopen(const Bank::ExamAttemptRow &row)
{
    // Any stored mode other than Strict reopens as Practice.
    const AttemptMode mode = row.mode == static_cast<int>(AttemptMode::Strict) ? AttemptMode::Strict : AttemptMode::Practice;
    // Passing limit minus the time left now makes the new clock start with exactly
    // RemainingAtReopen's result. The constructor then skips warnings already passed.
    ExamClock clock(mode, row.limitMs, row.limitMs - remainingNow(row));
    clock.setPauses(PausesFromText(row.pauses));
    clock.setSectionTimes(SectionTimesFromText(row.sectionTimes));
    return std::unique_ptr<TimedAttempt>(new TimedAttempt(row, std::move(clock)));
}

bool TimedAttempt::abandon(TdmMain &dm, const Bank::ExamAttemptRow &row)
{
    // A copy is ended, so the caller's row keeps its open state.
    Bank::ExamAttemptRow ended = row;
    ended.state = Bank::AttemptState::Abandoned;
    ended.endedAt = Clock::now().toUTC();
    return dm.Write([&](TSQLiteDatabase &db) { Bank::EndExamAttempt(db, ended); });
}

void TimedAttempt::takeClock()
{
    // Snapshots the clock just before a write, so the saved used time and deadline match the
    // moment of saving.
    m_row.usedMs = m_clock.usedMs();
    m_row.deadline = m_clock.deadline();
    m_row.pauses = PausesText(m_clock.pauses());
    m_row.sectionTimes = SectionTimesText(m_clock.sectionTimes());
}

bool TimedAttempt::saveAnswer(TdmMain &dm, qint64 questionId, const QString &answer)
{
    takeClock();
    // The answer and the clock are committed in one write, so neither is saved without the other.
    return dm.Write([&](TSQLiteDatabase &db) {
        Bank::WriteAttemptAnswer(db, m_row.id, questionId, answer);
        Bank::WriteAttemptClock(db, m_row);
        step("answer written");
    });
}

bool TimedAttempt::saveClock(TdmMain &dm)
{
    takeClock();
    return dm.Write([&](TSQLiteDatabase &db) {
        Bank::WriteAttemptClock(db, m_row);
        step("clock written");
    });
}

QHash<qint64, QString> TimedAttempt::savedAnswers(TdmMain &dm) const
{
    try {
        return Bank::ReadAttemptAnswers(*dm.SQLiteDB, m_row.id);
    } catch (const VellumError &error) {
        // The read failure is shown to the learner and the attempt carries on with no saved
        // answers.
        MsgBox(QStringLiteral("上次考试保存的答案无法读取：") + error.message());
        return {};
    }
}

// Uses the caller's database handle with no dm.Write of its own, so the end commits or rolls back
// with the marking.
void TimedAttempt::writeEnd(TSQLiteDatabase &db, Bank::AttemptState state, const QString &markingUid, int right, int count)
{
    takeClock();
    m_row.state = state;
    m_row.endedAt = Clock::now().toUTC();
    m_row.markingUid = markingUid;
    m_row.rightCount = right;
    m_row.questionCount = count;
    Bank::EndExamAttempt(db, m_row);
    step("attempt ended");
}

} // namespace Exam

namespace Exam {

qint64 TimedAttempt::limitFor(TdmMain &dm, int questionCount)
{
    // The fallback used when there is no learner file, no stored setting, or the read fails.
    double minutes = 1.5;
    try {
        if (dm.SQLiteDB && !dm.LearnerPath().isEmpty())
            minutes = Bank::ReadMinutesPerQuestion(*dm.SQLiteDB).value_or(minutes);
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The minutes a question could not be read: ") + error.message());
    }
    return LimitForPaper(questionCount, minutes);
}

QList<Bank::ExamAttemptRow> TimedAttempt::earlierAttempts(TdmMain &dm) const
{
    try {
        QList<Bank::ExamAttemptRow> rows = Bank::ReadMarkedAttempts(*dm.SQLiteDB, m_row.paperId);
        // The running attempt is removed by id, in case it already counts among the marked ones.
        rows.removeIf([this](const Bank::ExamAttemptRow &r) { return r.id == m_row.id; });
        return rows;
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("Earlier attempts could not be read: ") + error.message());
        return {};
    }
}

} // namespace Exam
