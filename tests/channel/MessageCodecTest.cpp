#include "channel/MessageCodec.h"
#include "channel/MessageLayout.h"
#include "channel/MessageReader.h"
#include "tests/channel/Frames.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvane {

namespace {

TEST(MessageCodec, FrameBytesAreBigEndianAndTyped)
{
    const ChannelMessage message{MessageKind::ShowNotification,
                                 {QStringLiteral("h\u00E9"), 290, -2, 0x01020304}};
    const QByteArray expected = QByteArray::fromHex("00000019"         // length of what follows: 25
                                                    "0003"             // ShowNotification
                                                    "010000000368c3a9" // text: 3 bytes of UTF-8
                                                    "0200000122"       // 290
                                                    "02fffffffe"       // -2
                                                    "0201020304");
    EXPECT_EQ(encodeMessage(message).toHex(), expected.toHex());
    EXPECT_EQ(encodeMessage({MessageKind::Quit}).toHex(), QByteArray("000000020007"));
}

TEST(MessageCodec, RefusesWhatNoPeerWouldAccept)
{
    const QString longest(kMaxTextBytes, QLatin1Char('a'));
    const struct
    {
        const char* name;
        ChannelMessage message;
    } rows[] = {
        {"unknown kind", ChannelMessage(MessageKind(999))},
        {"field missing", ChannelMessage(MessageKind::ShowMain)},
        {"field extra", ChannelMessage(MessageKind::Quit, {1})},
        {"number for text", ChannelMessage(MessageKind::ShowMain, {1})},
        {"text for number", ChannelMessage(MessageKind::VisibleWindows, {QStringLiteral("1")})},
        {"text too long", ChannelMessage(MessageKind::ShowMain, {longest + QLatin1Char('a')})},
        // Two texts each at the bound make a frame beyond it.
        {"frame too long", ChannelMessage(MessageKind::Hello, {1, longest, longest})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.message.fitsLayout() && encodeMessage(row.message).size() > 0);
        EXPECT_TRUE(encodeMessage(row.message).isEmpty());
    }
    EXPECT_EQ(encodeMessage({MessageKind::ShowMain, {longest}}).size(),
              kFrameHeaderBytes + 5 + kMaxTextBytes);
}

// Every kind of the table, each with its fields, read back by the side it goes to: a new kind
// needs only its row.
TEST(MessageCodec, EveryKindReadsBackOnTheOtherSide)
{
    std::set<quint16> numbers;
    for (const ChannelSide sender : {ChannelSide::Resident, ChannelSide::WebHost}) {
        const QList<ChannelMessage> sent = Frames::everyKindFrom(sender);
        QByteArray stream;
        for (const ChannelMessage& message : sent) {
            stream += encodeMessage(message);
            EXPECT_TRUE(numbers.insert(quint16(message.kind())).second) << message.describe().toStdString();
        }
        EXPECT_EQ(layoutOf(sent.first().kind())->role, MessageRole::Greeting);
        MessageReader reader(otherSide(sender));
        EXPECT_EQ(reader.feed(stream), sent);
        EXPECT_FALSE(reader.failed()) << describeProtocolError(reader.error());
    }
    // Each kind has a number of its own and one sender.
    EXPECT_EQ(numbers.size(), size_t(messageLayouts().size()));
}

// The reader finds the peer's version in the first field of its greeting.
TEST(MessageLayout, EachSideHasOneGreetingThatLeadsWithTheVersion)
{
    for (const ChannelSide sender : {ChannelSide::Resident, ChannelSide::WebHost}) {
        int greetings = 0;
        for (const MessageLayout& layout : messageLayouts()) {
            if (layout.sender != sender || layout.role != MessageRole::Greeting)
                continue;
            ++greetings;
            ASSERT_FALSE(layout.fields.isEmpty()) << layout.name;
            EXPECT_EQ(layout.fields.first().type, FieldType::Number) << layout.name;
            EXPECT_STREQ(layout.fields.first().name, "protocolVersion");
        }
        EXPECT_EQ(greetings, 1);
    }
}

TEST(ChannelMessage, FieldsByIndexAndDescription)
{
    const ChannelMessage message{MessageKind::ShowNotification, {QStringLiteral("u"), 290, 190, 28}};
    EXPECT_EQ(message.text(0), QStringLiteral("u"));
    EXPECT_EQ(message.number(1), 290);
    EXPECT_EQ(message.text(1), QString()); // a number, not a text
    EXPECT_EQ(message.number(0), 0);
    EXPECT_EQ(message.number(9), 0);
    EXPECT_EQ(message.describe(),
              QStringLiteral("ShowNotification(url=\"u\", width=290, height=190, titleHeight=28)"));
    EXPECT_EQ(ChannelMessage(MessageKind(999), {7}).describe(), QStringLiteral("kind 999(0=7)"));
}

} // namespace

} // namespace quorvane
