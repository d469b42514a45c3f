/*
 * Shows a catalogue as thumbnails and reports the entry to apply by its index, leaving the
 * applying to the receiver. loadDispViewInf() builds the controls and has to come before the list
 * is filled. The stored list and the thumbnail model keep the same order, so a view row is also an
 * index into the list. The remove button is worked out again after each selection change and each
 * new list.
 */
#include "ui/main/CatalogueSettingView.h"

#include "core/AppStrings.h"
#include "core/ShippedResource.h"
#include "core/ThumbnailStateTips.h"
#include "core/TmplStyleItemModel.h"

#include <QImage>

CatalogueSettingView::CatalogueSettingView(const QString &tabID, bool noneFirst, QWidget *parent)
    : BackgroundSettingView(parent)
    , m_tabID(tabID)
    , m_noneFirst(noneFirst)
{
}

void CatalogueSettingView::loadDispViewInf()
{
    // An existing image view means the panel is already built; going on would connect the signals
    // twice.
    if (imageView())
        return;
    BackgroundSettingView::loadDispViewInf();
    imageView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    imageView()->setAccessibleName(m_tabID);
    lblMessage()->setText(
        loadAppString(QStringLiteral("BlackGroundSettingV-Double click to apply %@."), QStringLiteral("Double click to apply %1."))
            .replace(QStringLiteral("%@"), QStringLiteral("%1"))
            .arg(m_tabID));
    // Here the word replaces "%@" directly: for "theme", an untranslated "%@ online" reads "theme
    // online".
    const auto withWord = [this](const char *english) {
        return loadAppText("BlackGroundSettingV-", english).replace(QStringLiteral("%@"), m_tabID);
    };
    btnOnline()->setText(withWord("%@ online"));
    btnOnline()->setAccessibleName(btnOnline()->text());
    btnOnline()->setToolTip(withWord("Your can get more %@ online"));
    btnRemove()->setToolTip(withWord("Remove the selected %@"));
    btnRemove()->setEnabled(false);
    connect(imageView(), &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (index.row() < 0 || index.row() >= m_imageList.size())
            return;
        // Stored before the signal goes out, so a receiver can read or reset it.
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
    for (const BackgroundItem &entry : entries) {
        // The "none" entry is named by the program, in the interface language.
        const bool isNone = m_noneFirst && items.isEmpty() && entry.bgName() == QLatin1String("none");
        const QString name
            = isNone ? loadAppString(QStringLiteral("CatalogueSettingV-none"), QStringLiteral("none")) : entry.bgName();
        items.append(IKBTmplStyleItem(QImage(entry.shotFilePath()), entry.shotFilePath(), name));
    }
    itemModel()->setItems(items);
    // The new list changes which rows may be removed, so the button is checked again; it is null
    // until the panel is built.
    if (btnRemove())
        checkRemoveStatus();
}

QList<int> CatalogueSettingView::removableSelection() const
{
    QList<int> rows;
    if (!imageView())
        return rows;
    for (const QModelIndex &index : imageView()->selectionModel()->selectedIndexes()) {
        // A row past the end of the list is skipped, and so is an entry whose picture is among the
        // shipped resources.
        if (index.row() < m_imageList.size() && !ShippedResource::contains(m_imageList.at(index.row()).shotFilePath()))
            rows.append(index.row());
    }
    // Selected indexes come in no fixed order, so picking row 5 and then row 2 still returns 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CatalogueSettingView::updateTips(int chosen)
{
    const QString word = m_tabID.isEmpty()
        ? loadAppString(QStringLiteral("BlackGroundSettingV-background"), QStringLiteral("background"))
        : m_tabID;
    itemModel()->setToolTips(ThumbnailStateTips(QStringLiteral("BlackGroundSettingV-"), word)
                                 .tipsFor(int(m_imageList.size()), chosen, m_noneFirst));
}

void CatalogueSettingView::checkRemoveStatus()
{
    if (btnRemove())
        btnRemove()->setEnabled(!removableSelection().isEmpty());
}
