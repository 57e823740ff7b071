#include "app/ShareReport.h"

#include "server/Session.h"
#include "ui/skin/RequestRunner.h"

namespace quorvane {

void reportShare(Session& session, const QString& shareType, QObject* owner)
{
    // It watches no window, so that the main window hiding to the tray does not cancel it.
    auto* runner = new RequestRunner();
    runner->setParent(owner);
    QObject::connect(runner, &RequestRunner::finished, runner, &QObject::deleteLater);
    runner->start(
        [&session, shareType] {
            session.shareInfo(shareType);
            return true;
        },
        [](const RequestOutcome<bool>& outcome) { outcome.get(); });
}

} // namespace quorvane
