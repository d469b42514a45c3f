/*
 * Turns a list of paths into one length-prefixed message and back. Decoding keeps no state between
 * calls, so it can be repeated on the growing bytes of a peer; it checks the start, then the
 * length, then the payload.
 */
#include "InstanceMessage.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {
constexpr char kMagic[4] = {'S', 'V', 'I', 'M'};
} // namespace

QByteArray InstanceMessage::encode(const QStringList &paths)
{
    QByteArray payload;
    for (const QString &path : paths) {
        payload += path.toUtf8();
        payload += '\0';
    }
    if (payload.size() > kMaxPayloadBytes)
        return {};
    QByteArray message(kMagic, sizeof kMagic);
    char length[4];
    // The single path "/a" gives a payload of 3 bytes, the length bytes 0, 0, 0, 3 and a message
    // of 11 bytes.
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), length);
    message.append(length, sizeof length);
    return message + payload;
}

InstanceMessage::Decoded InstanceMessage::decode(const QByteArray &bytes, QStringList *paths)
{
    // A wrong start is refused as soon as it shows, not after the header.
    const qsizetype magicSeen = std::min<qsizetype>(bytes.size(), sizeof kMagic);
    if (QByteArrayView(bytes).first(magicSeen) != QByteArrayView(kMagic, magicSeen))
        return Decoded::Invalid;
    if (bytes.size() < kHeaderBytes)
        return Decoded::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + sizeof kMagic);
    // Tested before waiting for the payload, so the header alone is enough to refuse a message
    // that is too long.
    if (length > kMaxPayloadBytes)
        return Decoded::Invalid;
    const qsizetype total = kHeaderBytes + static_cast<qsizetype>(length);
    if (bytes.size() < total)
        return Decoded::NeedMore;
    if (bytes.size() > total)
        return Decoded::Invalid;

    const QByteArrayView payload = QByteArrayView(bytes).sliced(kHeaderBytes);
    // The ending zero also guarantees that indexOf below finds one for each path, so end is never
    // -1. An empty payload is valid and gives an empty list.
    if (!payload.isEmpty() && !payload.endsWith('\0'))
        return Decoded::Invalid;
    QStringList found;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        // Two zeros in a row. encode does not filter empty paths, so its caller must.
        if (end == start)
            return Decoded::Invalid;
        QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = toUtf16(payload.sliced(start, end - start));
        if (toUtf16.hasError())
            return Decoded::Invalid;
        found.append(path);
        start = end + 1;
    }
    // Filled only once every path has passed; a refused message leaves the caller's list
    // untouched.
    if (paths)
        *paths = found;
    return Decoded::Complete;
}
