#include "channel/ProtocolError.h"

namespace quorvane {

const char* describeProtocolError(ProtocolError error)
{
    switch (error) {
    case ProtocolError::None:
        return "no error";
    case ProtocolError::BadLength:
        return "a frame length out of bounds";
    case ProtocolError::UnknownKind:
        return "an unknown message kind";
    case ProtocolError::WrongDirection:
        return "a message kind of the other direction";
    case ProtocolError::NotGreeted:
        return "a message before the greeting";
    case ProtocolError::SecondGreeting:
        return "a second greeting";
    case ProtocolError::OtherVersion:
        return "a greeting of another protocol version";
    case ProtocolError::FieldMismatch:
        return "fields that do not match the message kind";
    case ProtocolError::TruncatedField:
        return "a field cut off by the end of its frame";
    case ProtocolError::TextTooLong:
        return "a text longer than allowed";
    case ProtocolError::InvalidText:
        return "a text that is not UTF-8";
    case ProtocolError::TrailingBytes:
        return "bytes after the last field of a frame";
    }
    return "an unknown error";
}

} // namespace quorvane
