#include "app/CheckInstance.h"

#include "config/DataFolder.h"
#include "platform/InstanceLock.h"
#include "update/DistributionPackage.h"
#include "update/SelfUpdate.h"
#include "update/UpdateNoticeBox.h"

namespace quorvane {

bool checkInstance(InstanceLock& lock)
{
    if (!lock.acquire()) {
        InstanceLock::sendShowRequest(QString::fromLatin1(kInstanceName));
        return false;
    }
    // The package manager owns a packaged client's files: nothing else replaces them.
    if (isDistributionPackage())
        return true;
    // A newer version staged by an earlier run replaces this one before anything else happens.
    // When it cannot (no administrator rights), the user hears of it once and the client starts.
    SelfUpdate upgrade(userDataFolder());
    upgrade.setNoticeReport(showUpdateNotice);
    if (upgrade.applyPendingUpgrade()) {
        lock.release(); // the updater waits for this lock
        return false;
    }
    return true;
}

} // namespace quorvane
