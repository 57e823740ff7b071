#include "channel/Channel.h"
#include "platform/ChildSocket.h"
#include "tests/channel/EventLoop.h"
#include "tests/channel/Frames.h"

#include <QLocalSocket>
#include <gtest/gtest.h>

#include <memory>

namespace quorvane {

namespace {

using namespace Frames;

// What one end heard.
struct Heard
{
    QList<ChannelMessage> messages;
    int closed = 0;
};

void listen(Channel& channel, Heard& heard)
{
    QObject::connect(&channel, &Channel::received,
                     [&heard](const ChannelMessage& m) { heard.messages.append(m); });
    QObject::connect(&channel, &Channel::closed, [&heard] { ++heard.closed; });
}

// Lets anything still under way arrive, so that a second closed() would be counted.
void settle()
{
    runUntil([] { return false; }, 100);
}

// Both ends in this process, over a real socket pair.
class ChannelPair : public ::testing::Test
{
protected:
    ChannelPair()
    {
        channelTestApp();
        const SocketPair pair = createSocketPair();
        EXPECT_GE(pair.parentEnd, 0);
        m_resident = std::make_unique<Channel>(pair.parentEnd, ChannelSide::Resident);
        m_webHost = std::make_unique<Channel>(pair.childEnd, ChannelSide::WebHost);
        listen(*m_resident, m_atResident);
        listen(*m_webHost, m_atWebHost);
    }

    void greet()
    {
        ASSERT_TRUE(m_resident->send(hello()));
        ASSERT_TRUE(m_webHost->send(ready()));
        ASSERT_TRUE(
            runUntil([&] { return m_atResident.messages.size() == 1 && m_atWebHost.messages.size() == 1; }));
    }

    std::unique_ptr<Channel> m_resident;
    std::unique_ptr<Channel> m_webHost;
    Heard m_atResident;
    Heard m_atWebHost;
};

TEST_F(ChannelPair, EveryKindCrossesInOrder)
{
    const QList<ChannelMessage> down = everyKindFrom(ChannelSide::Resident);
    const QList<ChannelMessage> up = everyKindFrom(ChannelSide::WebHost);
    for (const ChannelMessage& message : down)
        EXPECT_TRUE(m_resident->send(message)) << message.describe().toStdString();
    for (const ChannelMessage& message : up)
        EXPECT_TRUE(m_webHost->send(message)) << message.describe().toStdString();
    ASSERT_TRUE(runUntil([&] {
        return m_atWebHost.messages.size() >= down.size() && m_atResident.messages.size() >= up.size();
    }));
    EXPECT_EQ(m_atWebHost.messages, down);
    EXPECT_EQ(m_atResident.messages, up);
    settle();
    EXPECT_EQ(m_atResident.closed + m_atWebHost.closed, 0);
    EXPECT_TRUE(m_resident->isOpen() && m_webHost->isOpen());
}

// A receiver in another thread, or one that asks for it, gets the messages through the event queue.
TEST_F(ChannelPair, MessagesGoThroughQueuedConnections)
{
    QList<ChannelMessage> queued;
    QObject receiver;
    QObject::connect(
        m_webHost.get(), &Channel::received, &receiver,
        [&queued](const ChannelMessage& message) { queued.append(message); }, Qt::QueuedConnection);
    const ChannelMessage notification{MessageKind::ShowNotification,
                                      {QStringLiteral("http://x/n"), 290, 190, 28}};
    ASSERT_TRUE(m_resident->send(hello()));
    ASSERT_TRUE(m_resident->send(notification));
    ASSERT_TRUE(runUntil([&] { return queued.size() == 2; }));
    EXPECT_EQ(queued, (QList<ChannelMessage>{hello(), notification}));
}

TEST_F(ChannelPair, SendRefusesWhatThisSideMayNotSend)
{
    const ChannelMessage showMain{MessageKind::ShowMain, {QStringLiteral("http://x/")}};
    const struct
    {
        const char* name;
        ChannelMessage message;
        bool sent;
    } rows[] = {
        {"before the greeting", showMain, false},
        {"the other side's greeting", ready(), false},
        {"the other side's kind", ChannelMessage(MessageKind::PageAddress, {QStringLiteral("http://x/")}),
         false},
        {"unknown kind", ChannelMessage(MessageKind(999)), false},
        {"fields not of the kind", ChannelMessage(MessageKind::ShowMain, {1}), false},
        {"the greeting", hello(), true},
        {"the greeting again", hello(), false},
        {"an ordinary message", showMain, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_resident->send(row.message), row.sent);
    }
    // Only what was sent arrives, and the peer finds nothing wrong with it.
    ASSERT_TRUE(runUntil([&] { return m_atWebHost.messages.size() == 2; }));
    settle();
    EXPECT_EQ(m_atWebHost.messages, (QList<ChannelMessage>{hello(), showMain}));
    EXPECT_TRUE(m_webHost->isOpen());
}

// However the peer's end goes, what it sent before still arrives, then closed() once.
TEST_F(ChannelPair, PeerGoneClosesAfterItsMessages)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<Channel>&)> leave;
    } rows[] = {
        {"closed", [](std::unique_ptr<Channel>& channel) { channel->close(); }},
        {"destroyed", [](std::unique_ptr<Channel>& channel) { channel.reset(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SocketPair pair = createSocketPair();
        Channel resident(pair.parentEnd, ChannelSide::Resident);
        auto webHost = std::make_unique<Channel>(pair.childEnd, ChannelSide::WebHost);
        Heard atResident;
        Heard atWebHost;
        listen(resident, atResident);
        listen(*webHost, atWebHost);
        const ChannelMessage last{MessageKind::PageAddress, {QStringLiteral("http://x/last")}};
        ASSERT_TRUE(webHost->send(ready()));
        ASSERT_TRUE(webHost->send(last));
        row.leave(webHost);
        ASSERT_TRUE(runUntil([&] { return atResident.closed > 0; }));
        settle();
        EXPECT_EQ(atResident.messages, (QList<ChannelMessage>{ready(), last}));
        EXPECT_EQ(atResident.closed, 1);
        EXPECT_EQ(resident.end(), ChannelEnd::PeerClosed);
        EXPECT_FALSE(resident.send(hello()));
        EXPECT_EQ(atWebHost.closed, 0); // the end that closed learns nothing it did not do
    }
}

// A peer that breaks the protocol: the channel closes its socket, so the peer sees the end too.
TEST(Channel, GarbageFromThePeerClosesTheSocket)
{
    channelTestApp();
    const struct
    {
        const char* name;
        QByteArray bytes;
        QList<ChannelMessage> accepted;
        ProtocolError error;
    } rows[] = {
        {"noise", QByteArray("\xFF\xFF\xFF\xFFGET / HTTP/1.1\r\n"), {}, ProtocolError::BadLength},
        {"no greeting", of({MessageKind::PopupStarted}), {}, ProtocolError::NotGreeted},
        {"unknown kind after the greeting",
         of(ready()) + frame(quint16(999)),
         {ready()},
         ProtocolError::UnknownKind},
        {"resident's kind", of(ready()) + of({MessageKind::Quit}), {ready()}, ProtocolError::WrongDirection},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SocketPair pair = createSocketPair();
        Channel resident(pair.parentEnd, ChannelSide::Resident);
        Heard heard;
        listen(resident, heard);
        QLocalSocket peer;
        ASSERT_TRUE(peer.setSocketDescriptor(pair.childEnd));
        bool peerSawEnd = false;
        QObject::connect(&peer, &QLocalSocket::disconnected, [&] { peerSawEnd = true; });
        peer.write(row.bytes);
        ASSERT_TRUE(runUntil([&] { return heard.closed > 0 && peerSawEnd; }));
        settle();
        EXPECT_EQ(heard.messages, row.accepted);
        EXPECT_EQ(heard.closed, 1);
        EXPECT_EQ(resident.end(), ChannelEnd::ProtocolFault);
        EXPECT_EQ(resident.protocolError(), row.error) << describeProtocolError(resident.protocolError());
        EXPECT_FALSE(resident.isOpen());
        EXPECT_FALSE(resident.send(hello()));
    }
}

// A peer that holds its end open and never reads: the unsent bytes stay bounded, then the channel
// closes; the sender never waits on it.
TEST(Channel, APeerThatNeverReadsIsCutOff)
{
    channelTestApp();
    const SocketPair pair = createSocketPair();
    Channel resident(pair.parentEnd, ChannelSide::Resident);
    Heard heard;
    listen(resident, heard);
    ASSERT_TRUE(resident.send(hello()));
    const ChannelMessage bulky{MessageKind::ShowMain, {QString(30000, QLatin1Char('u'))}};
    qint64 accepted = 0;
    qint64 mostUnsent = 0;
    for (int i = 0; i < 10000 && resident.send(bulky); ++i) {
        accepted += encodeMessage(bulky).size();
        mostUnsent = std::max(mostUnsent, resident.unsentBytes());
        QCoreApplication::processEvents(); // lets the socket hand what it can to the system
    }
    EXPECT_FALSE(resident.isOpen());
    EXPECT_EQ(resident.end(), ChannelEnd::TooMuchUnsent);
    EXPECT_LE(mostUnsent, Channel::kMaxUnsentBytes);
    EXPECT_GT(mostUnsent, Channel::kMaxUnsentBytes - encodeMessage(bulky).size());
    EXPECT_GT(accepted, Channel::kMaxUnsentBytes); // the system took its share before the bound
    ASSERT_TRUE(runUntil([&] { return heard.closed > 0; }));
    settle();
    EXPECT_EQ(heard.closed, 1);
    closeSocket(pair.childEnd);
}

} // namespace

} // namespace quorvane
