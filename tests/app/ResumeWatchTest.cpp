#include "app/ResumeWatch.h"
#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quorvane {

namespace {

// The test plays the login manager on a bus of its own.
QDBusConnection loginManager(const PrivateBus& bus)
{
    QDBusConnection connection = bus.connection();
    connection.registerService(QStringLiteral("org.freedesktop.login1"));
    return connection;
}

void sendPrepareForSleep(QDBusConnection bus, bool sleeping)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    bus.send(signal);
}

TEST(ResumeWatch, TellsWhenTheMachineHasWokenUp)
{
    int argc = 1;
    char name[] = "app_resume_watch_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    if (!PrivateBus::installed())
        GTEST_SKIP() << "dbus-daemon is missing: run tools/install-deps";
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
    QDBusConnection manager = loginManager(bus);
    ASSERT_TRUE(manager.isConnected());

    ResumeWatch watch(bus.address(), nullptr);
    ASSERT_TRUE(watch.listening());
    QSignalSpy resumed(&watch, &ResumeWatch::resumed);

    // Going to sleep says nothing; waking up does, once.
    sendPrepareForSleep(manager, true);
    EXPECT_FALSE(resumed.wait(500));
    sendPrepareForSleep(manager, false);
    ASSERT_TRUE(resumed.wait(5000));
    EXPECT_FALSE(resumed.wait(300));
    EXPECT_EQ(resumed.size(), 1);
}

TEST(ResumeWatch, StaysQuietWithoutABus)
{
    int argc = 1;
    char name[] = "app_resume_watch_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const ResumeWatch watch(QStringLiteral("unix:path=/nonexistent/quorvane-no-bus"), nullptr);
    EXPECT_FALSE(watch.listening());
}

} // namespace

} // namespace quorvane
