/*
 * Keeps a list of items and a stack of pages in step, so that one index serves both: addItem
 * appends to each. The selection lives in the stack alone, whose currentChanged is passed on as
 * selectionChanged, while a change in an item comes out as itemsChanged.
 */
#include "ui/controls/MainTabView.h"

#include "ui/controls/MainTabViewItem.h"

#include <QStackedWidget>
#include <QVBoxLayout>

MainTabView::MainTabView(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    connect(m_pages, &QStackedWidget::currentChanged, this, &MainTabView::selectionChanged);
}

void MainTabView::addItem(MainTabViewItem *item)
{
    item->setParent(this);
    m_items.append(item);
    connect(item, &MainTabViewItem::changed, this, &MainTabView::itemsChanged);
    // The stack makes its first page current, so the first addItem emits selectionChanged(0)
    // before itemsChanged; the item is already in m_items by then.
    m_pages->addWidget(item->view() ? item->view() : new QWidget);
    emit itemsChanged();
}

MainTabViewItem *MainTabView::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

MainTabViewItem *MainTabView::itemWithIdentifier(const QString &identifier) const
{
    for (MainTabViewItem *item : m_items) {
        if (item->identifier() == identifier)
            return item;
    }
    return nullptr;
}

int MainTabView::selectedIndex() const
{
    return m_pages->currentIndex();
}

void MainTabView::selectItem(int index)
{
    if (index >= 0 && index < m_items.size())
        m_pages->setCurrentIndex(index);
}
