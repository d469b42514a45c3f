#pragma once

#include <QWidget>

// The background of the account panel: a blue gradient, lighter at the top,
// framed by a thin grey line.
class UserInfoView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
