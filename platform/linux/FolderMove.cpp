#include "platform/FolderMove.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

bool isOwnFolder(const QByteArray& path, bool othersMayWrite)
{
    struct stat info
    {
    };
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (othersMayWrite || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

} // namespace

bool moveOwnFolder(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!isOwnFolder(QFile::encodeName(QFileInfo(from).absolutePath()), false) || !isOwnFolder(source, true))
        return false;
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace: the target is looked at first. Its folder is
    // the user's own, so nobody else can make something appear there in between.
    struct stat existing
    {
    };
    if (lstat(target.constData(), &existing) == 0 || errno != ENOENT)
        return false;
    return rename(source.constData(), target.constData()) == 0;
}

void removeEmptyOwnFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // rmdir takes only an empty folder, and never follows a link.
    if (isOwnFolder(name, true))
        rmdir(name.constData());
}

} // namespace quorvane
