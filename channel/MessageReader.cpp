#include "channel/MessageReader.h"

#include "channel/MessageCodec.h"
#include "channel/MessageLayout.h"

#include <QStringDecoder>
#include <QtEndian>

namespace quorvane {

namespace {

quint32 numberAt(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

} // namespace

MessageReader::MessageReader(ChannelSide reader) : m_peer(otherSide(reader)) {}

QList<ChannelMessage> MessageReader::feed(QByteArrayView bytes)
{
    QList<ChannelMessage> messages;
    if (failed())
        return messages;
    m_pending.append(bytes.data(), bytes.size());
    qsizetype start = 0;
    while (m_pending.size() - start >= kFrameLengthBytes) {
        const QByteArrayView rest(m_pending.constData() + start, m_pending.size() - start);
        const quint32 length = numberAt(rest, 0);
        if (length < 2 || length > quint32(kMaxFrameBytes - kFrameLengthBytes)) {
            fail(ProtocolError::BadLength, start);
            break;
        }
        if (rest.size() < kFrameHeaderBytes)
            break;
        const quint16 kind = qFromBigEndian<quint16>(rest.data() + kFrameLengthBytes);
        // The kind is checked before the body is in, so that a bad one fails at once.
        if (const ProtocolError error = checkKind(MessageKind(kind)); error != ProtocolError::None) {
            fail(error, start);
            break;
        }
        if (rest.size() < kFrameLengthBytes + qsizetype(length))
            break;
        ChannelMessage message{MessageKind(kind)};
        const ProtocolError error = decodeFields(rest.sliced(kFrameHeaderBytes, length - 2), message);
        if (error != ProtocolError::None) {
            fail(error, start);
            break;
        }
        // The rest of the fields, and every later frame, may mean something else in another build.
        if (!m_greeted && message.number(0) != kChannelProtocolVersion) {
            fail(ProtocolError::OtherVersion, start);
            break;
        }
        m_greeted = true;
        messages.append(std::move(message));
        start += kFrameLengthBytes + length;
    }
    if (failed()) {
        m_pending.clear();
        m_pending.squeeze();
    } else {
        m_pending.remove(0, start);
        m_consumed += start;
    }
    return messages;
}

ProtocolError MessageReader::checkKind(MessageKind kind) const
{
    const MessageLayout* layout = layoutOf(kind);
    if (!layout)
        return ProtocolError::UnknownKind;
    if (layout->sender != m_peer)
        return ProtocolError::WrongDirection;
    if (!m_greeted && layout->role != MessageRole::Greeting)
        return ProtocolError::NotGreeted;
    if (m_greeted && layout->role == MessageRole::Greeting)
        return ProtocolError::SecondGreeting;
    return ProtocolError::None;
}

ProtocolError MessageReader::decodeFields(QByteArrayView body, ChannelMessage& message) const
{
    const MessageLayout* layout = layoutOf(message.kind());
    QList<ChannelField> fields;
    qsizetype at = 0;
    for (const FieldLayout& expected : layout->fields) {
        if (at == body.size() || FieldType(body[at]) != expected.type)
            return ProtocolError::FieldMismatch;
        ++at;
        if (body.size() - at < 4)
            return ProtocolError::TruncatedField;
        const quint32 value = numberAt(body, at);
        at += 4;
        if (expected.type == FieldType::Number) {
            fields.append(qint32(value));
            continue;
        }
        if (value > quint32(kMaxTextBytes))
            return ProtocolError::TextTooLong;
        if (qsizetype(value) > body.size() - at)
            return ProtocolError::TruncatedField;
        // Strict: a byte-order mark stays a character and anything not UTF-8 is refused, so
        // that a text reads back as the very bytes that carried it.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = utf8.decode(body.sliced(at, value));
        if (utf8.hasError())
            return ProtocolError::InvalidText;
        fields.append(std::move(text));
        at += value;
    }
    if (at != body.size())
        return ProtocolError::TrailingBytes;
    message = ChannelMessage(message.kind(), std::move(fields));
    return ProtocolError::None;
}

void MessageReader::fail(ProtocolError error, qsizetype frameStart)
{
    m_error = error;
    m_errorOffset = m_consumed + frameStart;
}

} // namespace quorvane
