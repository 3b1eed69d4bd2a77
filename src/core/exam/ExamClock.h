#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// The clock of a timed exam attempt. Time is measured on the monotonic clock
// (Clock::monotonicMs), so that moving the computer's clock neither gives nor
// takes time; only a strict attempt's deadline is wall-clock, by design: it
// runs on while the program is closed.
namespace Exam {

enum class AttemptMode { Strict = 1, Practice = 2 };

// The minutes left at which the learner is warned, largest first.
inline const QList<int> WarningMinutes{10, 5, 1};

struct Pause
{
    QDateTime startedAt; // local wall-clock time, for the learner's list
    qint64 ms = 0;
};

class ExamClock
{
public:
    // A running clock with `limitMs` in all, of which `usedMs` were used before
    // (a resumed attempt). Warnings whose minute already passed are not given.
    ExamClock(AttemptMode mode, qint64 limitMs, qint64 usedMs = 0);

    AttemptMode mode() const { return m_mode; }
    qint64 limitMs() const { return m_limitMs; }
    qint64 usedMs() const;
    qint64 remainingMs() const;
    bool expired() const { return remainingMs() == 0; }

    // Practice attempts only: stops the clock (false for a strict attempt or
    // one already paused); resume starts it again and lists the pause.
    bool pause();
    void resume();
    bool isPaused() const { return m_paused; }
    const QList<Pause> &pauses() const { return m_pauses; }
    void setPauses(const QList<Pause> &pauses) { m_pauses = pauses; }

    // The warning minutes reached since the last call, largest first; each is
    // given once.
    QList<int> takeWarnings();

    // The wall-clock moment the time runs out if it runs on from now.
    QDateTime deadline() const;

    // The section the learner works in from now on; its time adds up.
    void enterSection(const QString &key);
    QMap<QString, qint64> sectionTimes() const;
    void setSectionTimes(const QMap<QString, qint64> &times) { m_sections = times; }

private:
    qint64 runningMs() const;

    AttemptMode m_mode;
    qint64 m_limitMs;
    qint64 m_usedBefore;  // used before the running stretch
    qint64 m_stretchStart; // monotonic start of the running stretch
    bool m_paused = false;
    qint64 m_pauseStart = 0;
    QDateTime m_pauseWallStart;
    QList<Pause> m_pauses;
    int m_warningsGiven = 0; // how many of WarningMinutes were given (or had passed)
    QString m_section;
    qint64 m_sectionStart = 0;
    QMap<QString, qint64> m_sections;
};

// Texts of the attempt's record in the learner file.
QString PausesText(const QList<Pause> &pauses);             // "ISO-start,ms;" per pause
QList<Pause> PausesFromText(const QString &text);           // malformed entries left out
QString SectionTimesText(const QMap<QString, qint64> &times); // "key:ms;" per section
QMap<QString, qint64> SectionTimesFromText(const QString &text);

// "mm:ss" (minutes may pass 59), rounded up to the second so that 00:00 shows
// only when the time is out.
QString FormatRemaining(qint64 ms);

// The time limit of a paper: `minutesPerQuestion` for each question, at least a minute.
qint64 LimitForPaper(int questionCount, double minutesPerQuestion);

// The time left of an attempt reopened at `now`: for a strict attempt the saved
// time left or, when less, the time to its wall-clock deadline (0 when it passed
// while the program was closed); a practice attempt keeps its saved time left.
qint64 RemainingAtReopen(AttemptMode mode, qint64 limitMs, qint64 usedMs, const QDateTime &deadline, const QDateTime &now);

} // namespace Exam
