#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

// Draws a row of the start panel's recent projects: the book's cover (or
// the generic recent-book picture) at the left, the name, and below it the
// path in a quieter colour. Rows of a RecentProjectListModel.
class ProjectPanelRecentCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ProjectPanelRecentCell(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The box the cover is fitted into for rows drawn with `font`.
    static QSize coverBox(const QFont &font);

private:
    // The cover of `file` fitted into `box`, read once per file.
    QPixmap cover(const QString &file, const QSize &box, qreal pixelRatio) const;

    mutable QHash<QString, QPixmap> m_covers;
};
