#include "platform/InstanceLock.h"
#include "tests/support/TempProfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <gtest/gtest.h>

namespace quorvane {

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "instance_lock_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the event loop until `done` holds or `timeoutMs` have passed.
bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The running client's side: the lock taken and the channel served.
class InstanceLockTest : public ::testing::Test
{
protected:
    InstanceLockTest()
    {
        app();
        EXPECT_TRUE(m_lock.acquire());
        m_lock.listen([this] { ++m_shown; });
    }

    void connectPeer(QLocalSocket& peer)
    {
        peer.connectToServer(m_profile.runtimeDir() + QStringLiteral("/quorvane_lock_test"));
        ASSERT_TRUE(runUntil([&] { return peer.state() == QLocalSocket::ConnectedState; }, 5000));
    }

    TempProfile m_profile;
    InstanceLock m_lock{QStringLiteral("quorvane_lock_test")};
    int m_shown = 0;
};

// The client's own request, and that of an earlier client that sent its main window's id along.
TEST_F(InstanceLockTest, AShowRequestIsServedAndAnswered)
{
    int expected = 0;
    for (const QByteArray request : {QByteArray("show\n"), QByteArray("show 42\n")}) {
        SCOPED_TRACE(request.constData());
        QLocalSocket peer;
        connectPeer(peer);
        peer.write(request);
        ASSERT_TRUE(runUntil([&] { return peer.canReadLine(); }, 5000));
        EXPECT_EQ(peer.readLine(), QByteArray("done\n"));
        EXPECT_EQ(m_shown, ++expected);
    }
    // Anything else is answered and does nothing.
    QLocalSocket peer;
    connectPeer(peer);
    peer.write("shower\n");
    ASSERT_TRUE(runUntil([&] { return peer.canReadLine(); }, 5000));
    EXPECT_EQ(m_shown, expected);
}

// A peer that is not a client of ours: it floods the channel without a line end, or connects and
// says nothing. Either way it is dropped and nothing is shown.
TEST_F(InstanceLockTest, APeerThatFloodsOrStaysSilentIsDropped)
{
    struct Case
    {
        const char* name;
        qint64 bytes;
    };
    for (const Case& c : {Case{"flood", 8 * 1024 * 1024}, Case{"silent", 0}}) {
        SCOPED_TRACE(c.name);
        QLocalSocket peer;
        connectPeer(peer);
        const QByteArray chunk(64 * 1024, 'x');
        qint64 sent = 0;
        // Written as the channel takes it: a server that kept reading would take all of it.
        while (sent < c.bytes && peer.state() == QLocalSocket::ConnectedState) {
            sent += peer.write(chunk);
            peer.waitForBytesWritten(50);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(runUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 10000));
        EXPECT_EQ(m_shown, 0);
    }
    // The channel still serves the client's own requests.
    QLocalSocket peer;
    connectPeer(peer);
    peer.write("show\n");
    ASSERT_TRUE(runUntil([&] { return peer.canReadLine(); }, 5000));
    EXPECT_EQ(m_shown, 1);
}

} // namespace

} // namespace quorvane
