#pragma once

#include <QDate>
#include <QDateTime>

// The program's one source of the current date and time: the status clock, the
// exam countdown and timed exams read it here, so that a test can stand at a
// date of its choosing.
namespace Clock {

QDateTime now();
QDate today();
// Milliseconds on a clock that only runs forward, unmoved by changes of the
// wall clock: what timed attempts measure time with. Its origin is arbitrary.
qint64 monotonicMs();

// Fixes the time the program sees for as long as the object lives; on
// destruction the time that was in force before comes back (real time, or an
// outer FixedTime). Objects nest and must be destroyed in reverse order.
class FixedTime final
{
public:
    explicit FixedTime(const QDateTime &at);
    ~FixedTime();
    FixedTime(const FixedTime &) = delete;
    FixedTime &operator=(const FixedTime &) = delete;

    // Moves the fixed time on (or back), as a day passing during a test, or as
    // the learner changing the computer's clock: the monotonic clock stays.
    void set(const QDateTime &at);
    // Time passing: moves the wall clock and the monotonic clock on together.
    void advance(qint64 ms);

private:
    friend QDateTime now();
    friend qint64 monotonicMs();
    QDateTime m_at;
    FixedTime *m_outer;
    qint64 m_monotonicMs;
};

} // namespace Clock
