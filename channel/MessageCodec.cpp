#include "channel/MessageCodec.h"

#include "channel/MessageLayout.h"

#include <QtEndian>

namespace quorvane {

namespace {

void appendNumber(QByteArray& frame, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    frame.append(bytes, sizeof bytes);
}

} // namespace

QByteArray encodeMessage(const ChannelMessage& message)
{
    if (!message.fitsLayout())
        return {};
    QByteArray frame(kFrameLengthBytes, '\0'); // filled in once the length is known
    char kind[2];
    qToBigEndian(quint16(message.kind()), kind);
    frame.append(kind, sizeof kind);
    for (const ChannelField& field : message.fields()) {
        if (const QString* text = std::get_if<QString>(&field)) {
            const QByteArray utf8 = text->toUtf8();
            if (utf8.size() > kMaxTextBytes)
                return {};
            frame.append(char(FieldType::Text));
            appendNumber(frame, quint32(utf8.size()));
            frame.append(utf8);
        } else {
            frame.append(char(FieldType::Number));
            appendNumber(frame, quint32(std::get<qint32>(field)));
        }
        if (frame.size() > kMaxFrameBytes)
            return {};
    }
    qToBigEndian(quint32(frame.size() - kFrameLengthBytes), frame.data());
    return frame;
}

} // namespace quorvane
