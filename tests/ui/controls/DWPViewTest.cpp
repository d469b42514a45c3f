/*
 * Checks a view of three choices, tagged 0 to 2, through its tool buttons and its selection
 * signal. Choosing by tag from code is silent, while a click or an arrow key chooses and reports
 * the new tag.
 */
#include "ui/controls/DWPView.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Finds a button by its object name, dwpChoice0 to dwpChoice2; any other tag gives null.
QToolButton *choice(const DWPView &view, int tag)
{
    return view.findChild<QToolButton *>(QStringLiteral("dwpChoice%1").arg(tag));
}
} // namespace

TEST(DWPView, TagsAreHeldToTheThreeChoicesAndSelectingReportsNothing)
{
    DWPView view;
    EXPECT_EQ(view.selectedTag(), -1);
    QSignalSpy changed(&view, &DWPView::selectionChanged);
    struct Case
    {
        int tag;
        int selected;
    };
    // Tags outside 0 to 2 go to the nearest end: -3 selects 0 and 7 selects 2. The -1 of a fresh
    // view cannot be selected again this way.
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 2}, Case{-3, 0}, Case{7, 2}}) {
        view.selectCellByTag(c.tag);
        EXPECT_EQ(view.selectedTag(), c.selected) << c.tag;
        for (int tag = 0; tag < 3; ++tag)
            EXPECT_EQ(choice(view, tag)->isChecked(), tag == c.selected) << c.tag;
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST(DWPView, ClicksAndArrowKeysChooseAndReport)
{
    DWPView view;
    view.selectCellByTag(0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy changed(&view, &DWPView::selectionChanged);

    QTest::mouseClick(choice(view, 2), Qt::LeftButton);
    EXPECT_EQ(view.selectedTag(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);

    // Keyboard focus needs an active window, so the view is activated before the button is
    // focused.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    choice(view, 2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(choice(view, 2), Qt::Key_Left);
    EXPECT_EQ(view.selectedTag(), 1);
    EXPECT_EQ(QApplication::focusWidget(), choice(view, 1));
    EXPECT_EQ(changed.count(), 2);
}

TEST(DWPView, ChoicesHaveTitlesPicturesAndNames)
{
    DWPView view;
    const char *titles[] = {"None", "Auto Detect", "All wide pages"};
    for (int tag = 0; tag < 3; ++tag) {
        EXPECT_EQ(DWPView::titleForTag(tag), QLatin1String(titles[tag]));
        EXPECT_EQ(choice(view, tag)->text(), QLatin1String(titles[tag]));
        EXPECT_EQ(choice(view, tag)->accessibleName(), QLatin1String(titles[tag]));
        EXPECT_FALSE(choice(view, tag)->icon().isNull()) << tag;
        EXPECT_TRUE(choice(view, tag)->focusPolicy() & Qt::TabFocus) << tag;
    }
    // Titles are held to the same range, so the -1 of an unset view reads as "None".
    EXPECT_EQ(DWPView::titleForTag(-1), QStringLiteral("None"));
    EXPECT_EQ(DWPView::titleForTag(5), QStringLiteral("All wide pages"));
}
