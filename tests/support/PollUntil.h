#pragma once

#include <QDeadlineTimer>
#include <QThread>

namespace quorvane {

// Asks `condition` every 50 ms without running any event loop, for helpers that wait on another
// process (a window manager, a tray host, a keyring daemon); false when the time is up first.
template <typename Condition> bool pollUntil(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace quorvane
