#include "ui/main/CatalogueSettingView.h"

#include "core/AppStrings.h"
#include "core/ShippedResource.h"
#include "core/TmplStyleItemModel.h"

#include <QImage>

CatalogueSettingView::CatalogueSettingView(const QString &tabID, QWidget *parent)
    : BackgroundSettingView(parent)
    , m_tabID(tabID)
{
}

void CatalogueSettingView::loadDispViewInf()
{
    if (imageView())
        return;
    BackgroundSettingView::loadDispViewInf();
    imageView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    imageView()->setAccessibleName(m_tabID);
    lblMessage()->setText(
        loadAppString(QStringLiteral("BlackGroundSettingV-Double click to apply %@."), QStringLiteral("Double click to apply %1."))
            .replace(QStringLiteral("%@"), QStringLiteral("%1"))
            .arg(m_tabID));
    btnRemove()->setEnabled(false);
    connect(imageView(), &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (index.row() < 0 || index.row() >= m_imageList.size())
            return;
        m_selectedItemIndex = index.row();
        emit itemApplied(index.row());
    });
    connect(imageView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CatalogueSettingView::checkRemoveStatus);
}

void CatalogueSettingView::setImageList(const QList<BackgroundItem> &entries)
{
    m_imageList = entries;
    QList<IKBTmplStyleItem> items;
    for (const BackgroundItem &entry : entries)
        items.append(IKBTmplStyleItem(QImage(entry.shotFilePath()), entry.shotFilePath(), entry.bgName()));
    itemModel()->setItems(items);
    if (btnRemove())
        checkRemoveStatus();
}

QList<int> CatalogueSettingView::removableSelection() const
{
    QList<int> rows;
    if (!imageView())
        return rows;
    for (const QModelIndex &index : imageView()->selectionModel()->selectedIndexes()) {
        if (index.row() < m_imageList.size() && !ShippedResource::contains(m_imageList.at(index.row()).shotFilePath()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CatalogueSettingView::checkRemoveStatus()
{
    if (btnRemove())
        btnRemove()->setEnabled(!removableSelection().isEmpty());
}
