/*
 * Checks the bookmark outline panel: editing items through its buttons and fields, dragging them,
 * importing them from XML and laying out its buttons. The panel starts without an outline and
 * makes one when the first item is added, after which the buttons and fields work on the selected
 * item. Most checks compare the items in flashOutline() with what the panel shows. Drags end
 * through a replaceable runner and alerts through prepared LogAlert answers, so no test waits for
 * a person.
 */
#include "ui/features/BookmarkOutlinePanel.h"

#include "book/FlashOutline.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/FlashOutlineDelegate.h"

#include "support/HostileInputs.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
class BookmarkOutlinePanelTest : public ::testing::Test
{
protected:
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Selecting the old text first makes the typed keys replace it. Real key events are sent
    // because they pass through the field's input handling as a person's typing does, which
    // setText would partly bypass.
    void type(const char *field, const QString &text)
    {
        auto *edit = control<QLineEdit>(panel, field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    BookmarkOutlinePanel panel;
};
} // namespace

TEST_F(BookmarkOutlinePanelTest, AddingMakesTheOutlineAndFieldsFollowTheSelection)
{
    // outlineReplaced tells that the panel has a new outline object, outlineChanged that its
    // content was edited. The first click on btnAddNode has to create the outline, hence exactly
    // one outlineReplaced.
    QSignalSpy replaced(&panel, &BookmarkOutlinePanel::outlineReplaced);
    QSignalSpy changed(&panel, &BookmarkOutlinePanel::outlineChanged);
    EXPECT_FALSE(control<QPushButton>(panel, "btnAddChild")->isEnabled());
    control<QPushButton>(panel, "btnAddNode")->click();
    ASSERT_EQ(replaced.size(), 1);
    ASSERT_NE(panel.flashOutline(), nullptr);
    ASSERT_EQ(panel.flashOutline()->items().size(), 1);
    const FlashOutlineItemRef top = panel.selectedItem();
    EXPECT_EQ(top, panel.flashOutline()->items().first());
    EXPECT_EQ(control<QLineEdit>(panel, "TextBookmarkTitle")->text(), QStringLiteral("Untitled"));
    EXPECT_TRUE(control<QPushButton>(panel, "btnAddChild")->isEnabled());

    // Title and page typed, saved with Return; letters in the page keep the page.
    type("TextBookmarkTitle", QStringLiteral("Chapter"));
    EXPECT_TRUE(control<QPushButton>(panel, "SaveBookmarkTitle")->isEnabled());
    type("TextBookmarkPage", QStringLiteral("5"));
    // Return in the page field saves the title typed before it as well, and SaveBookmarkTitle goes
    // off again because nothing is left to save.
    QTest::keyClick(control<QLineEdit>(panel, "TextBookmarkPage"), Qt::Key_Return);
    EXPECT_EQ(top->caption(), QStringLiteral("Chapter"));
    EXPECT_EQ(top->pageIndex(), 5);
    EXPECT_FALSE(control<QPushButton>(panel, "SaveBookmarkTitle")->isEnabled());
    // Text that is no number leaves the stored page at 5, and the save puts the 5 back into the
    // field.
    type("TextBookmarkPage", QStringLiteral("abc"));
    panel.onSaveBookmarkTitlePage();
    EXPECT_EQ(top->pageIndex(), 5);
    EXPECT_EQ(control<QLineEdit>(panel, "TextBookmarkPage")->text(), QStringLiteral("5"));

    // The new child becomes the selection, takes over its parent's page 5 and lies one level below
    // the top level, which counts as 1. The parent is expanded so that the new row can be seen.
    control<QPushButton>(panel, "btnAddChild")->click();
    const FlashOutlineItemRef child = panel.selectedItem();
    EXPECT_EQ(child->parent(), top);
    EXPECT_EQ(child->level(), 2);
    EXPECT_EQ(child->pageIndex(), 5);
    EXPECT_TRUE(panel.outlineView()->isExpanded(panel.model()->indexOf(top)));

    // An address link: the page field is off, the address stored.
    control<QRadioButton>(panel, "linkToUrl")->click();
    EXPECT_FALSE(control<QLineEdit>(panel, "TextBookmarkPage")->isEnabled());
    type("TextBookmarkURL", QStringLiteral("https://example.org/"));
    panel.onSaveBookmarkTitlePage();
    EXPECT_EQ(child->pageUrl(), QStringLiteral("https://example.org/"));

    // Deleting the only child selects the row above it: its parent.
    control<QPushButton>(panel, "btnDeleteBookmark")->click();
    EXPECT_TRUE(top->childItems().isEmpty());
    EXPECT_EQ(panel.selectedItem(), top);
    // With no row left the selection becomes null, which the save at the end of this test relies
    // on.
    control<QPushButton>(panel, "btnDeleteBookmark")->click();
    EXPECT_TRUE(panel.flashOutline()->items().isEmpty());
    EXPECT_EQ(panel.selectedItem(), nullptr);
    // The test has made six edits by now: two additions, two saves with new values and two
    // deletions. The bound is a lower one because an edit may signal more than once.
    EXPECT_GE(changed.size(), 6);

    // An empty list of answers also restarts the record, so the one alert counted below belongs to
    // this save.
    LogAlert::setTestAnswers({});
    panel.onSaveBookmarkTitlePage();
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).text, QStringLiteral("No any bookmark was selected!"));
}

TEST_F(BookmarkOutlinePanelTest, DraggedItemLandsWhereDroppedAndRenamesShow)
{
    for (int i = 0; i < 3; ++i)
        panel.onAddNode();
    // A copy of the list, so items.at(0) and items.at(1) still name the same items after the drop
    // has rearranged the outline.
    const QList<FlashOutlineItemRef> items = panel.flashOutline()->items();
    FlashOutlineDelegate *model = panel.model();
    model->setData(model->index(0, 0), QStringLiteral("First"), Qt::EditRole);
    EXPECT_EQ(items.at(0)->caption(), QStringLiteral("First"));
    // The placeholder exists for display only. The edit role stays empty, so an editor opened on
    // the row does not begin with "(Untitled)" as if it were the caption.
    items.at(1)->setCaption(QString());
    EXPECT_EQ(model->data(model->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("(Untitled)"));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::EditRole).toString(), QString());

    // The third item dragged onto the first becomes its first child.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(2, 0)}));
    // Row -1 with a valid parent means a drop onto that item, not between two rows. After a
    // successful move Qt's view removes the dragged rows itself, so returning true here would make
    // it remove a row the model has already moved.
    EXPECT_FALSE(model->dropMimeData(drag.get(), Qt::MoveAction, -1, 0, model->index(0, 0)))
        << "the model moves the item: the view removes nothing";
    ASSERT_EQ(panel.flashOutline()->items().size(), 2);
    ASSERT_EQ(items.at(0)->childItems().size(), 1);
    // The level follows the new place: 1 at the top, 2 as a child of the first item.
    EXPECT_EQ(items.at(0)->childItems().first()->level(), 2);
    EXPECT_EQ(panel.selectedItem(), items.at(0)->childItems().first());
}

// An item dragged with the mouse and let go outside the window goes with its
// children; let go inside the tree, or called off, it stays.
TEST_F(BookmarkOutlinePanelTest, AnItemDraggedOutOfTheWindowIsDeletedWithItsChildren)
{
    // Two top-level items are made, and the first gets a child. The counts below are of top-level
    // items, so 2 means that nothing was deleted and 1 that the first item went.
    panel.onAddNode();
    panel.onAddNode();
    const FlashOutlineItemRef first = panel.flashOutline()->items().first();
    panel.selectItem(first);
    panel.onAddChild();
    ASSERT_EQ(first->childItems().size(), 1);
    panel.resize(400, 500);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy changed(&panel, &BookmarkOutlinePanel::outlineChanged);
    DragDeleteTreeView *view = panel.outlineView();
    // Both points are in screen coordinates; this one lies 80 pixels beyond the window's lower
    // right corner in each direction.
    const QPoint outside = panel.frameGeometry().bottomRight() + QPoint(80, 80);
    const QPoint inside = view->viewport()->mapToGlobal(view->viewport()->rect().center());
    const struct
    {
        const char *name;
        DragDeleteEnd end;
        qsizetype itemsLeft;
    } cases[] = {
        {"let go inside the tree", {inside, Qt::IgnoreAction, false}, 2},
        {"called off outside", {outside, Qt::IgnoreAction, true}, 2},
        {"let go outside", {outside, Qt::IgnoreAction, false}, 1},
    };
    // The row that deletes must stay last, as the other rows still need the first item to press
    // on.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool dragged = false;
        // Takes the place of the real drag, which would wait for the mouse. The comma expression
        // notes that a drag began and then returns the prepared end: where it was let go, the
        // action and whether it was called off.
        view->setDragRunner([&](QDrag &) { return dragged = true, c.end; });
        // The user presses the first item and drags it away.
        const QPoint at = view->visualRect(panel.model()->indexOf(first)).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        // Qt begins a drag only when the pointer has moved beyond startDragDistance with the
        // button held, so the pointer goes in four steps to four times that distance.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(view->viewport(), at + QPoint(0, step * QApplication::startDragDistance()));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(0, 4 * QApplication::startDragDistance()));
        ASSERT_TRUE(dragged) << "the press and move started no drag";
        EXPECT_EQ(panel.flashOutline()->items().size(), c.itemsLeft);
    }
    EXPECT_FALSE(panel.flashOutline()->items().contains(first));
    EXPECT_FALSE(changed.isEmpty());
    // The item that is left takes over the selection, so the panel does not keep pointing at the
    // deleted one.
    EXPECT_EQ(panel.selectedItem(), panel.flashOutline()->items().first());
}

TEST_F(BookmarkOutlinePanelTest, AFailedImportSaysWhichFileAndWhyAndKeepsTheOutline)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("bookmarks"));
    const QString good = folder + QStringLiteral("/marks.xml");
    // This import gives the panel an outline with the single item "Intro". The failing imports
    // below must leave exactly that item in place.
    ASSERT_TRUE(TestFiles::write(good, "<ols><o><c>Intro</c><p>2</p><u/><l>1</l><ci/></o></ols>"));
    LogAlert::setTestAnswers({});
    ASSERT_TRUE(panel.importBookmarkFromFile(good));
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    ASSERT_EQ(panel.flashOutline()->items().size(), 1);

    // The first two files must be refused at the depth limit of 256, long before their 200000 or
    // 1000000 levels could use up the stack. In unclosed.xml the limit is therefore reported, not
    // the missing end tags. The last file is no XML at all, and its reason gives the line.
    const struct
    {
        const char *name;
        QByteArray data;
        QString reason;
    } cases[] = {
        {"deep.xml", HostileInputs::nestedXml(200000, "o", "<ols>", "") + "</ols>",
         QStringLiteral("the XML nests deeper than 256 levels")},
        {"unclosed.xml", HostileInputs::unclosedXml(1000000, "<ols>"), QStringLiteral("the XML nests deeper than 256 levels")},
        {"words.xml", "not a bookmark file", QStringLiteral("line 1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QLatin1String(c.name);
        ASSERT_TRUE(TestFiles::write(path, c.data));
        LogAlert::setTestAnswers({});
        EXPECT_FALSE(panel.importBookmarkFromFile(path));
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
        EXPECT_EQ(LogAlert::askedAlerts().at(0).message, QStringLiteral("The bookmark file cannot be imported."));
        const QString text = LogAlert::askedAlerts().at(0).text;
        // The alert names the file without its folder, followed by a colon and the reason.
        EXPECT_TRUE(text.startsWith(QLatin1String(c.name) + QStringLiteral(": "))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        ASSERT_EQ(panel.flashOutline()->items().size(), 1);
        EXPECT_EQ(panel.flashOutline()->items().first()->caption(), QStringLiteral("Intro"));
    }
}

// The outline's buttons keep their whole text in a narrow panel, with texts
// as long as some languages have them: the row breaks into more rows.
TEST(BookmarkOutlinePanelLayoutTest, ButtonsKeepTheirWholeTextAtEveryWidth)
{
    const struct
    {
        const char *name;
        const char *text;
    } longTexts[] = {{"btnAddNode", "Hinzufügen"},       {"btnAddChild", "Unterpunkt hinzufügen"},
                     {"btnMoveBookmarkUp", "Nach oben"}, {"btnMoveBookmarkDown", "Nach unten"},
                     {"btnDeleteBookmark", "Löschen"},   {"btnImportBookmark", "Importieren..."},
                     {"btnExportBookmark", "Exportieren..."}};
    // A new tab is built for each width, so no row arrangement carries over from the width before.
    for (const int width : {380, 300, 900}) {
        SCOPED_TRACE(width);
        // As in the main window, the tab gives the panel its width.
        QWidget tab;
        tab.setFixedSize(width, 700);
        // Adding the panel to the tab's layout makes the tab its owner, so it is deleted with the
        // tab at the end of each round.
        auto *panel = new BookmarkOutlinePanel;
        for (const auto &entry : longTexts)
            control<QPushButton>(*panel, entry.name)->setText(QString::fromUtf8(entry.text));
        (new QVBoxLayout(&tab))->addWidget(panel);
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
        for (const auto &entry : longTexts) {
            const QPushButton *button = control<QPushButton>(*panel, entry.name);
            // The size hint is the width the button needs for its text, so anything narrower would
            // cut the text off.
            EXPECT_GE(button->width(), button->sizeHint().width()) << entry.name;
            // geometry() is relative to the button's parent, so this comparison holds while the
            // buttons are direct children of the panel.
            EXPECT_TRUE(panel->rect().contains(button->geometry())) << entry.name;
        }
    }
}
