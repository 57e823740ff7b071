#include "server/HttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Minisign.h"
#include "tests/support/TempProfile.h"
#include "tests/upgrader/FileEvents.h"
#include "tests/upgrader/StagedPackage.h"
#include "update/SelfUpdate.h"
#include "update/TrustedKey.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr int kWaitMs = 30000;
const QString kVersion = QStringLiteral("99.00.201205281430");

// The real updater program, run from an application folder of its own, with a stand-in client
// that holds the single-instance lock, client scripts that tell which of them was started, and a
// package staged and signed with the key built into the updater.
class UpgradeProgramTest : public ::testing::Test
{
protected:
    UpgradeProgramTest()
    {
        QDir().mkpath(appDir());
        QDir().mkpath(markers());
        QFile::copy(QStringLiteral(UPGRADE_PROGRAM), appDir() + QStringLiteral("/upgrade"));
        chmod(QFile::encodeName(appDir() + QStringLiteral("/upgrade")).constData(), 0755);
        TempProfile::writeFile(installed(), clientScript("old"));
        chmod(QFile::encodeName(installed()).constData(), 0755);
        TempProfile::writeFile(appDir() + QStringLiteral("/readme.txt"), "old readme");
        m_before = snapshot();
    }

    ~UpgradeProgramTest() override
    {
        for (QProcess* process : {&m_holder, &m_updater}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void SetUp() override
    {
        if (trustedUpdateKey().isEmpty() || demoSecretKey().isEmpty())
            GTEST_SKIP()
                << "this build has no demo update key (configure with -DQUORVANE_DEMO_UPDATE_KEY=ON)";
    }

    QString appDir() const { return m_profile.root() + QStringLiteral("/app"); }
    QString stagingParent() const { return m_profile.cacheHome() + QStringLiteral("/quorvane"); }
    QString installed() const { return appDir() + QStringLiteral("/quorvane_client"); }
    // The updater's record of the installed version.
    QString record() const { return appDir() + QStringLiteral("/installed-version.txt"); }
    QString markers() const { return m_profile.root() + QStringLiteral("/markers"); }
    QString marker(const char* which) const { return markers() + QLatin1Char('/') + QLatin1String(which); }

    // Writes "<which> <user id>" to its marker file, then runs `then`.
    QByteArray clientScript(const char* which, const QByteArray& then = {}) const
    {
        const QByteArray marker = QFile::encodeName(this->marker(which));
        return QByteArray("#!/bin/sh\necho ") + which + " $(id -u) > '" + marker + ".part' && mv '" + marker +
               ".part' '" + marker + "'\n" + then + "\n";
    }

    // Stages a package with the new client (running `then` after it writes its marker), a new
    // readme and a file the old version did not have.
    QString stage(const QByteArray& then = {}, const QString& secretKey = demoSecretKey())
    {
        return stagePackage(stagingParent(),
                            {{QStringLiteral("quorvane_client.exe"), clientScript("new", then)},
                             {QStringLiteral("readme.txt"), "new readme"},
                             {QStringLiteral("docs/extra.txt"), "extra"}},
                            kVersion, secretKey);
    }

    static QString commandLine(const QString& program)
    {
        return program + QStringLiteral(" quorvane_client.exe");
    }

    // Every file of the application folder with its bytes and mode.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& info :
             QDir(appDir()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // The updater's own work folder, while it works.
            if (info.fileName().startsWith(QStringLiteral(".quorvane-update-")))
                continue;
            files[info.fileName()] =
                read(info.filePath()) + "|" + QByteArray::number(mode(info.filePath()), 8);
        }
        return files;
    }

    // The user nobody, for whom the updater acts as root as it does under pkexec (PKEXEC_UID);
    // null when this is not root or there is no such user. The user must reach the staging, the
    // marker folder and the client.
    const passwd* nobodyForPkexec()
    {
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || !nobody)
            return nullptr;
        chmod(QFile::encodeName(m_profile.root()).constData(), 0755);
        chmod(QFile::encodeName(m_profile.cacheHome()).constData(), 0755);
        chmod(QFile::encodeName(markers()).constData(), 0777);
        chmod(QFile::encodeName(appDir()).constData(), 0755);
        return nobody;
    }

    // The updater's environment when pkexec starts it for `user`.
    static QProcessEnvironment pkexecEnvironment(const passwd* user)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PKEXEC_UID"), QString::number(user->pw_uid));
        return environment;
    }

    // Hands the folder of the stagings (and the client's own folders in it) to `user`.
    void giveStagingsTo(const passwd* user) const
    {
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(user->pw_uid).arg(user->pw_gid),
                           stagingParent()});
    }

    // Starts the stand-in client in `environment`, as `user` when given.
    void holdTheLock(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                     const passwd* user = nullptr)
    {
        m_holder.setProcessEnvironment(environment);
        if (user) {
            const uid_t uid = user->pw_uid;
            const gid_t gid = user->pw_gid;
            m_holder.setChildProcessModifier([uid, gid] {
                if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                    _exit(126);
            });
        } else {
            m_holder.setChildProcessModifier({});
        }
        m_holder.start(QStringLiteral(LOCK_HOLDER), {});
        ASSERT_TRUE(m_holder.waitForStarted(kWaitMs));
        ASSERT_TRUE(readLine(m_holder) == "locked");
    }

    void endTheClient()
    {
        m_holder.write("\n");
        m_holder.closeWriteChannel();
        ASSERT_TRUE(m_holder.waitForFinished(kWaitMs));
    }

    void startUpdater(const QStringList& arguments)
    {
        m_updater.start(appDir() + QStringLiteral("/upgrade"), arguments);
        ASSERT_TRUE(m_updater.waitForStarted(kWaitMs));
    }

    int updaterExitCode()
    {
        EXPECT_TRUE(m_updater.waitForFinished(kWaitMs));
        return m_updater.exitStatus() == QProcess::NormalExit ? m_updater.exitCode() : -1;
    }

    static QByteArray readLine(QProcess& process)
    {
        const QDeadlineTimer deadline(kWaitMs);
        while (!process.canReadLine()) {
            if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
                return {};
        }
        return process.readLine().trimmed();
    }

    // What a marker says ("new 0"), or empty when it did not appear in time.
    QByteArray started(const char* which, int waitMs = kWaitMs)
    {
        const QDeadlineTimer deadline(waitMs);
        while (!QFileInfo::exists(marker(which)) && !deadline.hasExpired())
            QThread::msleep(10);
        return read(marker(which)).trimmed();
    }

    QStringList leftInTheApplicationFolder() const
    {
        return QDir(appDir()).entryList({QStringLiteral(".quorvane-update-*")},
                                        QDir::AllEntries | QDir::Hidden);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static mode_t mode(const QString& path)
    {
        struct stat info
        {
        };
        stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    TempProfile m_profile;
    QProcess m_holder;
    QProcess m_updater;
    QMap<QString, QByteArray> m_before;
};

TEST_F(UpgradeProgramTest, WaitsForTheClientThenInstallsThePackageAndStartsTheNewOne)
{
    const QString program = stage();
    ASSERT_FALSE(program.isEmpty());
    holdTheLock();
    startUpdater({commandLine(program)});
    // Checked and ready before the client ends; nothing is touched while it runs.
    ASSERT_EQ(readLine(m_updater), "ready");
    EXPECT_EQ(snapshot(), m_before);

    endTheClient();
    EXPECT_EQ(updaterExitCode(), 0) << m_updater.readAllStandardError().toStdString();
    EXPECT_EQ(read(installed()), clientScript("new"));
    EXPECT_EQ(mode(installed()), mode_t(0755));
    EXPECT_EQ(read(appDir() + QStringLiteral("/readme.txt")), QByteArray("new readme"));
    EXPECT_EQ(read(appDir() + QStringLiteral("/docs/extra.txt")), QByteArray("extra"));
    // The version that came up is the floor of the next update.
    EXPECT_EQ(read(record()), kVersion.toLatin1() + "\n");
    EXPECT_EQ(mode(record()), mode_t(0644));
    EXPECT_FALSE(QFileInfo::exists(stagingOf(program)));
    EXPECT_EQ(leftInTheApplicationFolder(), QStringList());
    EXPECT_EQ(started("new"), "new " + QByteArray::number(getuid()));
}

TEST_F(UpgradeProgramTest, TakesTheTwoNamesAsSeparateArgumentsToo)
{
    const QString program = stage();
    startUpdater({program, QStringLiteral("quorvane_client.exe")});
    EXPECT_EQ(updaterExitCode(), 0);
    EXPECT_EQ(read(installed()), clientScript("new"));
    EXPECT_EQ(started("new").split(' ').first(), "new");
}

// A new client that fails before it is up brings the old version back, byte for byte, and the
// old client is started; the version is written down in the user's data folder, so that it is
// not offered to that user again.
TEST_F(UpgradeProgramTest, RollsBackWhenTheNewClientFailsBeforeItIsUp)
{
    SelfUpdate client(m_profile.dataFolder());
    client.setApplicationDir(appDir());
    // The client made its data folder when it staged the package.
    const QString rolledBack = client.getUpgradeDir() + QStringLiteral("/upgrade-rolled-back.txt");
    for (const QByteArray& failure : {QByteArray("exit 1"), QByteArray("kill -SEGV $$")}) {
        SCOPED_TRACE(failure.toStdString());
        QFile::remove(marker("old"));
        QFile::remove(rolledBack);
        const QString program = stage(failure);
        startUpdater({commandLine(program)});
        EXPECT_EQ(updaterExitCode(), 6) << m_updater.readAllStandardError().toStdString();
        EXPECT_EQ(started("new").split(' ').first(), "new");
        EXPECT_EQ(started("old").split(' ').first(), "old");
        // Nothing of the new version stays in the application folder, and no version record.
        EXPECT_EQ(snapshot(), m_before);
        EXPECT_EQ(read(rolledBack), kVersion.toLatin1() + "\n");
        EXPECT_EQ(mode(rolledBack), mode_t(0600));
        EXPECT_EQ(client.rolledBackVersion(), kVersion);
    }
}

// A version that failed to start for one user is still offered to the others on the machine.
TEST_F(UpgradeProgramTest, ARollBackHidesTheVersionFromThatUserOnly)
{
    const QString program = stage("exit 1");
    ASSERT_FALSE(program.isEmpty());
    // The download server publishes the package the user staged.
    LoopbackServer server;
    server.reply("/res/download/quorvane_version.txt", kVersion.toStdString(), 200, "text/plain");
    server.reply("/res/download/quorvane_upgrade.cab",
                 read(stagingOf(program) + QStringLiteral("/quorvane_upgrade.cab")).toStdString(), 200,
                 "application/vnd.ms-cab-compressed");
    server.reply("/res/download/quorvane_upgrade.cab.minisig",
                 read(stagingOf(program) + QStringLiteral("/quorvane_upgrade.cab.minisig")).toStdString(),
                 200, "text/plain");
    // Whether the client of the user whose profile is in place offers the version.
    const auto offeredTo = [&](const TempProfile& user) {
        SelfUpdate client(user.dataFolder(), server.url() + QStringLiteral("/res/download"));
        client.setApplicationDir(appDir());
        HttpClient http;
        const bool offered = client.checkAndDownload(http);
        client.dropPendingUpgrade();
        return offered;
    };
    // The client made its data folder when it staged the package.
    SelfUpdate(m_profile.dataFolder()).getUpgradeDir();

    startUpdater({commandLine(program)});
    EXPECT_EQ(updaterExitCode(), 6) << m_updater.readAllStandardError().toStdString();
    EXPECT_FALSE(offeredTo(m_profile));
    {
        // Another user of the machine, with folders of their own.
        TempProfile otherUser;
        EXPECT_TRUE(offeredTo(otherUser));
    }
    EXPECT_FALSE(QFileInfo::exists(appDir() + QStringLiteral("/upgrade-rolled-back.txt")));
}

// Once the new client has reported its first window, it stays, whatever it does later.
TEST_F(UpgradeProgramTest, AReportedStartIsKept)
{
    const QString program = stage("echo started >&3\nexit 1");
    startUpdater({commandLine(program)});
    EXPECT_EQ(updaterExitCode(), 0) << m_updater.readAllStandardError().toStdString();
    EXPECT_EQ(read(installed()), clientScript("new", "echo started >&3\nexit 1"));
    EXPECT_FALSE(QFileInfo::exists(marker("old")));
}

// The updater trusts nothing the client staged: a package or staging that fails a check is never
// installed; the updater does not say "ready", touches nothing and removes the staging. What it
// can judge before reading the package (the request, the staged file's size) it refuses before
// it reads a byte of it or makes anything in the application folder.
TEST_F(UpgradeProgramTest, RefusesWhatFailsItsChecks)
{
    QTemporaryDir keys;
    ASSERT_TRUE(makeMinisignKeyPair(keys.path()));
    const QString otherKey = keys.path() + QStringLiteral("/minisign.key");
    const auto cabinetOf = [](const QString& program) {
        return stagingOf(program) + QStringLiteral("/quorvane_upgrade.cab");
    };
    const auto withRecord = [&](const QByteArray& version) {
        TempProfile::writeFile(record(), version + "\n");
        return stage();
    };
    const auto withFiles = [&](const QByteArray& name) {
        return stagePackage(stagingParent(),
                            {{QStringLiteral("quorvane_client.exe"), clientScript("new")},
                             {QString::fromLatin1(name), "also"}},
                            kVersion, demoSecretKey());
    };
    const struct
    {
        const char* what;
        std::function<QString()> stage; // answers the request's fileName
        QString destination;
        int exitCode;
        bool unread; // refused before the package is read or anything is made in the application folder
    } cases[] = {
        {"signed by another key", [&] { return stage({}, otherKey); }, QStringLiteral("quorvane_client.exe"),
         5, false},
        {"package changed after signing",
         [&] {
             const QString program = stage();
             QFile cabinet(cabinetOf(program));
             cabinet.open(QIODevice::Append);
             cabinet.write("x");
             return program;
         },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"a staged package larger than any package (sparse, 1.2 GiB)",
         [&] {
             const QString program = stage();
             QFile cabinet(cabinetOf(program));
             EXPECT_TRUE(cabinet.resize(qint64(1229) * 1024 * 1024));
             return program;
         },
         QStringLiteral("quorvane_client.exe"), 5, true},
        {"older than the installed client", [&] { return withRecord("99.00.201205281431"); },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"the installed client's own version", [&] { return withRecord(kVersion.toLatin1()); },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"two files for one installed name", [&] { return withFiles("quorvane_client"); },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"a file the updater writes itself", [&] { return withFiles("installed-version.txt"); },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"staged program is not the package's",
         [&] {
             const QString program = stage();
             TempProfile::writeFile(program, "#!/bin/sh\necho evil\n");
             return program;
         },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"staged program writable by others",
         [&] {
             const QString program = stage();
             chmod(QFile::encodeName(program).constData(), 0777);
             return program;
         },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"staging folder open to others",
         [&] {
             const QString program = stage();
             chmod(QFile::encodeName(stagingOf(program)).constData(), 0777);
             return program;
         },
         QStringLiteral("quorvane_client.exe"), 5, true},
        {"signature is a FIFO",
         [&] {
             const QString program = stage();
             const QByteArray signature =
                 QFile::encodeName(stagingOf(program) + QStringLiteral("/quorvane_upgrade.cab.minisig"));
             unlink(signature.constData());
             mkfifo(signature.constData(), 0600);
             return program;
         },
         QStringLiteral("quorvane_client.exe"), 5, false},
        {"another destination name", [&] { return stage(); }, QStringLiteral("upgrade"), 2, true},
        {"a file outside a staging",
         [&] {
             const QString file = m_profile.tempDir() + QStringLiteral("/quorvane_client.exe");
             TempProfile::writeFile(file, "#!/bin/sh\n");
             return file;
         },
         QStringLiteral("quorvane_client.exe"), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record());
        QFile::remove(marker("new"));
        QFile::remove(marker("old"));
        const QString program = c.stage();
        ASSERT_FALSE(program.isEmpty());
        const QMap<QString, QByteArray> before = snapshot();
        FileEvents events;
        ASSERT_TRUE(events.watch(appDir()));
        if (QFileInfo::exists(cabinetOf(program))) {
            ASSERT_TRUE(events.watch(cabinetOf(program)));
        }
        startUpdater({program + QLatin1Char(' ') + c.destination});
        EXPECT_EQ(updaterExitCode(), c.exitCode) << m_updater.readAllStandardError().toStdString();
        EXPECT_EQ(m_updater.readAllStandardOutput(), QByteArray());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(leftInTheApplicationFolder(), QStringList());
        if (c.unread) {
            EXPECT_EQ(events.take().join(QLatin1Char('\n')).toStdString(), "");
        }
        EXPECT_FALSE(QFileInfo::exists(marker("new")));
        EXPECT_FALSE(QFileInfo::exists(marker("old")));
        if (c.exitCode == 5) {
            EXPECT_FALSE(QFileInfo::exists(stagingOf(program)));
        }
        QDir(stagingParent()).removeRecursively();
    }
}

// The record of the installed version raises the floor only when the updater can have written
// it; every install that comes up writes it anew, in one step, in place of whatever had the name.
TEST_F(UpgradeProgramTest, TheInstalledVersionIsRecordedAtEveryInstall)
{
    const QString elsewhere = m_profile.root() + QStringLiteral("/elsewhere.txt");
    const struct
    {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"no record: an installation made by hand", [] {}},
        {"an older installed version", [&] { TempProfile::writeFile(record(), "99.00.201205281429\n"); }},
        {"a record that names no version", [&] { TempProfile::writeFile(record(), "newest\n"); }},
        {"a record others may write",
         [&] {
             TempProfile::writeFile(record(), "99.99.999999999999\n");
             chmod(QFile::encodeName(record()).constData(), 0666);
         }},
        {"a link in place of the record",
         [&] {
             TempProfile::writeFile(elsewhere, "99.99.999999999999\n");
             QFile::link(elsewhere, record());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record());
        c.arrange();
        const QString program = stage();
        startUpdater({commandLine(program)});
        EXPECT_EQ(updaterExitCode(), 0) << m_updater.readAllStandardError().toStdString();
        EXPECT_EQ(read(installed()), clientScript("new"));
        EXPECT_FALSE(QFileInfo(record()).isSymLink());
        EXPECT_EQ(read(record()), kVersion.toLatin1() + "\n");
        EXPECT_EQ(mode(record()), mode_t(0644));
    }
    EXPECT_EQ(read(elsewhere), QByteArray("99.99.999999999999\n"));
}

TEST_F(UpgradeProgramTest, RefusesAMalformedCommandLine)
{
    startUpdater({});
    EXPECT_EQ(updaterExitCode(), 1);
    startUpdater({QStringLiteral("no-destination")});
    EXPECT_EQ(updaterExitCode(), 1);
    EXPECT_EQ(snapshot(), m_before);
}

// Started through pkexec, the updater runs as root for the user named in PKEXEC_UID: it takes
// only a staging of that user's, installs files owned by root, and starts the client as that user.
TEST_F(UpgradeProgramTest, ThroughPkexecItActsForTheUserWhoAsked)
{
    const passwd* nobody = nobodyForPkexec();
    if (!nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    const uid_t user = nobody->pw_uid;
    m_updater.setProcessEnvironment(pkexecEnvironment(nobody));

    // A staging that is not the user's is not installed.
    QString program = stage();
    startUpdater({commandLine(program)});
    EXPECT_EQ(updaterExitCode(), 5);
    EXPECT_EQ(snapshot(), m_before);
    QDir(stagingParent()).removeRecursively();

    program = stage();
    giveStagingsTo(nobody);
    startUpdater({commandLine(program)});
    EXPECT_EQ(updaterExitCode(), 0) << m_updater.readAllStandardError().toStdString();
    EXPECT_EQ(read(installed()), clientScript("new"));
    for (const QString& file : {installed(), record()}) {
        struct stat info
        {
        };
        stat(QFile::encodeName(file).constData(), &info);
        EXPECT_EQ(info.st_uid, uid_t(0));
        EXPECT_EQ(info.st_mode & 07777, file == record() ? mode_t(0644) : mode_t(0755));
    }
    EXPECT_FALSE(QFileInfo::exists(stagingOf(program))); // removed with the user's rights
    EXPECT_EQ(started("new"), "new " + QByteArray::number(user));
}

// The updater finds the client's lock by the client's own rule, also in the client's own runtime
// folder below its cache folder, which a client takes when its session has no runtime folder it
// can trust; running for a user through pkexec, it knows nothing of that user's session.
TEST_F(UpgradeProgramTest, FindsTheClientsLockInItsOwnRuntimeFolder)
{
    const QString openFolder = m_profile.root() + QStringLiteral("/open-runtime");
    QDir().mkpath(openFolder);
    chmod(QFile::encodeName(openFolder).constData(), 0777);
    const struct
    {
        const char* what;
        QString sessionFolder; // the stand-in client's XDG_RUNTIME_DIR; none when empty
        bool throughPkexec;
    } cases[] = {
        {"no session runtime folder", {}, false},
        {"a session runtime folder others may enter", openFolder, false},
        {"through pkexec, no session runtime folder", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const passwd* user = c.throughPkexec ? nobodyForPkexec() : nullptr;
        if (c.throughPkexec && !user)
            continue;
        QFile::remove(record());
        QDir(stagingParent()).removeRecursively();
        const QString program = stage();
        ASSERT_FALSE(program.isEmpty());
        if (user)
            giveStagingsTo(user);
        const QMap<QString, QByteArray> before = snapshot();

        QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
        client.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!c.sessionFolder.isEmpty())
            client.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.sessionFolder);
        holdTheLock(client, user);
        ASSERT_TRUE(QFileInfo::exists(m_profile.cacheHome() +
                                      QStringLiteral("/quorvane/runtime/quorvane_client.exe.lock")));

        m_updater.setProcessEnvironment(user ? pkexecEnvironment(user) : client);
        startUpdater({commandLine(program)});
        ASSERT_EQ(readLine(m_updater), "ready");
        // It waits for the client, and replaces nothing meanwhile.
        m_updater.setReadChannel(QProcess::StandardError);
        QByteArray said;
        while (!said.contains("Waiting for the client to end")) {
            const QByteArray line = readLine(m_updater);
            if (line.isEmpty())
                break;
            said += line + '\n';
        }
        m_updater.setReadChannel(QProcess::StandardOutput);
        EXPECT_TRUE(said.contains("Waiting for the client to end")) << said.toStdString();
        EXPECT_EQ(snapshot(), before);

        endTheClient();
        EXPECT_EQ(updaterExitCode(), 0) << m_updater.readAllStandardError().toStdString();
        EXPECT_EQ(read(installed()), clientScript("new"));
    }
}

} // namespace

} // namespace quorvane
