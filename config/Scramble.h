#pragma once

#include <QByteArray>

namespace quorvane {

// Reversible scrambling of short byte texts: each byte XOR the key byte at its position,
// written as two upper-case hexadecimal digits.
QByteArray scrambleText(const QByteArray& key, const QByteArray& data);

// Reverses scrambleText for up to 512 bytes. An odd last digit is ignored; from the first pair
// that is not hexadecimal on, the result continues with the key's own bytes.
QByteArray unscrambleText(const QByteArray& key, const QByteArray& text);

} // namespace quorvane
