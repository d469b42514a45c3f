/*
 * Draws the page with the widget's rectangle on it and turns mouse drags and arrow keys into
 * changes of the placement. The placement is held as margins in percent of the page; pageRect()
 * and widgetRect() work out the pixels afresh whenever they are needed, so resizing the window
 * needs no bookkeeping. A press picks a grip, moves apply percent steps to it, and the release
 * drops it. User edits go through change(), which emits placementChanged(), while setPlacement()
 * only repaints.
 */
#include "ui/widgets/PlacementView.h"

#include "output/PluginStrings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Reach in pixels to either side of an edge, so an edge can be caught in a band 12 pixels wide.
constexpr double kGripWidth = 6;
constexpr double kPageRatio = 4.0 / 3.0;
} // namespace

PlacementView::PlacementView(const PluginStrings &strings, QWidget *parent)
    : QWidget(parent)
    , m_sizeText(strings.text(QStringLiteral("%1% x %2%")))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not show
    // the grip under a hovering pointer.
    setMouseTracking(true);
    setMinimumSize(320, 240);
    setAccessibleName(strings.text(QStringLiteral("Widget placement")));
}

void PlacementView::setPlacement(const PluginPlacement &placement)
{
    m_placement = placement;
    update();
}

void PlacementView::setPageImage(const QImage &image)
{
    m_pageImage = image;
    update();
}

// Largest rectangle of the page's proportions that fits inside a 10 pixel border, centred. At 320
// x 240 without an image the area is 300 x 220; full width would need a height of 225, so the
// height rules and the page becomes about 293 x 220.
QRectF PlacementView::pageRect() const
{
    const double ratio = m_pageImage.isNull() ? kPageRatio : double(m_pageImage.width()) / m_pageImage.height();
    const QRectF area = QRectF(rect()).adjusted(10, 10, -10, -10);
    QSizeF size(area.width(), area.width() / ratio);
    if (size.height() > area.height())
        size = QSizeF(area.height() * ratio, area.height());
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Percent margins to pixels: on a page 300 wide, margins of 10 left and 30 right start the box 30
// pixels in and make it 180 wide.
QRectF PlacementView::widgetRect() const
{
    const QRectF page = pageRect();
    return QRectF(page.left() + page.width() * m_placement.marginLeft / 100,
                  page.top() + page.height() * m_placement.marginTop / 100,
                  page.width() * (100 - m_placement.marginLeft - m_placement.marginRight) / 100,
                  page.height() * (100 - m_placement.marginTop - m_placement.marginBottom) / 100);
}

PlacementView::Grip PlacementView::gripAt(const QPointF &point) const
{
    const QRectF box = widgetRect();
    // Keeps the tests below to the neighbourhood of the box; each compares one coordinate only and
    // would otherwise match far along the line of an edge.
    if (!box.adjusted(-kGripWidth, -kGripWidth, kGripWidth, kGripWidth).contains(point))
        return Grip::None;
    // The sides are tested before top and bottom, so a corner resizes the width. In a box less
    // than 12 pixels wide every point counts as a side.
    if (std::abs(point.x() - box.left()) <= kGripWidth)
        return Grip::Left;
    if (std::abs(point.x() - box.right()) <= kGripWidth)
        return Grip::Right;
    if (std::abs(point.y() - box.top()) <= kGripWidth)
        return Grip::Top;
    if (std::abs(point.y() - box.bottom()) <= kGripWidth)
        return Grip::Bottom;
    return Grip::Move;
}

void PlacementView::change(const PluginPlacement &placement)
{
    m_placement = placement;
    update();
    emit placementChanged();
}

void PlacementView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    const QRectF page = pageRect();
    if (m_pageImage.isNull())
        painter.fillRect(page, Qt::white);
    else
        painter.drawImage(page, m_pageImage);
    painter.setPen(QPen(palette().mid().color(), 1));
    painter.drawRect(page);
    const QRectF box = widgetRect();
    // Grey marks a widget behind the book, the highlight colour one in front; the partial alpha
    // lets the page show through.
    QColor fill = m_placement.background ? QColor(90, 90, 90) : palette().highlight().color();
    fill.setAlphaF(0.35);
    painter.fillRect(box, fill);
    painter.setPen(QPen(palette().highlight().color(), hasFocus() ? 2.5 : 1.5, Qt::SolidLine));
    painter.drawRect(box);
    painter.setPen(palette().text().color());
    // The text is the widget's size, not its margins: 10 left and 30 right read as 60.0%.
    painter.drawText(box, Qt::AlignCenter,
                     QString(m_sizeText)
                         .arg(100 - m_placement.marginLeft - m_placement.marginRight, 0, 'f', 1)
                         .arg(100 - m_placement.marginTop - m_placement.marginBottom, 0, 'f', 1));
}

void PlacementView::mousePressEvent(QMouseEvent *event)
{
    m_grip = gripAt(event->position());
    m_lastPoint = event->position();
}

void PlacementView::mouseMoveEvent(QMouseEvent *event)
{
    // No grip is held, so the move only sets the cursor for what a press here would take hold of.
    if (m_grip == Grip::None) {
        const Grip hover = gripAt(event->position());
        setCursor(hover == Grip::Left || hover == Grip::Right   ? Qt::SizeHorCursor
                  : hover == Grip::Top || hover == Grip::Bottom ? Qt::SizeVerCursor
                  : hover == Grip::Move                         ? Qt::SizeAllCursor
                                                                : Qt::ArrowCursor);
        return;
    }
    const QRectF page = pageRect();
    // Pixels since the last move as percent of the page: 15 pixels on a page 300 wide are 5.
    const double dx = (event->position().x() - m_lastPoint.x()) * 100 / page.width();
    const double dy = (event->position().y() - m_lastPoint.y()) * 100 / page.height();
    m_lastPoint = event->position();
    using Edge = PluginPlacement::Edge;
    switch (m_grip) {
    case Grip::Move:
        change(m_placement.movedBy(dx, dy));
        break;
    case Grip::Left:
        change(m_placement.withEdgeMovedBy(Edge::Left, dx));
        break;
    case Grip::Right:
        // A positive step widens a margin, and the right margin shrinks as its edge goes right,
        // hence the minus; the bottom edge works alike.
        change(m_placement.withEdgeMovedBy(Edge::Right, -dx));
        break;
    case Grip::Top:
        change(m_placement.withEdgeMovedBy(Edge::Top, dy));
        break;
    case Grip::Bottom:
        change(m_placement.withEdgeMovedBy(Edge::Bottom, -dy));
        break;
    case Grip::None:
        break;
    }
}

void PlacementView::mouseReleaseEvent(QMouseEvent *)
{
    m_grip = Grip::None;
}

// Arrows move the box by one percent of the page. With Shift the right or bottom edge moves
// instead: Shift+Left adds 1 to the right margin and so narrows the box, Shift+Down takes 1 from
// the bottom margin and makes it taller.
void PlacementView::keyPressEvent(QKeyEvent *event)
{
    using Edge = PluginPlacement::Edge;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        change(resize ? m_placement.withEdgeMovedBy(Edge::Right, 1) : m_placement.movedBy(-1, 0));
        break;
    case Qt::Key_Right:
        change(resize ? m_placement.withEdgeMovedBy(Edge::Right, -1) : m_placement.movedBy(1, 0));
        break;
    case Qt::Key_Up:
        change(resize ? m_placement.withEdgeMovedBy(Edge::Bottom, 1) : m_placement.movedBy(0, -1));
        break;
    case Qt::Key_Down:
        change(resize ? m_placement.withEdgeMovedBy(Edge::Bottom, -1) : m_placement.movedBy(0, 1));
        break;
    default:
        // Other keys go to the base class, which leaves them for the parent widget.
        QWidget::keyPressEvent(event);
    }
}
