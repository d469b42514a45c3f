// The display mode switch, the mobile theme tab and its settings pane.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/controls/MobileSettingView.h"
#include "ui/controls/MultSegmentCtrl.h"
#include "ui/controls/CellButton.h"
#include "ui/main/DesignArea.h"
#include "ui/main/DisplayModeBar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MobileThemeSettingView.h"
#include "ui/main/MobileThemeTab.h"

#include "support/QStringPrinter.h"
#include "support/StartedDelegate.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kMobileTab = QStringLiteral("mobile theme");


MainTabViewItem *tab(SorvaneAppDelegate &delegate, const QString &identifier)
{
    return delegate.mainWindow()->tabView()->itemWithIdentifier(identifier);
}

// Searches by type through all children of the main window, so it relies on the window holding a
// single design area.
DesignArea *findDesignArea(SorvaneAppDelegate &delegate)
{
    return delegate.mainWindow()->findChild<DesignArea *>();
}

// Button 0 is desktop and button 1 is mobile. A real click is sent, so the bar's own handling is
// tested along with the delegate's.
void chooseMobile(SorvaneAppDelegate &delegate, bool mobile)
{
    QTest::mouseClick(delegate.displayModeBar()->segments()->btns().at(mobile ? 1 : 0), Qt::LeftButton);
}
} // namespace

TEST(SorvaneAppDelegateDisplayMode, TheModeBarSwapsTemplateTabsAndAnnouncesTheMode)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    // A desktop-only tab shows how the switch treats the desktop book's tabs.
    MainTabView *tabs = delegate.mainWindow()->tabView();
    auto *scenes = new MainTabViewItem(QStringLiteral("scene"), tabs);
    tabs->addItem(scenes);
    // The last tab is the one just added. Selecting it makes the switch hide the selected tab, so
    // the check for index 0 below proves that the selection moves away from a hidden tab.
    tabs->selectItem(tabs->itemCount() - 1);
    // Made after the start, so it counts only the switches this test causes.
    QSignalSpy modes(&delegate, &SorvaneAppDelegate::displayModeChanged);
    ASSERT_TRUE(tab(delegate, kMobileTab)->isHidden());

    chooseMobile(delegate, true);

    EXPECT_TRUE(delegate.isHtml5Version());
    ASSERT_EQ(modes.count(), 1);
    EXPECT_TRUE(modes.at(0).at(0).toBool());
    EXPECT_EQ(delegate.displayModeBar()->label(), QStringLiteral("Mobile"));
    // The edited template and the one in the design area have to change together, or edits would
    // go into a template other than the one shown.
    EXPECT_EQ(delegate.editedTemplate(), delegate.mobileTemplate());
    EXPECT_EQ(findDesignArea(delegate)->flashTemplate(), delegate.mobileTemplate());
    EXPECT_FALSE(tab(delegate, kMobileTab)->isHidden());
    EXPECT_TRUE(scenes->isHidden());
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(delegate.isNeedChagePage());
    EXPECT_TRUE(delegate.previewChangeFlag() & SorvaneAppDelegate::phonePagesPart);
    // The first switch gave the mobile template the book's settings.
    EXPECT_FALSE(delegate.mobileTemplate()->tmplFilePath().isEmpty());

    // A click on the mode already chosen must announce nothing: the count stays at 1 here, and the
    // return to desktop then makes it 2.
    chooseMobile(delegate, true);
    EXPECT_EQ(modes.count(), 1);

    chooseMobile(delegate, false);
    EXPECT_FALSE(delegate.isHtml5Version());
    EXPECT_EQ(modes.count(), 2);
    EXPECT_EQ(delegate.displayModeBar()->label(), QStringLiteral("Desktop"));
    EXPECT_EQ(findDesignArea(delegate)->flashTemplate(), delegate.flashTemplate());
    EXPECT_TRUE(tab(delegate, kMobileTab)->isHidden());
    EXPECT_FALSE(scenes->isHidden());
}

TEST(SorvaneAppDelegateDisplayMode, ThePaneShowsTheMobileTemplateAndItsEditsCanBeUndone)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    chooseMobile(delegate, true);
    delegate.onRefreshTimer();
    FlashTemplate &mobile = *delegate.mobileTemplate();
    MobileSettingView *pane = delegate.mobileThemeTab()->settingView();
    EXPECT_EQ(pane->popFlipStyle()->currentText(), mobile.valueOfProperty(QStringLiteral("FlipStyle")));
    EXPECT_EQ(pane->popDoubleSlide()->currentText(), mobile.valueOfProperty(QStringLiteral("showDoublePage")));

    // Picks a value that surely differs from the present one: Slide turns into Flip, and anything
    // else turns into Slide. Without a real change the undo below would prove nothing.
    const QString before = mobile.valueOfProperty(QStringLiteral("FlipStyle"));
    const QString other = before == QStringLiteral("Slide") ? QStringLiteral("Flip") : QStringLiteral("Slide");
    QComboBox *flip = pane->popFlipStyle();
    // Setting the index from code does not send activated, which Qt keeps for choices by the user,
    // so the signal is sent by hand after it.
    flip->setCurrentIndex(flip->findText(other));
    emit flip->activated(flip->currentIndex());

    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("FlipStyle")), other);
    EXPECT_TRUE(delegate.isApplyPending());
    // The desktop book's template is not touched.
    EXPECT_NE(delegate.flashTemplate()->valueOfProperty(QStringLiteral("FlipStyle")), other);

    // The undo action is taken by its place as the first entry of the Edit menu, so a new entry
    // above it would break this test.
    QAction *undo = delegate.mainWindow()->editMenu()->actions().constFirst();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("FlipStyle")), before);
    // Undo has to reach the pane as well as the template, or the box would go on showing the value
    // taken back.
    EXPECT_EQ(flip->currentText(), before);
}

TEST(SorvaneAppDelegateDisplayMode, ADoubleClickedThemeGoesIntoTheMobileTemplate)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    chooseMobile(delegate, true);
    // The mode switch raises the page change flag itself. Running the refresh by hand uses that
    // up, so the checks at the end see only what the theme did.
    delegate.onRefreshTimer();
    MobileThemeSettingView *themes = delegate.mobileThemeTab()->mobileThemeSettingView();
    const QList<BackgroundItem> list = themes->mobileThemeImageList();
    // The position in this list is used as the row in the item model below, so both must keep the
    // same order. A missing theme gives a negative index, which the assertion catches.
    const int dark = BackgroundItem::getBackgroundIndex(list, QStringLiteral("Dark"));
    ASSERT_GE(dark, 0);

    emit themes->imageView()->activated(themes->itemModel()->index(dark, 0));

    FlashTemplate &mobile = *delegate.mobileTemplate();
    EXPECT_EQ(mobile.styleName(), QStringLiteral("Dark"));
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x222222"));
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("toolbarColor")), QStringLiteral("0x111111"));
    // The template keeps colours as text and the pane as QColor: 0x222222 becomes 0x22 in each of
    // red, green and blue.
    EXPECT_EQ(delegate.mobileThemeTab()->settingView()->mainColor(), QColor(0x22, 0x22, 0x22));
    EXPECT_TRUE(delegate.isNeedChagePage());
    EXPECT_TRUE(delegate.previewChangeFlag() & SorvaneAppDelegate::templateFilesPart);
    // The theme starts the history afresh.
    EXPECT_FALSE(delegate.mainWindow()->editMenu()->actions().constFirst()->isEnabled());
}
