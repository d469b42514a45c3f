#pragma once

#include "book/BookMarkTab.h"
#include "ui/controls/ItemListModel.h"

#include <memory>

class BookMarkTabs;
class QColor;

// The book's bookmark tabs as a list: caption and page edited in place, the
// colour shown as a swatch with the tabs' transparency. Every change the user
// makes (an edit, a tab added, removed or moved) goes straight into the
// book's BookMarkTabs and is announced by tabsChanged().
class BookMarkTabsDelegate : public ItemListModel<BookMarkTab>
{
    Q_OBJECT
public:
    enum Column { CaptionColumn, PageColumn, ColorColumn, ColumnCount };

    explicit BookMarkTabsDelegate(QObject *parent = nullptr);

    std::shared_ptr<BookMarkTabs> bookmarkTabs() const { return m_tabs; }
    // Shows `tabs` (the book's own; changed in place).
    void setBookmarkTabs(std::shared_ptr<BookMarkTabs> tabs);
    // The list shows the tabs again after a change of their common settings.
    void refresh();

    // A random light colour: each of red, green and blue from 155 to 254.
    static QColor generateColorByRand();
    // The colour of a colour text with the tabs' transparency (0 to 1).
    static QColor HexToColor(const QString &hex, float alpha);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void tabsChanged();

private:
    void store();

    std::shared_ptr<BookMarkTabs> m_tabs;
};
