#include "pages/PageText.h"

#include <poppler-qt6.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// Two words sit on one line when their boxes overlap vertically by at least
// half of the smaller height.
bool onSameLine(const QRectF &a, const QRectF &b)
{
    const double overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap >= 0.5 * std::min(a.height(), b.height());
}

// Words on one line without a blank between them still read apart when the
// gap is wider than this share of their height (table columns, tab stops),
// or when they overlap that much (a mark drawn over text, such as a circle
// around a letter).
constexpr double kGapShare = 0.15;

bool gapBetween(const QRectF &left, const QRectF &right)
{
    return std::abs(right.left() - left.right()) > kGapShare * std::min(left.height(), right.height());
}

QRectF fractionOf(const QRectF &box, const QRectF &region)
{
    return QRectF((box.left() - region.left()) / region.width(), (box.top() - region.top()) / region.height(),
                  box.width() / region.width(), box.height() / region.height());
}
} // namespace

PageText PageText::ofRegion(Poppler::Page &page, const QRectF &region)
{
    PageText result;
    if (region.isEmpty())
        return result;
    const std::vector<std::unique_ptr<Poppler::TextBox>> words = page.textList();
    const Poppler::TextBox *previous = nullptr;
    for (const auto &word : words) {
        if (!region.contains(word->boundingBox().center()))
            continue;
        if (previous) {
            const QRectF before = previous->boundingBox();
            if (!onSameLine(before, word->boundingBox()) && result.text.endsWith(QLatin1Char('-'))) {
                // A word broken at the line's end reads whole, as a reader searches it.
                result.text.chop(1);
                result.boxes.removeLast();
            } else if (!onSameLine(before, word->boundingBox())) {
                result.text.append(QLatin1Char('\n'));
                result.boxes.append(QRectF());
            } else if (previous->hasSpaceAfter() || gapBetween(before, word->boundingBox())) {
                result.text.append(QLatin1Char(' '));
                result.boxes.append(QRectF());
            }
        }
        const QString text = word->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            result.text.append(text.at(i));
            result.boxes.append(fractionOf(word->charBoundingBox(int(i)), region));
        }
        previous = word.get();
    }
    return result;
}
