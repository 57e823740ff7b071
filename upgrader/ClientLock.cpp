#include "upgrader/ClientLock.h"

#include "platform/InstanceLock.h"
#include "platform/PrivateFiles.h"
#include "platform/SystemPaths.h"
#include "update/UpgradeNames.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

QString lockName()
{
    return QString::fromLatin1(UpgradeName::kClientExe);
}

} // namespace

ClientLock::ClientLock(int invokingUid, const QString& userCacheDir) : m_uid(invokingUid)
{
    if (invokingUid < 0)
        m_instance = std::make_unique<InstanceLock>(lockName());
    else
        m_userLockFiles = lockFilesOf(invokingUid, userCacheDir);
}

ClientLock::~ClientLock()
{
    release();
}

QStringList ClientLock::lockFilesOf(int uid, const QString& cacheDir)
{
    const QString session = runtimeDirOf(uint(uid), QStringLiteral("/run/user/%1").arg(uid), cacheDir);
    const QString own = ownRuntimeDir(cacheDir);
    QStringList files{session + QLatin1Char('/') + lockName() + QStringLiteral(".lock")};
    if (session != own)
        files << own + QLatin1Char('/') + lockName() + QStringLiteral(".lock");
    return files;
}

bool ClientLock::tryAcquire()
{
    if (m_instance)
        return m_instance->acquire();
    for (const QString& file : m_userLockFiles) {
        if (!lockFile(file)) {
            release();
            return false;
        }
    }
    return true;
}

// False when a client holds the lock in `path`.
bool ClientLock::lockFile(const QString& path)
{
    // Root opens the user's lock without making it, only in a folder of the user's that nobody
    // else may write, and only a regular file of the user's: anything else is no client's lock.
    if (!checkPrivateFolder(QFileInfo(path).absolutePath(), uint(m_uid)).isEmpty())
        return true;
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != uid_t(m_uid)) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fds.push_back(fd);
    return true;
}

void ClientLock::release()
{
    if (m_instance)
        m_instance->release();
    for (const int fd : m_fds)
        close(fd);
    m_fds.clear();
}

} // namespace quorvane
