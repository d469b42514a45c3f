/*
 * Lets an exchangeable cell draw a button widget. Text, icon, font and state live in the widget,
 * and every paint copies them to the cell before it draws. Only the pointer's coming and going
 * reaches the cell through events.
 */
#include "ui/controls/CellButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

CellButton::CellButton(std::unique_ptr<ButtonCell> cell, QWidget *parent)
    : QAbstractButton(parent)
    , m_cell(std::move(cell))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

CellButton::~CellButton() = default;

// Takes ownership and destroys the old cell, so pointers to it end here. With a null cell only the
// focus frame is painted.
void CellButton::setCell(std::unique_ptr<ButtonCell> cell)
{
    m_cell = std::move(cell);
    update();
}

QSize CellButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int imageSide = icon().isNull() ? 0 : metrics.height() + 8;
    // Text 60 wide in a font 16 high asks for 76 by 26, or 100 by 26 with an icon.
    return {metrics.horizontalAdvance(text()) + imageSide + 16, std::max(metrics.height() + 10, 24)};
}

void CellButton::syncCell() const
{
    if (!m_cell)
        return;
    m_cell->setTitle(text());
    m_cell->setImage(icon());
    m_cell->setFont(font());
    m_cell->setEnabled(isEnabled());
    m_cell->setHighlighted(isDown());
    // A button that cannot be checked leaves the cell's own selected state untouched.
    if (isCheckable())
        m_cell->setIsSelected(isChecked());
}

void CellButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    syncCell();
    if (m_cell)
        m_cell->drawWithFrame(painter, QRectF(rect()));
    // Drawn after the cell, whose background could otherwise cover the frame.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CellButton::enterEvent(QEnterEvent *event)
{
    if (m_cell)
        m_cell->mouseEntered();
    update();
    QAbstractButton::enterEvent(event);
}

void CellButton::leaveEvent(QEvent *event)
{
    if (m_cell)
        m_cell->mouseExited();
    update();
    QAbstractButton::leaveEvent(event);
}

void CellButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
