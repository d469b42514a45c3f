/*
 * Lays a row of checkable buttons along a bar and keeps m_buttons and m_ownWidths parallel, one
 * entry per segment. Adding a segment, changing a width or the sizing mode, and resizing the bar
 * all end in layoutSegments, which has multSegmentFrames compute fractional frames and snaps them
 * to pixels. A click runs through onClicked, which settles the checked states before clicked is
 * emitted, so the receiver reads the final selection.
 */
#include "ui/controls/MultSegmentCtrl.h"

#include "ui/controls/AppIcon.h"
#include "ui/controls/ButtonRowNavigator.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/PixelSnap.h"
#include "ui/controls/SelectedCell.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QList<QRectF> multSegmentFrames(const QSizeF &barSize, const QList<qreal> &ownWidths, bool autoSize)
{
    QList<QRectF> frames;
    const qsizetype count = ownWidths.size();
    qreal x = 0;
    for (qsizetype i = 0; i < count; ++i) {
        QRectF frame;
        if (autoSize) {
            // Three segments in a bar 100 wide get 33.33 each, the last as 100 - 66.67; taking the
            // remainder keeps rounding errors from opening a gap at the right edge.
            const qreal width = i + 1 == count ? barSize.width() - x : barSize.width() / count;
            frame = QRectF(x, 0, width, barSize.height());
        } else {
            // A bar 24 high gives segments 22 high from y = 2; one lower than two points gives
            // height 0 rather than a negative one.
            const qreal height = std::max<qreal>(0, barSize.height() - 2);
            frame = QRectF(x, barSize.height() - height, ownWidths.at(i), height);
        }
        frames.append(frame);
        x += frame.width();
    }
    return frames;
}

MultSegmentCtrl::MultSegmentCtrl(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new ButtonRowNavigator(this))
{
}

void MultSegmentCtrl::addButtonWithTitle(const QString &title, const QString &imageName, bool isSelected)
{
    auto *button = new CellButton(std::make_unique<SelectedCell>(), this);
    button->setText(title);
    button->setIcon(AppIcon::named(imageName));
    button->setCheckable(true);
    button->setChecked(isSelected);
    button->setAccessibleName(title.isEmpty() ? imageName : title);
    connect(button, &CellButton::clicked, this, [this, button] { onClicked(button); });
    m_buttons.append(button);
    // The negative mark must be appended before layoutSegments runs, which indexes the buttons by
    // the number of widths.
    m_ownWidths.append(-1);
    // The navigator gets the whole list anew, along with its own current button, so that adding a
    // segment does not ask for another one.
    m_navigator->setButtons({m_buttons.cbegin(), m_buttons.cend()}, m_navigator->current());
    layoutSegments();
    // A child made after its parent was shown stays hidden until it is shown itself.
    button->show();
}

void MultSegmentCtrl::setWidth(qreal width, int segment)
{
    if (segment < 0 || segment >= m_ownWidths.size())
        return;
    m_ownWidths[segment] = width;
    layoutSegments();
}

bool MultSegmentCtrl::isSelectedForSegment(int segment) const
{
    if (segment < 0 || segment >= m_buttons.size())
        return false;
    return m_buttons.at(segment)->isChecked();
}

void MultSegmentCtrl::setSelected(bool flag, int segment)
{
    if (segment < 0 || segment >= m_buttons.size())
        return;
    // Touches this segment alone, in single selection too: turning one on leaves the others as
    // they are.
    m_buttons.at(segment)->setChecked(flag);
}

void MultSegmentCtrl::setIsAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    layoutSegments();
}

QSize MultSegmentCtrl::sizeHint() const
{
    QSize hint(0, 0);
    for (const CellButton *button : m_buttons) {
        const QSize buttonHint = button->sizeHint();
        hint.rwidth() += buttonHint.width();
        hint.setHeight(std::max(hint.height(), buttonHint.height()));
    }
    return hint;
}

void MultSegmentCtrl::onClicked(CellButton *button)
{
    // A checkable button has already toggled itself, which is the rule of
    // multiple selection; single selection turns exactly the clicked one on.
    if (m_singleSelect) {
        // The clicked button is set as well, since clicking the segment that was on has just
        // toggled it off.
        for (CellButton *other : m_buttons)
            other->setChecked(other == button);
    }
    emit clicked(this);
}

void MultSegmentCtrl::layoutSegments()
{
    QList<qreal> widths = m_ownWidths;
    for (qreal &width : widths) {
        // Resolved in a copy at each layout, so the mark stays in m_ownWidths and the segment
        // follows the bar's height: 24 wide in a bar 24 high, 30 after it grows to 30.
        if (width < 0)
            width = height();
    }
    const QList<QRectF> frames = multSegmentFrames(size(), widths, m_autoSize);
    for (qsizetype i = 0; i < frames.size(); ++i)
        m_buttons.at(i)->setGeometry(pixelSnapped(frames.at(i)));
}

void MultSegmentCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
}

void MultSegmentCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset centres the one-wide pen on the outermost pixels; on the bare edge half
    // of the line would be clipped away.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.strokePath(outline, QPen(QColor::fromRgbF(0.5, 0.5, 0.5), 1));
}
