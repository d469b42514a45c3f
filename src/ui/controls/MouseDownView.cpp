/*
 * Turns a mouse press into a notification carrying the window and then a signal carrying the
 * position in the view's own coordinates; both press and release are accepted, which stops them
 * from going on to the parent.
 */
#include "ui/controls/MouseDownView.h"

#include "platform/NotificationCenter.h"

#include <QMouseEvent>

const QString MyViewMouseDownNotification = QStringLiteral("MyViewMouseDownNotification");

MouseDownView::MouseDownView(QWidget *parent)
    : QWidget(parent)
{
}

void MouseDownView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    NotificationCenter::defaultCenter().post(MyViewMouseDownNotification, window());
    emit mouseDown(event->position().toPoint());
}

void MouseDownView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release belongs to the press kept here.
    event->accept();
}
