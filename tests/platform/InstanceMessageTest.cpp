/*
 * Checks the byte format that carries a list of file paths as one message. A message is four magic
 * bytes, a big-endian 32-bit payload length and the payload, in which a zero byte ends each path.
 * Encoding and decoding must round-trip, and the decoder must tell a message that is still
 * arriving from one that can no longer become valid. The helpers build bytes by hand, so malformed
 * input reaches the decoder without passing through the encoder.
 */
#include "platform/InstanceMessage.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {
// Four bytes are read from magic whatever its length, so a replacement must be at least that long.
QByteArray header(quint32 length, const char *magic = "SVIM")
{
    QByteArray bytes(magic, 4);
    char size[4];
    qToBigEndian(length, size);
    return bytes + QByteArray(size, 4);
}

QByteArray framed(const QByteArray &payload)
{
    return header(static_cast<quint32>(payload.size())) + payload;
}
} // namespace

TEST(InstanceMessage, PathsComeBackAsSentWhateverTheyHold)
{
    const QStringList paths{QStringLiteral("/home/ann/Bücher/Jahresbericht 2024.pdf"),
                            QStringLiteral("/tmp/line\nbreak.pdf"), QStringLiteral("/tmp/日本語.pdf")};
    QStringList decoded;
    EXPECT_EQ(InstanceMessage::decode(InstanceMessage::encode(paths), &decoded), InstanceMessage::Decoded::Complete);
    EXPECT_EQ(decoded, paths);

    // The stale entry shows that decoding replaces the list and does not append to it.
    decoded = QStringList{QStringLiteral("stale")};
    EXPECT_EQ(InstanceMessage::decode(InstanceMessage::encode({}), &decoded), InstanceMessage::Decoded::Complete);
    EXPECT_TRUE(decoded.isEmpty()) << "a start that names no file still asks for the window";
}

TEST(InstanceMessage, AMessageOverTheCapIsNeverMade)
{
    // Each path takes 4002 payload bytes: the slash, 4000 letters and the ending zero. The loop
    // stops at the first count whose total exceeds the cap, so taking one path away brings it back
    // within the limit.
    const QString longPath = QLatin1Char('/') + QString(4000, QLatin1Char('a'));
    QStringList many;
    while (many.size() * (longPath.size() + 1) <= InstanceMessage::kMaxPayloadBytes)
        many.append(longPath);
    EXPECT_TRUE(InstanceMessage::encode(many).isEmpty());
    many.removeLast();
    EXPECT_FALSE(InstanceMessage::encode(many).isEmpty());
}

TEST(InstanceMessage, EveryPrefixOfAMessageAsksForMore)
{
    const QByteArray whole = InstanceMessage::encode({QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    // Size 0 counts as a prefix too: no bytes yet means waiting, not an error.
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_EQ(InstanceMessage::decode(whole.first(size), nullptr), InstanceMessage::Decoded::NeedMore) << size;
}

TEST(InstanceMessage, AnythingElseIsRefused)
{
    // The explicit lengths keep zero bytes inside a payload; without one, QByteArray would stop at
    // the first zero.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"wrong start, seen at once", QByteArray("GET ")},
        {"wrong start in the first byte", QByteArray("X")},
        {"length over the cap", header(InstanceMessage::kMaxPayloadBytes + 1)},
        {"largest length there is", header(0xffffffffu)},
        {"bytes after the message", framed(QByteArray("/a.pdf\0", 7)) + "x"},
        {"path without its ending zero", framed("/a.pdf")},
        {"empty path", framed(QByteArray("\0/a.pdf\0", 8))},
        {"text that is not UTF-8", framed(QByteArray("/\xff\xfe.pdf\0", 8))},
        {"a lone surrogate's bytes", framed(QByteArray("/\xed\xa0\x80.pdf\0", 9))},
    };
    for (const auto &each : cases) {
        // A refused message must leave the caller's list as it was, which this marker entry makes
        // visible.
        QStringList paths{QStringLiteral("untouched")};
        EXPECT_EQ(InstanceMessage::decode(each.bytes, &paths), InstanceMessage::Decoded::Invalid) << each.what;
        EXPECT_EQ(paths, QStringList{QStringLiteral("untouched")}) << each.what;
    }
}
