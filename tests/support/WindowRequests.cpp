#include "tests/support/WindowRequests.h"

#include "tests/support/TestApplication.h"
#include "ui/skin/RequestRunner.h"

#include <QApplication>
#include <QWidget>

namespace quorvane {

namespace {

bool anyRequestRunning()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        for (const RequestRunner* runner : window->findChildren<RequestRunner*>()) {
            if (runner->running())
                return true;
        }
    }
    // A request that outlives its window without an owner belongs to the application.
    for (const RequestRunner* runner : qApp->findChildren<RequestRunner*>(Qt::FindDirectChildrenOnly)) {
        if (runner->running())
            return true;
    }
    return false;
}

} // namespace

bool waitForWindowRequests(int timeoutMs)
{
    return waitUntil([] { return !anyRequestRunning(); }, timeoutMs);
}

} // namespace quorvane
