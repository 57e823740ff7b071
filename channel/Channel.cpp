#include "channel/Channel.h"

#include "channel/MessageCodec.h"
#include "channel/MessageLayout.h"
#include "platform/ChildSocket.h"

#include <QLocalSocket>
#include <QPointer>

namespace quorvane {

namespace {

// What the socket reads ahead of the reader: enough for several whole frames.
constexpr qint64 kReadBufferBytes = 4 * kMaxFrameBytes;

} // namespace

Channel::Channel(qintptr descriptor, ChannelSide side, QObject* parent)
    : QObject(parent), m_side(side), m_socket(new QLocalSocket(this)), m_reader(side)
{
    m_socket->setReadBufferSize(kReadBufferBytes);
    connect(m_socket, &QLocalSocket::readyRead, this, &Channel::readIncoming);
    connect(m_socket, &QLocalSocket::disconnected, this, &Channel::peerGone);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &Channel::peerGone);
    if (!m_socket->setSocketDescriptor(descriptor)) {
        closeSocket(int(descriptor));
        finish(ChannelEnd::ClosedHere, true);
    }
}

Channel::~Channel()
{
    m_socket->disconnect(this);
    close();
}

qint64 Channel::unsentBytes() const
{
    return isOpen() ? m_socket->bytesToWrite() : 0;
}

bool Channel::send(const ChannelMessage& message)
{
    if (!isOpen())
        return false;
    const MessageLayout* layout = layoutOf(message.kind());
    if (!layout || layout->sender != m_side || (layout->role == MessageRole::Greeting) == m_greetingSent)
        return false;
    const QByteArray frame = encodeMessage(message);
    if (frame.isEmpty())
        return false;
    if (m_socket->bytesToWrite() + frame.size() > kMaxUnsentBytes) {
        finish(ChannelEnd::TooMuchUnsent, true);
        return false;
    }
    m_greetingSent = true;
    if (m_socket->write(frame) != frame.size())
        return false;
    // Handed to the system at once, without waiting for the peer: the message must not wait for
    // this side's event loop (a start that is still being made, a window shown meanwhile). A peer
    // found gone meanwhile is read and announced from the event loop, not inside the caller's send.
    m_flushing = true;
    m_socket->flush();
    m_flushing = false;
    return true;
}

void Channel::close()
{
    if (!isOpen())
        return;
    m_end = ChannelEnd::ClosedHere;
    m_socket->flush();
    m_socket->abort();
}

void Channel::readIncoming()
{
    if (!isOpen())
        return;
    const QPointer<Channel> self(this);
    while (m_socket->bytesAvailable() > 0) {
        const QList<ChannelMessage> messages = m_reader.feed(m_socket->read(kReadBufferBytes));
        for (const ChannelMessage& message : messages) {
            emit received(message);
            if (!self || !isOpen())
                return;
        }
        if (m_reader.failed()) {
            finish(ChannelEnd::ProtocolFault, false);
            return;
        }
    }
}

void Channel::peerGone()
{
    if (!isOpen())
        return;
    if (m_flushing) {
        QMetaObject::invokeMethod(this, &Channel::peerGone, Qt::QueuedConnection);
        return;
    }
    // What the peer sent before it went still counts.
    const QPointer<Channel> self(this);
    readIncoming();
    if (self && isOpen())
        finish(ChannelEnd::PeerClosed, false);
}

void Channel::finish(ChannelEnd end, bool announceLater)
{
    m_end = end;
    m_socket->abort();
    if (announceLater)
        QMetaObject::invokeMethod(this, &Channel::closed, Qt::QueuedConnection);
    else
        emit closed();
}

} // namespace quorvane
