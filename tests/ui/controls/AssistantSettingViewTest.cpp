/*
 * Checks two picture panels, the assistant's and the background's, as built widgets: what exists
 * before loadDispViewInf, what that call adds, where the parts lie and whether the keyboard
 * reaches them. Geometry and focus are only read after the panel has been shown and exposed, since
 * layout and focus need a real window. Both panels share the same walk with the Tab key.
 */
#include "ui/controls/AssistantSettingView.h"
#include "ui/controls/BackgroundSettingView.h"

#include "core/TmplStyleItemModel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The widgets focus visits from `start` on, pressing Tab `presses` times in
// the active window.
QList<QWidget *> tabVisits(QWidget *start, int presses)
{
    QList<QWidget *> visited;
    QWidget *window = start->window();
    window->activateWindow();
    // Without an active window there is no reliable focus, so the list stays empty and the
    // callers' contains() checks fail instead of passing by chance.
    if (!QTest::qWaitForWindowActive(window))
        return visited;
    start->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < presses; ++i) {
        // Each key goes to the widget that has focus now, so every press carries on from the last.
        // The start widget is not recorded unless focus comes back to it, and the walk ends early
        // once nothing has focus.
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        QTest::keyClick(focused, Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    return visited;
}
} // namespace

TEST(AssistantSettingView, HasItsImportAndExportMenuFromTheStart)
{
    AssistantSettingView view;
    // The menu must be there without loadDispViewInf, while the record button and the tip area are
    // still null at this point.
    ASSERT_NE(view.PopMenu(), nullptr);
    EXPECT_EQ(view.PopMenu()->title(), QStringLiteral("Assistant"));
    const QList<QAction *> actions = view.PopMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0), view.importAssistantAction());
    EXPECT_EQ(actions.at(1), view.exportAssistantAction());
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Import Assistant"));
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Export Assistant"));
    for (const QAction *action : actions)
        EXPECT_TRUE(action->shortcut().isEmpty());
    EXPECT_EQ(view.btnRecordManage(), nullptr);
    EXPECT_EQ(view.tipView(), nullptr);
}

TEST(AssistantSettingView, ReplacesThePickerButtonsWithItsOwn)
{
    AssistantSettingView view;
    view.resize(400, 500);
    view.loadDispViewInf();
    view.loadDispViewInf(); // a second call builds nothing more
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    EXPECT_EQ(view.btnOnline(), nullptr);
    EXPECT_EQ(view.btnNew(), nullptr);
    EXPECT_EQ(view.btnRemove(), nullptr);
    QToolButton *record = view.btnRecordManage();
    QToolButton *more = view.btnMore();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(more, nullptr);
    // The search covers all descendants, so a second pair of buttons left by the repeated load
    // would be counted here.
    EXPECT_EQ(view.findChildren<QToolButton *>().size(), 2);
    EXPECT_EQ(record->text(), QStringLiteral("Record Settings"));
    EXPECT_EQ(record->accessibleName(), QStringLiteral("Record Settings"));
    EXPECT_FALSE(more->accessibleName().isEmpty());
    EXPECT_EQ(more->toolTip(), more->accessibleName());
    EXPECT_TRUE(record->autoRaise());
    EXPECT_TRUE(more->autoRaise());

    // The tip area is 80 high under the pictures, 2 apart; the buttons stand
    // 2 above its bottom (y 2 from the bottom, 40 high: top at 80 - 42 = 38),
    // "more" 10 right of "Record Settings".
    EXPECT_EQ(view.tipView()->height(), 80);
    // QRect::bottom() is y + height - 1, the last row inside the rectangle. That is why height() -
    // 1 is compared here and 1 is added back below before the gap of 2.
    EXPECT_EQ(view.tipView()->geometry().bottom(), view.height() - 1);
    EXPECT_EQ(view.imageView()->geometry().bottom() + 1 + 2, view.tipView()->y());
    EXPECT_EQ(record->parentWidget(), view.tipView());
    EXPECT_EQ(more->parentWidget(), view.tipView());
    EXPECT_EQ(record->geometry().y(), 38);
    EXPECT_EQ(record->height(), 40);
    EXPECT_GE(record->width(), 280);
    // right() is the last column inside the button, so + 1 gives the first free column and + 10
    // the gap.
    EXPECT_EQ(more->geometry(), QRect(record->geometry().right() + 1 + 10, 38, 20, 40));

    // Focus starts on the pictures, and three presses must reach both buttons; their order is left
    // open.
    const QList<QWidget *> visits = tabVisits(view.imageView(), 3);
    EXPECT_TRUE(visits.contains(record));
    EXPECT_TRUE(visits.contains(more));
}

TEST(BackgroundSettingView, IsThePickerWithItsButtonsAndPictureList)
{
    BackgroundSettingView panel;
    // The list is built by loadDispViewInf and not by the constructor, so it is null until that
    // call.
    EXPECT_EQ(panel.imageView(), nullptr);
    panel.resize(400, 400);
    panel.loadDispViewInf();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    ASSERT_NE(panel.imageView(), nullptr);
    EXPECT_EQ(panel.imageView()->viewMode(), QListView::IconMode);
    EXPECT_EQ(panel.imageView()->model(), panel.itemModel());
    EXPECT_EQ(panel.scrollView(), panel.imageView());
    EXPECT_FALSE(panel.imageView()->accessibleName().isEmpty());
    EXPECT_NE(panel.lblMessage(), nullptr);

    // A set drops duplicates, so three entries at the end prove that a screen reader can tell the
    // three buttons apart.
    QSet<QString> names;
    for (SdButton *button : {panel.btnOnline(), panel.btnNew(), panel.btnRemove()}) {
        // Stops the test on a null button, which the lines below would otherwise dereference.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), panel.tipView());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_EQ(button->toolTip(), button->accessibleName());
        names.insert(button->accessibleName());
    }
    EXPECT_EQ(names.size(), 3);
    const QList<QWidget *> visits = tabVisits(panel.imageView(), 4);
    for (QWidget *button : {panel.btnOnline(), panel.btnNew(), panel.btnRemove()})
        EXPECT_TRUE(visits.contains(button));

    // The pictures the owner puts into the model appear in the list.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    // The item goes into the model only; the list shows it because both share that model, as
    // checked above. One row afterwards also means the model started out empty.
    panel.itemModel()->appendItem(IKBTmplStyleItem(picture, QStringLiteral("p1"), QStringLiteral("Slides")));
    EXPECT_EQ(panel.imageView()->model()->rowCount(), 1);
    EXPECT_TRUE(panel.imageView()->visualRect(panel.itemModel()->index(0)).isValid());
}
