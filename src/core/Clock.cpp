#include "core/Clock.h"

#include <QElapsedTimer>

namespace Clock {

namespace {
// The innermost FixedTime alive, or none for real time. Only FixedTime changes it,
// and it restores the previous value itself.
FixedTime *&innermost()
{
    static FixedTime *fixed = nullptr;
    return fixed;
}

QElapsedTimer &realMonotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

FixedTime::FixedTime(const QDateTime &at) : m_at(at), m_outer(innermost()), m_monotonicMs(monotonicMs())
{
    innermost() = this;
}

FixedTime::~FixedTime()
{
    innermost() = m_outer;
}

void FixedTime::set(const QDateTime &at)
{
    m_at = at;
}

void FixedTime::advance(qint64 ms)
{
    m_at = m_at.addMSecs(ms);
    m_monotonicMs += ms;
}

qint64 monotonicMs()
{
    if (const FixedTime *fixed = innermost())
        return fixed->m_monotonicMs;
    return realMonotonic().elapsed();
}

QDateTime now()
{
    if (const FixedTime *fixed = innermost())
        return fixed->m_at;
    return QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

} // namespace Clock
