// The tray icon in a real notification area: a tray host runs on the X server, and the icon is
// clicked with real pointer input.
#include "tests/support/NamedChild.h"
#include "tests/support/TrayHost.h"
#include "tests/ui/main/MainFixture.h"

#include "app/RetryDelay.h"
#include "config/ConfigStore.h"
#include "ui/skin/ImageButton.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace quorvane {

namespace {

class TrayIconTest : public MainFixture
{
protected:
    void SetUp() override
    {
        findTools();
        if (!IsSkipped())
            startTrayHost();
    }

    void findTools()
    {
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() || m_xdotool.isEmpty())
            GTEST_SKIP() << "needs the tray host trayer and xdotool (tools/install-deps)";
    }

    void startTrayHost()
    {
        ASSERT_TRUE(m_host.start({QStringLiteral("--transparent"), QStringLiteral("false"),
                                  QStringLiteral("--tint"), QStringLiteral("0x202020")}))
            << m_host.error().toStdString();
        ASSERT_EQ(runUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }), RunEnd::Stopped);
    }

    void TearDown() override
    {
        m_client.reset();
        m_host.stop();
    }

    // Waits until the tray host shows the icon; its place on the screen.
    QRect iconPlace(const MainWindow& main)
    {
        EXPECT_EQ(runUntil([&] { return m_client->trayIcon().icon()->geometry().isValid(); }),
                  RunEnd::Stopped);
        return m_client->trayIcon().icon()->geometry();
    }

    // Real pointer input at a place on the screen.
    void clickAt(QPoint at, int button, int clicks = 1)
    {
        QProcess::execute(m_xdotool,
                          {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                           QString::number(button)});
    }

    TrayHost m_host;
    QString m_xdotool;
};

TEST_F(TrayIconTest, ClicksOnTheIconBringTheWindowBackFromTheTray)
{
    MainWindow& main = signInAutomatically();
    const QRect icon = iconPlace(main);
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(m_client->trayIcon().icon()->toolTip(), QStringLiteral("Quorvane"));

    for (const int clicks : {1, 2}) {
        main.hideToTray();
        ASSERT_FALSE(main.isVisible());
        clickAt(icon.center(), 1, clicks);
        EXPECT_EQ(runUntil([&] { return main.isVisible(); }), RunEnd::Stopped) << clicks << " click(s)";
        EXPECT_FALSE(main.isMinimized());
    }
}

TEST_F(TrayIconTest, RightClickOpensTheTrayMenu)
{
    MainWindow& main = signInAutomatically();
    const QRect icon = iconPlace(main);
    ASSERT_TRUE(icon.isValid());
    main.hideToTray();
    clickAt(icon.center(), 3);
    ASSERT_EQ(runUntil([&] { return m_client->trayIcon().menu()->isVisible(); }), RunEnd::Stopped);
    EXPECT_TRUE(child<QAction>(m_client->trayIcon().menu(), "miChangePassword")->isVisible());
    // "退出" in the menu ends the client.
    EXPECT_EQ(
        runClient([&] { child<QAction>(m_client->trayIcon().menu(), "miExit")->trigger(); }, {}, {}, 5000),
        RunEnd::ClientEnded);
    EXPECT_FALSE(main.isVisible());
}

// While the automatic sign-in waits for the network, the icon tells so; a click on it, which
// says the user is at the desktop and likely on a network again, tries at once.
TEST_F(TrayIconTest, WhileTheSignInWaitsTheIconSaysSoAndAClickTriesAtOnce)
{
    int port = 0;
    {
        const LoopbackServer gone;
        port = gone.port();
    }
    const QString root = QStringLiteral("http://127.0.0.1:%1").arg(port);
    TempProfile::writeFile(
        m_profile.configFile(),
        QStringLiteral("[Common]\r\napp_root=%1\r\ndown_url=%1/res/download\r\n").arg(root).toLatin1());
    saveLogin(QStringLiteral("demo@quorvane.com"), QStringLiteral("demo123"), true, true,
              AccountKind::Account);
    ClientOptions options;
    // Without the click the next try would be a minute away.
    options.signInRetry = RetryDelay(60000, 60000);
    MainWindow& main = createMainWindow(options);
    ASSERT_EQ(runUntil([&] { return m_client->waitingForNetwork(); }), RunEnd::Stopped);
    auto* tray = m_client->trayIcon().icon();
    EXPECT_EQ(tray->toolTip(), QStringLiteral("等待网络连接，稍后自动登录…"));
    const QRect icon = iconPlace(main);
    ASSERT_TRUE(icon.isValid());

    LoopbackServer server(port);
    server.reply("/quorvane2/users/userLogin", "<responsed><code>0</code><token>T0K3N</token></responsed>");
    clickAt(icon.center(), 1);
    EXPECT_EQ(runClient(
                  {}, [&] { return main.isVisible(); }, {}, 20000),
              RunEnd::Stopped);
    EXPECT_TRUE(m_client->session().isLoggedIn());
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Quorvane"));
    EXPECT_EQ(server.targets().filter(QStringLiteral("/quorvane2/users/userLogin?")).size(), 1);
}

// The desktop's own answer, asked again each time: no tray host at first, then one.
class TrayComingAndGoingTest : public TrayIconTest
{
protected:
    void SetUp() override { findTools(); }

    MainWindow& signInWithTheSystemsTray()
    {
        saveLogin(QStringLiteral("demo@quorvane.com"), QStringLiteral("secret1"), true, true,
                  AccountKind::Account);
        answer("userLogin", "<code>0</code><token>T0K3N</token><role>1</role>");
        ClientOptions options;
        options.trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
        MainWindow& main = createMainWindow(options);
        EXPECT_EQ(runUntil([&] { return main.isVisible(); }), RunEnd::Stopped);
        return main;
    }
};

TEST_F(TrayComingAndGoingTest, WithoutATrayTheWindowGoesToTheTaskBarAndItsMenuQuits)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the test display has a tray already";
    MainWindow& main = signInWithTheSystemsTray();

    // The minimise and close buttons minimise the window; it stays on the screen's task bar.
    for (const char* button : {"minimizeButton", "closeButton"}) {
        main.bringToFront();
        ASSERT_EQ(runUntil([&] { return !main.isMinimized(); }), RunEnd::Stopped);
        child<ImageButton>(main, button)->click();
        EXPECT_TRUE(main.isVisible()) << button;
        EXPECT_TRUE(main.isMinimized()) << button;
    }
    // The window's own menu offers "退出", next to everything else the tray menu has.
    main.bringToFront();
    auto* menu = child<QMenu>(main, "optionMenu");
    emit menu->aboutToShow();
    for (const char* item : {"miSystemSetting", "miChangePassword2", "miWebSite2", "miAbout2", "miExit2"})
        EXPECT_TRUE(child<QAction>(main, item)->isVisible()) << item;

    // A tray comes: from now on the window hides to it, and the menu leaves quitting to the tray.
    startTrayHost();
    main.hideToTray();
    EXPECT_FALSE(main.isVisible());
    emit menu->aboutToShow();
    EXPECT_FALSE(child<QAction>(main, "miExit2")->isVisible());
    main.bringToFront();

    EXPECT_EQ(runClient([&] { child<QAction>(main, "miExit2")->trigger(); }, {}, {}, 5000),
              RunEnd::ClientEnded);
}

} // namespace

} // namespace quorvane
