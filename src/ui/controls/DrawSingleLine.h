#pragma once

#include <QColor>
#include <QGradient>
#include <QWidget>

// A separator line that fades out towards both ends. `position` 0 lays the
// line left to right, any other value bottom to top; `percent` is the share of
// the length, at each end, over which the line fades in.
// It only decorates: it takes no focus and no input.
class DrawSingleLine : public QWidget
{
    Q_OBJECT
public:
    explicit DrawSingleLine(QWidget *parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int position);
    float percent() const { return m_percent; }
    void setPercent(float percent);
    // An invalid colour draws the line in grey.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The stops of the line's gradient for a fade share `percent` in `color`:
    // clear at the ends, solid between the fades; a share of a half or more
    // leaves only the middle solid, a share of 0 no fade at all.
    static QGradientStops gradientStops(qreal percent, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSizePolicy();

    int m_position = 0;
    float m_percent = 0.1f;
    QColor m_backgroundColor;
};
