#include "channel/ParentChannel.h"
#include "channel/Channel.h"
#include "channel/ChannelArgument.h"
#include "platform/ChildSocket.h"
#include "tests/channel/EventLoop.h"
#include "tests/channel/Frames.h"

#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane {

namespace {

TEST(ChannelArgument, OneWellFormedNumberAboveTheStandardThree)
{
    const struct
    {
        QStringList arguments;
        int fd;
    } rows[] = {
        {{QStringLiteral("--channel-fd=3")}, 3},
        {{QStringLiteral("web_host"), QStringLiteral("--verbose"), QStringLiteral("--channel-fd=17")}, 17},
        {{channelArgument()}, kChildChannelFd},
        {{}, -1},
        {{QStringLiteral("--channel-fd=")}, -1},
        {{QStringLiteral("--channel-fd=abc")}, -1},
        {{QStringLiteral("--channel-fd=+5")}, -1},
        {{QStringLiteral("--channel-fd=-4")}, -1},
        {{QStringLiteral("--channel-fd=5x")}, -1},
        {{QStringLiteral("--channel-fd= 5")}, -1},
        {{QStringLiteral("--channel-fd=99999999999")}, -1},
        {{QStringLiteral("--channel-fd=0")}, -1},
        {{QStringLiteral("--channel-fd=2")}, -1},
        {{QStringLiteral("--channel-fd"), QStringLiteral("3")}, -1},
        {{QStringLiteral("--channel-fd=3"), QStringLiteral("--channel-fd=4")}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(channelDescriptorIn(row.arguments), row.fd);
    }
}

QStringList argumentsFor(int fd)
{
    return {QStringLiteral("web_host"), channelArgument(fd)};
}

// Only a connected local stream socket is taken as the channel; anything else a parent or a
// mistake put under the number is refused and left alone.
TEST(ParentChannel, RefusesAnythingButAConnectedLocalStreamSocket)
{
    channelTestApp();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    int datagrams[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagrams), 0);
    const int unconnected = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QLocalServer listening;
    ASSERT_TRUE(listening.listen(QStringLiteral("quorvane_parent_channel_test_%1").arg(::getpid())));
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
    const int closedFd = ::dup(pipeEnds[0]);
    ::close(closedFd);

    const struct
    {
        const char* name;
        int fd;
    } rows[] = {
        {"a closed number", closedFd},
        {"a regular file", int(file.handle())},
        {"a pipe", pipeEnds[0]},
        {"a datagram socket pair", datagrams[0]},
        {"a stream socket with no peer", unconnected},
        {"a listening local socket", int(listening.socketDescriptor())},
        {"a TCP socket", int(tcp.socketDescriptor())},
        {"standard input", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.fd, -1);
        QString refusal;
        EXPECT_EQ(openParentChannel(argumentsFor(row.fd), nullptr, &refusal), nullptr);
        EXPECT_FALSE(refusal.isEmpty());
        if (row.fd != closedFd) {
            EXPECT_NE(::fcntl(row.fd, F_GETFD), -1) << "a refused descriptor stays open";
        }
    }
    QString refusal;
    EXPECT_EQ(openParentChannel({QStringLiteral("web_host")}, nullptr, &refusal), nullptr);
    EXPECT_FALSE(refusal.isEmpty());
    for (int fd : {pipeEnds[0], pipeEnds[1], datagrams[0], datagrams[1], unconnected})
        ::close(fd);
}

// The taken end speaks for the web host, and no program the web host starts gets it.
TEST(ParentChannel, TakesTheSocketPairEndAndKeepsItFromGrandchildren)
{
    channelTestApp();
    const SocketPair pair = createSocketPair();
    ASSERT_GE(pair.childEnd, 3);
    // As the child finds it: open across exec.
    ASSERT_EQ(::fcntl(pair.childEnd, F_SETFD, 0), 0);
    std::unique_ptr<Channel> webHost(openParentChannel(argumentsFor(pair.childEnd)));
    ASSERT_NE(webHost, nullptr);
    EXPECT_EQ(webHost->side(), ChannelSide::WebHost);
    EXPECT_EQ(::fcntl(pair.childEnd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    Channel resident(pair.parentEnd, ChannelSide::Resident);
    QList<ChannelMessage> atResident;
    QObject::connect(&resident, &Channel::received, [&](const ChannelMessage& m) { atResident.append(m); });
    ASSERT_TRUE(webHost->send(Frames::ready()));
    ASSERT_TRUE(runUntil([&] { return !atResident.isEmpty(); }));
    EXPECT_EQ(atResident.first(), Frames::ready());
}

} // namespace

} // namespace quorvane
