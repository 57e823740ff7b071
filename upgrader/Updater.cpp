#include "upgrader/Updater.h"

#include "platform/PrivateFiles.h"
#include "platform/ProgramFiles.h"
#include "update/CabinetReader.h"
#include "update/PackageSignature.h"
#include "update/StagingLayout.h"
#include "update/TrustedKey.h"
#include "update/UpgradeNames.h"
#include "upgrader/ClientLock.h"
#include "upgrader/ClientStart.h"
#include "upgrader/InstalledVersion.h"
#include "upgrader/InvokingUser.h"
#include "upgrader/PackageCopy.h"
#include "upgrader/PackageInstall.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr int kPollMs = 100;

// A package never holds more than the cabinet reader unpacks; a larger staged file is no package
// and is not copied.
constexpr qint64 kMaxPackageBytes = CabinetReader::Limits{}.maxTotalBytes;

QString name(const char* name)
{
    return QString::fromLatin1(name);
}

bool writeReadyLine()
{
    const QByteArray line = QByteArray(UpgradeName::kReadyLine) + '\n';
    for (;;) {
        const ssize_t written = write(STDOUT_FILENO, line.constData(), size_t(line.size()));
        if (written == line.size())
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Removes the updater's work folder (its copy of the package, the unpacked files, the files it
// replaced) when the run ends.
struct WorkFolder
{
    QString path;
    ~WorkFolder()
    {
        if (!path.isEmpty())
            removeFolderTree(path);
    }
};

} // namespace

Updater::Updater(QString appDir)
    : m_appDir(std::move(appDir)), m_key(trustedUpdateKey()), m_ready(writeReadyLine)
{
}

void Updater::say(const QString& line) const
{
    if (m_progress) {
        m_progress(line);
        return;
    }
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

int Updater::ownerUid() const
{
    return m_invokingUid >= 0 ? m_invokingUid : int(currentUserId());
}

bool Updater::waitForClientToEnd(ClientLock& lock)
{
    const QDeadlineTimer deadline(m_waitLimitMs);
    bool told = false;
    while (!lock.tryAcquire()) {
        if (deadline.hasExpired())
            return false;
        if (!told) {
            say(QStringLiteral("Waiting for the client to end"));
            told = true;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

Updater::Result Updater::run(const UpdateRequest& request)
{
    // The client only ever hands over its own program; any other name is not its request.
    if (request.dstFileName != name(UpgradeName::kClientExe)) {
        say(QStringLiteral("Refused: \"%1\" is not the client's program").arg(request.dstFileName));
        return Result::BadRequest;
    }
    const StagingLayout staging = StagingLayout::ofProgram(request.fileName);
    if (staging.folder.isEmpty()) {
        say(QStringLiteral("Refused: \"%1\" is not a staged program").arg(request.fileName));
        return Result::BadRequest;
    }

    // Judged before anything is written: a staged file that is no package of the user's, or one
    // larger than any package, is not copied.
    PackageCopy package(staging.package(), uint(ownerUid()), kMaxPackageBytes);
    if (!package.error().isEmpty()) {
        say(QStringLiteral("Refused: %1").arg(package.error()));
        removeStaging(staging.folder);
        return Result::Refused;
    }
    // Everything the updater installs comes from its own copy of the package, in a folder of
    // its own inside the application folder (the same file system, so files move in one step),
    // laid out as a staging is.
    WorkFolder work{makePrivateFolder(m_appDir, QStringLiteral(".quorvane-update-"))};
    if (work.path.isEmpty()) {
        say(QStringLiteral("Cannot write in %1").arg(m_appDir));
        removeStaging(staging.folder);
        return Result::InstallFailed;
    }
    QString version;
    const Result prepared = prepare(package, staging, StagingLayout{work.path}, &version);
    // Used up either way: a staging that cannot be installed would bring every start of the
    // client back here.
    removeStaging(staging.folder);
    if (prepared != Result::Done)
        return prepared;
    if (!m_ready()) {
        say(QStringLiteral("The client no longer waits; nothing was replaced"));
        return Result::NobodyWaiting;
    }
    // The client stages below its cache folder ("<cache>/quorvane/update-XXXXXX"), which also
    // holds its own runtime folder.
    const QString userCacheDir = QFileInfo(QFileInfo(staging.folder).absolutePath()).absolutePath();
    return installAndStart(StagingLayout{work.path}, version, userCacheDir);
}

Updater::Result Updater::prepare(PackageCopy& package, const StagingLayout& staging,
                                 const StagingLayout& work, QString* version)
{
    // Each read checks the file and the folder it lies in: the staging and its "files".
    const uint owner = uint(ownerUid());
    if (!package.copyTo(work.package())) {
        say(QStringLiteral("Refused: %1").arg(package.error()));
        return Result::Refused;
    }
    const PrivateFile signature = readPrivateFile(staging.signature(), owner, {}, kMaxSignatureBytes);
    const PrivateFile staged = readPrivateFile(staging.program(), owner);
    for (const PrivateFile* file : {&signature, &staged}) {
        if (!file->error.isEmpty()) {
            say(QStringLiteral("Refused: %1").arg(file->error));
            return Result::Refused;
        }
    }
    const SignatureVerdict verdict = verifyPackageSignature(work.package(), signature.content, m_key);
    if (!verdict.ok()) {
        say(QStringLiteral("Refused: %1").arg(verdict.error));
        return Result::Refused;
    }
    // The signature check holds the package to this program's own version; the installed client
    // may be newer than that, and an older signed package must not take it back.
    QString problem;
    const QString installed = readInstalledVersion(m_appDir, &problem);
    if (!problem.isEmpty())
        say(problem);
    if (!installed.isEmpty() && verdict.version <= installed) {
        say(QStringLiteral("Refused: version %1 is not newer than the installed version %2")
                .arg(verdict.version, installed));
        return Result::Refused;
    }
    *version = verdict.version;

    const QString files = work.unpacked();
    CabinetReader reader;
    if (!QDir().mkdir(files) || !reader.extract(work.package(), [&files](const QString& name) {
            return files + QLatin1Char('/') + name;
        })) {
        say(QStringLiteral("Refused: the package does not unpack: %1").arg(reader.errorString()));
        return Result::Refused;
    }
    const QString clash = PackageInstall::checkNames(files);
    if (!clash.isEmpty()) {
        say(QStringLiteral("Refused: %1").arg(clash));
        return Result::Refused;
    }
    if (QFileInfo::exists(files + QLatin1Char('/') + QLatin1String(kInstalledVersionFile))) {
        say(QStringLiteral("Refused: the package holds %1, which the updater writes")
                .arg(kInstalledVersionFile));
        return Result::Refused;
    }
    // The program the client staged and checked is the one in the signed package.
    const PrivateFile inPackage = readPrivateFile(work.program(), currentUserId());
    if (!inPackage.error.isEmpty() || inPackage.sha256 != staged.sha256) {
        say(QStringLiteral("Refused: the staged program is not the one in the package"));
        return Result::Refused;
    }
    return Result::Done;
}

Updater::Result Updater::installAndStart(const StagingLayout& work, const QString& version,
                                         const QString& userCacheDir)
{
    ClientLock lock(m_invokingUid, userCacheDir);
    if (!waitForClientToEnd(lock)) {
        say(QStringLiteral("The client did not end within %1 s; nothing was replaced")
                .arg(m_waitLimitMs / 1000));
        return Result::ClientStillRunning;
    }
    PackageInstall install(m_appDir, work.unpacked(), work.folder + QStringLiteral("/replaced"));
    QString error;
    if (!install.install(&error)) {
        say(QStringLiteral("Not installed: %1").arg(error));
        lock.release();
        startOldClient();
        return Result::InstallFailed;
    }
    say(QStringLiteral("Installed version %1: %2")
            .arg(version, install.installedNames().join(QLatin1Char(' '))));
    lock.release();

    const QString program =
        m_appDir + QLatin1Char('/') + nativeProgramFileName(name(UpgradeName::kClientExe));
    StartedClient client = startClient(program, m_invokingUid, true);
    int exitCode = 0;
    if (client.pid > 0 && waitForClient(client, m_startConfirmMs, &exitCode) == ClientOutcome::Started) {
        // Only a version that came up is the installed one; a rollback leaves the record as it was.
        const QString error = writeInstalledVersion(m_appDir, version);
        if (!error.isEmpty())
            say(QStringLiteral("Cannot record the installed version: %1").arg(error));
        return Result::Done;
    }

    say(QStringLiteral("The new client failed to start (exit code %1); the old version is put back")
            .arg(exitCode));
    install.rollBack();
    recordRollBack(version);
    startOldClient();
    return Result::RolledBack;
}

void Updater::removeStaging(const QString& staging) const
{
    if (m_invokingUid < 0)
        removeFolderTree(staging);
    else
        removeFolderAsUser(staging, m_invokingUid);
}

void Updater::recordRollBack(const QString& version) const
{
    // In the data folder of the user whose start failed, written with that user's rights: the
    // version is hidden from that user's client only, and root writes nothing in a folder that
    // a user controls.
    const QString folder = clientDataFolderOf(m_invokingUid);
    const QString error =
        folder.isEmpty() ? QStringLiteral("the user has no data folder")
                         : writePrivateFileAsUser(folder, QString::fromLatin1(UpgradeName::kRolledBackFile),
                                                  version.toLatin1() + '\n', m_invokingUid);
    if (!error.isEmpty())
        say(QStringLiteral("Cannot record the rolled-back version: %1").arg(error));
}

void Updater::startOldClient() const
{
    const QString program =
        m_appDir + QLatin1Char('/') + nativeProgramFileName(name(UpgradeName::kClientExe));
    if (!QFileInfo(program).isFile() || startClient(program, m_invokingUid, false).pid <= 0)
        say(QStringLiteral("Could not start %1").arg(program));
}

} // namespace quorvane
