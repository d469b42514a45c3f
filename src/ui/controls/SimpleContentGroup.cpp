#include "ui/controls/SimpleContentGroup.h"

#include <QCoreApplication>
#include <QEvent>

void SimpleContentGroup::requestRelayout()
{
    // Posted, so several changes in a row make one layout.
    if (QWidget *stack = parentWidget())
        QCoreApplication::postEvent(stack, new QEvent(QEvent::LayoutRequest));
}
