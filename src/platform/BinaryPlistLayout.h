#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The object table of a binary property list, read without trusting any of
// it: every offset, count and reference is checked against the data before it
// is used. Lets the list be inspected before a parser that would trust it
// (and recurse over it) sees it. Anything that does not add up gives nothing,
// leaving the refusal to the parser's own checks.
class BinaryPlistLayout
{
public:
    // Nothing when the data has no usable trailer and offset table.
    static std::optional<BinaryPlistLayout> of(const QByteArray &data);

    quint64 objectCount() const { return m_objects; }
    quint64 topObject() const { return m_top; }

    // The object's type nibble (the marker's upper four bits).
    std::optional<quint8> typeOf(quint64 object) const;

    struct Payload
    {
        qint64 position = 0; // of the first byte after the marker and count
        quint64 count = 0;   // units: bytes, UTF-16 units, items or pairs
    };
    // Where an object's payload begins and how many units it claims. A count
    // wider than eight bytes is read from its last eight, as libplist does.
    std::optional<Payload> payloadOf(quint64 object) const;

    // The objects an array, set or dictionary (keys, then values) refers to,
    // as far as they can be read and lie in the table; nothing for other objects.
    std::optional<QList<quint64>> referencesOf(quint64 object) const;

    const QByteArray &data() const { return m_data; }
    // Where the object table ends and the trailer begins.
    qint64 trailerStart() const { return m_trailer; }

private:
    std::optional<qint64> offsetOf(quint64 object) const;

    QByteArray m_data;
    qint64 m_trailer = 0;
    qint64 m_offsetSize = 0;
    qint64 m_referenceSize = 0;
    quint64 m_objects = 0;
    quint64 m_top = 0;
    quint64 m_table = 0;
};
