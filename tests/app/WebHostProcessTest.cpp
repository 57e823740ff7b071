#include "app/WebHostProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorvane {

namespace {

using namespace std::chrono_literals;

const QString kPage = QStringLiteral("http://127.0.0.1:1/quorvane2/house/list?token=OLD");
const QString kRenewedPage = QStringLiteral("http://127.0.0.1:1/quorvane2/house/list?token=NEW");

bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// The resident's side of the web host against a stand-in that speaks the channel without windows,
// and misbehaves as the test asks (QUORVANE_STAND_IN, inherited by the stand-in).
class WebHostProcessTest : public ::testing::Test
{
protected:
    WebHostProcessTest()
    {
        static int argc = 1;
        static char name[] = "app_web_host_process_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        qunsetenv("QUORVANE_STAND_IN");
    }

    ~WebHostProcessTest() override { qunsetenv("QUORVANE_STAND_IN"); }

    std::unique_ptr<WebHostProcess> make(std::chrono::milliseconds idleEnd = 10min)
    {
        WebHostSetup setup;
        setup.program = QStringLiteral(QUORVANE_WEB_HOST_STAND_IN_EXE);
        setup.serverAddress = QStringLiteral("http://127.0.0.1:1/quorvane2");
        setup.idleEnd = idleEnd;
        // The session was renewed while the web host was away.
        setup.freshAddress = [](const QString& page) {
            return QString(page).replace(QStringLiteral("token=OLD"), QStringLiteral("token=NEW"));
        };
        auto host = std::make_unique<WebHostProcess>(std::move(setup));
        return host;
    }
};

// Without a window on screen the web host ends after the idle time, and it is no death; asked for
// the main window again, it starts anew and shows the window on its last address, with the
// renewed session's token.
TEST_F(WebHostProcessTest, EndsWhenIdleAndComesBackOnTheLastAddress)
{
    auto host = make(300ms);
    QSignalSpy failed(host.get(), &WebWindows::failedForGood);
    QSignalSpy shown(host.get(), &WebWindows::pageSessionInDoubt);
    host->setSignedInUser({QStringLiteral("demo@quorvane.com"), false, true});
    host->prepare();
    ASSERT_TRUE(host->hostRunning());
    host->showMain(kPage);
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown.takeFirst().at(0).toString(), kPage);
    EXPECT_FALSE(runUntil([&] { return !host->hostRunning(); }, 1000)) << "ended with the window on screen";

    host->hideMain();
    ASSERT_TRUE(runUntil([&] { return !host->hostRunning(); })) << "the idle web host did not end";

    // The tray icon: a new web host, the main window on its last address with the new token.
    host->showMain({});
    ASSERT_TRUE(host->hostRunning());
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown.takeFirst().at(0).toString(), kRenewedPage);
    // Shown while it runs, the window stays where it is.
    host->showMain({});
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown.takeFirst().at(0).toString(), QString());
    EXPECT_TRUE(failed.isEmpty());
}

// A web host that dies unasked is started again with the main window where it was; after three
// deaths within a minute it is not tried again (told once) until the main window is asked for.
TEST_F(WebHostProcessTest, ThreeDeathsInAMinuteStopTheRestarts)
{
    qputenv("QUORVANE_STAND_IN", "die-on-show");
    auto host = make();
    QSignalSpy failed(host.get(), &WebWindows::failedForGood);
    host->prepare();
    host->showMain(kPage);
    ASSERT_TRUE(runUntil([&] { return failed.size() == 1; })) << "the restarts never stopped";
    EXPECT_FALSE(host->hostRunning());
    EXPECT_FALSE(runUntil([&] { return host->hostRunning() || failed.size() > 1; }, 1000))
        << "started again after giving up";

    // The user asks again (the tray icon): three more tries.
    qunsetenv("QUORVANE_STAND_IN");
    host->showMain({});
    EXPECT_TRUE(host->hostRunning());
    EXPECT_EQ(failed.size(), 1);
}

// A web host that breaks the protocol is ended and counts as a death; a notification it held no
// longer keeps polling paused.
TEST_F(WebHostProcessTest, AWebHostThatBreaksTheProtocolIsEndedAndReleasesPolling)
{
    qputenv("QUORVANE_STAND_IN", "garbage");
    auto host = make();
    QSignalSpy started(host.get(), &WebWindows::notificationStarted);
    QSignalSpy ended(host.get(), &WebWindows::notificationEnded);
    Reply notification;
    notification.url = QStringLiteral("http://127.0.0.1:1/quorvane2/information/message?id=1");
    notification.width = 300;
    notification.height = 220;
    host->showNotification(notification);
    EXPECT_EQ(started.size(), 1) << "polling must pause at once";
    ASSERT_TRUE(runUntil([&] { return ended.size() == 1; })) << "polling stays paused";
    EXPECT_FALSE(host->hostRunning());
}

} // namespace

} // namespace quorvane
