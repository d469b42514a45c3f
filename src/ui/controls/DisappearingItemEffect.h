#pragma once

#include <QList>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

// A small puff of smoke that marks where dragged items vanished: a frameless,
// see-through window that grows and fades out over 300 ms at a point on the
// screen, then closes and deletes itself. It never takes input or focus.
class DisappearingItemEffect : public QWidget
{
    Q_OBJECT
public:
    // One round cloud of the puff, in the widget's coordinates.
    struct Cloud
    {
        QPointF centre;
        qreal radius = 0;
        qreal opacity = 0;
    };

    static constexpr int durationMs = 300;
    static constexpr int side = 64;

    // Starts the effect centred on `screenPoint` and returns it.
    static DisappearingItemEffect *showAt(const QPoint &screenPoint);

    // The clouds in `bounds` at `progress` (0 start, 1 end): they spread,
    // grow and fade, and have faded completely at the end.
    static QList<Cloud> clouds(const QRectF &bounds, qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit DisappearingItemEffect(const QPoint &screenPoint);

    QVariantAnimation m_animation;
};
