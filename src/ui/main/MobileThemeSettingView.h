#pragma once

#include "book/BackgroundItem.h"
#include "ui/controls/BackgroundSettingView.h"

#include <QList>

// The picture list of the phone book's themes, one per folder of the shipped
// mobile styles. The themes are shipped, so the panel has no buttons to get,
// add or remove one. A double click (or Return) on a theme asks for it.
class MobileThemeSettingView : public BackgroundSettingView
{
    Q_OBJECT
public:
    explicit MobileThemeSettingView(QWidget *parent = nullptr);

    void loadDispViewInf() override;

    // Shows `themes` in their order.
    QList<BackgroundItem> mobileThemeImageList() const { return m_mobileThemeImageList; }
    void setMobileThemeImageList(const QList<BackgroundItem> &themes);

signals:
    void themeActivated(const BackgroundItem &theme);

private:
    QList<BackgroundItem> m_mobileThemeImageList;
};
