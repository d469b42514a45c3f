#pragma once

#include <QTimer>
#include <QWidget>

// A small round progress indicator. Indeterminate, a ring of spokes turns
// while the widget is shown; determinate, a pie shows the fraction done.
class ProgressSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressSpinner(QWidget *parent = nullptr);

    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool indeterminate);
    // The fraction done, 0 to 1 (clamped); drawn only when determinate.
    qreal value() const { return m_value; }
    void setValue(qreal value);
    // Whether the spokes are turning now.
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The start and span of the pie for a fraction, in 1/16 degrees as
    // QPainter::drawPie takes them: from twelve o'clock, clockwise.
    static QPair<int, int> pieAngles(qreal value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    QTimer m_timer;
    bool m_indeterminate = true;
    qreal m_value = 0.0;
    int m_headSpoke = 0;
};
