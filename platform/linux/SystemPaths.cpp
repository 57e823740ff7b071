#include "platform/SystemPaths.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

QString localAppDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString tempDir()
{
    // Qt gives an empty path when TMPDIR names a folder that does not exist; files written to
    // "" + name would land in the root folder.
    const QString dir = QDir::cleanPath(QDir::tempPath());
    if (dir.isEmpty())
        return QStringLiteral("/tmp");
    return dir;
}

QString runtimeDir()
{
    const QString cache = cacheDir();
    const QString dir = runtimeDirOf(getuid(), qEnvironmentVariable("XDG_RUNTIME_DIR"), cache);
    if (dir == ownRuntimeDir(cache))
        ensurePrivateFolder(dir);
    return dir;
}

QString runtimeDirOf(uint uid, const QString& sessionDir, const QString& cacheDir)
{
    // The single-instance lock and its request channel live here. A folder that another user
    // made, or may enter, would let them hold the lock (the client never starts) or answer its
    // requests; then the client uses a private folder of its own below its cache folder.
    struct stat info
    {
    };
    if (QDir::isAbsolutePath(sessionDir) && lstat(QFile::encodeName(sessionDir).constData(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0)
        return sessionDir;
    return ownRuntimeDir(cacheDir);
}

QString ownRuntimeDir(const QString& cacheDir)
{
    return cacheDir + QStringLiteral("/quorvane/runtime");
}

QString cacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString configHomeDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString executablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString appDir()
{
    return QFileInfo(executablePath()).absolutePath();
}

} // namespace quorvane
