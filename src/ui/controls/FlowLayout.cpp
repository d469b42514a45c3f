/*
 * Places items along a row and starts a new row when the next one no longer fits. The same routine
 * answers the height query and does the real placement, so both break rows alike for the same
 * width. Spacer items are never placed: their widths add up to a pending gap that the next visible
 * item uses up. The layout owns its items until takeAt hands them to the caller.
 */
#include "ui/controls/FlowLayout.h"

#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {
bool isGap(QLayoutItem *item)
{
    return item->spacerItem() != nullptr;
}

} // namespace

FlowLayout::FlowLayout(QWidget *parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addSpacing(int width)
{
    addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is how code walking a QLayout finds the end.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    // Only the width matters here: rows grow down from the top, and the height of the rectangle is
    // not read.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // At least the widest item, each on a row of its own.
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    bool first = true;
    int pendingGap = 0;
    for (QLayoutItem *item : m_items) {
        // Tested before isEmpty, because a QSpacerItem reports itself as empty and its width would
        // be lost.
        if (isGap(item)) {
            pendingGap += first ? 0 : item->sizeHint().width();
            continue;
        }
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (first ? 0 : horizontalGap() + pendingGap);
        height = std::max(height, item->sizeHint().height());
        first = false;
        pendingGap = 0;
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect room = rect.marginsRemoved(contentsMargins());
    struct Placed
    {
        QLayoutItem *item;
        int x;
    };
    struct Row
    {
        QList<Placed> items;
        int height = 0;
    };
    // A gap counts only between two items of one row.
    QList<Row> rows(1);
    int x = 0;
    int pendingGap = 0;
    for (QLayoutItem *item : m_items) {
        // As in sizeHint, gaps must be caught before the isEmpty test; those ahead of a row's
        // first item count as 0.
        if (isGap(item)) {
            pendingGap += rows.last().items.isEmpty() ? 0 : item->sizeHint().width();
            continue;
        }
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const bool rowStarted = !rows.last().items.isEmpty();
        const int lead = rowStarted ? horizontalGap() + pendingGap : 0;
        // With room for 100, a gap of 6 and widths 40, 40 and 30, the items start at 0 and 46; the
        // third would end at 122, so it opens a new row. An item wider than the room stays on the
        // row it starts, which avoids an empty row before it.
        if (rowStarted && x + lead + hint.width() > room.width()) {
            rows.append(Row());
            x = 0;
        } else {
            x += lead;
        }
        // Cleared after a wrap too, so a gap that fell at a row break does not indent the new row.
        pendingGap = 0;
        rows.last().items.append({item, x});
        rows.last().height = std::max(rows.last().height, hint.height());
        x += hint.width();
    }

    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int y = room.top();
    for (const Row &row : std::as_const(rows)) {
        // Only the initial row can be empty, when there is nothing visible to place.
        if (row.items.isEmpty())
            continue;
        if (y > room.top())
            y += verticalGap();
        for (const Placed &placed : row.items) {
            if (!place)
                break;
            const QSize hint = placed.item->sizeHint();
            // Shorter items are centred in the row: a height of 20 in a row of 30 starts 5 lower.
            const QRect frame(QPoint(room.left() + placed.x, y + (row.height - hint.height()) / 2), hint);
            // Positions are worked out left to right; visualRect mirrors them within the room for
            // right-to-left layouts.
            placed.item->setGeometry(QStyle::visualRect(direction, room, frame));
        }
        y += row.height;
    }
    const QMargins margins = contentsMargins();
    // Subtracting the top makes the result independent of where the rectangle lies; with no
    // visible items it is just the margins.
    return y - room.top() + margins.top() + margins.bottom();
}

int FlowLayout::horizontalGap() const
{
    // Only a negative spacing falls through to the style's metric, or to 6 without a parent
    // widget.
    if (spacing() >= 0)
        return spacing();
    const QWidget *owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

int FlowLayout::verticalGap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, owner) : 6;
}
