#include "ui/web/HandOverLimit.h"

namespace quorvane {

HandOverLimit::HandOverLimit(int count, std::chrono::milliseconds span)
    : m_count(count), m_spanMs(span.count())
{
    m_clock.start();
}

bool HandOverLimit::allow()
{
    const qint64 now = m_clock.elapsed();
    while (!m_recent.empty() && now - m_recent.front() >= m_spanMs)
        m_recent.pop_front();
    if (static_cast<int>(m_recent.size()) >= m_count)
        return false;
    m_recent.push_back(now);
    return true;
}

} // namespace quorvane
