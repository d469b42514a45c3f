/*
 * Stacks group widgets by passing the heights of those with entries through SimpleContentLayout
 * and applying the resulting frames. A new list, a layout request, a change of parent and a resize
 * of the watched parent all lead to relayout(), which sizes the view before displayItems() places
 * the groups. The groups are held by guarded pointers, so a deleted one drops out of the next
 * layout.
 */
#include "ui/controls/SimpleContentView.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

SimpleContentView::SimpleContentView(QWidget *parent)
    : QWidget(parent)
{
    // A parent given to the base constructor does not reach this class's event() as a
    // ParentChange, so watching starts here.
    watchParent();
}

QList<SimpleContentGroup *> SimpleContentView::list() const
{
    QList<SimpleContentGroup *> groups;
    for (const QPointer<SimpleContentGroup> &group : m_list) {
        if (group)
            groups.append(group);
    }
    return groups;
}

void SimpleContentView::setList(const QList<SimpleContentGroup *> &list)
{
    for (const QPointer<SimpleContentGroup> &old : std::as_const(m_list)) {
        // A group that has since moved to another parent is left as it is.
        if (old && old->parentWidget() == this && !list.contains(old.data()))
            old->hide();
    }
    m_list.clear();
    for (SimpleContentGroup *group : list) {
        if (!group)
            continue;
        // setParent() hides the widget; the relayout below shows it again if it has entries.
        if (group->parentWidget() != this)
            group->setParent(this);
        m_list.append(group);
    }
    relayout();
}

QList<SimpleContentGroup *> SimpleContentView::shownGroups() const
{
    QList<SimpleContentGroup *> shown;
    for (SimpleContentGroup *group : list()) {
        if (group->itemCount() > 0)
            shown.append(group);
    }
    return shown;
}

SimpleContentLayout::Stack SimpleContentView::stackAt(int width, const QList<SimpleContentGroup *> &shown)
{
    QList<int> heights;
    for (const SimpleContentGroup *group : shown)
        heights.append(group->groupHeight());
    return SimpleContentLayout::stackGroups(width, heights);
}

int SimpleContentView::preDisplayItems() const
{
    return stackAt(width(), shownGroups()).bottom;
}

void SimpleContentView::displayItems()
{
    const QList<SimpleContentGroup *> shown = shownGroups();
    const SimpleContentLayout::Stack stack = stackAt(width(), shown);
    for (SimpleContentGroup *group : list())
        group->setVisible(shown.contains(group));
    // stackAt() made one frame per shown group in the same order, so one index serves both lists.
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown.at(i)->setGeometry(stack.frames.at(i));
}

void SimpleContentView::relayout()
{
    QWidget *area = parentWidget();
    // Without a parent the view keeps its own width, and the stack alone decides the height.
    const int visibleWidth = area ? area->width() : width();
    const int visibleHeight = area ? area->height() : 0;
    const SimpleContentLayout::Stack stack = stackAt(visibleWidth, shownGroups());
    // Must come before displayItems(), which reads the new width().
    resize(visibleWidth, SimpleContentLayout::viewHeight(stack, visibleHeight));
    displayItems();
}

QAbstractScrollArea *SimpleContentView::enclosingScrollArea() const
{
    // Inside a scroll area the view's parent is the area's viewport.
    QWidget *viewport = parentWidget();
    return viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
}

void SimpleContentView::delay2ScrollTop()
{
    // The view is the timer's context, so the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (QAbstractScrollArea *area = enclosingScrollArea())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    });
}

void SimpleContentView::watchParent()
{
    if (m_watchedParent == parentWidget())
        return;
    // Otherwise resizes of the former parent would still reach eventFilter().
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool SimpleContentView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest: // a group's height or entries changed
        relayout();
        return true;
    case QEvent::ParentChange:
        watchParent();
        relayout();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool SimpleContentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        relayout();
    // The resize is only observed here, and the parent still handles it.
    return QWidget::eventFilter(watched, event);
}
