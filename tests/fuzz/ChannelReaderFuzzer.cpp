// MessageReader: any bytes a peer may send over the channel. The first byte picks the side that
// reads and the size of the pieces the rest arrives in.
#include "tests/fuzz/FuzzTarget.h"

#include "channel/MessageCodec.h"
#include "channel/MessageReader.h"

namespace quorvane {

namespace {

struct Reading
{
    QList<ChannelMessage> messages;
    ProtocolError error;
    qint64 errorOffset;
};

Reading readInPieces(ChannelSide side, QByteArrayView input, qsizetype piece)
{
    MessageReader reader(side);
    Reading reading{{}, ProtocolError::None, -1};
    for (qsizetype at = 0; at < input.size(); at += piece)
        reading.messages += reader.feed(input.sliced(at, std::min(piece, input.size() - at)));
    reading.error = reader.error();
    reading.errorOffset = reader.errorOffset();
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ChannelSide side = data[0] & 1 ? ChannelSide::Resident : ChannelSide::WebHost;
    const qsizetype piece = 1 + (data[0] >> 1);
    const QByteArray input = Fuzz::bytes(data + 1, size - 1);

    const Reading whole = readInPieces(side, input, qMax<qsizetype>(1, input.size()));
    const Reading pieces = readInPieces(side, input, piece);
    FUZZ_CHECK(pieces.messages == whole.messages, "the same messages however the bytes are cut");
    FUZZ_CHECK(pieces.error == whole.error && pieces.errorOffset == whole.errorOffset,
               "the same error however the bytes are cut");

    // Each accepted message is the very frame that carried it, and reads back as itself.
    QByteArray again;
    for (const ChannelMessage& message : whole.messages) {
        const QByteArray frame = encodeMessage(message);
        FUZZ_CHECK(!frame.isEmpty() && frame.size() <= kMaxFrameBytes,
                   "an accepted message encodes within bounds");
        again += frame;
    }
    FUZZ_CHECK(input.startsWith(again), "accepted frames re-encode to their own bytes");
    FUZZ_CHECK(whole.error == ProtocolError::None || whole.errorOffset == again.size(),
               "the error is at the frame after the last accepted one");
    const Reading reread = readInPieces(side, again, qMax<qsizetype>(1, again.size()));
    FUZZ_CHECK(reread.messages == whole.messages && reread.error == ProtocolError::None,
               "the re-encoded frames read back without error");
    return 0;
}

} // namespace quorvane
