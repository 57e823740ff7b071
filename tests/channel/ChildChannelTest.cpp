#include "channel/ChildChannel.h"
#include "channel/Channel.h"
#include "tests/channel/EventLoop.h"
#include "tests/channel/Frames.h"
#include "tests/channel/TestPeer.h"
#include "tests/support/PollUntil.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane {

namespace {

using namespace Frames;

// Each open descriptor with what it refers to.
std::set<std::string> openDescriptors()
{
    const QDir folder(QStringLiteral("/proc/self/fd"));
    std::set<std::string> open;
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(folder.filePath(name)).symLinkTarget();
        if (!target.endsWith(QStringLiteral("/fd"))) // the listing's own
            open.insert((name + QLatin1Char('=') + target).toStdString());
    }
    return open;
}

struct Ending
{
    int exitCode;
    bool crashed;
};

// The real peer program as a child, started as the resident starts the web host.
class ChildPeer : public ::testing::Test
{
protected:
    ChildPeer() { channelTestApp(); }

    void startPeer()
    {
        ASSERT_TRUE(m_child.start(QStringLiteral(QUORVANE_CHANNEL_TEST_PEER)))
            << m_child.errorString().toStdString();
        ASSERT_NE(m_child.channel(), nullptr);
        QObject::connect(m_child.channel(), &Channel::received,
                         [this](const ChannelMessage& message) { m_heard.append(message); });
        QObject::connect(m_child.channel(), &Channel::closed, [this] { ++m_closed; });
        QObject::connect(&m_child, &ChildChannel::finished, [this](int exitCode, bool crashed) {
            m_ending = Ending{exitCode, crashed};
        });
        ASSERT_TRUE(m_child.channel()->send(hello()));
        ASSERT_TRUE(runUntil([this] { return !m_heard.isEmpty(); }));
        ASSERT_EQ(m_heard.takeFirst(), ready());
    }

    // The next message the child sends.
    ChannelMessage answer()
    {
        EXPECT_TRUE(runUntil([this] { return !m_heard.isEmpty() || m_closed > 0; }));
        return m_heard.isEmpty() ? ChannelMessage() : m_heard.takeFirst();
    }

    bool waitForEnd()
    {
        return runUntil([this] { return m_ending.has_value(); });
    }

    ChildChannel m_child;
    QList<ChannelMessage> m_heard;
    int m_closed = 0;
    std::optional<Ending> m_ending;
};

TEST_F(ChildPeer, EchoesThenEndsOnQuit)
{
    startPeer();
    const QString url = QStringLiteral("http://127.0.0.1:8642/quorvane2/main.jsp?token=\u4E2D");
    ASSERT_TRUE(m_child.channel()->send({MessageKind::ShowMain, {url}}));
    EXPECT_EQ(answer(), ChannelMessage(MessageKind::PageAddress, {url}));
    ASSERT_TRUE(m_child.channel()->send({MessageKind::Quit}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_ending->exitCode, 0);
    EXPECT_FALSE(m_ending->crashed);
    ASSERT_TRUE(runUntil([this] { return m_closed > 0; }));
    EXPECT_EQ(m_child.channel()->end(), ChannelEnd::PeerClosed);
}

TEST_F(ChildPeer, TheChildSeesTheEndWhenTheParentCloses)
{
    startPeer();
    m_child.channel()->close();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_ending->exitCode, TestPeer::kSawClosed);
    EXPECT_FALSE(m_ending->crashed);
}

// Killed from outside: the parent hears of it twice, from the process and from the channel, which
// only ends if no copy of the child's end stayed in the parent.
TEST_F(ChildPeer, TheParentLearnsOfAKilledChild)
{
    startPeer();
    ASSERT_EQ(::kill(pid_t(m_child.processId()), SIGKILL), 0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_ending->crashed);
    ASSERT_TRUE(runUntil([this] { return m_closed > 0; }));
    EXPECT_EQ(m_child.channel()->end(), ChannelEnd::PeerClosed);
    EXPECT_FALSE(m_child.isRunning());
}

// A parent that dies without a word: its child reads the end of its channel and ends. The child
// is this process's to reap once its parent is gone.
TEST_F(ChildPeer, AChildSeesTheEndWhenItsParentDies)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    startPeer();
    ASSERT_TRUE(m_child.channel()->send({MessageKind::OpenFeedback, {QStringLiteral("start a peer")}}));
    const ChannelMessage started = answer();
    bool ok = false;
    const pid_t grandchild = pid_t(started.text(0).toInt(&ok));
    ASSERT_TRUE(ok && grandchild > 0) << started.describe().toStdString();
    ASSERT_EQ(::kill(pid_t(m_child.processId()), SIGKILL), 0);
    ASSERT_TRUE(waitForEnd());

    int status = 0;
    const bool reaped =
        pollUntil([&] { return ::waitpid(grandchild, &status, WNOHANG) == grandchild; }, 10000);
    if (!reaped)
        ::kill(grandchild, SIGKILL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(reaped);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), TestPeer::kSawClosed);
}

// Descriptors this process leaves open across exec by mistake do not reach the child: it starts
// with its standard three and the channel only.
TEST_F(ChildPeer, TheChildInheritsNothingElse)
{
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    const int leakyHigh = ::fcntl(leaky, F_DUPFD, 60);
    ASSERT_GE(leakyHigh, 60);
    startPeer();
    ::close(leaky);
    ::close(leakyHigh);
    ASSERT_TRUE(m_child.channel()->send({MessageKind::NavigateMain, {QStringLiteral("descriptors")}}));
    EXPECT_EQ(answer(), ChannelMessage(MessageKind::PageSessionInDoubt, {QStringLiteral("0 1 2 3")}));
}

// Starts the peer, lets it answer the greeting and end on Quit; its exit code.
int runPeerToItsEnd()
{
    ChildChannel child;
    std::optional<Ending> ending;
    QObject::connect(&child, &ChildChannel::finished, [&](int code, bool crashed) {
        ending = Ending{code, crashed};
    });
    EXPECT_TRUE(child.start(QStringLiteral(QUORVANE_CHANNEL_TEST_PEER)));
    EXPECT_TRUE(child.channel()->send(hello()));
    EXPECT_TRUE(child.channel()->send({MessageKind::Quit}));
    EXPECT_TRUE(runUntil([&] { return ending.has_value(); }));
    return ending ? ending->exitCode : -1;
}

// Whether the child starts or not, and however it ends, this process is left with the
// descriptors it had.
TEST(ChildChannel, LeavesNoDescriptorBehind)
{
    channelTestApp();
    // Qt keeps a pipe of its own for watching children from the first start on.
    EXPECT_EQ(runPeerToItsEnd(), 0);
    const std::set<std::string> before = openDescriptors();
    {
        ChildChannel missing;
        EXPECT_FALSE(missing.start(QStringLiteral("/nonexistent/channel_test_peer")));
        EXPECT_FALSE(missing.errorString().isEmpty());
        EXPECT_EQ(missing.channel(), nullptr);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(runPeerToItsEnd(), 0);
    EXPECT_EQ(openDescriptors(), before);
}

// As the resident starts a web host again after one crashed: a new channel, and only its signals.
TEST_F(ChildPeer, StartsAgainWithANewChannel)
{
    startPeer();
    Channel* first = m_child.channel();
    ASSERT_EQ(::kill(pid_t(m_child.processId()), SIGKILL), 0);
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(runUntil([this] { return m_closed > 0; }));
    m_ending.reset();
    m_closed = 0;
    startPeer();
    EXPECT_NE(m_child.channel(), first);
    const QString url = QStringLiteral("http://127.0.0.1:8642/quorvane2/main.jsp?token=renewed");
    ASSERT_TRUE(m_child.channel()->send({MessageKind::ShowMain, {url}}));
    EXPECT_EQ(answer(), ChannelMessage(MessageKind::PageAddress, {url}));
    EXPECT_EQ(m_closed, 0);
}

// Deleting the starter with the child still running ends the child.
TEST(ChildChannel, DeletingItEndsTheChild)
{
    channelTestApp();
    qint64 pid = 0;
    {
        ChildChannel child;
        ASSERT_TRUE(child.start(QStringLiteral(QUORVANE_CHANNEL_TEST_PEER)));
        pid = child.processId();
        ASSERT_GT(pid, 0);
    }
    // Reaped by the starter, so no such process is left, not even a zombie.
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
}

} // namespace

} // namespace quorvane
