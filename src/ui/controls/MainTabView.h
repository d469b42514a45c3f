#pragma once

#include <QList>
#include <QWidget>

class MainTabViewItem;
class QStackedWidget;

// The tab view of the main window's side pane: one page per item, without
// tabs of its own (MainTabHeaderView shows them). The selected item's view
// is the page shown.
class MainTabView : public QWidget
{
    Q_OBJECT
public:
    explicit MainTabView(QWidget *parent = nullptr);

    // Takes the item and its view (an empty page when it has none). The
    // first item added becomes the selected one.
    void addItem(MainTabViewItem *item);
    int itemCount() const { return int(m_items.size()); }
    MainTabViewItem *item(int index) const;
    MainTabViewItem *itemWithIdentifier(const QString &identifier) const;

    // -1 while there are no items.
    int selectedIndex() const;
    // Out-of-range indices are ignored.
    void selectItem(int index);

signals:
    // An item was added, relabelled, hidden or shown.
    void itemsChanged();
    void selectionChanged(int index);

private:
    QStackedWidget *m_pages;
    QList<MainTabViewItem *> m_items;
};
