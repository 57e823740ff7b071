// What a start of the real client leaves behind in the user's profile and on its error output.
#include "platform/PrivateProfile.h"
#include "tests/app/ClientProcess.h"
#include "tests/support/FileTree.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SecretService.h"
#include "tests/support/TempProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvane {

namespace {

const QString kClientExe = QStringLiteral(QUORVANE_CLIENT_EXE);

// The client in a fresh profile with no saved login: it opens its login window, and its main
// window, made hidden before, has started the browser engine by then.
class ClientStartTest : public ::testing::Test
{
protected:
    ClientStartTest()
    {
        // No server answers: nothing in these tests may depend on one.
        TempProfile::writeFile(m_profile.configFile(), "[Common]\napp_root=http://127.0.0.1:9\nfirstRun=0\n");
    }

    // Starts the client, waits until its main window (and with it the engine) is there, and
    // ends it. What it wrote on its error output.
    QString startAndStop(const std::function<void(ClientProcess&)>& prepare = {})
    {
        ClientProcess client(m_profile);
        client.keepErrorOutput();
        // The test's own surroundings must not decide what the client reports.
        for (const char* name : {"QUORVANE_ENGINE_LOG", "QT_LOGGING_RULES", "QT_LOGGING_CONF"})
            client.removeVariable(QString::fromLatin1(name));
        if (prepare)
            prepare(client);
        // The id an earlier start stored must not be taken for this one's.
        QString ini = TempProfile::readFile(m_profile.configFile());
        ini.remove(QRegularExpression(QStringLiteral("handle=[^\n]*\n")));
        TempProfile::writeFile(m_profile.configFile(), ini.toLatin1());
        client.start();
        // The main window stores its id once it is made, after its browser.
        const bool started = waitUntil(
            [&] {
                return QRegularExpression(QStringLiteral("handle=[1-9]"))
                    .match(TempProfile::readFile(m_profile.configFile()))
                    .hasMatch();
            },
            60000);
        EXPECT_TRUE(started);
        // The browser's storage exists once the engine has started.
        EXPECT_TRUE(
            waitUntil([&] { return QFileInfo::exists(dataFolder() + QStringLiteral("/browser")); }, 20000));
        client.stop();
        return client.errorOutput();
    }

    QString dataFolder() const { return m_profile.dataHome() + QStringLiteral("/quorvane"); }
    // Where an older client had the engine keep its own files.
    QString oldEngineFolder() const { return m_profile.dataHome() + QStringLiteral("/Quorvane/QtWebEngine"); }
    QString engineFolder() const { return dataFolder() + QStringLiteral("/QtWebEngine"); }

    TempProfile m_profile;
};

// The engine's report of its set-up (some 25 lines) is left out unless the user asks for it.
TEST_F(ClientStartTest, TheEngineReportsItsSetUpOnlyWhenAsked)
{
    const struct
    {
        const char* what;
        const char* variable;
        const char* value;
        bool report;
    } cases[] = {
        {"by default", nullptr, nullptr, false},
        {"asked for by the client's variable", "QUORVANE_ENGINE_LOG", "1", true},
        {"the client's variable set to 0", "QUORVANE_ENGINE_LOG", "0", false},
        {"the user's own logging rules", "QT_LOGGING_RULES", "qt.webenginecontext.info=true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString output = startAndStop([&](ClientProcess& client) {
            if (c.variable)
                client.setVariable(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        });
        EXPECT_EQ(output.contains(QStringLiteral("qt.webenginecontext")), c.report) << output.toStdString();
        if (c.report) {
            EXPECT_TRUE(output.contains(QStringLiteral("Init Parameters"))) << output.toStdString();
        }
    }
}

// Everything the client and its engine keep is in the client's own, private data folder.
TEST_F(ClientStartTest, AStartInAFreshProfileMakesNoOtherDataFolder)
{
    startAndStop();
    EXPECT_EQ(QDir(m_profile.dataHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("quorvane")});
    struct stat info
    {
    };
    ASSERT_EQ(lstat(QFile::encodeName(dataFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(QFileInfo(engineFolder()).isDir());
}

// The engine's folder that an older client left beside the data folder moves into it, once; a
// link in its place is somebody else's doing and stays where it is.
TEST_F(ClientStartTest, TheEngineFolderOfAnOlderClientMovesIn)
{
    const struct
    {
        const char* left;
        bool link;
        bool moved;
    } cases[] = {
        {"a folder of the user's", false, true},
        {"a link to a folder", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const QString elsewhere = m_profile.root() + QStringLiteral("/elsewhere");
        TempProfile::writeFile(
            (c.link ? elsewhere : oldEngineFolder()) + QStringLiteral("/quorvane/mark.txt"), "old");
        if (c.link) {
            QDir().mkpath(QFileInfo(oldEngineFolder()).absolutePath());
            ASSERT_TRUE(QFile::link(elsewhere, oldEngineFolder()));
        }

        startAndStop();

        EXPECT_FALSE(QFileInfo(engineFolder()).isSymLink());
        EXPECT_EQ(readBytes(engineFolder() + QStringLiteral("/quorvane/mark.txt")), c.moved ? "old" : "");
        // The old data folder went with what it held.
        EXPECT_EQ(QFileInfo::exists(m_profile.dataHome() + QStringLiteral("/Quorvane")), !c.moved);
        if (!c.moved) {
            EXPECT_TRUE(QFileInfo(oldEngineFolder()).isSymLink());
            EXPECT_EQ(readBytes(elsewhere + QStringLiteral("/quorvane/mark.txt")), "old");
        }
        QDir(m_profile.dataHome()).removeRecursively();
        QDir().mkpath(m_profile.dataHome());
        TempProfile::writeFile(m_profile.configFile(), "[Common]\napp_root=http://127.0.0.1:9\nfirstRun=0\n");
    }
}

TEST_F(ClientStartTest, TheEngineFolderMovesOnlyOnce)
{
    TempProfile::writeFile(oldEngineFolder() + QStringLiteral("/mark.txt"), "first");
    startAndStop();
    ASSERT_EQ(readBytes(engineFolder() + QStringLiteral("/mark.txt")), "first");

    // Another one appears (an older client run once more): it never replaces what moved in.
    TempProfile::writeFile(oldEngineFolder() + QStringLiteral("/mark.txt"), "second");
    startAndStop();
    EXPECT_EQ(readBytes(engineFolder() + QStringLiteral("/mark.txt")), "first");
    EXPECT_EQ(readBytes(oldEngineFolder() + QStringLiteral("/mark.txt")), "second");
}

// An autostart entry of an older client starts the program by its path, without TryExec; a start
// writes it anew while it is on, and leaves one the desktop switched off as it is.
TEST_F(ClientStartTest, AnOlderAutostartEntryIsRenewedWhileItIsOn)
{
    const struct
    {
        const char* entry;
        const char* lines;
        bool renewed;
    } cases[] = {
        {"on", "", true},
        {"switched off", "Hidden=true\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const QByteArray before =
            "[Desktop Entry]\nType=Application\nName=Quorvane\nExec=" + QFile::encodeName(kClientExe) +
            "\nX-GNOME-Autostart-enabled=true\n" + c.lines;
        TempProfile::writeFile(m_profile.autostartFile(), before);
        startAndStop();
        const QString after = TempProfile::readFile(m_profile.autostartFile());
        if (c.renewed) {
            // The build tree is a self-contained folder: the program starts by its own path.
            EXPECT_TRUE(after.contains(QStringLiteral("\nTryExec=") + kClientExe + QLatin1Char('\n')))
                << after.toStdString();
            EXPECT_TRUE(after.contains(QStringLiteral("\nExec=") + kClientExe + QLatin1Char('\n')))
                << after.toStdString();
            EXPECT_TRUE(after.contains(QStringLiteral("X-GNOME-Autostart-enabled=true")));
        } else {
            EXPECT_EQ(after.toUtf8(), before);
        }
    }
}

// A password that an older client saved scrambled moves into the keyring at the start, where a
// Secret Service answers on the session bus; elsewhere it stays where it is.
TEST_F(ClientStartTest, AScrambledPasswordMovesIntoTheKeyring)
{
    if (!PrivateBus::installed() || !SecretService::installed())
        GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon (tools/install-deps)";
    const struct
    {
        const char* bus;
        bool secretService;
        const char* passwd;
    } cases[] = {
        {"a Secret Service", true, ""},
        {"no Secret Service", false, "B1E9A9D3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        PrivateBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
        SecretService keyring(bus);
        if (c.secretService) {
            ASSERT_TRUE(keyring.start()) << keyring.error().toStdString();
        }
        // "密码", scrambled; the saved sign-in finds no server and waits.
        TempProfile::writeFile(m_profile.configFile(), "[Common]\napp_root=http://127.0.0.1:9\nfirstRun=0\n"
                                                       "uname=a@b.cn\npasswd=B1E9A9D3\nrember_pass=1\n");
        startAndStop([&](ClientProcess& client) {
            client.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        });
        EXPECT_EQ(readProfileString(m_profile.configFile(), QStringLiteral("Common"),
                                    QStringLiteral("passwd"), QStringLiteral("<none>"))
                      .toStdString(),
                  c.passwd);
        if (c.secretService) {
            const auto secret = keyring.secretOf(QStringLiteral("quorvane"), QStringLiteral("a@b.cn"));
            EXPECT_EQ(secret.value_or(QStringLiteral("<none>")).toStdString(), "密码");
        }
    }
}

} // namespace

} // namespace quorvane
