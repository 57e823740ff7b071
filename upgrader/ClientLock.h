#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorvane {

class InstanceLock;

// The client's single-instance lock, taken by the updater once the client has ended, so that no
// client starts while its files are being replaced.
class ClientLock final
{
    Q_DISABLE_COPY_MOVE(ClientLock)

public:
    // For the updater that runs with the user's own rights (`invokingUid` < 0), the lock where the
    // client takes it in the same environment. For one that runs for user `invokingUid`, the
    // user's lock files (lockFilesOf), opened without being made.
    ClientLock(int invokingUid, const QString& userCacheDir);
    ~ClientLock();

    // False while a client holds the lock.
    bool tryAcquire();
    void release();

    // Where the lock of user `uid`'s client can be, by the client's own runtime-folder rule, the
    // user's cache folder being `cacheDir`. pkexec passes none of the user's session variables:
    // the session's runtime folder is the one the system makes for the user ("/run/user/<uid>"),
    // and a client that ran without it has its lock in its own folder, so both are looked at.
    static QStringList lockFilesOf(int uid, const QString& cacheDir);

private:
    bool lockFile(const QString& path);

    int m_uid = -1;
    std::unique_ptr<InstanceLock> m_instance;
    QStringList m_userLockFiles;
    std::vector<int> m_fds;
};

} // namespace quorvane
