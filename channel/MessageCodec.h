#pragma once

#include "channel/ChannelMessage.h"

#include <QByteArray>

namespace quorvane {

// A message on the wire, every number big-endian:
//   u32 length  of what follows it: the kind and the fields
//   u16 kind
//   fields      each a u8 tag (FieldType) and its value: a text as u32 byte count and UTF-8,
//               a number as i32
// A frame is at most kMaxFrameBytes long, its length field included, and a text at most
// kMaxTextBytes; the kind's layout says which fields it has.
inline constexpr qsizetype kMaxFrameBytes = 64 * 1024;
inline constexpr qsizetype kMaxTextBytes = 32 * 1024;
inline constexpr qsizetype kFrameLengthBytes = 4;
inline constexpr qsizetype kFrameHeaderBytes = kFrameLengthBytes + 2;

// The frame of `message`; empty when it does not fit its layout or its bounds.
QByteArray encodeMessage(const ChannelMessage& message);

} // namespace quorvane
