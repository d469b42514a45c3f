#pragma once

#include <QWidget>

// One collapsible group of the simple-mode page as SimpleContentView stacks
// it. A group without entries is hidden and takes no space.
class SimpleContentGroup : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // How many entries the group shows.
    virtual qsizetype itemCount() const = 0;
    // The height the group takes in the stack; its size hint by default.
    virtual int groupHeight() const { return sizeHint().height(); }

    // Asks the stack to lay out again once the group's entries or height
    // changed. Unlike updateGeometry() it also reaches the stack while the
    // group is hidden, as a group without entries is.
    void requestRelayout();
};
