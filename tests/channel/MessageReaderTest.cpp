#include "channel/MessageReader.h"
#include "tests/channel/Frames.h"

#include <gtest/gtest.h>

#include <climits>

namespace quorvane {

namespace {

using namespace Frames;

struct ReaderCase
{
    const char* name;
    ChannelSide reader;
    QByteArray input;
    QList<ChannelMessage> accepted;
    ProtocolError error = ProtocolError::None;
    qint64 errorOffset = -1; // where the frame at fault starts
};

std::ostream& operator<<(std::ostream& out, const ReaderCase& row)
{
    return out << row.name;
}

constexpr auto AtWebHost = ChannelSide::WebHost;
constexpr auto AtResident = ChannelSide::Resident;

const QString kUrl = QStringLiteral("http://127.0.0.1:8642/quorvane2/main.jsp?token=3f2a");

QList<ReaderCase> readerCases()
{
    const ChannelMessage hi = hello();
    const ChannelMessage up = ready();
    const QByteArray h = of(hi);
    const QByteArray r = of(up);
    const ChannelMessage showMain{MessageKind::ShowMain, {kUrl}};
    const ChannelMessage notification{MessageKind::ShowNotification,
                                      {kUrl + QStringLiteral("&id=7"), 290, 190, 28}};
    const ChannelMessage quit{MessageKind::Quit};
    const ChannelMessage hidden{MessageKind::VisibleWindows, {2}};
    const ChannelMessage popupStarted{MessageKind::PopupStarted};
    const ChannelMessage popupEnded{MessageKind::PopupEnded};
    const ChannelMessage clientUrl{MessageKind::PageSessionInDoubt, {QStringLiteral("vemtraclient://close")}};
    const QByteArray u = kUrl.toUtf8();
    const ChannelMessage oddText{MessageKind::ShowMain,
                                 {QString(QChar(0xFEFF)) + QStringLiteral("a") + QChar(0) +
                                  QStringLiteral("b\u4E2D\u6587") + QString::fromUtf8("\xF0\x9F\x98\x80")}};
    const ChannelMessage extremes{MessageKind::ShowNotification, {QString(), INT_MIN, INT_MAX, -1}};
    const auto helloOfTexts = [](qsizetype first, qsizetype second) {
        return ChannelMessage{
            MessageKind::Hello,
            {kChannelProtocolVersion, QString(first, QLatin1Char('s')), QString(second, QLatin1Char('d'))}};
    };
    const auto helloFrameOfTexts = [](qsizetype first, qsizetype second) {
        return frame(MessageKind::Hello, number(kChannelProtocolVersion) + text(QByteArray(first, 's')) +
                                             text(QByteArray(second, 'd')));
    };
    const ChannelMessage longest{MessageKind::ShowMain, {QString(kMaxTextBytes, QLatin1Char('a'))}};
    const auto showMainOf = [](const QByteArray& fields) { return frame(MessageKind::ShowMain, fields); };
    const qint64 afterHello = h.size();

    return {
        // Accepted streams.
        {"HelloAlone", AtWebHost, h, {hi}},
        {"ResidentStream",
         AtWebHost,
         h + of(showMain) + of(notification) + of(quit),
         {hi, showMain, notification, quit}},
        {"WebHostStream",
         AtResident,
         r + of(hidden) + of(popupStarted) + of(clientUrl) + of(popupEnded),
         {up, hidden, popupStarted, clientUrl, popupEnded}},
        {"TextsAsTheyAre",
         AtWebHost,
         h + showMainOf(text("\xEF\xBB\xBF"
                             "a" +
                             QByteArray(1, '\0') + "b\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80")),
         {hi, oddText}},
        {"EmptyTextAndExtremeNumbers", AtWebHost, h + of(extremes), {hi, extremes}},
        {"LongestText", AtWebHost, h + of(longest), {hi, longest}},
        {"LargestFrame", AtWebHost, helloFrameOfTexts(32768, 32747), {helloOfTexts(32768, 32747)}},
        {"PartialFrameWaits", AtWebHost, h + of(showMain).left(9), {hi}},

        // Frame lengths.
        {"FrameOneByteTooLong", AtWebHost, helloFrameOfTexts(32768, 32748), {}, ProtocolError::BadLength, 0},
        {"HugeLengthFailsAtOnce",
         AtWebHost,
         h + u32(0xFFFFFFFFu),
         {hi},
         ProtocolError::BadLength,
         afterHello},
        {"LengthBelowKind", AtWebHost, h + u32(1) + "\x00", {hi}, ProtocolError::BadLength, afterHello},
        {"LengthZero", AtWebHost, u32(0), {}, ProtocolError::BadLength, 0},

        // Kinds and their direction and order.
        {"UnknownKind", AtWebHost, h + frame(quint16(999)), {hi}, ProtocolError::UnknownKind, afterHello},
        {"KindZero", AtWebHost, h + frame(quint16(0)), {hi}, ProtocolError::UnknownKind, afterHello},
        {"UnknownKindFailsBeforeItsBody",
         AtWebHost,
         h + u32(1000) + u16(999),
         {hi},
         ProtocolError::UnknownKind,
         afterHello},
        {"ReadyAtWebHost", AtWebHost, h + r, {hi}, ProtocolError::WrongDirection, afterHello},
        {"WebHostKindAtWebHost",
         AtWebHost,
         h + frame(MessageKind::PageAddress, text(u)),
         {hi},
         ProtocolError::WrongDirection,
         afterHello},
        {"HelloAtResident", AtResident, h, {}, ProtocolError::WrongDirection, 0},
        {"MessageBeforeHello", AtWebHost, of(showMain) + h, {}, ProtocolError::NotGreeted, 0},
        {"MessageBeforeReady", AtResident, of(popupStarted) + r, {}, ProtocolError::NotGreeted, 0},
        {"SecondHello",
         AtWebHost,
         h + of(showMain) + h,
         {hi, showMain},
         ProtocolError::SecondGreeting,
         afterHello + of(showMain).size()},
        {"SecondReady", AtResident, r + r, {up}, ProtocolError::SecondGreeting, r.size()},
        {"HelloOfAnotherVersion",
         AtWebHost,
         of({MessageKind::Hello, {kChannelProtocolVersion + 1, kUrl, kUrl}}),
         {},
         ProtocolError::OtherVersion,
         0},
        {"ReadyOfAnotherVersion",
         AtResident,
         of({MessageKind::Ready, {0}}) + r,
         {},
         ProtocolError::OtherVersion,
         0},

        // Fields.
        {"MissingField",
         AtWebHost,
         h + frame(MessageKind::ShowNotification, text(u) + number(1) + number(2)),
         {hi},
         ProtocolError::FieldMismatch,
         afterHello},
        {"NoFieldWhereOneBelongs",
         AtWebHost,
         h + showMainOf({}),
         {hi},
         ProtocolError::FieldMismatch,
         afterHello},
        {"NumberWhereTextBelongs",
         AtWebHost,
         h + showMainOf(number(5)),
         {hi},
         ProtocolError::FieldMismatch,
         afterHello},
        {"TextWhereNumberBelongs",
         AtResident,
         r + frame(MessageKind::VisibleWindows, text("2")),
         {up},
         ProtocolError::FieldMismatch,
         r.size()},
        {"UnknownFieldTag",
         AtWebHost,
         h + showMainOf("\x07" + u32(1) + "a"),
         {hi},
         ProtocolError::FieldMismatch,
         afterHello},
        {"ExtraField",
         AtWebHost,
         h + showMainOf(text(u) + number(1)),
         {hi},
         ProtocolError::TrailingBytes,
         afterHello},
        {"FieldOfAKindWithout",
         AtWebHost,
         h + frame(MessageKind::Quit, number(0)),
         {hi},
         ProtocolError::TrailingBytes,
         afterHello},
        {"TrailingByte",
         AtWebHost,
         h + showMainOf(text(u) + QByteArray(1, '\0')),
         {hi},
         ProtocolError::TrailingBytes,
         afterHello},
        {"TruncatedText",
         AtWebHost,
         h + showMainOf("\x01" + u32(10) + "abc"),
         {hi},
         ProtocolError::TruncatedField,
         afterHello},
        {"TextLongerThanItsFrame",
         AtWebHost,
         h + showMainOf("\x01" + u32(20) + "abc") + of(showMain),
         {hi},
         ProtocolError::TruncatedField,
         afterHello},
        {"TruncatedTextLength",
         AtWebHost,
         h + showMainOf(QByteArray("\x01\x00\x00", 3)),
         {hi},
         ProtocolError::TruncatedField,
         afterHello},
        {"TruncatedNumber",
         AtResident,
         r + frame(MessageKind::VisibleWindows, QByteArray("\x02\x00\x01", 3)),
         {up},
         ProtocolError::TruncatedField,
         r.size()},
        {"TextTooLong",
         AtWebHost,
         h + showMainOf(text(QByteArray(kMaxTextBytes + 1, 'a'))),
         {hi},
         ProtocolError::TextTooLong,
         afterHello},
        {"TextTooLongBeforeItsBytes",
         AtWebHost,
         h + showMainOf("\x01" + u32(0x7FFFFFFF) + "abc"),
         {hi},
         ProtocolError::TextTooLong,
         afterHello},

        // Texts that are not UTF-8.
        {"BrokenSequence",
         AtWebHost,
         h + showMainOf(text("\xC3\x28")),
         {hi},
         ProtocolError::InvalidText,
         afterHello},
        {"OverlongSlash",
         AtWebHost,
         h + showMainOf(text("\xC0\xAF")),
         {hi},
         ProtocolError::InvalidText,
         afterHello},
        {"EncodedSurrogate",
         AtWebHost,
         h + showMainOf(text("\xED\xA0\x80")),
         {hi},
         ProtocolError::InvalidText,
         afterHello},
        {"CutSequence",
         AtWebHost,
         h + showMainOf(text("ok\xE4\xB8")),
         {hi},
         ProtocolError::InvalidText,
         afterHello},
        {"ByteFF", AtWebHost, h + showMainOf(text("\xFF")), {hi}, ProtocolError::InvalidText, afterHello},
    };
}

struct Outcome
{
    QList<ChannelMessage> messages;
    ProtocolError error = ProtocolError::None;
    qint64 errorOffset = -1;
};

// Feeds `input` cut at `cuts` (ascending offsets inside it).
Outcome readInPieces(ChannelSide side, const QByteArray& input, const QList<qsizetype>& cuts)
{
    MessageReader reader(side);
    Outcome outcome;
    qsizetype from = 0;
    for (qsizetype cut : cuts + QList<qsizetype>{input.size()}) {
        outcome.messages += reader.feed(QByteArrayView(input).sliced(from, cut - from));
        from = cut;
    }
    outcome.error = reader.error();
    outcome.errorOffset = reader.errorOffset();
    // Stopped for good: what comes after is not read, whole frames included.
    if (reader.failed()) {
        EXPECT_TRUE(reader.feed(of(hello()) + of(ready())).isEmpty());
    }
    EXPECT_EQ(reader.error(), outcome.error);
    return outcome;
}

void expectOutcome(const ReaderCase& row, const Outcome& outcome)
{
    EXPECT_EQ(outcome.messages, row.accepted);
    EXPECT_EQ(outcome.error, row.error) << describeProtocolError(outcome.error);
    EXPECT_EQ(outcome.errorOffset, row.errorOffset);
}

class ReaderTable : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(ReaderTable, WholeInTwoPiecesAndByteByByte)
{
    const ReaderCase& row = GetParam();
    {
        SCOPED_TRACE("whole");
        expectOutcome(row, readInPieces(row.reader, row.input, {}));
    }
    // Every boundary for small inputs; the large ones every few hundred bytes and around each end.
    const qsizetype step = row.input.size() <= 4096 ? 1 : 251;
    for (qsizetype cut = 1; cut < row.input.size();
         cut += (cut < 8 || row.input.size() - cut < 8) ? 1 : step) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectOutcome(row, readInPieces(row.reader, row.input, {cut}));
        if (::testing::Test::HasFailure())
            return;
    }
    QList<qsizetype> everyByte;
    for (qsizetype cut = 1; cut < row.input.size(); ++cut)
        everyByte.append(cut);
    SCOPED_TRACE("byte by byte");
    expectOutcome(row, readInPieces(row.reader, row.input, everyByte));
}

INSTANTIATE_TEST_SUITE_P(Frames, ReaderTable, ::testing::ValuesIn(readerCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

} // namespace

} // namespace quorvane
