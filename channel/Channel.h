#pragma once

#include "channel/ChannelMessage.h"
#include "channel/ChannelSide.h"
#include "channel/MessageReader.h"

#include <QObject>

class QLocalSocket;

namespace quorvane {

// Why a channel is no longer open.
enum class ChannelEnd
{
    Open,
    PeerClosed,    // the peer closed its end or ended
    ProtocolFault, // the peer sent what it never sends (protocolError() says what)
    TooMuchUnsent, // the peer stopped reading while messages kept coming
    ClosedHere,    // close() or a failed start
};

// One end of the private channel between the resident and the web host: a connected local stream
// socket, typed messages in both directions. Sending never waits for the peer; what the peer does
// not take yet waits here, up to kMaxUnsentBytes. The channel closes itself, and emits closed()
// once, when the peer goes, breaks the protocol or stops reading.
// Delete it from a slot of its own signals only with deleteLater().
class Channel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Channel)

public:
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;

    // Takes over `descriptor`, a connected local stream socket, and closes it when the channel
    // ends. `side` is the side this end is on.
    Channel(qintptr descriptor, ChannelSide side, QObject* parent = nullptr);
    ~Channel() override;

    ChannelSide side() const { return m_side; }
    bool isOpen() const { return m_end == ChannelEnd::Open; }
    ChannelEnd end() const { return m_end; }
    ProtocolError protocolError() const { return m_reader.error(); }
    qint64 unsentBytes() const;

    // Queues `message` for the peer. False, and nothing sent, when the channel is closed or the
    // message is not one this side sends: a kind of the other side, fields not as its layout
    // says, anything before this side's greeting or that greeting again. Sending more than
    // kMaxUnsentBytes ahead of the peer closes the channel (closed() follows from the event loop).
    bool send(const ChannelMessage& message);

    // Hands what the system takes at once to the peer and closes; no closed() follows.
    void close();

signals:
    void received(const quorvane::ChannelMessage& message);
    void closed();

private:
    void readIncoming();
    void peerGone();
    // Closes the socket; closed() follows at once or, from a caller's send(), from the event loop.
    void finish(ChannelEnd end, bool announceLater);

    ChannelSide m_side;
    QLocalSocket* m_socket;
    MessageReader m_reader;
    bool m_greetingSent = false;
    // send() is handing its frame to the system.
    bool m_flushing = false;
    ChannelEnd m_end = ChannelEnd::Open;
};

} // namespace quorvane
