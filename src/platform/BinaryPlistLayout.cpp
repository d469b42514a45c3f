/*
 * Reads the structure of a binary property list without building its objects. of() takes the sizes
 * and the table's place from the trailer and refuses a table that does not fit; the other methods
 * rely on those bounds. An object number goes through offsetOf() to its marker byte, from which
 * typeOf() takes the upper half and payloadOf() the count. referencesOf() builds on both to list
 * an object's children.
 */
#include "BinaryPlistLayout.h"

#include <algorithm>

namespace {
constexpr qint64 kTrailerSize = 32;
constexpr quint8 kArray = 0xA;
constexpr quint8 kSet = 0xC;
constexpr quint8 kDict = 0xD;

// A big-endian unsigned number of `size` bytes at `offset`; nothing when it
// does not lie within `data` or is wider than 8 bytes.
std::optional<quint64> bigEndian(const QByteArray &data, qint64 offset, qint64 size)
{
    if (size < 1 || size > 8 || offset < 0 || offset + size > data.size())
        return std::nullopt;
    quint64 value = 0;
    for (qint64 i = 0; i < size; ++i)
        value = (value << 8) | quint8(data[offset + i]);
    return value;
}
} // namespace

std::optional<BinaryPlistLayout> BinaryPlistLayout::of(const QByteArray &data)
{
    // The 8-byte header and the trailer make 40 bytes the least length, so the trailer reads below
    // stay within the data.
    if (!data.startsWith("bplist") || data.size() < 8 + kTrailerSize)
        return std::nullopt;
    BinaryPlistLayout layout;
    layout.m_data = data;
    layout.m_trailer = data.size() - kTrailerSize;
    layout.m_offsetSize = quint8(data[layout.m_trailer + 6]);
    layout.m_referenceSize = quint8(data[layout.m_trailer + 7]);
    const auto objects = bigEndian(data, layout.m_trailer + 8, 8);
    const auto top = bigEndian(data, layout.m_trailer + 16, 8);
    const auto table = bigEndian(data, layout.m_trailer + 24, 8);
    // The order matters: the size is checked before the division and the table's start before the
    // subtraction. Dividing avoids an overflow in objects times size. With the trailer at 100, the
    // table at 90 and 2-byte offsets, at most 5 objects pass. The reference size and the top
    // object are not checked here; a top object past the table gives nothing in typeOf().
    if (layout.m_offsetSize < 1 || layout.m_offsetSize > 8 || !objects || !top || !table
        || *table >= quint64(layout.m_trailer)
        || *objects > quint64(layout.m_trailer - qint64(*table)) / quint64(layout.m_offsetSize))
        return std::nullopt;
    layout.m_objects = *objects;
    layout.m_top = *top;
    layout.m_table = *table;
    return layout;
}

std::optional<qint64> BinaryPlistLayout::offsetOf(quint64 object) const
{
    if (object >= m_objects)
        return std::nullopt;
    const auto offset = bigEndian(m_data, qint64(m_table) + qint64(object) * m_offsetSize, m_offsetSize);
    // A returned offset lies before the trailer, so callers may read the marker byte without a
    // check of their own.
    if (!offset || *offset >= quint64(m_trailer))
        return std::nullopt;
    return qint64(*offset);
}

std::optional<quint8> BinaryPlistLayout::typeOf(quint64 object) const
{
    const auto offset = offsetOf(object);
    if (!offset)
        return std::nullopt;
    return quint8(m_data[*offset]) >> 4;
}

std::optional<BinaryPlistLayout::Payload> BinaryPlistLayout::payloadOf(quint64 object) const
{
    const auto offset = offsetOf(object);
    if (!offset)
        return std::nullopt;
    // Marker 0xA3 is an array of 3 items, its payload starting at the next byte. A lower half of
    // 0xF means that the count follows as an integer with a marker of its own: 0xAF 0x11 0x01 0x2C
    // gives 2 count bytes, count 300 and a payload 4 bytes after the object's start.
    Payload payload{*offset + 1, quint64(quint8(m_data[*offset]) & 0xF)};
    if (payload.count != 0xF)
        return payload;
    if (payload.position >= m_trailer)
        return std::nullopt;
    const quint8 marker = quint8(m_data[payload.position]);
    const qint64 countSize = qint64(1) << (marker & 0xF);
    const qint64 readSize = std::min<qint64>(countSize, 8);
    if ((marker >> 4) != 0x1 || payload.position + 1 + countSize > m_trailer)
        return std::nullopt;
    // For a 16-byte count this skips the first 8 bytes and reads the last 8.
    const auto count = bigEndian(m_data, payload.position + 1 + countSize - readSize, readSize);
    if (!count)
        return std::nullopt;
    payload.position += 1 + countSize;
    payload.count = *count;
    return payload;
}

std::optional<QList<quint64>> BinaryPlistLayout::referencesOf(quint64 object) const
{
    const auto type = typeOf(object);
    if (!type || (*type != kArray && *type != kSet && *type != kDict) || m_referenceSize < 1 || m_referenceSize > 8)
        return std::nullopt;
    const auto payload = payloadOf(object);
    if (!payload)
        return std::nullopt;
    // A reader may follow some references before it meets a bad one: every
    // reference that can be read and lies in the table counts.
    const quint64 room = quint64(m_trailer - payload->position) / quint64(m_referenceSize);
    const quint64 perItem = *type == kDict ? 2 : 1;
    // Compared by division, since a huge claimed count times 2 could overflow. With room for 10
    // references, a dictionary claiming 4 pairs gives 8 and one claiming 6 gives 10. The memory
    // reserved thus depends on the data's size, not on the claim.
    const quint64 count = std::min(room, payload->count > room / perItem ? room : payload->count * perItem);
    QList<quint64> references;
    references.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        const auto reference = bigEndian(m_data, payload->position + qint64(i) * m_referenceSize, m_referenceSize);
        // A skipped reference shifts the later ones, so a dictionary's keys and values cannot be
        // paired by their index in this list.
        if (reference && *reference < m_objects)
            references.append(*reference);
    }
    return references;
}
