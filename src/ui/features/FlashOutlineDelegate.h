#pragma once

#include "book/FlashOutlineItem.h"

#include <QAbstractItemModel>

#include <memory>

class FlashOutline;

// The book outline as a tree for the bookmarks tab: one column of captions
// ("(Untitled)" for an item without one), renamed in place, and items moved
// by dragging them within the tree (a drop into an item's own subtree leaves
// it in place and adds a copy there). outlineChanged() follows every change
// of the outline made through it.
class FlashOutlineDelegate : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit FlashOutlineDelegate(QObject *parent = nullptr);

    std::shared_ptr<FlashOutline> flashOutline() const { return m_outline; }
    // Shows another outline (or none).
    void setFlashOutline(std::shared_ptr<FlashOutline> outline);
    // The view shows the outline anew after edits made beside the model.
    void reload();

    FlashOutlineItemRef itemAt(const QModelIndex &index) const;
    QModelIndex indexOf(const FlashOutlineItemRef &item) const;

    // Drops `item` as FlashOutlineEditing::drop does and answers where it
    // is now.
    QModelIndex dropItem(const FlashOutlineItemRef &item, const QModelIndex &target, int row);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    void outlineChanged();
    // The model moved an item and the view should select it.
    void itemDropped(const QModelIndex &index);

private:
    const QList<FlashOutlineItemRef> &childrenOf(const QModelIndex &parent) const;

    std::shared_ptr<FlashOutline> m_outline;
};
