#include "tests/e2e/EndToEndTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

namespace quorvane {

namespace {

const QString kPollPath = QStringLiteral("/quorvane2/information/getInformationList");
const QString kSignInPath = QStringLiteral("/quorvane2/users/userLogin");
const QString kStartPagePath = QStringLiteral("/quorvane2/users/validateUser");

// The web host the client runs now; 0 when there is none.
qint64 webHostOf(qint64 client)
{
    for (const qint64 child : Desktop::childProcesses(client)) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(child))
                .symLinkTarget()
                .endsWith(QLatin1String("/quorvane_web_host")))
            return child;
    }
    return 0;
}

// Whether a library of Qt WebEngine is mapped into the process.
bool mapsWebEngine(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

// The close button of a notification window (28 x 16 at 17 from the right, 8 from the top).
QPoint notificationClose(const DesktopWindow& note)
{
    return note.at(note.geometry.width() - 17 - 14, 8 + 8);
}

} // namespace

// The web host is the process of the windows that show pages: it ends when none of them has been
// on screen for a while (three seconds for this client), comes back when a window is asked for, and
// comes back by itself after a crash, while the resident keeps the tray, the session and polling.
class WebHostTest : public EndToEndTest
{
protected:
    // A web host other than `other` once it runs.
    qint64 waitForWebHost(qint64 client, qint64 other = 0) const
    {
        qint64 host = 0;
        waitFor([&] { return (host = webHostOf(client)) != 0 && host != other; }, kStartTimeoutMs, 150);
        return host != other ? host : 0;
    }

    // Signs in with the saved login, closes the sign-in's notification, hides the main window and
    // waits until the web host has ended.
    ClientProgram* signInAndLetTheHostEnd()
    {
        saveLogin(kUser, kPassword);
        ClientProgram* client = startClient(QStringLiteral(QUORVANE_SHORT_HOST_CLIENT_EXE));
        const std::optional<DesktopWindow> main = waitForWindow(client->pid(), WindowSize::kMain);
        if (!main) {
            ADD_FAILURE() << "no main window";
            return nullptr;
        }
        const std::optional<DesktopWindow> note =
            waitForWindow(client->pid(), WindowSize::kNotification, kActionTimeoutMs);
        if (!note) {
            ADD_FAILURE() << "no notification";
            return nullptr;
        }
        Desktop::click(notificationClose(*note));
        clickMinimise(*main);
        if (!waitForWindowGone(client->pid(), WindowSize::kMain) ||
            !waitForWindowGone(client->pid(), WindowSize::kNotification)) {
            ADD_FAILURE() << "the windows stay on screen";
            return nullptr;
        }
        // Ended and reaped: the client has no child process left.
        if (!waitFor([&] { return Desktop::childProcesses(client->pid()).isEmpty(); }, kStartTimeoutMs,
                     200)) {
            ADD_FAILURE() << "the web host did not end";
            return nullptr;
        }
        return client;
    }

    void clickTrayIcon(qint64 client)
    {
        const std::optional<DesktopWindow> icon = waitForTrayIcon(client);
        ASSERT_TRUE(icon) << "no tray icon";
        Desktop::click(icon->geometry.center());
    }
};

// Killed while the main window shows, the web host comes back with the window on its page; the
// tray and polling never stopped, and the server sees no new sign-in.
TEST_F(WebHostTest, AKilledWebHostComesBackWithTheMainWindowOnItsPage)
{
    saveLogin(kUser, kPassword);
    ClientProgram* client = startClient(QStringLiteral(QUORVANE_QUICK_POLL_CLIENT_EXE));
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain)) << "no main window";
    const QList<LoggedRequest> pages = waitForRequests(kStartPagePath);
    ASSERT_EQ(pages.size(), 1);
    ASSERT_FALSE(waitForRequests(kPollPath).isEmpty()) << "no poll";
    const qint64 host = webHostOf(client->pid());
    ASSERT_NE(host, 0) << "the main window shows without a web host";
    EXPECT_FALSE(mapsWebEngine(client->pid())) << "the resident maps the web engine";

    ASSERT_EQ(::kill(static_cast<pid_t>(host), SIGKILL), 0);
    const qint64 pollsAtDeath = m_server->requestsTo(kPollPath).size();
    ASSERT_NE(waitForWebHost(client->pid(), host), 0) << "no new web host";
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain)) << "the main window did not come back";
    const QList<LoggedRequest> again = waitForRequests(kStartPagePath, 2);
    ASSERT_EQ(again.size(), 2) << "the page did not load again";
    EXPECT_EQ(again[1].target, pages[0].target) << "the main window came back elsewhere";

    EXPECT_TRUE(processAlive(client->pid()));
    EXPECT_TRUE(trayIcon(client->pid())) << "the tray icon went with the web host";
    EXPECT_GE(waitForRequests(kPollPath, pollsAtDeath + 2).size(), pollsAtDeath + 2) << "polling stopped";
    EXPECT_EQ(m_server->requestsTo(kSignInPath).size(), 1) << "the client signed in again";
}

// With no window on screen the web host ends, and the resident holds no web engine; a click on
// the tray icon brings the main window back on its page.
TEST_F(WebHostTest, HiddenTheWebHostEndsAndTheTrayIconBringsThePageBack)
{
    ClientProgram* client = signInAndLetTheHostEnd();
    ASSERT_TRUE(client);
    EXPECT_FALSE(mapsWebEngine(client->pid())) << "the resident maps the web engine";
    EXPECT_TRUE(trayIcon(client->pid())) << "the tray icon went with the web host";
    const qsizetype pagesBefore = m_server->requestsTo(kStartPagePath).size();

    clickTrayIcon(client->pid());
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain)) << "the tray icon brings no main window";
    const QList<LoggedRequest> pages = waitForRequests(kStartPagePath, pagesBefore + 1);
    ASSERT_EQ(pages.size(), pagesBefore + 1) << "the main window came back without its page";
    EXPECT_EQ(pages.last().target, pages.first().target);
    EXPECT_EQ(m_server->requestsTo(kSignInPath).size(), 1) << "the client signed in again";
}

// A notification that arrives while the web host had ended starts it for its pop-up, and the
// main window stays hidden.
TEST_F(WebHostTest, ANotificationWhileTheWebHostHadEndedShowsItsPopUp)
{
    ClientProgram* client = signInAndLetTheHostEnd();
    ASSERT_TRUE(client);
    ASSERT_TRUE(m_server->queueNotification(kUser, 300, 220));
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kNotification)) << "no notification";
    EXPECT_NE(webHostOf(client->pid()), 0);
    EXPECT_FALSE(
        Desktop::shownWindowOfSize(client->pid(), WindowSize::kMain.width(), WindowSize::kMain.height()))
        << "the notification brought the main window along";
}

// A second start of the program while the web host had ended brings the main window up.
TEST_F(WebHostTest, ASecondStartWhileTheWebHostHadEndedShowsTheMainWindow)
{
    ClientProgram* client = signInAndLetTheHostEnd();
    ASSERT_TRUE(client);
    ClientProgram* second = startClient();
    EXPECT_TRUE(second->waitForExit(kStartTimeoutMs)) << "the second start stays";
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain)) << "the second start brings no main window";
    EXPECT_EQ(m_server->requestsTo(kSignInPath).size(), 1);
}

// A window of the resident opened while the main window shows belongs to the main window, although
// that is a window of another process: it comes up centred over it, and the window system keeps the
// password window above it (its WM_TRANSIENT_FOR).
TEST_F(WebHostTest, ThePasswordWindowBelongsToTheMainWindowOfTheWebHost)
{
    saveLogin(kUser, kPassword);
    ClientProgram* client = startClient(QStringLiteral(QUORVANE_QUICK_POLL_CLIENT_EXE));
    std::optional<DesktopWindow> main = waitForWindow(client->pid(), WindowSize::kMain);
    ASSERT_TRUE(main) << "no main window";
    // Away from the centre of the screen, where the settings window would come up by itself.
    Desktop::run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(main->id),
                                             QStringLiteral("20"), QStringLiteral("10")});
    ASSERT_TRUE(waitFor(
        [&] { return (main = Desktop::inspect(main->id)) && main->geometry.topLeft() == QPoint(20, 10); },
        kActionTimeoutMs, 100));
    // "修改密码..." in the tray menu, its third item.
    const QSet<qint64> before = shownWindowIds(client->pid());
    ASSERT_TRUE(chooseFromTrayMenu(client->pid(), {QStringLiteral("Down"), QStringLiteral("Down"),
                                                   QStringLiteral("Down"), QStringLiteral("Return")}))
        << "no tray menu";
    const std::optional<DesktopWindow> password =
        waitForWindowOfType(client->pid(), QStringLiteral("DIALOG"), before);
    ASSERT_TRUE(password) << "no password window";
    const QString transientFor =
        Desktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(password->id),
                                               QStringLiteral("WM_TRANSIENT_FOR")});
    EXPECT_TRUE(transientFor.contains(QStringLiteral("0x") + QString::number(main->id, 16)))
        << transientFor.toStdString() << " main window 0x" << QString::number(main->id, 16).toStdString();
    const QPoint offset = password->geometry.center() - main->geometry.center();
    EXPECT_LE(offset.manhattanLength(), 2) << "not centred over the main window";
}

// A web host that dies three times within a minute is not started a fourth time: the user is told
// once, and the next click on the tray icon tries again. Polling goes on throughout.
TEST_F(WebHostTest, ThreeDeathsInAMinuteAreToldAndTheTrayIconTriesAgain)
{
    saveLogin(kUser, kPassword);
    ClientProgram* client = startClient(QStringLiteral(QUORVANE_QUICK_POLL_CLIENT_EXE));
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain)) << "no main window";
    qint64 host = webHostOf(client->pid());
    for (int death = 1; death <= 2; ++death) {
        ASSERT_EQ(::kill(static_cast<pid_t>(host), SIGKILL), 0);
        host = waitForWebHost(client->pid(), host);
        ASSERT_NE(host, 0) << "no web host after death " << death;
        ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain))
            << "no main window after death " << death;
    }
    const QSet<qint64> before = shownWindowIds(client->pid());
    ASSERT_EQ(::kill(static_cast<pid_t>(host), SIGKILL), 0);
    const std::optional<DesktopWindow> told =
        waitForWindowOfType(client->pid(), QStringLiteral("DIALOG"), before);
    ASSERT_TRUE(told) << "the user is not told";
    EXPECT_EQ(webHostOf(client->pid()), 0) << "the web host was started a fourth time";
    const qint64 polls = m_server->requestsTo(kPollPath).size();
    EXPECT_GE(waitForRequests(kPollPath, polls + 2).size(), polls + 2) << "polling stopped";

    Desktop::focus(told->id);
    Desktop::key({QStringLiteral("Return")});
    ASSERT_TRUE(
        waitFor([&] { return !shownWindowIds(client->pid()).contains(told->id); }, kActionTimeoutMs, 150));
    clickTrayIcon(client->pid());
    ASSERT_NE(waitForWebHost(client->pid()), 0) << "the tray icon does not try again";
    ASSERT_TRUE(waitForWindow(client->pid(), WindowSize::kMain)) << "no main window after the tray icon";
    EXPECT_EQ(m_server->requestsTo(kSignInPath).size(), 1) << "the client signed in again";
}

} // namespace quorvane
