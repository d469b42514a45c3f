/*
 * Fills an inherited picture list with mobile themes and turns an activated row back into its
 * theme. loadDispViewInf() sets up the view and connects the activation; setMobileThemeImageList()
 * keeps the themes and the model's rows in the same order, which is what makes a row a valid index
 * into the list.
 */
#include "ui/main/MobileThemeSettingView.h"

#include "core/AppStrings.h"
#include "core/TmplStyleItemModel.h"

#include <QImage>

MobileThemeSettingView::MobileThemeSettingView(QWidget *parent)
    : BackgroundSettingView(parent)
{
}

void MobileThemeSettingView::loadDispViewInf()
{
    // An existing image view means the setup is done; a second pass would connect the signal again
    // and emit themeActivated twice per activation.
    if (imageView())
        return;
    BackgroundSettingView::loadDispViewInf();
    removePickerButtons();
    imageView()->setAccessibleName(
        loadAppString(QStringLiteral("SorvaneAppD-mobile theme"), QStringLiteral("Mobile themes")));
    lblMessage()->setText(loadAppString(QStringLiteral("SorvaneAppD-Double-click a theme to apply it."),
                                        QStringLiteral("Double-click a theme to apply it.")));
    connect(imageView(), &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (index.row() >= 0 && index.row() < m_mobileThemeImageList.size())
            emit themeActivated(m_mobileThemeImageList.at(index.row()));
    });
}

void MobileThemeSettingView::setMobileThemeImageList(const QList<BackgroundItem> &themes)
{
    m_mobileThemeImageList = themes;
    QList<IKBTmplStyleItem> items;
    for (const BackgroundItem &theme : themes)
        items.append(IKBTmplStyleItem(QImage(theme.shotFilePath()), theme.bgPath(), theme.bgName()));
    itemModel()->setItems(items);
}
