/*
 * Builds a small PDF in memory from descriptions of pages, links and an outline, then writes it to
 * disk in one go. Objects get their numbers first and their bodies later, so a body can refer to
 * an object that is not written yet. The small helpers turn Qt values into PDF syntax. Writer
 * collects the bodies and, once they are complete, lays them out in number order and works out the
 * byte offsets for the cross-reference table.
 */
#include "LinkedPdf.h"

#include <QByteArray>
#include <QFile>
#include <QMap>

namespace {
QByteArray number(double value)
{
    // Fixed notation, because PDF has no exponent form and a large value must not come out as
    // 1e+06.
    return QByteArray::number(value, 'f', 4);
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// A text string as UTF-16BE with its byte-order mark, written in hex.
QByteArray textString(const QString &text)
{
    // The high byte goes first, so "é" (U+00E9) becomes <feff00e9>. A character outside the basic
    // plane is two QChars and comes out as its surrogate pair.
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex() + '>';
}

QByteArray byteString(const QString &text)
{
    // Hex spares the escaping of parentheses and backslashes that a literal string would need.
    return '<' + text.toUtf8().toHex() + '>';
}

QByteArray rect(const QRectF &r)
{
    // PDF wants the lower left and upper right corners. With y upwards, QRectF's top() is the
    // lower edge, so QRectF(10, 20, 30, 40) gives 10 20 40 60.
    return '[' + number(r.left()) + ' ' + number(r.top()) + ' ' + number(r.right()) + ' ' + number(r.bottom()) + ']';
}

class Writer
{
public:
    // Numbers start at 1, since object 0 is reserved for the head of the free list.
    int reserve() { return ++m_count; }
    void set(int object, const QByteArray &body) { m_bodies[object] = body; }

    QByteArray file(int catalog) const
    {
        QByteArray out("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
        QList<qsizetype> offsets;
        for (int object = 1; object <= m_count; ++object) {
            // Taken before the object is appended, so it points at the first digit of its number;
            // object 1 starts at 15, right after the header.
            offsets.append(out.size());
            // A number reserved but never set is written as null, which keeps the numbering
            // without gaps.
            out += QByteArray::number(object) + " 0 obj\n" + m_bodies.value(object, "null") + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        // One more than the objects, for entry 0. Each entry must be exactly 20 bytes, hence the
        // padding to ten digits and the space before the newline.
        out += "xref\n0 " + QByteArray::number(m_count + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(m_count + 1) + " /Root " + ref(catalog)
               + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    int m_count = 0;
    QMap<int, QByteArray> m_bodies;
};

QByteArray destination(const QList<int> &pageObjects, int page, double left)
{
    // A null coordinate leaves the viewer's current value unchanged; 0 is a real left edge.
    const QByteArray leftText = left < 0 ? QByteArray("null") : number(left);
    return '[' + ref(pageObjects.value(page - 1)) + " /XYZ " + leftText + " null null]";
}

// Writes the entries below `parent` and returns the first and last object.
std::pair<int, int> writeEntries(Writer &writer, const QList<LinkedPdf::Entry> &entries, int parent,
                                 const QList<int> &pageObjects)
{
    QList<int> objects;
    // Siblings are numbered before any body is made, because /Next names an entry that comes
    // later.
    for (int i = 0; i < entries.size(); ++i)
        objects.append(writer.reserve());
    for (int i = 0; i < entries.size(); ++i) {
        const LinkedPdf::Entry &entry = entries[i];
        QByteArray body = "<< /Title " + textString(entry.title) + " /Parent " + ref(parent);
        if (i > 0)
            body += " /Prev " + ref(objects[i - 1]);
        if (i + 1 < entries.size())
            body += " /Next " + ref(objects[i + 1]);
        // The URI wins when an entry has both a URI and a page.
        if (!entry.uri.isEmpty())
            body += " /A << /S /URI /URI " + byteString(entry.uri) + " >>";
        else if (entry.page > 0)
            body += " /Dest " + destination(pageObjects, entry.page, entry.left);
        if (!entry.children.isEmpty()) {
            // The children name this entry as their parent, and their first and last objects come
            // back for its own body.
            const auto [first, last] = writeEntries(writer, entry.children, objects[i], pageObjects);
            body += " /First " + ref(first) + " /Last " + ref(last) + " /Count "
                    + QByteArray::number(entry.children.size());
        }
        writer.set(objects[i], body + " >>");
    }
    return {objects.isEmpty() ? 0 : objects.first(), objects.isEmpty() ? 0 : objects.last()};
}
} // namespace

bool LinkedPdf::write(const QString &path, const QList<Page> &pages, const QList<Entry> &outline)
{
    Writer writer;
    const int catalog = writer.reserve();
    const int pageTree = writer.reserve();
    QList<int> pageObjects;
    // Reserved up front so a link on the first page can lead to a later one.
    for (int i = 0; i < pages.size(); ++i)
        pageObjects.append(writer.reserve());

    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i) {
        const Page &page = pages[i];
        const int content = writer.reserve();
        // Each link's rectangle is painted blue, so a test can see where it lies on the rendered page.
        QByteArray stream = "0 0 1 rg\n";
        // The re operator takes x, y, width and height, unlike /Rect below, which takes two
        // corners.
        for (const Link &link : page.links)
            stream += number(link.rect.x()) + ' ' + number(link.rect.y()) + ' ' + number(link.rect.width()) + ' '
                      + number(link.rect.height()) + " re f\n";
        // The length includes the stream's last newline but not "endstream": 9 bytes for a page
        // without links.
        writer.set(content, "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream");
        QByteArray annots;
        for (const Link &link : page.links) {
            const int annot = writer.reserve();
            // A zero border width keeps viewers from drawing a frame around the painted area.
            QByteArray body = "<< /Type /Annot /Subtype /" + link.subtype.toLatin1() + " /Rect " + rect(link.rect)
                              + " /Border [0 0 0]";
            // The URI comes first, then the target page; a link with neither is written without an
            // action or a destination.
            if (!link.uri.isEmpty())
                body += " /A << /S /URI /URI " + byteString(link.uri) + " >>";
            else if (link.targetPage > 0 && link.asAction)
                body += " /A << /S /GoTo /D " + destination(pageObjects, link.targetPage, link.targetLeft) + " >>";
            else if (link.targetPage > 0)
                body += " /Dest " + destination(pageObjects, link.targetPage, link.targetLeft);
            writer.set(annot, body + " >>");
            annots += ref(annot) + ' ';
        }
        QByteArray body = "<< /Type /Page /Parent " + ref(pageTree) + " /MediaBox "
                          + rect(QRectF(QPointF(0, 0), page.size)) + " /Contents " + ref(content)
                          + " /Resources << >>";
        if (!page.cropBox.isEmpty())
            body += " /CropBox " + rect(page.cropBox);
        if (page.rotate != 0)
            body += " /Rotate " + QByteArray::number(page.rotate);
        if (!annots.isEmpty())
            body += " /Annots [" + annots + ']';
        writer.set(pageObjects[i], body + " >>");
        kids += ref(pageObjects[i]) + ' ';
    }
    writer.set(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");

    QByteArray catalogBody = "<< /Type /Catalog /Pages " + ref(pageTree);
    if (!outline.isEmpty()) {
        const int root = writer.reserve();
        const auto [first, last] = writeEntries(writer, outline, root, pageObjects);
        writer.set(root, "<< /Type /Outlines /First " + ref(first) + " /Last " + ref(last) + " /Count "
                             + QByteArray::number(outline.size()) + " >>");
        catalogBody += " /Outlines " + ref(root);
    }
    writer.set(catalog, catalogBody + " >>");

    QFile file(path);
    // Must follow the last set(), because the offsets depend on the final bodies.
    const QByteArray bytes = writer.file(catalog);
    // False when the file cannot be opened, as in a missing folder, or when fewer bytes are taken
    // than given.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
