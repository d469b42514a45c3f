#pragma once

#include <QWidget>

// A plain panel framed by a thin grey rounded rectangle.
class RoundView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The frame over the whole view, for subclasses that paint beneath it.
    void strokeFrame(QPainter &painter) const;
};
