#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <deque>

namespace quorvane {

// How many windows pages may hand over to the user's browser: at most `count` in any `span`, so
// that a page asking for windows in a loop opens a few, not hundreds.
class HandOverLimit final
{
public:
    explicit HandOverLimit(int count = 3, std::chrono::milliseconds span = std::chrono::seconds(10));

    // True, and counted, when one more hand-over fits into the limit now.
    bool allow();

private:
    int m_count;
    qint64 m_spanMs;
    QElapsedTimer m_clock;
    std::deque<qint64> m_recent;
};

} // namespace quorvane
