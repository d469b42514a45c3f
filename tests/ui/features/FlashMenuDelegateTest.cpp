/*
 * Tests the menu editor, from adding entries in its fields to moving, dragging, deleting,
 * exporting and handing back the value. A menu goes in through setSettingXmlString(), lives as
 * rows in the model, and is read from settingXmlString() after onOK(). The fields are tied to the
 * selection: with a row selected they show and change that row, with none selected they describe
 * the entry to be added next. Drags are played by a function set on the list's drag helper, which
 * sends the drop events itself or just reports where the rows were let go.
 */
#include "book/FlashMenuItem.h"
#include "book/FlashTemplateProperty.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashMenuDelegate.h"
#include "ui/features/FlashMenuListModel.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Builds an entry to load or to compare with. By default it is a Share entry with empty content,
// which is also what tests rely on when they compare only captions.
FlashMenuItem entry(const QString &caption, int type = FlashMenuItem::Share, const QString &content = QString())
{
    FlashMenuItem item;
    item.setCaption(caption);
    item.setType(type);
    item.setContent(content);
    return item;
}

// The captions in row order; joined together they give short texts such as "ACBDE" that show an
// order at a glance.
QStringList flashMenuDelegateCaptions(const FlashMenuDelegate &editor)
{
    QStringList list;
    for (const FlashMenuItem &item : editor.model()->items())
        list.append(item.caption());
    return list;
}

// An editor holding the menu "A".."E", shown so the list has its size.
struct FiveEntries
{
    FiveEntries()
    {
        QList<FlashMenuItem> items;
        for (const char *caption : {"A", "B", "C", "D", "E"})
            items.append(entry(QString::fromLatin1(caption)));
        // The entries go in as XML, the same way a stored menu value does, and not straight into
        // the model.
        editor.setSettingXmlString(FlashMenuItem::xmlStringOf(items));
        editor.show();
        // The drag tests use the rectangles of rows and of the window frame, which are settled
        // only once the window is really on screen.
        exposed = QTest::qWaitForWindowExposed(&editor);
    }
    FlashMenuDelegate editor;
    bool exposed = false;
};

class FlashMenuDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override { LogAlert::setTestAnswers({}); }
    void TearDown() override { LogAlert::clearTestAnswers(); }
};
} // namespace

TEST_F(FlashMenuDelegateTest, EntriesAddedFromTheFieldsComeBackAsTheMenuValue)
{
    FlashMenuDelegate editor;
    editor.setSettingXmlString(QString());
    ASSERT_EQ(editor.model()->rowCount(), 0);
    EXPECT_TRUE(editor.btnAdd()->isEnabled());

    editor.onAddIcons(); // type 0 with its display name as caption
    // The added row becomes selected, and a type change applies to a selected row. Without
    // clearing the selection the next call would alter the entry just added instead of preparing a
    // new one.
    editor.tableView()->clearSelection();
    editor.onMenuTypesChanged(FlashMenuItem::GoToPage);
    EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("Go to Page"));
    // isHidden() is asked because the window is never shown, and isVisible() would be false for
    // that reason alone.
    EXPECT_FALSE(editor.tabView()->isHidden());
    // Set after the type, because choosing a type overwrites the caption. The text holds a closing
    // tag, quotes and a CDATA end, all of which must come through the XML unharmed.
    editor.txtCaption()->setText(QStringLiteral("</script>\"Chapter\" ]]> 2"));
    editor.txtPageIndex()->setText(QStringLiteral("12"));
    editor.onAddIcons();
    editor.tableView()->clearSelection();
    editor.onMenuTypesChanged(FlashMenuItem::Url);
    editor.txtUrlAddr()->setText(QStringLiteral("https://example.com/?a=1&b=2"));
    editor.onAddIcons();
    EXPECT_EQ(editor.listEditing()->selectedRows(), QList<int>{2});

    editor.onOK();
    EXPECT_EQ(editor.closeMode(), 1);
    // The value is compared after parsing, so the test depends on the entries and not on how the
    // XML is laid out.
    EXPECT_EQ(FlashMenuItem::parseByXmlString(editor.settingXmlString()),
              (QList<FlashMenuItem>{entry(QStringLiteral("Share")),
                  entry(QStringLiteral("</script>\"Chapter\" ]]> 2"), FlashMenuItem::GoToPage, QStringLiteral("12")),
                  entry(QStringLiteral("Open URL"), FlashMenuItem::Url, QStringLiteral("https://example.com/?a=1&b=2"))}));
}

TEST_F(FlashMenuDelegateTest, EmptyValueGivesAnEmptyMenuAndAWrittenValueStaysAsItWas)
{
    FlashMenuDelegate empty;
    empty.setSettingXmlString(QString());
    empty.onOK();
    // Accepting an empty menu gives an empty root element and not an empty string.
    EXPECT_EQ(empty.settingXmlString(), QStringLiteral("<menus/>"));

    const QString plain = FlashMenuItem::xmlStringOf({entry(QStringLiteral("One"))});
    QString escaped = plain;
    // Produces the value with its brackets escaped, so "<menus>" becomes "&lt;menus&gt;". The
    // editor has to read both forms and write the plain one.
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    for (const QString &value : {plain, escaped}) {
        FlashMenuDelegate editor;
        editor.setSettingXmlString(value);
        editor.onOK();
        EXPECT_EQ(editor.settingXmlString(), plain);
    }
}

TEST_F(FlashMenuDelegateTest, SelectingARowShowsItReadOnlyUntilEditThenTypingChangesIt)
{
    FlashMenuDelegate editor;
    editor.setSettingXmlString(FlashMenuItem::xmlStringOf(
        {entry(QStringLiteral("Top")), entry(QStringLiteral("Seven"), FlashMenuItem::GoToPage, QStringLiteral("7"))}));
    // Selecting a row fills the fields but leaves them locked until Edit is clicked, so merely
    // looking at an entry cannot change it.
    editor.listEditing()->selectRows({1});
    EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("Seven"));
    EXPECT_EQ(editor.txtPageIndex()->text(), QStringLiteral("7"));
    EXPECT_FALSE(editor.txtCaption()->isEnabled());
    EXPECT_TRUE(editor.btnEdit()->isEnabled());

    editor.btnEdit()->click();
    ASSERT_TRUE(editor.txtPageIndex()->isEnabled());
    // Once cleared, the page field accepts no letters and settles on "0", and the model follows
    // it.
    editor.txtPageIndex()->clear();
    QTest::keyClicks(editor.txtPageIndex(), QStringLiteral("abc"));
    EXPECT_EQ(editor.txtPageIndex()->text(), QStringLiteral("0"));
    EXPECT_EQ(editor.model()->item(1).content(), QStringLiteral("0"));
    editor.txtCaption()->clear();
    // Each key press goes through to the selected entry; there is no separate step to apply the
    // change.
    QTest::keyClicks(editor.txtCaption(), QStringLiteral("Start"));
    EXPECT_EQ(editor.model()->item(1).caption(), QStringLiteral("Start"));

    // A new type replaces the caption with its name, for the selected row too.
    editor.onMenuTypesChanged(FlashMenuItem::CopyBookUrl);
    // The earlier content "0" must be gone as well: the expected entry has the new type, its name
    // as caption and empty content.
    EXPECT_EQ(editor.model()->item(1), entry(QStringLiteral("Copy book URL"), FlashMenuItem::CopyBookUrl));
}

TEST_F(FlashMenuDelegateTest, UpAndDownMoveTheSelectedRowsAndKeepThemSelected)
{
    // Selected rows move as a block. Moving {1, 2} up takes B and C above A, giving BCADE with
    // rows 0 and 1 selected. For {3, 4} down, E is already last, so D must not move either and the
    // order stays ABCDE.
    const struct {
        QList<int> selected;
        bool up;
        const char *order;
        QList<int> after;
    } cases[] = {
        {{2}, true, "ACBDE", {1}},
        {{2}, false, "ABDCE", {3}},
        {{1, 2}, true, "BCADE", {0, 1}},
        {{3, 4}, false, "ABCDE", {3, 4}}, // the last row goes no further
        {{0}, true, "ABCDE", {0}},
    };
    for (const auto &c : cases) {
        // A fresh list for each case, so that moves do not add up from one case to the next.
        FiveEntries list;
        list.editor.listEditing()->selectRows(c.selected);
        (c.up ? list.editor.btnMoveUp() : list.editor.btnMoveDown())->click();
        SCOPED_TRACE(c.order);
        EXPECT_EQ(flashMenuDelegateCaptions(list.editor).join(QString()), QString::fromLatin1(c.order));
        EXPECT_EQ(list.editor.listEditing()->selectedRows(), c.after);
    }
    FiveEntries list;
    list.editor.listEditing()->selectRows({0});
    EXPECT_FALSE(list.editor.btnMoveUp()->isEnabled());
    EXPECT_TRUE(list.editor.btnMoveDown()->isEnabled());
    EXPECT_TRUE(list.editor.btnRemove()->isEnabled());
    list.editor.listEditing()->selectRows({4});
    EXPECT_FALSE(list.editor.btnMoveDown()->isEnabled());
    list.editor.tableView()->clearSelection();
    EXPECT_FALSE(list.editor.btnRemove()->isEnabled());
}

TEST_F(FlashMenuDelegateTest, DraggingTheFirstRowBelowTheLastMovesItThereSelected)
{
    FiveEntries list;
    QTableView *table = list.editor.tableView();
    list.editor.listEditing()->selectRows({0});
    QWidget *viewport = table->viewport();
    // Takes the place of the system's drag loop, which would wait for a real mouse. It runs inside
    // startDrag(), so capturing the test's local variables by reference is fine.
    list.editor.listEditing()->dragDelete()->setDragRunner([&](QDrag &drag) {
        const QRect last = table->visualRect(list.editor.model()->index(4, 0));
        // One pixel above the lower edge of the last row, so the drop counts as below that row and
        // not above it.
        const QPoint at(last.center().x(), last.bottom() - 1);
        QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // The drop action is reported only when the list accepted the drop; otherwise IgnoreAction
        // tells the caller that nothing was moved. The end point is given in screen coordinates.
        return DragDeleteEnd{viewport->mapToGlobal(at), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, false};
    });
    list.editor.listEditing()->dragDelete()->startDrag();
    // A leaves row 0 and lands behind E, so its new row is 4 once the others have moved up.
    EXPECT_EQ(flashMenuDelegateCaptions(list.editor).join(QString()), QStringLiteral("BCDEA"));
    EXPECT_EQ(list.editor.listEditing()->selectedRows(), QList<int>{4});
}

TEST_F(FlashMenuDelegateTest, RowsLetGoOutsideTheWindowAreDeleted)
{
    FiveEntries list;
    list.editor.listEditing()->selectRows({1, 3});
    // A point 80 pixels beyond the lower right corner of the window frame, title bar and borders
    // included.
    const QPoint outside = list.editor.frameGeometry().bottomRight() + QPoint(80, 80);
    list.editor.listEditing()->dragDelete()->setDragRunner(
        [outside](QDrag &) { return DragDeleteEnd{outside, Qt::IgnoreAction, false}; });
    list.editor.listEditing()->dragDelete()->startDrag();
    // Rows 1 and 3 are B and D. Both numbers refer to the list before the deletion: removing row 1
    // first and then row 3 of the shortened list would take E and leave ACD.
    EXPECT_EQ(flashMenuDelegateCaptions(list.editor).join(QString()), QStringLiteral("ACE"));

    list.editor.btnClearAll()->click();
    EXPECT_EQ(list.editor.model()->rowCount(), 0);
    EXPECT_FALSE(list.editor.btnClearAll()->isEnabled());
}

TEST_F(FlashMenuDelegateTest, ExportedListImportsAgainAndAFileWithoutAMenuIsNamed)
{
    QTemporaryDir folder;
    FiveEntries list;
    // A caption with angle brackets, together with a type and content of its own, makes the round
    // trip through the file cover more than plain captions.
    list.editor.model()->setItem(0, entry(QStringLiteral("Go <7>"), FlashMenuItem::GoToPage, QStringLiteral("7")));
    const QString path = folder.filePath(QStringLiteral("menu.xml"));
    ASSERT_TRUE(list.editor.exportTo(path));

    FlashMenuDelegate other;
    ASSERT_TRUE(other.importFrom(path));
    EXPECT_EQ(other.model()->items(), list.editor.model()->items());

    const QString notAMenu = folder.filePath(QStringLiteral("notes.xml"));
    ASSERT_TRUE(TestFiles::write(notAMenu, "<notes/>"));
    EXPECT_FALSE(other.importFrom(notAMenu));
    // The failed import must leave the five entries imported before in place.
    EXPECT_EQ(other.model()->rowCount(), 5);
    // The alerts are not reset during this test, so a count of one also shows that the export and
    // the good import raised none.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().at(0).text.contains(notAMenu));
}

TEST_F(FlashMenuDelegateTest, LauncherHandsBackTheValueOnlyWhenAccepted)
{
    FlashTemplateProperty property;
    property.setValue(FlashMenuItem::xmlStringOf({entry(QStringLiteral("Old"))}));
    PropertyEditorRunner runner;
    // Removes the only entry and then reports 0, so there is a real change that a cancelled dialog
    // must not hand back.
    runner.setRun([](QDialog &dialog) {
        auto &editor = static_cast<FlashMenuDelegate &>(dialog);
        editor.listEditing()->selectRows({0});
        editor.btnRemove()->click();
        return 0;
    });
    EXPECT_EQ(FlashMenuDelegate::editValue(property, runner), std::nullopt);

    runner.setRun([](QDialog &dialog) {
        auto &editor = static_cast<FlashMenuDelegate &>(dialog);
        editor.listEditing()->selectRows({0});
        editor.btnRemove()->click();
        // onOK() has to come before closeMode() is read, since it sets both the value and the
        // accepted result that editValue() goes by.
        editor.onOK();
        return editor.closeMode();
    });
    EXPECT_EQ(FlashMenuDelegate::editValue(property, runner), std::optional<QString>(QStringLiteral("<menus/>")));
}
