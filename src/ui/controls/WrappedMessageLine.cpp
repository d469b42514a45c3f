/*
 * Shows a text wrapped to the widget's width and tells the layout how tall that makes it. One
 * helper breaks the text into lines both for measuring in heightForWidth() and for drawing in
 * paintEvent(), so the height asked for and the lines painted agree. A new text or font has to
 * announce new geometry, or the layout keeps the old height.
 */
#include "ui/controls/WrappedMessageLine.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {
// Lays `text` out in lines of at most `width`; the height they take.
qreal layOut(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    // A line's height is known once its width is set. The running sum is the next line's top:
    // three lines of 16 sit at 0, 16 and 32 and give 48.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}
} // namespace

WrappedMessageLine::WrappedMessageLine(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedMessageLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The new text may need another height; the repaint is needed even when it does not.
    updateGeometry();
    update();
}

int WrappedMessageLine::heightForWidth(int width) const
{
    QTextLayout layout(m_text, font());
    const qreal height = layOut(layout, qMax(1, width));
    // Rounded up, so 47.2 becomes 48 and the last line is not cut.
    return qMax(fontMetrics().height(), int(std::ceil(height)));
}

QSize WrappedMessageLine::sizeHint() const
{
    // Never asks for more width than a short line: long texts wrap.
    return QSize(fontMetrics().averageCharWidth() * 20, heightForWidth(fontMetrics().averageCharWidth() * 20));
}

QSize WrappedMessageLine::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 4, fontMetrics().height());
}

void WrappedMessageLine::paintEvent(QPaintEvent *)
{
    QTextLayout layout(m_text, font());
    layOut(layout, width());
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    layout.draw(&painter, QPointF(0, 0));
}

void WrappedMessageLine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
