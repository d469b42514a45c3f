#pragma once

#include <QByteArray>

#include <array>
#include <utility>

// RC4 written out for the tests, so what the writer enciphers is checked by
// the same steps the book viewer takes, not by the program's own cipher.
inline QByteArray testRc4(const QByteArray &data, const QByteArray &key)
{
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key.at(i % key.size()))) & 0xff;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    int a = 0;
    int b = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        a = (a + 1) & 0xff;
        b = (b + s[a]) & 0xff;
        std::swap(s[a], s[b]);
        out[n] = static_cast<char>(static_cast<unsigned char>(data.at(n)) ^ s[(s[a] + s[b]) & 0xff]);
    }
    return out;
}
