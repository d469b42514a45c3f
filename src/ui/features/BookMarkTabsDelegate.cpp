/*
 * Shows the bookmark tabs as an editable table and writes each change back into the shared
 * BookMarkTabs. The model holds its own list of items; setData changes an item, the model's change
 * signals call store, and store copies the list back and emits tabsChanged. store compares first,
 * so signals that bring no difference, such as the one from refresh, announce nothing.
 */
#include "ui/features/BookMarkTabsDelegate.h"

#include "book/BookMarkTabs.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"

#include <QColor>
#include <QRandomGenerator>

BookMarkTabsDelegate::BookMarkTabsDelegate(QObject *parent)
    : ItemListModel(parent)
    , m_tabs(std::make_shared<BookMarkTabs>())
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &BookMarkTabsDelegate::store);
    connect(this, &QAbstractItemModel::rowsMoved, this, &BookMarkTabsDelegate::store);
    connect(this, &QAbstractItemModel::dataChanged, this, &BookMarkTabsDelegate::store);
}

void BookMarkTabsDelegate::setBookmarkTabs(std::shared_ptr<BookMarkTabs> tabs)
{
    // m_tabs is never null, as a null argument gives an empty set. It must be replaced before
    // setItems: in the other order a change signal would write the new items into the tabs shown
    // before.
    m_tabs = tabs ? std::move(tabs) : std::make_shared<BookMarkTabs>();
    setItems(m_tabs->TabItems());
}

void BookMarkTabsDelegate::refresh()
{
    // The swatches take their transparency from m_tabs on each call to data, so asking for the
    // decorations again is enough. An empty list has no valid index pair to announce.
    if (rowCount() > 0)
        emit QAbstractItemModel::dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::DecorationRole});
}

void BookMarkTabsDelegate::store()
{
    if (m_tabs->TabItems() == items())
        return;
    m_tabs->TabItems() = items();
    emit tabsChanged();
}

QColor BookMarkTabsDelegate::generateColorByRand()
{
    QRandomGenerator *random = QRandomGenerator::global();
    return QColor(155 + random->bounded(100), 155 + random->bounded(100), 155 + random->bounded(100));
}

QColor BookMarkTabsDelegate::HexToColor(const QString &hex, float alpha)
{
    QColor color = ColorText::colorFromHexRGB(hex);
    // Values beyond the range are pulled in: 1.4 becomes 1.
    color.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    return color;
}

int BookMarkTabsDelegate::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BookMarkTabsDelegate::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const BookMarkTab tab = item(index.row());
    switch (index.column()) {
    case CaptionColumn:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(tab.caption()) : QVariant();
    case PageColumn:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(QString::number(tab.pageIndex())) : QVariant();
    case ColorColumn:
        if (role == Qt::DecorationRole)
            return HexToColor(tab.color(), m_tabs->alpha());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return tab.color();
        return {};
    default:
        return {};
    }
}

bool BookMarkTabsDelegate::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    BookMarkTab tab = item(index.row());
    if (index.column() == CaptionColumn)
        tab.setCaption(value.toString());
    else if (index.column() == PageColumn)
        tab.setPageIndex(value.toString().trimmed().toInt()); // letters read as 0
    else if (index.column() == ColorColumn && ColorText::isColorText(value.toString()))
        tab.setColor(value.toString());
    else
        return false;
    // An edit that changes nothing succeeds without setItem, so no signal is sent.
    if (tab == item(index.row()))
        return true;
    setItem(index.row(), tab);
    return true;
}

QVariant BookMarkTabsDelegate::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the Column values, which index this array.
    static const char *const titles[] = {"Caption", "Page", "Color"};
    if (section < 0 || section >= ColumnCount)
        return {};
    const QString word = QString::fromLatin1(titles[section]);
    return loadAppString(QStringLiteral("SorvaneAppD-") + word, word);
}

Qt::ItemFlags BookMarkTabsDelegate::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = ItemListModel::flags(index);
    // The colour is not edited in the cell, though setData takes a valid colour text for it from
    // code.
    if (index.isValid() && index.column() != ColorColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}
