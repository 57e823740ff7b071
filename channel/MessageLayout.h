#pragma once

#include "channel/ChannelSide.h"
#include "channel/MessageKind.h"

#include <QList>

namespace quorvane {

// The type of a field; the values are its tag on the wire.
enum class FieldType : quint8
{
    Text = 1,   // UTF-8, its byte count first
    Number = 2, // a signed 32-bit integer
};

struct FieldLayout
{
    const char* name;
    FieldType type;
};

// Whether a kind is the greeting its side sends first, and only once; a greeting's first field is
// the protocol version.
enum class MessageRole
{
    Greeting,
    Ordinary,
};

// What one kind of message holds and who may send it.
struct MessageLayout
{
    MessageKind kind;
    ChannelSide sender;
    MessageRole role;
    const char* name;
    QList<FieldLayout> fields;
};

// Every kind this build knows, one row each.
const QList<MessageLayout>& messageLayouts();
// The layout of `kind`; null for a kind this build does not know.
const MessageLayout* layoutOf(MessageKind kind);

} // namespace quorvane
