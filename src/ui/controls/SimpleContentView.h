#pragma once

#include "ui/controls/SimpleContentGroup.h"
#include "ui/controls/SimpleContentLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// The page of the simple mode: its collapsible groups stacked from the top,
// inside a scroll area (the view is the area's widget; leave the area's
// widgetResizable off, the view sizes itself). The view is as wide as the
// area it is seen through and as high as its groups need, but never lower
// than that area. Groups without entries take no space and are hidden. A
// group's requestRelayout() (or updateGeometry() while it is shown) makes the
// view lay out again; the scroll position stays, so the groups in view stay
// in view.
class SimpleContentView : public QWidget
{
    Q_OBJECT
public:
    explicit SimpleContentView(QWidget *parent = nullptr);

    QList<SimpleContentGroup *> list() const;
    // The groups to stack, in order; they become children of the view. Groups
    // of the former list that are not in the new one are hidden.
    void setList(const QList<SimpleContentGroup *> &list);

    // The height the shown groups need: where the lowest one ends (the top
    // margin alone when none is shown).
    int preDisplayItems() const;
    // Places the groups at the view's present width, hiding those without entries.
    void displayItems();
    // Sizes the view to its groups and the visible area, then places them.
    void relayout();
    // Scrolls the enclosing scroll area back to the top once the events
    // already queued (a pending relayout among them) have been handled.
    void delay2ScrollTop();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<SimpleContentGroup *> shownGroups() const;
    static SimpleContentLayout::Stack stackAt(int width, const QList<SimpleContentGroup *> &shown);
    QAbstractScrollArea *enclosingScrollArea() const;
    void watchParent();

    QList<QPointer<SimpleContentGroup>> m_list;
    QPointer<QWidget> m_watchedParent;
};
