#include "upgrader/InstalledVersion.h"

#include "platform/RawFiles.h"
#include "update/PackageSignature.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// One version and its line break; the file is never read further.
constexpr qint64 kMaxFileBytes = 64;

QString fileIn(const QString& appDir)
{
    return appDir + QLatin1Char('/') + QLatin1String(kInstalledVersionFile);
}

} // namespace

QString readInstalledVersion(const QString& appDir, QString* problem)
{
    const QString path = fileIn(appDir);
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            *problem = QStringLiteral("%1 is ignored: %2").arg(path, lastSystemError());
        return {};
    }
    struct stat info
    {
    };
    QByteArray text(kMaxFileBytes + 1, Qt::Uninitialized);
    qint64 count = -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        *problem = QStringLiteral("%1 is ignored: not a regular file").arg(path);
    else if ((info.st_uid != 0 && info.st_uid != geteuid()) || (info.st_mode & (S_IWGRP | S_IWOTH)))
        *problem = QStringLiteral("%1 is ignored: others may have written it").arg(path);
    else
        count = readRawFile(fd, text.data(), text.size());
    close(fd);
    if (count < 0 || count > kMaxFileBytes) {
        if (problem->isEmpty())
            *problem = QStringLiteral("%1 is ignored: it cannot be read or is too long").arg(path);
        return {};
    }
    // The same form as a signed version.
    const QString version =
        signedVersion(QStringLiteral("version:") + QString::fromLatin1(text.left(count)).trimmed());
    if (version.isEmpty())
        *problem = QStringLiteral("%1 is ignored: it names no version").arg(path);
    return version;
}

QString writeInstalledVersion(const QString& appDir, const QString& version)
{
    const QString path = fileIn(appDir);
    const QByteArray part = QFile::encodeName(path + QStringLiteral(".part"));
    // A part left by a run that was cut short is only ever ours; whatever it is, it goes.
    unlink(part.constData());
    const int fd = open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(path, lastSystemError());
    const QByteArray line = version.toLatin1() + '\n';
    const bool written =
        fchmod(fd, 0644) == 0 && writeRawFile(fd, line.constData(), line.size()) && fsync(fd) == 0;
    const QString error = written ? QString() : QStringLiteral("%1: %2").arg(path, lastSystemError());
    close(fd);
    // The rename replaces whatever has the name, a link included, and follows nothing.
    if (error.isEmpty() && rename(part.constData(), QFile::encodeName(path).constData()) == 0)
        return {};
    const QString renameError =
        error.isEmpty() ? QStringLiteral("%1: %2").arg(path, lastSystemError()) : error;
    unlink(part.constData());
    return renameError;
}

} // namespace quorvane
