#pragma once

#include "core/IKBTmplStyleItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QSize>
#include <QStringList>

// The pictures of an image picker as a list model. Each row shows the item's
// name under a thumbnail made once when the item arrives, so a view never
// scales full-size pictures while it paints.
class TmplStyleItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        ImageIDRole = Qt::UserRole + 1, // the item's identifier (text)
        ImageRole,                      // the full picture (QImage)
    };

    explicit TmplStyleItemModel(QObject *parent = nullptr);

    // The box the thumbnails fit into (kept in proportion). Changing it
    // remakes the thumbnails of the items already there.
    QSize thumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(const QSize &size);

    QList<IKBTmplStyleItem> items() const;
    void setItems(const QList<IKBTmplStyleItem> &items);
    void appendItem(const IKBTmplStyleItem &item);
    IKBTmplStyleItem item(int row) const;
    // The first row whose identifier is `imageID`, or -1.
    int rowOfImageID(const QString &imageID) const;
    // The tool tip of each row, in order (a picker's state tips); a row
    // without one shows its name. New items start without tips.
    void setToolTips(const QStringList &tips);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry
    {
        IKBTmplStyleItem item;
        QImage thumbnail;
    };
    Entry makeEntry(const IKBTmplStyleItem &item) const;

    QList<Entry> m_entries;
    QStringList m_toolTips;
    QSize m_thumbnailSize{128, 128};
};
