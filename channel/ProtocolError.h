#pragma once

namespace quorvane {

// Why a reader stopped: the peer sent something this side never sends it, so nothing after it
// can be trusted either.
enum class ProtocolError
{
    None,
    BadLength,      // a frame shorter than its kind, or longer than any frame may be
    UnknownKind,    // a kind this build does not know
    WrongDirection, // a kind this side sends, not the peer
    NotGreeted,     // a message before the peer's greeting
    SecondGreeting, // the greeting again
    OtherVersion,   // a greeting of another protocol version: the peer is of another build
    FieldMismatch,  // a field missing, of another type, or of an unknown tag
    TruncatedField, // a field that runs past the end of its frame
    TextTooLong,    // a text longer than any text may be
    InvalidText,    // a text that is not UTF-8
    TrailingBytes,  // the frame goes on after the kind's last field
};

const char* describeProtocolError(ProtocolError error);

} // namespace quorvane
