#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// The title bar behind a simple-mode group's header: a gradient from the top
// edge (location 0) to the bottom edge (location 1), grey by default.
class SimpleItemTitleBG : public QWidget
{
    Q_OBJECT
public:
    explicit SimpleItemTitleBG(QWidget *parent = nullptr);

    QList<QColor> bgColors() const { return m_bgColors; }
    void setBgColors(const QList<QColor> &colors);
    // Locations from 0 to 1, one per colour; colours or locations beyond the
    // shorter list are left out. Fewer than two of either paints nothing.
    QList<qreal> bgLocations() const { return m_bgLocations; }
    void setBgLocations(const QList<qreal> &locations);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_bgColors;
    QList<qreal> m_bgLocations;
};
