/*
 * Paints small grey arrow and book images in code, maps names to standard icons of the application
 * style, and draws a push button entirely by hand. The images are made through drawn, which
 * supplies a painter with y pointing up, and the downward arrows are the upward ones given a half
 * turn. In the button, sizeHint and paintEvent rely on the same spacing around icon and text, so a
 * change to one needs a matching change to the other.
 */
#include "ui/online/ManagerIcons.h"

#include <QApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
const QColor iconColour(96, 96, 96);

// A new image of `size` points whose painter has its origin at the lower
// left, y upwards, as the shapes are given.
QImage drawn(int size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The move comes before the flip: a point at height y lands at size - y from the top, so in a
    // 16 point image y = 14 is 2 from the upper edge.
    painter.translate(0, size);
    painter.scale(1, -1);
    draw(painter);
    return image;
}

QPainterPath polygon(const QList<QPointF> &points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

void fill(QPainter &painter, const QPainterPath &path)
{
    painter.setClipPath(path);
    painter.fillPath(path, iconColour);
    painter.setClipping(false);
}

// A half turn keeps the image size. It also swaps left and right, which does not show because the
// arrows are symmetrical about x = 8.
QImage turned(const QImage &image)
{
    return image.transformed(QTransform().rotate(180));
}
} // namespace

QImage ManagerIcons::drawMoreLogo()
{
    return drawn(18, [](QPainter &painter) {
        // Cuts a flatter triangle out of a larger one with the same upper edge. What remains is a
        // downward chevron, reaching from y = 2 to y = 12 in the middle and narrowing to points at
        // the upper corners.
        fill(painter, polygon({{9, 2}, {2, 16}, {16, 16}}).subtracted(polygon({{9, 12}, {16, 16}, {2, 16}})));
    });
}

QImage ManagerIcons::logoForMoveUp()
{
    return drawn(16, [](QPainter &painter) {
        fill(painter, polygon({{8, 14}, {2, 8}, {5, 8}, {5, 1}, {11, 1}, {11, 8}, {14, 8}}));
    });
}

QImage ManagerIcons::logoForMoveDown()
{
    return turned(logoForMoveUp());
}

QImage ManagerIcons::logoForMoveTop()
{
    return drawn(16, [](QPainter &painter) {
        // The same arrow as for moving up, set 2 lower: its tip is at 12 instead of 14, which
        // leaves a gap of 1 below the bar at 13.
        QPainterPath arrow = polygon({{8, 12}, {2, 6}, {5, 6}, {5, 0}, {11, 0}, {11, 6}, {14, 6}});
        QPainterPath bar;
        bar.addRect(QRectF(2, 13, 12, 1.5));
        fill(painter, arrow.united(bar));
    });
}

QImage ManagerIcons::logoForMoveBottom()
{
    return turned(logoForMoveTop());
}

QImage ManagerIcons::logoForExternBook()
{
    return drawn(16, [](QPainter &painter) {
        painter.setPen(QPen(iconColour, 1));
        // An open book: two pages meeting at the spine.
        painter.drawPolygon(QPolygonF({{8, 2.5}, {1.5, 4}, {1.5, 14}, {8, 12.5}}));
        painter.drawPolygon(QPolygonF({{8, 2.5}, {14.5, 4}, {14.5, 14}, {8, 12.5}}));
    });
}

// The name table is built on the first call, but the style is asked each time, so icons fetched
// after a style change match the new style. An unknown name gets the plain file icon.
QIcon ManagerIcons::icon(const QString &name)
{
    static const QHash<QString, QStyle::StandardPixmap> kinds = {
        {"bkShare", QStyle::SP_FileLinkIcon},          {"bkEdit", QStyle::SP_FileDialogDetailedView},
        {"bkDisplay", QStyle::SP_DialogApplyButton},   {"bkHide", QStyle::SP_DialogCancelButton},
        {"bkDelete", QStyle::SP_TrashIcon},            {"bkDownload", QStyle::SP_ArrowDown},
        {"bkRefresh", QStyle::SP_BrowserReload},       {"bkGroups", QStyle::SP_DirIcon},
        {"bkPrivate", QStyle::SP_FileDialogInfoView},  {"bkAllFiles", QStyle::SP_FileIcon},
        {"bkPublic", QStyle::SP_DriveNetIcon},         {"bkSubGroup", QStyle::SP_DirClosedIcon},
    };
    return QApplication::style()->standardIcon(kinds.value(name, QStyle::SP_FileIcon));
}

ManagerButton::ManagerButton(const QIcon &icon, const QString &title, QWidget *parent)
    : QPushButton(icon, title, parent)
{
    setIconSize(QSize(18, 18));
    setFocusPolicy(Qt::StrongFocus);
}

QSize ManagerButton::sizeHint() const
{
    // Without text the width is 18 + 16 = 34; a text 40 wide gives 18 + 16 + 48 = 82.
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 8;
    return QSize(std::max(34, 18 + 16 + textWidth), 28);
}

// Replaces the style's drawing completely, so the pressed, disabled and focused looks all have to
// be made here. The layers are painted from back to front, and their order matters.
void ManagerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto shade = [&painter](const QRectF &area, qreal radius, const QColor &top, const QColor &bottom) {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        QPainterPath path;
        path.addRoundedRect(area, radius, radius);
        painter.fillPath(path, gradient);
    };
    shade(frame, 1, QColor(0, 0, 0, 128), QColor(255, 255, 255, 128));
    shade(QRectF(frame.x(), frame.y() + 1, frame.width(), 3), 1, QColor(Qt::gray), Qt::white);
    // The face stops short of the frame by 1 at the top and 2 at the bottom, so the shading
    // beneath stays visible as an edge.
    const QRectF face = frame.adjusted(0.5, 1, -0.5, -2);
    if (isEnabled() && isDown())
        shade(face, 3, QColor(236, 234, 235), QColor(217, 215, 216));
    else
        shade(face, 3, QColor(254, 254, 254), QColor(242, 242, 242));
    // The veil lies over the face but under the icon and text, which use their own disabled
    // colours.
    if (!isEnabled())
        shade(frame, 1, QColor(0, 0, 0, 25), QColor(0, 0, 0, 25));
    const QPixmap pixmap = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // Centres the icon: at a height of 28 the frame is 27 high, so the top is 0.5 + (27 - 18) / 2
    // = 5.
    const qreal top = frame.y() + (frame.height() - iconSize().height()) / 2;
    const qreal left = text().isEmpty() ? frame.x() + (frame.width() - iconSize().width()) / 2 : frame.x() + 6;
    painter.drawPixmap(QPointF(left, top), pixmap);
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRectF(left + iconSize().width() + 4, frame.y(), frame.width() - iconSize().width() - 10,
                                frame.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 3, 3);
    }
}
