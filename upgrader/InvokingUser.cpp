#include "upgrader/InvokingUser.h"

#include "platform/PrivateFiles.h"
#include "platform/RawFiles.h"
#include "platform/SystemPaths.h"
#include "update/UpgradeNames.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvane {

namespace {

// Runs `work` in a child process with the rights of `account`; its answer, empty for success,
// comes back through a pipe.
template <typename Work> QString asUser(const Account& account, Work work)
{
    int answer[2] = {-1, -1};
    if (pipe2(answer, O_CLOEXEC) != 0)
        return QStringLiteral("cannot act as user %1: %2").arg(account.uid).arg(lastSystemError());
    const pid_t child = fork();
    if (child < 0) {
        close(answer[0]);
        close(answer[1]);
        return QStringLiteral("cannot act as user %1: %2").arg(account.uid).arg(lastSystemError());
    }
    if (child == 0) {
        close(answer[0]);
        if (initgroups(account.name.constData(), account.gid) != 0 || setgid(account.gid) != 0 ||
            setuid(account.uid) != 0)
            _exit(126);
        const QByteArray error = work().toUtf8();
        writeRawFile(answer[1], error.constData(), error.size());
        _exit(error.isEmpty() ? 0 : 1);
    }
    close(answer[1]);
    QByteArray error;
    char buffer[512];
    for (qint64 count; (count = readRawFile(answer[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, count);
    close(answer[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (error.isEmpty())
        return QStringLiteral("cannot act as user %1").arg(account.uid);
    return QString::fromUtf8(error);
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

// writePrivateFileAsUser's work, done with the user's rights already.
QString writePrivateFile(const QString& folder, const QString& name, const QByteArray& content)
{
    const auto failure = [](const QString& what) {
        return QStringLiteral("%1: %2").arg(what, lastSystemError());
    };
    // The folder is judged on what was opened, and the file made relative to it: nobody can swap
    // the path in between.
    Descriptor dir;
    dir.fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd < 0)
        return failure(folder);
    struct stat info
    {
    };
    if (fstat(dir.fd, &info) != 0)
        return failure(folder);
    if (info.st_uid != getuid())
        return QStringLiteral("%1 belongs to user %2, not %3").arg(folder).arg(info.st_uid).arg(getuid());
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others may write in %1").arg(folder);

    const QByteArray file = QFile::encodeName(name);
    const QByteArray part = file + ".part";
    // A part left by a run that was cut short goes, whatever it is; it is never opened.
    unlinkat(dir.fd, part.constData(), 0);
    Descriptor out;
    out.fd = openat(dir.fd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out.fd < 0)
        return failure(folder + QLatin1Char('/') + name);
    if (fchmod(out.fd, 0600) != 0 || !writeRawFile(out.fd, content.constData(), content.size()) ||
        fsync(out.fd) != 0) {
        const QString error = failure(folder + QLatin1Char('/') + name);
        unlinkat(dir.fd, part.constData(), 0);
        return error;
    }
    // The rename replaces whatever has the name, a link included, and follows nothing.
    if (renameat(dir.fd, part.constData(), dir.fd, file.constData()) != 0) {
        const QString error = failure(folder + QLatin1Char('/') + name);
        unlinkat(dir.fd, part.constData(), 0);
        return error;
    }
    return {};
}

} // namespace

bool lookUpAccount(int uid, Account& account)
{
    const passwd* entry = getpwuid(uid_t(uid));
    if (!entry)
        return false;
    account = {entry->pw_uid, entry->pw_gid, entry->pw_name, entry->pw_dir};
    return true;
}

int invokingUserThroughPkexec()
{
    if (geteuid() != 0)
        return -1;
    bool ok = false;
    const int uid = qEnvironmentVariable("PKEXEC_UID").toInt(&ok);
    return ok && uid > 0 ? uid : -1;
}

QString clientDataFolderOf(int uid)
{
    const QString folder = QLatin1Char('/') + QLatin1String(UpgradeName::kDataFolder);
    if (uid < 0) {
        const QString dataHome = localAppDataDir();
        return dataHome.isEmpty() ? QString() : dataHome + folder;
    }
    Account account;
    if (!lookUpAccount(uid, account) || account.home.isEmpty())
        return {};
    return QFile::decodeName(account.home) + QStringLiteral("/.local/share") + folder;
}

QString writePrivateFileAsUser(const QString& folder, const QString& name, const QByteArray& content, int uid)
{
    if (uid < 0)
        return writePrivateFile(folder, name, content);
    Account account;
    if (!lookUpAccount(uid, account))
        return QStringLiteral("user %1 has no account").arg(uid);
    return asUser(account, [&] { return writePrivateFile(folder, name, content); });
}

void removeFolderAsUser(const QString& path, int uid)
{
    Account account;
    if (!lookUpAccount(uid, account))
        return;
    asUser(account,
           [&] { return removeFolderTree(path) ? QString() : QStringLiteral("%1 stays").arg(path); });
}

} // namespace quorvane
