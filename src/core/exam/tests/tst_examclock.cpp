/*
 * Qt Test cases for ExamClock and its free functions, run under Clock::FixedTime, whose time the
 * tests move by hand. They cover the countdown and its stop at zero, wall-clock jumps, the 10/5/1
 * warnings, practice pauses, per-section times, time left on reopening, the text round trips and
 * what they reject, countdown formatting, and paper limits.
 */
#include "core/Clock.h"
#include "core/exam/ExamClock.h"

#include <QtTest>

using namespace Exam;

namespace {

// Wall-clock start shared by every case; deadlines and pause starts are checked against it.
const QDateTime Start(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);
constexpr qint64 Minute = 60000;

} // namespace

class ExamClockTest : public QObject
{
    Q_OBJECT

private slots:
    void countdown_runsOnTheMonotonicClockAndStopsAtZero()
    {
        Clock::FixedTime time(Start);
        ExamClock clock(AttemptMode::Strict, 30 * Minute);
        QCOMPARE(clock.remainingMs(), 30 * Minute);
        time.advance(90 * 1000);
        // 30 minutes less 90 s leaves 28 min 30 s, which formats as "28:30".
        QCOMPARE(clock.remainingMs(), 28 * Minute + 30 * 1000);
        QCOMPARE(FormatRemaining(clock.remainingMs()), QStringLiteral("28:30"));
        QVERIFY(!clock.expired());
        time.advance(40 * Minute);
        // Advancing past the limit stops the countdown at zero; used time is capped at the
        // 30-minute limit.
        QCOMPARE(clock.remainingMs(), 0);
        QCOMPARE(clock.usedMs(), 30 * Minute);
        QVERIFY(clock.expired());
    }

    // The learner moves the computer's clock: no time is given or taken.
    void wallClockChange_neitherGivesNorTakesTime_data()
    {
        QTest::addColumn<qint64>("jumpMs");
        QTest::newRow("an hour on") << 60 * Minute;
        QTest::newRow("an hour back") << -60 * Minute;
        QTest::newRow("a day on") << 24 * 60 * Minute;
    }
    void wallClockChange_neitherGivesNorTakesTime()
    {
        QFETCH(qint64, jumpMs);
        Clock::FixedTime time(Start);
        ExamClock clock(AttemptMode::Strict, 30 * Minute);
        time.advance(5 * Minute);
        // Only the wall time jumps: remaining is still 30 minus the 5 minutes advanced.
        time.set(Clock::now().addMSecs(jumpMs));
        QCOMPARE(clock.remainingMs(), 25 * Minute);
        // 25 minutes left has not reached the 10-minute warning.
        QVERIFY(clock.takeWarnings().isEmpty());
        // The deadline follows the wall clock as it now stands.
        QCOMPARE(clock.deadline(), Clock::now().toUTC().addMSecs(25 * Minute));
    }

    // Each warning once, when its minute is reached; several at once after a
    // long stretch; none for minutes that had passed before the clock began.
    void warnings_atTenFiveAndOneMinuteLeft_eachOnce_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QList<qint64>>("steps");
        QTest::addColumn<QList<QList<int>>>("warned");
        // Cumulative time is 1, 2, 3, 6, 8, 11 and 12 minutes, leaving 11, 10, 9, 6, 4, 1 and 0;
        // the warnings fall at 10, 4 and 1 minutes left.
        QTest::newRow("step by step") << 12 * Minute << QList<qint64>{Minute, Minute, Minute, 3 * Minute, 2 * Minute, 3 * Minute, Minute}
                                      << QList<QList<int>>{{}, {10}, {}, {}, {5}, {1}, {}};
        // After 59,999 ms, 600,001 ms remain, so no warning yet; one more millisecond reaches
        // exactly 10 minutes, which counts.
        QTest::newRow("at the very minute") << 11 * Minute << QList<qint64>{Minute - 1, 1} << QList<QList<int>>{{}, {10}};
        QTest::newRow("all at once") << 20 * Minute << QList<qint64>{19 * Minute + 30000, Minute} << QList<QList<int>>{{10, 5, 1}, {}};
        // With 7 minutes, the 10-minute warning is skipped at construction; 5 comes after 2
        // minutes and 1 at zero.
        QTest::newRow("resumed with seven left") << 7 * Minute << QList<qint64>{Minute, Minute, 5 * Minute}
                                                 << QList<QList<int>>{{}, {5}, {1}};
    }
    void warnings_atTenFiveAndOneMinuteLeft_eachOnce()
    {
        QFETCH(qint64, limit);
        QFETCH(QList<qint64>, steps);
        QFETCH(QList<QList<int>>, warned);
        Clock::FixedTime time(Start);
        ExamClock clock(AttemptMode::Practice, limit);
        // A fresh clock has no warning due even when its limit is below 10 minutes.
        QVERIFY(clock.takeWarnings().isEmpty());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            time.advance(steps.at(i));
            QCOMPARE(clock.takeWarnings(), warned.at(i));
        }
    }

    void pause_stopsAPracticeClock_strictRunsOn()
    {
        Clock::FixedTime time(Start);
        ExamClock practice(AttemptMode::Practice, 30 * Minute);
        ExamClock strict(AttemptMode::Strict, 30 * Minute);
        practice.enterSection(QStringLiteral("7"));
        time.advance(2 * Minute);
        QVERIFY(practice.pause());
        QVERIFY(!practice.pause()); // already paused
        QVERIFY(!strict.pause());
        const QDateTime pausedAt = Clock::now();
        time.advance(10 * Minute);
        // The practice clock stopped after 2 minutes; the strict one used all 12.
        QCOMPARE(practice.remainingMs(), 28 * Minute);
        QCOMPARE(strict.remainingMs(), 18 * Minute);
        // 28 minutes left is above every warning.
        QVERIFY(practice.takeWarnings().isEmpty());
        practice.resume();
        time.advance(Minute);
        // After resume the practice clock runs again: 2 + 1 minutes used.
        QCOMPARE(practice.remainingMs(), 27 * Minute);
        QCOMPARE(practice.pauses().size(), 1);
        QCOMPARE(practice.pauses().first().ms, 10 * Minute);
        // The pause's start is wall time, taken when pause() was called.
        QCOMPARE(practice.pauses().first().startedAt, pausedAt);
        // The paused time belongs to no section.
        QCOMPARE(practice.sectionTimes().value(QStringLiteral("7")), 3 * Minute);
    }

    void sectionTimes_addUpPerSection()
    {
        Clock::FixedTime time(Start);
        ExamClock clock(AttemptMode::Strict, 60 * Minute);
        clock.enterSection(QStringLiteral("7"));
        time.advance(3 * Minute);
        clock.enterSection(QStringLiteral("9"));
        time.advance(Minute);
        clock.enterSection(QStringLiteral("7"));
        time.advance(2 * Minute);
        const QMap<QString, qint64> times = clock.sectionTimes();
        // Section 7 gets 3 + 2 minutes across its two visits.
        QCOMPARE(times.value(QStringLiteral("7")), 5 * Minute);
        QCOMPARE(times.value(QStringLiteral("9")), Minute);
        // The text form must read back to the same map.
        QCOMPARE(SectionTimesFromText(SectionTimesText(times)), times);
    }

    // A strict attempt's deadline runs on while the program is closed; a
    // practice attempt keeps the time it had.
    void remainingAtReopen_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("closedFor");
        QTest::addColumn<qint64>("left");
        const int strict = int(AttemptMode::Strict), practice = int(AttemptMode::Practice);
        // Deadline at Start+20 min and reopened at Start+5 min gives 15 minutes left.
        QTest::newRow("strict, closed a while") << strict << 10 * Minute << 5 * Minute << 15 * Minute;
        // Reopened 5 minutes after the deadline: nothing left.
        QTest::newRow("strict, deadline passed while closed") << strict << 10 * Minute << 25 * Minute << qint64(0);
        // The wall clock says 80 minutes to the deadline, but only the 20 saved minutes are given.
        QTest::newRow("strict, clock set back while closed") << strict << 10 * Minute << -60 * Minute << 20 * Minute;
        QTest::newRow("practice, closed a day") << practice << 10 * Minute << 24 * 60 * Minute << 20 * Minute;
        // All 30 minutes used leaves 0 even for practice.
        QTest::newRow("practice, all used") << practice << 30 * Minute << qint64(0) << qint64(0);
    }
    void remainingAtReopen()
    {
        QFETCH(int, mode);
        QFETCH(qint64, used);
        QFETCH(qint64, closedFor);
        QFETCH(qint64, left);
        // Saved at Start with `used` of 30 minutes gone: the deadline is what remained from then.
        const QDateTime deadline = Start.addMSecs(30 * Minute - used);
        QCOMPARE(RemainingAtReopen(AttemptMode(mode), 30 * Minute, used, deadline, Start.addMSecs(closedFor)), left);
    }

    void texts_roundTripAndLeaveOutWhatIsMalformed()
    {
        const QList<Pause> pauses{{QDateTime(QDate(2026, 12, 16), QTime(9, 5), Qt::UTC), 65000},
                                  {QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC), 1000}};
        const QList<Pause> back = PausesFromText(PausesText(pauses));
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0).ms, 65000);
        QCOMPARE(back.at(1).startedAt, pauses.at(1).startedAt);
        // "x" is not a date, "-3" is negative, and ";;" gives empty entries that are skipped; only
        // the 7 ms entry stays.
        QCOMPARE(PausesFromText(QStringLiteral("x,5;2026-12-16T09:00:00Z,-3;2026-12-16T09:00:00Z,7;;")).size(), 1);
        // ":5" has an empty key and "9:x" is not a number; "7" and "9" remain.
        QCOMPARE(SectionTimesFromText(QStringLiteral("7:100;:5;9:x;9:20")).size(), 2);
    }

    void formatAndLimit_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
        QTest::newRow("a part of a second shows as a second") << qint64(1) << QStringLiteral("00:01");
        QTest::newRow("just under a minute") << qint64(59001) << QStringLiteral("01:00");
        QTest::newRow("over an hour") << 125 * Minute << QStringLiteral("125:00");
        QTest::newRow("never negative") << qint64(-5000) << QStringLiteral("00:00");
    }
    void formatAndLimit()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(FormatRemaining(ms), text);
        // Checked on every data row: 40 × 1.5 is 60 minutes, and 0 questions is raised to the
        // 1-minute floor.
        QCOMPARE(LimitForPaper(40, 1.5), 60 * Minute);
        QCOMPARE(LimitForPaper(0, 1.5), Minute);
    }
};

// Runs the tests with QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(ExamClockTest)
#include "tst_examclock.moc"
