#include "channel/ChannelMessage.h"

#include "channel/MessageLayout.h"

#include <QStringList>

namespace quorvane {

ChannelMessage::ChannelMessage(MessageKind kind, QList<ChannelField> fields)
    : m_kind(kind), m_fields(std::move(fields))
{
}

QString ChannelMessage::text(qsizetype index) const
{
    if (index < 0 || index >= m_fields.size())
        return {};
    const QString* value = std::get_if<QString>(&m_fields[index]);
    return value ? *value : QString();
}

qint32 ChannelMessage::number(qsizetype index) const
{
    if (index < 0 || index >= m_fields.size())
        return 0;
    const qint32* value = std::get_if<qint32>(&m_fields[index]);
    return value ? *value : 0;
}

bool ChannelMessage::fitsLayout() const
{
    const MessageLayout* layout = layoutOf(m_kind);
    if (!layout || layout->fields.size() != m_fields.size())
        return false;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const bool isText = std::holds_alternative<QString>(m_fields[i]);
        if (isText != (layout->fields[i].type == FieldType::Text))
            return false;
    }
    return true;
}

QString ChannelMessage::describe() const
{
    const MessageLayout* layout = layoutOf(m_kind);
    QStringList parts;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const QString name = layout && i < layout->fields.size() ? QString::fromLatin1(layout->fields[i].name)
                                                                 : QString::number(i);
        const QString value = std::holds_alternative<QString>(m_fields[i])
                                  ? QLatin1Char('"') + std::get<QString>(m_fields[i]) + QLatin1Char('"')
                                  : QString::number(std::get<qint32>(m_fields[i]));
        parts.append(name + QLatin1Char('=') + value);
    }
    const QString kind =
        layout ? QString::fromLatin1(layout->name) : QStringLiteral("kind %1").arg(quint16(m_kind));
    return kind + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace quorvane
