/*
 * Converts between property lists and QVariant trees, with libplist doing the parsing and the XML
 * output. Reading goes from fromFile() to fromData(), which screens the raw bytes for NUL texts,
 * parses them and lets Reader copy the nodes into Qt values. Writing goes from writeXmlFile() to
 * toXmlData(), where Writer builds a node tree that libplist then serialises. Both walks recurse
 * with a depth count and give up the whole conversion at the first value they cannot handle. An
 * invalid QVariant, a null node or an empty byte array signals failure, and the optional error
 * string tells the reason.
 */
#include "PropertyList.h"
#include "AtomicFile.h"

#include <QDateTime>
#include <QFile>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace {
// Deeper nesting than any real list has; the limit keeps hostile input from
// exhausting the stack.
constexpr int kMaxDepth = 256;

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QString kNulText = QStringLiteral("the property list holds a text with a NUL character");

// 978307200000 ms after the Unix epoch: added when a date is read, subtracted when one is written.
const qint64 kEpochMSecs = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

// Frees a node with everything below it, so a PlistPtr must hold only a root or a node not yet put
// into a parent.
struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Takes ownership of a string that libplist allocated.
QString takeString(char *text)
{
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

// A big-endian unsigned number of `size` bytes at `offset`; nothing when it
// does not lie within `data` or is wider than 8 bytes.
std::optional<quint64> bigEndian(const QByteArray &data, qint64 offset, qint64 size)
{
    if (size < 1 || size > 8 || offset < 0 || offset + size > data.size())
        return std::nullopt;
    quint64 value = 0;
    for (qint64 i = 0; i < size; ++i)
        value = (value << 8) | quint8(data[offset + i]);
    // The first byte weighs most: 0x01 0x2C gives 1 * 256 + 44 = 300.
    return value;
}

// libplist aborts the whole program (an assertion) when it hands out a text
// holding U+0000. In the XML form a NUL byte is never valid; in the binary
// form only a UTF-16 text can carry one. Such lists are refused before they
// reach libplist. The walk trusts nothing: anything it cannot follow is left
// for libplist's own checks.
bool holdsTextWithNul(const QByteArray &data)
{
    if (!data.startsWith("bplist"))
        return data.contains('\0');
    constexpr qint64 kTrailer = 32;
    // An 8-byte header and a 32-byte trailer are the least a binary list can have; the fixed
    // trailer reads below rely on this check.
    if (data.size() < 8 + kTrailer)
        return false;
    const qint64 trailer = data.size() - kTrailer;
    const qint64 offsetSize = quint8(data[trailer + 6]);
    const auto objects = bigEndian(data, trailer + 8, 8);
    const auto table = bigEndian(data, trailer + 24, 8);
    // The whole offset table must fit before the trailer. With the trailer at 100, the table at 80
    // and 2-byte offsets, at most (100 - 80) / 2 = 10 objects pass. Dividing instead of
    // multiplying keeps a huge object count from overflowing.
    if (offsetSize < 1 || offsetSize > 8 || !objects || !table || *table >= quint64(trailer)
        || *objects > quint64(trailer - qint64(*table)) / quint64(offsetSize))
        return false;
    for (quint64 i = 0; i < *objects; ++i) {
        const auto offset = bigEndian(data, qint64(*table) + qint64(i) * offsetSize, offsetSize);
        // The high half of an object's first byte is its type, 6 being UTF-16 text. The range test
        // has to come first, since the offset is used as an index right after it.
        if (!offset || *offset >= quint64(trailer) || (quint8(data[qint64(*offset)]) >> 4) != 0x6)
            continue;
        qint64 position = qint64(*offset) + 1;
        // The low half is the length in 16-bit units, so 0x63 starts a text of three. The value
        // 0xF says that the length follows as an integer object: in 0x6F 0x11 0x01 0x00 the marker
        // 0x11 announces 2^1 = 2 bytes, which hold 256, and the text starts after them.
        quint64 units = quint8(data[qint64(*offset)]) & 0xF;
        if (units == 0xF) {
            // Readable even when position equals trailer, because the trailer's own 32 bytes
            // follow.
            const quint8 marker = quint8(data[position]);
            // libplist takes the last eight bytes of a wider count.
            const qint64 countSize = qint64(1) << (marker & 0xF);
            const qint64 readSize = std::min<qint64>(countSize, 8);
            const auto count = (marker >> 4) == 0x1 && position + 1 + countSize <= trailer
                ? bigEndian(data, position + 1 + countSize - readSize, readSize)
                : std::nullopt;
            if (!count)
                continue;
            position += 1 + countSize;
            units = *count;
        }
        // Halving the room left, rather than doubling units, avoids overflow for a huge count.
        if (units > quint64(trailer - position) / 2)
            continue;
        for (quint64 unit = 0; unit < units; ++unit) {
            // Only whole units are compared: the bytes 01 00 00 41 hold two zeros in a row, but
            // they belong to different units and are no NUL.
            if (data[position + qint64(2 * unit)] == 0 && data[position + qint64(2 * unit) + 1] == 0)
                return true;
        }
    }
    return false;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Copies a node tree into Qt values that no longer depend on it. Every failure sets error and
// returns an invalid QVariant, which each level passes up, so a caller never gets a partly read
// list.
class Reader
{
public:
    QString error;

    QVariant read(plist_t node, int depth)
    {
        // The root has depth 0, so a node at depth 256 is still read and one at 257 is refused.
        if (depth > kMaxDepth) {
            error = QStringLiteral("the property list is nested too deeply");
            return QVariant();
        }
        switch (plist_get_node_type(node)) {
        case PLIST_DICT:
            return readDict(node, depth);
        case PLIST_ARRAY:
            return readArray(node, depth);
        case PLIST_STRING: {
            // The pointer form, because the copying getter aborts on a NUL.
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            // The text belongs to the node and is not freed here. strlen() stops at the first NUL,
            // so a shorter result than the stored length reveals one inside.
            if (!text || std::strlen(text) != length) {
                error = kNulText;
                return QVariant();
            }
            return QString::fromUtf8(text, qsizetype(length));
        }
        case PLIST_UINT: {
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            return qint64(number);
        }
        case PLIST_UID: {
            uint64_t number = 0;
            plist_get_uid_val(node, &number);
            // A UID becomes a plain integer, so writing the value back produces an ordinary
            // number, not a UID.
            return qint64(number);
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            return number;
        }
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return flag != 0;
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // Anything finer than a millisecond is cut off: 1999 microseconds add 1 ms.
            return QDateTime::fromMSecsSinceEpoch(kEpochMSecs + qint64(seconds) * 1000 + microseconds / 1000, Qt::UTC);
        }
        case PLIST_DATA: {
            char *bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            // libplist allocated this buffer for the caller, so it is freed once QByteArray has
            // its own copy.
            const QByteArray data(bytes, qsizetype(length));
            std::free(bytes);
            return data;
        }
        default:
            error = QStringLiteral("the property list holds an element of unknown type");
            return QVariant();
        }
    }

private:
    QVariant readDict(plist_t node, int depth)
    {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            // A null item marks the end of the dictionary. The iterator is ours to free, on this
            // way out and on the early return below.
            if (!item) {
                std::free(key);
                break;
            }
            const QString name = takeString(key);
            const QVariant value = read(item, depth + 1);
            if (!value.isValid()) {
                std::free(iterator);
                return QVariant();
            }
            // QVariantMap sorts by key, so the order of the entries in the list is not kept.
            map.insert(name, value);
        }
        std::free(iterator);
        return map;
    }

    QVariant readArray(plist_t node, int depth)
    {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i) {
            // The item still belongs to the array, so it must not be freed or put into a PlistPtr.
            const QVariant value = read(plist_array_get_item(node, i), depth + 1);
            if (!value.isValid())
                return QVariant();
            list.append(value);
        }
        return list;
    }
};

// Builds a node tree from Qt values, returning null with error set on failure. Unfinished parts
// are held by PlistPtr, so an early return frees all that was built so far.
class Writer
{
public:
    QString error;

    PlistPtr write(const QVariant &value, int depth)
    {
        if (depth > kMaxDepth) {
            error = QStringLiteral("the value is nested too deeply");
            return nullptr;
        }
        switch (value.typeId()) {
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return writeDict(value.toMap(), depth);
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return writeArray(value.toList(), depth);
        case QMetaType::QString:
            return PlistPtr(plist_new_string(value.toString().toUtf8().constData()));
        case QMetaType::QByteArray: {
            const QByteArray data = value.toByteArray();
            return PlistPtr(plist_new_data(data.constData(), uint64_t(data.size())));
        }
        case QMetaType::Bool:
            return PlistPtr(plist_new_bool(value.toBool()));
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
            return PlistPtr(plist_new_uint(uint64_t(value.toLongLong())));
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return PlistPtr(plist_new_uint(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return PlistPtr(plist_new_real(value.toDouble()));
        case QMetaType::QDateTime:
            return writeDate(value.toDateTime());
        // Midnight in UTC, not local time, so the stored day does not shift with the time zone.
        case QMetaType::QDate:
            return writeDate(value.toDate().startOfDay(Qt::UTC));
        default:
            // An invalid QVariant also ends here, shown as "none"; one such entry deep in a map
            // makes the whole write fail.
            error = QStringLiteral("a value of type \"%1\" cannot go into a property list")
                        .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none"));
            return nullptr;
        }
    }

private:
    PlistPtr writeDict(const QVariantMap &map, int depth)
    {
        PlistPtr dict(plist_new_dict());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            PlistPtr item = write(it.value(), depth + 1);
            if (!item)
                return nullptr;
            // release() passes ownership to the dictionary, which frees the item along with
            // itself; keeping the PlistPtr would free it twice.
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), item.release());
        }
        return dict;
    }

    PlistPtr writeArray(const QVariantList &list, int depth)
    {
        PlistPtr array(plist_new_array());
        for (const QVariant &value : list) {
            PlistPtr item = write(value, depth + 1);
            if (!item)
                return nullptr;
            plist_array_append_item(array.get(), item.release());
        }
        return array;
    }

    PlistPtr writeDate(const QDateTime &date)
    {
        if (!date.isValid()) {
            error = QStringLiteral("an invalid date cannot go into a property list");
            return nullptr;
        }
        const qint64 msecs = date.toMSecsSinceEpoch() - kEpochMSecs;
        // Rounds down, also before 2001, so that the microseconds are never negative: -1500 ms
        // gives -((1500 + 999) / 1000) = -2 seconds and (-1500 + 2000) * 1000 = 500000
        // microseconds.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        // The seconds go to libplist as 32 bits, which reach about 68 years either side of 2001.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
            error = QStringLiteral("the date %1 lies outside the range a property list can hold")
                        .arg(date.toString(Qt::ISODate));
            return nullptr;
        }
        return PlistPtr(plist_new_date(int32_t(seconds), int32_t((msecs - seconds * 1000) * 1000)));
    }
};
} // namespace

QVariant PropertyList::fromData(const QByteArray &data, QString *error)
{
    // libplist takes the length as 32 bits, so larger data would be cut short by the cast below.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max()) {
        setError(error, data.isEmpty() ? QStringLiteral("the property list is empty")
                                       : QStringLiteral("the property list is too large"));
        return QVariant();
    }
    if (holdsTextWithNul(data)) {
        setError(error, kNulText);
        return QVariant();
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        setError(error, QStringLiteral("the data is not a valid property list"));
        return QVariant();
    }
    // Frees the tree on return; by then the reader has copied all it needs.
    const PlistPtr owner(root);
    Reader reader;
    const QVariant value = reader.read(root, 0);
    if (!value.isValid())
        setError(error, reader.error);
    return value;
}

QVariant PropertyList::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open \"%1\": %2").arg(path, file.errorString()));
        return QVariant();
    }
    return fromData(file.readAll(), error);
}

QByteArray PropertyList::toXmlData(const QVariant &value, QString *error)
{
    Writer writer;
    const PlistPtr root = writer.write(value, 0);
    if (!root) {
        setError(error, writer.error);
        return QByteArray();
    }
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // Copied first, because the text has to go back to libplist's own free function.
    const QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    if (result.isEmpty())
        setError(error, QStringLiteral("the property list could not be written"));
    return result;
}

bool PropertyList::writeXmlFile(const QVariant &value, const QString &path, QString *error)
{
    const QByteArray xml = toXmlData(value, error);
    // toXmlData() has already set the error, and the file at path is not touched.
    if (xml.isEmpty())
        return false;
    return AtomicFile::write(path, xml, AtomicFile::Access::Default, error);
}
