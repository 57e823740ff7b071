// Where the saved password lives, against a real Secret Service (gnome-keyring-daemon) on a private
// bus. Each start of the client is a process of its own (KeyringClient.cpp), as when a user starts
// the client; this process only starts and stops the bus and the keyring, and looks into both
// files.
#include "platform/PrivateProfile.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SecretService.h"
#include "tests/support/TempProfile.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Readable QString values in failure messages (found next to QString, in the global namespace).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quorvane {

namespace {

const QString kService = QStringLiteral("quorvane");
// "密码" as every client scrambles it into quorvane.ini.
const QString kScrambled = QStringLiteral("B1E9A9D3");
const QByteArray kOldIni =
    "[Common]\nuname=a@b.cn\npasswd=B1E9A9D3\nrember_pass=1\nauto_login=1\nuser_type=0\n";
const QByteArray kOldIniNotRemembered =
    "[Common]\nuname=a@b.cn\npasswd=B1E9A9D3\nrember_pass=0\nauto_login=1\nuser_type=0\n";

// One application object for the program: the test's own connections to the bus need it.
class Application final : public ::testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[32] = "config_keyring_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new Application);

// What the client finds on the session bus.
enum class Keyring
{
    NoSessionBus,    // DBUS_SESSION_BUS_ADDRESS unset
    NoSecretService, // a bus on which nothing owns a keyring's name
    SecretService,   // GNOME Keyring on the bus
};

class KeyringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateBus::installed() || !SecretService::installed())
            GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon (tools/install-deps)";
    }

    // Runs the client's steps in a process of its own, on `bus` or with no session bus at all;
    // the lines it printed.
    QStringList run(const QStringList& steps, const PrivateBus* bus) const
    {
        QProcessEnvironment environment = m_profile.environment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (bus)
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral(QUORVANE_KEYRING_CLIENT_EXE), steps);
        EXPECT_TRUE(client.waitForFinished(120000)) << steps.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), 0) << steps.join(QLatin1Char(' ')).toStdString();
        return QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The saved login as the next start of the client reads it: "USER|PASSWORD|CAN-AUTO-SIGN-IN".
    QString load(const PrivateBus* bus) const { return run({QStringLiteral("load")}, bus).value(0); }

    // A key of quorvane.ini as it stands in the file; "<none>" when it is missing.
    QString ini(const char* key) const
    {
        return readProfileString(m_profile.configFile(), QStringLiteral("Common"), QString::fromLatin1(key),
                                 QStringLiteral("<none>"));
    }

    TempProfile m_profile;
};

// The keyring table: one start of the client that saves or moves the password, on each kind of
// session bus; then what quorvane.ini, the keyring and the next start hold.
TEST_F(KeyringTest, WhereThePasswordLivesAfterAStart)
{
    const QStringList saveRemembered = {"save", "a@b.cn", "密码", "1"};
    const QStringList saveNotRemembered = {"save", "a@b.cn", "密码", "0"};
    const struct
    {
        const char* name;
        Keyring keyring;
        QByteArray iniBefore;
        QStringList steps;
        QString passwd;       // in quorvane.ini afterwards
        QString rememberPass; // in quorvane.ini afterwards
        QStringList keys;     // of the keyring's entries afterwards
        QString loaded;       // by the next start
    } cases[] = {
        {"no session bus: scrambled as always",
         Keyring::NoSessionBus,
         "",
         saveRemembered,
         kScrambled,
         "1",
         {},
         "a@b.cn|密码|1"},
        {"no Secret Service: scrambled as always",
         Keyring::NoSecretService,
         "",
         saveRemembered,
         kScrambled,
         "1",
         {},
         "a@b.cn|密码|1"},
        {"a Secret Service: in the keyring only",
         Keyring::SecretService,
         "",
         saveRemembered,
         "",
         "1",
         {"a@b.cn"},
         "a@b.cn|密码|1"},
        {"not remembered, no Secret Service: scrambled as always",
         Keyring::NoSecretService,
         "",
         saveNotRemembered,
         kScrambled,
         "0",
         {},
         "a@b.cn|密码|0"},
        {"not remembered, a Secret Service: kept nowhere",
         Keyring::SecretService,
         "",
         saveNotRemembered,
         "",
         "0",
         {},
         "a@b.cn||0"},
        {"an old INI moves into the keyring",
         Keyring::SecretService,
         kOldIni,
         {"start"},
         "",
         "1",
         {"a@b.cn"},
         "a@b.cn|密码|1"},
        {"an old INI stays without a Secret Service",
         Keyring::NoSecretService,
         kOldIni,
         {"start"},
         kScrambled,
         "1",
         {},
         "a@b.cn|密码|1"},
        {"an old INI stays without a session bus",
         Keyring::NoSessionBus,
         kOldIni,
         {"start"},
         kScrambled,
         "1",
         {},
         "a@b.cn|密码|1"},
        {"an old INI that does not remember stays as it is",
         Keyring::SecretService,
         kOldIniNotRemembered,
         {"start"},
         kScrambled,
         "0",
         {},
         "a@b.cn|密码|0"},
        {"a new password from the password window replaces the old",
         Keyring::SecretService,
         "",
         {"save", "a@b.cn", "old", "1", "account", "a@b.cn", "密码"},
         "",
         "1",
         {"a@b.cn"},
         "a@b.cn|密码|1"},
        {"another user's sign-in takes the place of the first",
         Keyring::SecretService,
         "",
         {"save", "old@b.cn", "old", "1", "save", "a@b.cn", "密码", "1"},
         "",
         "1",
         {"a@b.cn"},
         "a@b.cn|密码|1"},
        {"remembered, then not: gone from both",
         Keyring::SecretService,
         "",
         saveRemembered + saveNotRemembered,
         "",
         "0",
         {},
         "a@b.cn||0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_profile.configFile());
        if (!c.iniBefore.isEmpty())
            TempProfile::writeFile(m_profile.configFile(), c.iniBefore);
        PrivateBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
        SecretService keyring(bus);
        if (c.keyring == Keyring::SecretService) {
            ASSERT_TRUE(keyring.start()) << keyring.error().toStdString();
        }
        const PrivateBus* session = c.keyring == Keyring::NoSessionBus ? nullptr : &bus;

        run(c.steps, session);
        EXPECT_EQ(ini("passwd"), c.passwd);
        EXPECT_EQ(ini("rember_pass"), c.rememberPass);
        EXPECT_EQ(ini("uname"), QStringLiteral("a@b.cn"));
        if (c.keyring == Keyring::SecretService) {
            EXPECT_EQ(keyring.keysOf(kService), c.keys);
            if (!c.keys.isEmpty()) {
                EXPECT_EQ(keyring.secretOf(kService, QStringLiteral("a@b.cn")), QStringLiteral("密码"));
            }
        }
        EXPECT_EQ(load(session), c.loaded);
    }
}

// The keyring disappears after it took the password: the next start asks for it once, the e-mail
// filled in, and keeps it scrambled; when the keyring is back, the start after moves it there.
TEST_F(KeyringTest, AKeyringGoneLaterAsksOnceAndLosesNothing)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
    SecretService keyring(bus);
    ASSERT_TRUE(keyring.start()) << keyring.error().toStdString();
    run({"save", "a@b.cn", "密码", "1"}, &bus);
    ASSERT_EQ(ini("passwd"), QString());

    keyring.stop();
    // No password, hence no automatic sign-in: the login window opens with the saved e-mail.
    EXPECT_EQ(load(&bus), QStringLiteral("a@b.cn||0"));
    EXPECT_EQ(load(nullptr), QStringLiteral("a@b.cn||0"));
    EXPECT_EQ(ini("rember_pass"), QStringLiteral("1"));

    // The user signs in there.
    run({"save", "a@b.cn", "密码", "1"}, &bus);
    EXPECT_EQ(ini("passwd"), kScrambled);
    EXPECT_EQ(load(&bus), QStringLiteral("a@b.cn|密码|1"));

    ASSERT_TRUE(keyring.start()) << keyring.error().toStdString();
    run({"start"}, &bus);
    EXPECT_EQ(ini("passwd"), QString());
    EXPECT_EQ(keyring.secretOf(kService, QStringLiteral("a@b.cn")), QStringLiteral("密码"));
    EXPECT_EQ(load(&bus), QStringLiteral("a@b.cn|密码|1"));
}

// A keyring that keeps its name on the bus but answers nothing holds the client up for a few
// seconds once, not for ever; what the user saves meanwhile goes to quorvane.ini, and into the
// keyring at the first start after it answers again.
TEST_F(KeyringTest, AKeyringThatDoesNotAnswerIsGivenUp)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
    SecretService keyring(bus);
    ASSERT_TRUE(keyring.start()) << keyring.error().toStdString();
    run({"save", "a@b.cn", "old", "1"}, &bus);

    keyring.pause();
    EXPECT_EQ(run({"read", "a@b.cn", "read", "a@b.cn", "save", "a@b.cn", "密码", "1", "load"}, &bus),
              QStringList({"unavailable|", "unavailable|", "saved", "a@b.cn|密码|1"}));
    EXPECT_EQ(ini("passwd"), kScrambled);

    keyring.resume();
    run({"start"}, &bus);
    EXPECT_EQ(ini("passwd"), QString());
    EXPECT_EQ(keyring.secretOf(kService, QStringLiteral("a@b.cn")), QStringLiteral("密码"));
}

// The keyring's own answers, which the saved login relies on.
TEST_F(KeyringTest, TheKeyringsAnswers)
{
    const struct
    {
        const char* name;
        Keyring keyring;
        QStringList steps;
        QStringList lines;
    } cases[] = {
        {"a Secret Service",
         Keyring::SecretService,
         {"read", "k", "store", "k", "密 码 ", "read", "k", "store", "k", "new", "read", "k", "remove", "k",
          "read", "k", "remove", "k"},
         {"not found|", "done", "done|密 码 ", "done", "done|new", "done", "not found|", "done"}},
        {"no Secret Service",
         Keyring::NoSecretService,
         {"store", "k", "v", "read", "k", "remove", "k"},
         {"unavailable", "unavailable|", "unavailable"}},
        {"no session bus",
         Keyring::NoSessionBus,
         {"store", "k", "v", "read", "k", "remove", "k"},
         {"unavailable", "unavailable|", "unavailable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
        SecretService keyring(bus);
        if (c.keyring == Keyring::SecretService) {
            ASSERT_TRUE(keyring.start()) << keyring.error().toStdString();
        }
        EXPECT_EQ(run(c.steps, c.keyring == Keyring::NoSessionBus ? nullptr : &bus), c.lines);
    }
}

} // namespace

} // namespace quorvane
