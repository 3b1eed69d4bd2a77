#include "core/Clock.h"

namespace Clock {

namespace {
// The innermost FixedTime alive, or none for real time. Only FixedTime changes it,
// and it restores the previous value itself.
FixedTime *&innermost()
{
    static FixedTime *fixed = nullptr;
    return fixed;
}
} // namespace

FixedTime::FixedTime(const QDateTime &at) : m_at(at), m_outer(innermost())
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
