#include "pages/SearchRectsDocument.h"

#include <charconv>
#include <cmath>

namespace {
// Appends `name="value"` with four decimals. The document holds numbers only,
// so it is written directly: an XML writer spends most of a page's time on
// escaping and text conversion that these characters never need.
void appendAttribute(QByteArray &document, char name, double value)
{
    char digits[64];
    // Negative zero reads as zero, and so does anything that is no number.
    double shown = std::isfinite(value) ? value + 0.0 : 0.0;
    // A value exactly halfway between two four-decimal numbers rounds away
    // from zero, as these files always had it (the formatter's own rule
    // rounds it to the even neighbour).
    constexpr double kLargestExactSteps = 9007199254740992.0; // 2^53
    const double halfSteps = std::round(shown * 20000.0);
    if (std::abs(halfSteps) < kLargestExactSteps && std::fma(shown, 20000.0, -halfSteps) == 0.0
        && (static_cast<long long>(halfSteps) & 1) != 0)
        shown = std::nextafter(shown, shown > 0 ? HUGE_VAL : -HUGE_VAL);
    const auto written = std::to_chars(digits, digits + sizeof digits, shown, std::chars_format::fixed, 4);
    document.append(' ').append(name).append("=\"");
    document.append(digits, written.ec == std::errc() ? written.ptr - digits : 0).append('"');
}

} // namespace

QByteArray SearchRectsDocument::of(const QList<QRectF> &boxes)
{
    QByteArray document;
    // About 60 bytes a character: one allocation for the page.
    document.reserve(96 + boxes.size() * 64);
    document.append(R"(<?xml version="1.0" encoding="UTF-8"?><rects count=")")
        .append(QByteArray::number(boxes.size()))
        .append("\">");
    for (const QRectF &box : boxes) {
        if (box.isNull()) {
            document.append("<c/>");
            continue;
        }
        document.append("<c");
        appendAttribute(document, 'x', box.x());
        appendAttribute(document, 'y', box.y());
        appendAttribute(document, 'w', box.width());
        appendAttribute(document, 'h', box.height());
        document.append("/>");
    }
    return document.append("</rects>\n");
}
