// The output options window base: its mobile settings overlay and the start
// of its folder chooser.
#include "ui/output/OutputWindowDelegate.h"

#include "ui/controls/MobileSettingView.h"

#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

TEST(OutputWindowDelegate, TheOverlayShowsTheKeptValuesAndKeepsTheUsersChoice)
{
    OutputWindowDelegate window;
    window.initMobileSettingView();
    window.show();
    MobileSettingView *pane = window.mbSettingView();
    const QString ownStyle = pane->mbFlipStyle();

    // Nothing kept yet: the pane keeps its own values.
    QTest::mouseClick(window.btnMobleSetting(), Qt::LeftButton);
    ASSERT_TRUE(window.isMobileSettingShown());
    EXPECT_EQ(pane->mbFlipStyle(), ownStyle);
    EXPECT_FALSE(window.txtOutputFolder()->isEnabled());
    EXPECT_FALSE(window.txtTitle()->isEnabled());

    // The user picks another style; dismissing keeps it.
    QComboBox *styles = pane->popFlipStyle();
    ASSERT_GT(styles->count(), 1);
    styles->setCurrentIndex(0);
    const int other = 1;
    styles->setFocus();
    QTest::keyClick(styles, Qt::Key_Down);
    ASSERT_EQ(styles->currentIndex(), other);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("mobileSettingOverlay")), Qt::LeftButton,
                      {}, QPoint(3, 3));
    EXPECT_FALSE(window.isMobileSettingShown());
    EXPECT_TRUE(window.txtOutputFolder()->isEnabled());
    EXPECT_EQ(window.mbFlipStyle(), styles->itemText(other));

    // A kept style is handed to the pane when the overlay opens again.
    window.setMbFlipStyle(styles->itemText(0));
    window.onOpenMBSetting();
    EXPECT_EQ(styles->currentIndex(), 0);
}

TEST(OutputWindowDelegate, TheFolderChooserStartsInTheFieldsFolderOrInDocuments)
{
    OutputWindowDelegate window;
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("output-folder"));
    window.txtOutputFolder()->setText(folder);
    EXPECT_EQ(window.folderChooserStart(), folder);
    window.txtOutputFolder()->setText(folder + QStringLiteral("/missing"));
    EXPECT_EQ(window.folderChooserStart(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
