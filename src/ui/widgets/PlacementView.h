#pragma once

#include "output/PluginPlacement.h"

#include <QImage>
#include <QWidget>

class PluginStrings;

// The page with the widget's rectangle on it: drag inside the rectangle to
// move it, drag an edge to resize it; arrow keys move by one percent and
// with Shift move the right or bottom edge.
class PlacementView : public QWidget
{
    Q_OBJECT
public:
    explicit PlacementView(const PluginStrings &strings, QWidget *parent = nullptr);

    void setPlacement(const PluginPlacement &placement);
    const PluginPlacement &placement() const { return m_placement; }
    void setPageImage(const QImage &image);
    QSize sizeHint() const override { return {520, 400}; }

signals:
    void placementChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Grip { None, Move, Left, Top, Right, Bottom };

    QRectF pageRect() const;
    QRectF widgetRect() const;
    Grip gripAt(const QPointF &point) const;
    void change(const PluginPlacement &placement);

    // The size shown in the rectangle: "%1% x %2%" in the bundle's words.
    QString m_sizeText;
    PluginPlacement m_placement;
    QImage m_pageImage;
    Grip m_grip = Grip::None;
    QPointF m_lastPoint;
};
