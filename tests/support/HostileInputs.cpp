/*
 * Builds oversized or broken XML, property lists and PDF outlines in memory. Size comes from
 * repeating a short pattern, or from entries that share their children, so that a few hundred
 * bytes can describe an exponential tree. The binary lists are assembled byte by byte from
 * objects, an offset table and a trailer, and hostileXml() and hostilePlists() gather the single
 * builders into labelled cases.
 */
#include "HostileInputs.h"
#include "PdfBytes.h"

#include <QtEndian>

#include <cstring>

namespace {
// The case labels below spell this number out, so they have to change with it.
constexpr int kDeep = 200000;

// Binary property list of the given objects (their bytes, in order), object 0
// at the top, one-byte object references and four-byte offsets.
QByteArray binaryPlist(const QList<QByteArray> &objects, int referenceSize)
{
    QByteArray data = "bplist00";
    QList<quint32> offsets;
    for (const QByteArray &object : objects) {
        // Offsets count from the start of the file, so the first object, right after the
        // eight-byte header, has offset 8.
        offsets.append(quint32(data.size()));
        data += object;
    }
    const quint64 table = quint64(data.size());
    for (const quint32 offset : offsets) {
        quint32 big = qToBigEndian(offset);
        data.append(reinterpret_cast<const char *>(&big), 4);
    }
    // The reader starts from this trailer: byte 6 is the width of an offset, byte 7 that of a
    // reference, then come the object count, the top object (left 0) and the table's position, as
    // big-endian 64-bit numbers. The reference width must be the one the objects were built with.
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = char(referenceSize);
    const quint64 count = qToBigEndian(quint64(objects.size()));
    const quint64 tableBig = qToBigEndian(table);
    memcpy(trailer.data() + 8, &count, 8);
    memcpy(trailer.data() + 24, &tableBig, 8);
    return data + trailer;
}

// Big-endian, as the format wants it: object 300 in three bytes is 00 01 2C.
QByteArray reference(quint32 object, int size)
{
    QByteArray bytes;
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char((object >> (8 * i)) & 0xFF));
    return bytes;
}
} // namespace

// The head stands before the outermost element and the tail inside the innermost: depth 2 gives
// head, <a><a>, tail, </a></a>.
QByteArray HostileInputs::nestedXml(int depth, const QByteArray &name, const QByteArray &head, const QByteArray &tail)
{
    return head + ("<" + name + ">").repeated(depth) + tail + ("</" + name + ">").repeated(depth);
}

QByteArray HostileInputs::unclosedXml(int count, const QByteArray &head)
{
    return head + QByteArray("<a>").repeated(count);
}

// Entity l0 is "lol" and each of l1 to l9 names the one before ten times, so the single &l9;
// stands for 10^9 copies, three billion characters.
QByteArray HostileInputs::billionLaughs(const QByteArray &root)
{
    QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ENTITY l0 \"lol\">";
    for (int level = 1; level < 10; ++level) {
        doctype += "<!ENTITY l" + QByteArray::number(level) + " \"";
        doctype += ("&l" + QByteArray::number(level - 1) + ";").repeated(10);
        doctype += "\">";
    }
    return doctype + "]><" + root + ">&l9;</" + root + ">";
}

QByteArray HostileInputs::nestedXmlPlist(int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(depth)
           + QByteArray("</array>").repeated(depth) + "</plist>";
}

QByteArray HostileInputs::nestedBinaryPlist(int depth)
{
    // Array i holds array i + 1; the last is empty. Three-byte references.
    QList<QByteArray> objects;
    // A1 marks an array of one element and A0 an empty one. Two-byte references would end at
    // object 65,535, too few for 200,000 arrays.
    for (int i = 0; i < depth; ++i)
        objects.append(i + 1 < depth ? QByteArray("\xA1") + reference(quint32(i + 1), 3) : QByteArray("\xA0"));
    return binaryPlist(objects, 3);
}

QByteArray HostileInputs::sharedBinaryPlist(int levels)
{
    QList<QByteArray> objects;
    // With 3 levels, objects 0 to 2 are arrays naming the next object twice and object 3 is the
    // value, reached along 8 paths. One-byte references allow at most 255 levels.
    for (int i = 0; i < levels; ++i)
        objects.append(QByteArray("\xA2") + reference(quint32(i + 1), 1) + reference(quint32(i + 1), 1));
    objects.append(QByteArray("\x09")); // true
    return binaryPlist(objects, 1);
}

QList<HostileInputs::Case> HostileInputs::hostileXml(const QByteArray &root, const QByteArray &head)
{
    const QByteArray open = head + "<" + root + ">";
    const QByteArray close = "</" + root + ">";
    const QByteArray deep = nestedXml(kDeep, "a", open) + close;
    const QString wide = QString::fromUtf8(deep);
    // The billion laughs case brings its own declaration and leaves `head` out. The broken start
    // puts an undefined entity and an unclosed attribute value before the nesting. The UTF-16 case
    // copies the string's units in memory order behind a little-endian byte order mark.
    return {
        {"200,000 nested elements", deep},
        {"1,000,000 unclosed tags", unclosedXml(1000000, open)},
        {"billion laughs", billionLaughs(root)},
        {"200,000 nested elements behind a broken start", nestedXml(kDeep, "a", open + "&bogus; <x y='1>")},
        {"200,000 nested elements in UTF-16",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(wide.utf16()), 2 * wide.size())},
    };
}

QList<HostileInputs::Case> HostileInputs::hostilePlists()
{
    return {
        {"XML list of 200,000 nested arrays", nestedXmlPlist(kDeep)},
        {"XML list of 1,000,000 unclosed arrays",
         "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(1000000)},
        {"binary list of 200,000 nested arrays", nestedBinaryPlist(kDeep)},
        {"binary list sharing one array 2^40 times", sharedBinaryPlist(40)},
        {"XML list with entities", billionLaughs("plist")},
    };
}

QByteArray HostileInputs::deepOutlinePdf(int levels, int width)
{
    // References go by position counted from 1: the catalog is 1, the pages are 3 and 4, the
    // outline root is 5 and its entries start at 6.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
        "<< /Type /Outlines /First 6 0 R /Last " + QByteArray::number(5 + width) + " 0 R >>",
    };
    const auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    for (int level = 0; level < levels; ++level) {
        // With a width of 2, level 0 is objects 6 and 7 and level 1 is 8 and 9.
        const int first = 6 + level * width;
        for (int i = 0; i < width; ++i) {
            // An entry can name just one parent, so a whole level names the first entry of the
            // level above.
            QByteArray item = "<< /Title (L" + QByteArray::number(level) + ") /Dest [3 0 R /Fit] /Parent "
                              + ref(level == 0 ? 5 : first - width);
            if (i > 0)
                item += " /Prev " + ref(first + i - 1);
            if (i + 1 < width)
                item += " /Next " + ref(first + i + 1);
            // Each entry of a level points at the same range below, so 6 and 7 both have 8 to 9 as
            // children; the last level has none.
            if (level + 1 < levels)
                item += " /First " + ref(first + width) + " /Last " + ref(first + 2 * width - 1) + " /Count "
                        + QByteArray::number(width);
            objects.append(item + " >>");
        }
    }
    return PdfBytes::document(objects);
}
