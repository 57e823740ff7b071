#include "upgrader/PackageCopy.h"

#include "platform/PrivateFiles.h"
#include "platform/RawFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

PackageCopy::PackageCopy(const QString& staged, uint owner, qint64 maxBytes) : m_path(staged)
{
    const QString folderError = checkPrivateFolder(QFileInfo(staged).absolutePath(), owner);
    if (!folderError.isEmpty()) {
        fail(folderError);
        return;
    }
    m_fd = open(QFile::encodeName(staged).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        fail(QStringLiteral("%1: %2").arg(staged, lastSystemError()));
        return;
    }
    // Judged on what was opened, so that the file cannot be swapped between the check and the read.
    struct stat info
    {
    };
    if (fstat(m_fd, &info) != 0)
        fail(QStringLiteral("%1: %2").arg(staged, lastSystemError()));
    else if (!S_ISREG(info.st_mode))
        fail(QStringLiteral("%1 is not a regular file").arg(staged));
    else if (info.st_uid != owner)
        fail(QStringLiteral("%1 belongs to user %2, not %3").arg(staged).arg(info.st_uid).arg(owner));
    else if (info.st_nlink != 1)
        fail(QStringLiteral("%1 has more than one name").arg(staged));
    else if (info.st_mode & (S_IWGRP | S_IWOTH))
        fail(QStringLiteral("others may write %1").arg(staged));
    else if (info.st_size > maxBytes)
        fail(QStringLiteral("%1 holds %2 bytes, more than a package may (%3)")
                 .arg(staged)
                 .arg(info.st_size)
                 .arg(maxBytes));
    else if (fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK) != 0)
        fail(QStringLiteral("%1: %2").arg(staged, lastSystemError()));
    m_size = info.st_size;
}

PackageCopy::~PackageCopy()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool PackageCopy::fail(const QString& error)
{
    m_error = error;
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    return false;
}

bool PackageCopy::copyTo(const QString& copy)
{
    if (m_fd < 0)
        return false;
    const QByteArray copyPath = QFile::encodeName(copy);
    const int out = open(copyPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return fail(QStringLiteral("%1: %2").arg(copy, lastSystemError()));
    const auto failCopy = [&](const QString& error) {
        close(out);
        unlink(copyPath.constData());
        return fail(error);
    };
    char buffer[1 << 16];
    for (qint64 left = m_size; left > 0;) {
        const qint64 count = readRawFile(m_fd, buffer, std::min<qint64>(left, sizeof buffer));
        if (count < 0)
            return failCopy(QStringLiteral("%1: %2").arg(m_path, lastSystemError()));
        if (count == 0)
            return failCopy(QStringLiteral("%1 became shorter while it was copied").arg(m_path));
        if (!writeRawFile(out, buffer, count))
            return failCopy(QStringLiteral("%1: %2").arg(copy, lastSystemError()));
        left -= count;
    }
    // Whatever was appended meanwhile was not read; a file that grew is not the one judged.
    struct stat info
    {
    };
    if (fstat(m_fd, &info) != 0 || info.st_size != m_size)
        return failCopy(QStringLiteral("%1 changed its size while it was copied").arg(m_path));
    if (fsync(out) != 0)
        return failCopy(QStringLiteral("%1: %2").arg(copy, lastSystemError()));
    close(out);
    return true;
}

} // namespace quorvane
