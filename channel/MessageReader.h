#pragma once

#include "channel/ChannelMessage.h"
#include "channel/ChannelSide.h"
#include "channel/ProtocolError.h"

#include <QByteArray>
#include <QByteArrayView>

namespace quorvane {

// Reads the frames the peer sends, as its bytes arrive in pieces of any size. Each frame must be
// a kind the peer sends, with exactly that kind's fields, and the first must be the peer's
// greeting. At the first frame that is not, the reader stops for good: the channel is to be
// closed, as nothing after it can be trusted.
class MessageReader final
{
    Q_DISABLE_COPY_MOVE(MessageReader)

public:
    // `reader` is the side this reader works for; it accepts what the other side sends.
    explicit MessageReader(ChannelSide reader);

    // The whole messages that `bytes` completes, in order. After an error, none; the messages
    // before the frame at fault are still returned.
    QList<ChannelMessage> feed(QByteArrayView bytes);

    bool failed() const { return m_error != ProtocolError::None; }
    ProtocolError error() const { return m_error; }
    // Where the frame at fault starts, counted from the first byte fed.
    qint64 errorOffset() const { return m_errorOffset; }

private:
    ProtocolError checkKind(MessageKind kind) const;
    ProtocolError decodeFields(QByteArrayView body, ChannelMessage& message) const;
    void fail(ProtocolError error, qsizetype frameStart);

    ChannelSide m_peer;
    bool m_greeted = false;
    QByteArray m_pending;
    qint64 m_consumed = 0; // bytes before m_pending, for errorOffset
    ProtocolError m_error = ProtocolError::None;
    qint64 m_errorOffset = -1;
};

} // namespace quorvane
