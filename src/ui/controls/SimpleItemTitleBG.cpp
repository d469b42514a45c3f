/*
 * Pairs two lists by index into a vertical gradient; the setters replace them independently, and
 * each requests a repaint.
 */
#include "ui/controls/SimpleItemTitleBG.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

SimpleItemTitleBG::SimpleItemTitleBG(QWidget *parent)
    : QWidget(parent)
    , m_bgColors{QColor(220, 220, 220), QColor(160, 160, 160), QColor(170, 170, 170)}
    , m_bgLocations{0, 0.6, 1}
{
}

void SimpleItemTitleBG::setBgColors(const QList<QColor> &colors)
{
    m_bgColors = colors;
    update();
}

void SimpleItemTitleBG::setBgLocations(const QList<qreal> &locations)
{
    m_bgLocations = locations;
    update();
}

void SimpleItemTitleBG::paintEvent(QPaintEvent *)
{
    if (m_bgColors.size() < 2 || m_bgLocations.size() < 2)
        return;
    const QRectF bounds(rect());
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    // The lists are set one at a time and can differ in length: 3 colours with 2 locations give
    // two stops.
    const qsizetype stops = std::min(m_bgColors.size(), m_bgLocations.size());
    // QGradient ignores positions outside 0 to 1, so 1.2 is clamped to 1 to keep its colour.
    for (qsizetype i = 0; i < stops; ++i)
        gradient.setColorAt(std::clamp<qreal>(m_bgLocations.at(i), 0, 1), m_bgColors.at(i));
    QPainter painter(this);
    painter.fillRect(bounds, gradient);
}
