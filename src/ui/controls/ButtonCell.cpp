/*
 * Works out where a button's image and title go and draws them there. Both rectangles come from
 * imageAndTitleLayout(), and drawImageAndTitle() leaves out a part whose rectangle is empty.
 */
#include "ui/controls/ButtonCell.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

ButtonCell::~ButtonCell() = default;

ButtonCell::Layout ButtonCell::imageAndTitleLayout(const QRectF &frame) const
{
    Layout layout;
    const bool hasTitle = !m_title.isEmpty();
    const bool hasImage = m_imagePosition != ImagePosition::NoImage && !m_image.isNull();
    qreal side = 0;
    if (hasImage) {
        if (hasTitle) {
            // In a frame 100 by 24 at the origin the square has a side of 20, and the title starts
            // at 22 and is 74 wide.
            side = std::max<qreal>(0, std::min(frame.width() - 4, frame.height() - 4));
            layout.image = QRectF(frame.x() + 2, frame.y() + 2, side, side);
        } else {
            layout.image = frame.adjusted(2, 2, -2, -2);
        }
    }
    if (hasTitle && m_imagePosition != ImagePosition::ImageOnly)
        layout.title = QRectF(frame.x() + side + 2, frame.y() + 2, frame.width() - side - 6, frame.height() - 4);
    return layout;
}

void ButtonCell::drawImageAndTitle(QPainter &painter, const QRectF &frame, const QColor &titleColor) const
{
    const Layout layout = imageAndTitleLayout(frame);
    const QIcon::Mode mode = m_enabled ? QIcon::Normal : QIcon::Disabled;
    if (!layout.image.isEmpty())
        m_image.paint(&painter, layout.image.toAlignedRect(), Qt::AlignCenter, mode);
    if (layout.title.isEmpty())
        return;
    painter.save();
    painter.setFont(m_font);
    QColor color = titleColor.isValid() ? titleColor : QPalette().color(QPalette::ButtonText);
    // The disabled colour wins even over a colour the caller passed in.
    if (!m_enabled)
        color = QPalette().color(QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(color);
    // Measured after setFont(), so the title is shortened by the font it is drawn in.
    const QString shown = painter.fontMetrics().elidedText(m_title, Qt::ElideRight, int(layout.title.width()));
    painter.drawText(layout.title, int(m_titleAlignment), shown);
    painter.restore();
}
