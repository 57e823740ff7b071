#include "app/NotificationRoad.h"

#include "notify/Poller.h"
#include "webhost/WebWindows.h"

namespace quorvane {

void showNotificationsIn(WebWindows& windows, Poller& poller)
{
    // All three run on the user-interface thread, the first while the polling thread waits.
    QObject::connect(&poller, &Poller::notificationArrived, &windows, &WebWindows::showNotification);
    QObject::connect(&windows, &WebWindows::notificationStarted, &poller, &Poller::pausePolling);
    QObject::connect(&windows, &WebWindows::notificationEnded, &poller, &Poller::resumePolling);
}

} // namespace quorvane
