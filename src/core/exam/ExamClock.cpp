/*
 * Implements the exam countdown on the monotonic clock. Used time is kept as the total before the
 * current running stretch plus that stretch, capped at the limit. Pausing a practice attempt folds
 * the stretch into the total, and resume starts a new stretch. Sections collect time the same way,
 * through their own start mark, and are never charged while paused. Warnings are handed out
 * through a cursor into WarningMinutes. The free functions turn pauses and section times into the
 * learner-file texts and back, format the countdown, compute a paper's limit, and compute the time
 * left when an attempt is reopened.
 */
#include "core/exam/ExamClock.h"

#include "core/Clock.h"

#include <QStringList>
#include <cmath>

namespace Exam {

// The limit is clamped to at least 0 and the earlier usage to [0, limit], so remaining time starts
// within [0, limit].
ExamClock::ExamClock(AttemptMode mode, qint64 limitMs, qint64 usedMs)
    : m_mode(mode), m_limitMs(qMax<qint64>(0, limitMs)), m_usedBefore(qBound<qint64>(0, usedMs, m_limitMs)),
      m_stretchStart(Clock::monotonicMs())
{
    // A resumed attempt with 3 minutes left has nothing to say about 10 and 5.
    const qint64 left = remainingMs();
    // Skips warnings already passed. For example, a 7-minute clock has 420,000 ms left, which is
    // at most 600,000, so the 10-minute warning is marked given; it stops at 5 minutes because
    // 300,000 < 420,000.
    while (m_warningsGiven < WarningMinutes.size() && left <= WarningMinutes.at(m_warningsGiven) * 60000LL)
        ++m_warningsGiven;
}

qint64 ExamClock::runningMs() const
{
    // While paused the stretch counts as zero; pause() has already folded it into m_usedBefore.
    return m_paused ? 0 : Clock::monotonicMs() - m_stretchStart;
}

qint64 ExamClock::usedMs() const
{
    // The cap keeps remainingMs at 0 rather than negative once time runs out, which is what
    // expired() tests for.
    return qMin(m_limitMs, m_usedBefore + runningMs());
}

qint64 ExamClock::remainingMs() const
{
    return m_limitMs - usedMs();
}

bool ExamClock::pause()
{
    // Refused for a strict attempt, for a second pause, and once time is out.
    if (m_mode != AttemptMode::Practice || m_paused || expired())
        return false;
    // Freezes used time: from here runningMs returns 0 and usedMs stays at this value.
    m_usedBefore = usedMs();
    if (!m_section.isEmpty()) {
        // Charges the section up to the pause; enterSection and sectionTimes skip the paused span.
        m_sections[m_section] += Clock::monotonicMs() - m_sectionStart;
    }
    m_paused = true;
    m_pauseStart = Clock::monotonicMs();
    m_pauseWallStart = Clock::now();
    return true;
}

void ExamClock::resume()
{
    if (!m_paused)
        return;
    const qint64 at = Clock::monotonicMs();
    // The pause keeps its wall-clock start for display, but its length comes from the monotonic
    // clock.
    m_pauses << Pause{m_pauseWallStart, at - m_pauseStart};
    m_paused = false;
    m_stretchStart = at;
    // Both stretches restart at the same moment, so the section does not get the paused time.
    m_sectionStart = at;
}

QList<int> ExamClock::takeWarnings()
{
    QList<int> due;
    const qint64 left = remainingMs();
    // <= lets a warning fire exactly at its minute. Several can come at once; for example 30 s
    // left on a 20-minute clock yields 10, 5 and 1.
    while (m_warningsGiven < WarningMinutes.size() && left <= WarningMinutes.at(m_warningsGiven) * 60000LL)
        due << WarningMinutes.at(m_warningsGiven++);
    return due;
}

QDateTime ExamClock::deadline() const
{
    // While paused, remainingMs is fixed, so the deadline moves forward with the wall clock.
    return Clock::now().toUTC().addMSecs(remainingMs());
}

void ExamClock::enterSection(const QString &key)
{
    const qint64 at = Clock::monotonicMs();
    // The outgoing section gets its open stretch unless paused, because pause() already charged
    // it.
    if (!m_section.isEmpty() && !m_paused)
        m_sections[m_section] += at - m_sectionStart;
    m_section = key;
    m_sectionStart = at;
}

QMap<QString, qint64> ExamClock::sectionTimes() const
{
    QMap<QString, qint64> times = m_sections;
    // The open stretch is added only while the clock runs and time is left.
    if (!m_section.isEmpty() && !m_paused && !expired())
        times[m_section] += Clock::monotonicMs() - m_sectionStart;
    return times;
}

QString PausesText(const QList<Pause> &pauses)
{
    QString text;
    for (const Pause &p : pauses)
        text += p.startedAt.toString(Qt::ISODate) + QLatin1Char(',') + QString::number(p.ms) + QLatin1Char(';');
    return text;
}

QList<Pause> PausesFromText(const QString &text)
{
    QList<Pause> pauses;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(','));
        bool ok = false;
        const qint64 ms = parts.value(1).toLongLong(&ok);
        const QDateTime at = QDateTime::fromString(parts.value(0), Qt::ISODate);
        // Entries without exactly two parts, with a negative or unparsable length, or with an
        // invalid date are dropped.
        if (parts.size() == 2 && ok && ms >= 0 && at.isValid())
            pauses << Pause{at, ms};
    }
    return pauses;
}

QString SectionTimesText(const QMap<QString, qint64> &times)
{
    QString text;
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        text += it.key() + QLatin1Char(':') + QString::number(it.value()) + QLatin1Char(';');
    return text;
}

QMap<QString, qint64> SectionTimesFromText(const QString &text)
{
    QMap<QString, qint64> times;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splits at the last ':' so a key containing ':' survives. cut > 0 rejects both an empty
        // key and an entry with no ':'. A repeated key keeps its last value.
        const qsizetype cut = entry.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const qint64 ms = entry.mid(cut + 1).toLongLong(&ok);
        if (cut > 0 && ok && ms >= 0)
            times.insert(entry.left(cut), ms);
    }
    return times;
}

QString FormatRemaining(qint64 ms)
{
    // Rounds up to whole seconds: 1 ms gives 1 s ("00:01") and 59,001 ms gives 60 s ("01:00").
    // Negative input counts as zero.
    const qint64 seconds = (qMax<qint64>(0, ms) + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 LimitForPaper(int questionCount, double minutesPerQuestion)
{
    // At least one minute. For example, 40 questions at 1.5 is 60 minutes, or 3,600,000 ms after
    // llround; 0 questions still gives 1 minute.
    const double minutes = qMax(1.0, questionCount * minutesPerQuestion);
    return static_cast<qint64>(std::llround(minutes * 60000.0));
}

qint64 RemainingAtReopen(AttemptMode mode, qint64 limitMs, qint64 usedMs, const QDateTime &deadline, const QDateTime &now)
{
    // Time left at the last save, never below zero.
    const qint64 saved = qMax<qint64>(0, limitMs - usedMs);
    if (mode != AttemptMode::Strict || !deadline.isValid())
        return saved;
    // The bound stops a wall clock set back while the program was closed from adding time. For
    // example, with 20 minutes saved and the deadline 80 minutes away, the result is 20 minutes.
    return qBound<qint64>(0, now.msecsTo(deadline), saved);
}

} // namespace Exam
