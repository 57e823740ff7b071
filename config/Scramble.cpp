#include "config/Scramble.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr qsizetype kUnscrambleBufferSize = 512;

char keyByte(const QByteArray& key, qsizetype i)
{
    return key.isEmpty() ? char(0) : key[i % key.size()];
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray scrambleText(const QByteArray& key, const QByteArray& data)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(data.size() * 2);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i] ^ keyByte(key, i));
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

QByteArray unscrambleText(const QByteArray& key, const QByteArray& text)
{
    unsigned char buffer[kUnscrambleBufferSize] = {};
    const QByteArray lower = text.toLower();
    for (qsizetype i = 0; i < kUnscrambleBufferSize && 2 * i + 1 < lower.size(); ++i) {
        const int high = hexValue(lower[2 * i]);
        const int low = hexValue(lower[2 * i + 1]);
        if (high < 0 || low < 0)
            break;
        buffer[i] = static_cast<unsigned char>(high << 4 | low);
    }
    // The buffer bounds the result: longer texts give their first 512 bytes.
    const qsizetype n = std::min(text.size() / 2, kUnscrambleBufferSize);
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<char>(keyByte(key, i) ^ buffer[i]);
    return out;
}

} // namespace quorvane
