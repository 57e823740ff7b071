#pragma once

#include "channel/ChannelMessage.h"
#include "channel/MessageCodec.h"
#include "channel/MessageLayout.h"

#include <QByteArray>
#include <QtEndian>

#include <ostream>

namespace quorvane {

// For the failure messages of tests that compare messages.
inline void PrintTo(const ChannelMessage& message, std::ostream* out)
{
    *out << message.describe().toStdString();
}

// Frames built by hand, byte by byte, for what the encoder never makes.
namespace Frames {

inline QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray text(const QByteArray& utf8)
{
    return '\x01' + u32(quint32(utf8.size())) + utf8;
}

inline QByteArray number(qint32 value)
{
    return '\x02' + u32(quint32(value));
}

// A frame of `kind` with `fields` as its body and the length that fits them.
inline QByteArray frame(quint16 kind, const QByteArray& fields = {})
{
    return u32(quint32(2 + fields.size())) + u16(kind) + fields;
}

inline QByteArray frame(MessageKind kind, const QByteArray& fields = {})
{
    return frame(quint16(kind), fields);
}

inline QByteArray of(const ChannelMessage& message)
{
    return encodeMessage(message);
}

inline ChannelMessage hello()
{
    return {MessageKind::Hello,
            {kChannelProtocolVersion, QStringLiteral("http://127.0.0.1:8642/quorvane2"),
             QStringLiteral("/home/user/.local/share/quorvane")}};
}

inline ChannelMessage ready()
{
    return {MessageKind::Ready, {kChannelProtocolVersion}};
}

// A message of `layout` with a value for each field that says which field it is (a greeting's
// version is this build's).
inline ChannelMessage sampleOf(const MessageLayout& layout)
{
    QList<ChannelField> fields;
    for (const FieldLayout& field : layout.fields) {
        if (field.type == FieldType::Text)
            fields.append(
                QStringLiteral("%1 of %2 \u00E9").arg(QLatin1String(field.name), QLatin1String(layout.name)));
        else if (layout.role == MessageRole::Greeting && fields.isEmpty())
            fields.append(kChannelProtocolVersion);
        else
            fields.append(qint32(-1000 * int(layout.kind) - int(fields.size())));
    }
    return {layout.kind, fields};
}

// Every kind `sender` sends, its greeting first, with sample fields.
inline QList<ChannelMessage> everyKindFrom(ChannelSide sender)
{
    QList<ChannelMessage> messages;
    for (MessageRole role : {MessageRole::Greeting, MessageRole::Ordinary}) {
        for (const MessageLayout& layout : messageLayouts()) {
            if (layout.sender == sender && layout.role == role)
                messages.append(sampleOf(layout));
        }
    }
    return messages;
}

} // namespace Frames

} // namespace quorvane
