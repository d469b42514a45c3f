#pragma once

#include <QString>
#include <QWidget>

// Posted on a mouse press in a MouseDownView; the object is the view's window
// (its controller), no user info.
extern const QString MyViewMouseDownNotification;

// A view that announces mouse presses on it to its window's controller, by
// MyViewMouseDownNotification and by mouseDown(), and keeps the press to
// itself: the widgets behind it never see it.
class MouseDownView : public QWidget
{
    Q_OBJECT
public:
    explicit MouseDownView(QWidget *parent = nullptr);

signals:
    void mouseDown(const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
