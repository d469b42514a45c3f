#pragma once

#include "book/BackgroundItem.h"
#include "ui/controls/BackgroundSettingView.h"

#include <QList>

// A picture panel over one catalogue of the book model (backgrounds or
// themes): a double click (or Return) applies an entry; the remove button is
// usable while the selection holds entries of the user's, since shipped
// entries cannot be removed. The thumbnails' tips tell the entry the book
// has from the others (ThumbnailStateTips).
class CatalogueSettingView : public BackgroundSettingView
{
    Q_OBJECT
public:
    // `tabID` is the word for the entries in the panel's texts; with
    // `noneFirst` the catalogue's first entry stands for none.
    explicit CatalogueSettingView(const QString &tabID, bool noneFirst = true, QWidget *parent = nullptr);

    void loadDispViewInf() override;

    QList<BackgroundItem> imageList() const { return m_imageList; }
    void setImageList(const QList<BackgroundItem> &entries);
    // Index of the entry applied last (0: the first entry).
    int selectedItemIndex() const { return m_selectedItemIndex; }
    void setSelectedItemIndex(int index) { m_selectedItemIndex = index; }
    // The selected entries that are the user's, by index.
    QList<int> removableSelection() const;
    // Renews the thumbnails' tips for `chosen` as the book's entry (-1: none).
    void updateTips(int chosen);

signals:
    void itemApplied(int index);

private:
    void checkRemoveStatus();

    QString m_tabID;
    bool m_noneFirst = false;
    QList<BackgroundItem> m_imageList;
    int m_selectedItemIndex = 0;
};
