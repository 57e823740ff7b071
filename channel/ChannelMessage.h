#pragma once

#include "channel/MessageKind.h"

#include <QList>
#include <QString>
#include <variant>

namespace quorvane {

using ChannelField = std::variant<QString, qint32>;

// One message of the channel: its kind and its fields in the order MessageLayout gives.
class ChannelMessage final
{
public:
    ChannelMessage() = default;
    ChannelMessage(MessageKind kind, QList<ChannelField> fields = {});

    MessageKind kind() const { return m_kind; }
    const QList<ChannelField>& fields() const { return m_fields; }

    // The field at `index`; empty text or 0 when there is none of that type.
    QString text(qsizetype index) const;
    qint32 number(qsizetype index) const;

    // The kind is known and the fields are those of its layout.
    bool fitsLayout() const;

    // For logs: "ShowMain(url=…)".
    QString describe() const;

    friend bool operator==(const ChannelMessage&, const ChannelMessage&) = default;

private:
    MessageKind m_kind{};
    QList<ChannelField> m_fields;
};

} // namespace quorvane
