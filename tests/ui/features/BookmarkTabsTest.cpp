/*
 * Exercises the panel that lists a book's bookmark tabs and the editor window it opens to add or
 * edit them. The panel works directly on the shared BookMarkTabs it was given, so the tests change
 * things through widgets and read the result from that object. The editor runs inside the click
 * that opens it, with a prepared list of steps instead of a person. The tabsChanged signal is
 * counted to tell real changes from mere redisplay.
 */
#include "ui/features/BookmarkTabSetting.h"
#include "ui/features/BookmarkTabsPanel.h"

#include "book/BookMarkTabs.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/BookMarkTabsDelegate.h"

#include "support/NamedControl.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The default colour matters to the editing test, which writes the same value again and expects no
// change.
BookMarkTab tab(const char *caption, int page, const char *color = "0xFFEEDD")
{
    BookMarkTab made;
    made.setCaption(QString::fromLatin1(caption));
    made.setPageIndex(page);
    made.setColor(QString::fromLatin1(color));
    return made;
}

// Joins the captions in list order, so a whole arrangement can be compared as one word such as
// "BDACE".
QString captions(const BookMarkTabs &tabs)
{
    QString text;
    for (const BookMarkTab &item : tabs.TabItems())
        text += item.caption();
    return text;
}

class BookmarkTabsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto tabs = std::make_shared<BookMarkTabs>();
        tabs->TabItems() = {tab("A", 1), tab("B", 3), tab("C", 5), tab("D", 7), tab("E", 9)};
        panel.setBookmarkTabs(tabs);
        // The panel gets a function, not a number, so it reads the fixture's pageCount at the time
        // it asks.
        panel.setPageCount([this] { return pageCount; });
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Runs the tab editor the panel opens with `steps` instead of a person.
    void whenEditorOpens(std::function<void(BookmarkTabSetting &)> steps)
    {
        // steps is copied into the callback because the editor opens later, when the argument of
        // whenEditorOpens is gone. The cast is to a reference, so a dialog of another type throws
        // instead of passing unnoticed.
        panel.runner().setRun([steps](QDialog &dialog) {
            auto &editor = dynamic_cast<BookmarkTabSetting &>(dialog);
            // Shown and active, so that its keys work as they do on screen.
            editor.show();
            QApplication::setActiveWindow(&editor);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
            steps(editor);
            // No event loop of the dialog runs here; the result is what the steps left behind, and
            // it is 0 unless one of them accepted the editor.
            return editor.result();
        });
    }

    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    BookmarkTabsPanel panel;
    int pageCount = 10;
};
} // namespace

TEST_F(BookmarkTabsTest, MovesTakeTheSelectedTabsAsOneBlock)
{
    // Watches the model's signals and indexes during the moves below. In Warning mode it logs what
    // it finds and does not stop the test.
    QAbstractItemModelTester tester(panel.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Selected rows move together and close their gaps. Moving rows 1 and 3 of ABCDE up puts B at
    // the top with D right behind it, giving BDACE with rows 0 and 1 selected; moving them down
    // gives ACEBD. At either end the matching button is off and the click changes nothing.
    const struct
    {
        QList<int> selected;
        bool up;
        const char *order;
        QList<int> selectedAfter;
        bool upEnabled, downEnabled; // before the move
    } cases[] = {
        {{1, 3}, true, "BDACE", {0, 1}, true, true},
        {{1, 3}, false, "ACEBD", {3, 4}, true, true},
        {{0}, true, "ABCDE", {0}, false, true},
        {{4}, false, "ABCDE", {4}, true, false},
        {{2, 3}, false, "ABECD", {3, 4}, true, true},
    };
    for (const auto &c : cases) {
        BookMarkTabs &tabs = *panel.bookmarkTabs();
        tabs.TabItems() = {tab("A", 1), tab("B", 3), tab("C", 5), tab("D", 7), tab("E", 9)};
        // The list was replaced behind the panel's back, so the same object is handed over again
        // to make the panel show it.
        panel.setBookmarkTabs(panel.bookmarkTabs());
        // Created after the reset, so that the signals counted come from the selection and the
        // move alone.
        QSignalSpy changed(&panel, &BookmarkTabsPanel::tabsChanged);
        panel.listEditing()->selectRows(c.selected);
        EXPECT_EQ(panel.btnTabsMoveUp()->isEnabled(), c.upEnabled) << c.order;
        EXPECT_EQ(panel.btnTabsMoveDown()->isEnabled(), c.downEnabled) << c.order;
        EXPECT_TRUE(panel.btnEditItem()->isEnabled());
        (c.up ? panel.btnTabsMoveUp() : panel.btnTabsMoveDown())->click();
        EXPECT_EQ(captions(tabs), QLatin1String(c.order)) << "the book's own tabs change";
        EXPECT_EQ(panel.listEditing()->selectedRows(), c.selectedAfter) << c.order;
        // A signal is expected exactly when the order differs from the starting one.
        EXPECT_EQ(changed.isEmpty(), QLatin1String(c.order) == QLatin1String("ABCDE")) << c.order;
    }

    // Every row selected: edit and remove on, the move buttons as they were.
    panel.listEditing()->selectRows({1});
    panel.listEditing()->selectRows({0, 1, 2, 3, 4});
    EXPECT_TRUE(panel.btnRemoveSelected()->isEnabled());
    EXPECT_TRUE(panel.btnTabsMoveUp()->isEnabled());
    EXPECT_TRUE(panel.btnTabsMoveDown()->isEnabled());
    panel.listEditing()->selectRows({});
    EXPECT_FALSE(panel.btnEditItem()->isEnabled());
    EXPECT_FALSE(panel.btnTabsMoveUp()->isEnabled());

    ASSERT_EQ(captions(*panel.bookmarkTabs()), QStringLiteral("ABECD"));
    // The order is still ABECD from the last row of the table, so rows 0 and 2 are A and E. Both
    // numbers refer to the list before the removal, so removing A must not shift the second one to
    // C.
    panel.listEditing()->selectRows({0, 2});
    panel.btnRemoveSelected()->click();
    EXPECT_EQ(captions(*panel.bookmarkTabs()), QStringLiteral("BCD"));
}

TEST_F(BookmarkTabsTest, AddingProposesPagesAndAsksAboutThePastTheEndOnce)
{
    panel.bookmarkTabs()->TabItems().clear();
    panel.setBookmarkTabs(panel.bookmarkTabs());
    QList<int> proposed;
    // An empty list proposes page 1, and after that each proposal is the page just saved plus 2: 7
    // gives 9, 9 gives 11 and 11 gives 13. The book has 10 pages, so 11 is the first proposal past
    // the end, and the one Yes also covers 13.
    whenEditorOpens([&](BookmarkTabSetting &editor) {
        proposed.append(editor.txtPage()->text().toInt());
        editor.onNext(); // no caption: nothing happens
        EXPECT_EQ(editor.currentRow(), 0);
        type(editor.txtCaption(), QStringLiteral("Start"));
        type(editor.txtPage(), QStringLiteral("7"));
        editor.onNext();
        proposed.append(editor.txtPage()->text().toInt());
        type(editor.txtCaption(), QStringLiteral("End"));
        editor.onNext(); // page 9: proposes 11, past the 10 pages: asked, Yes
        proposed.append(editor.txtPage()->text().toInt());
        type(editor.txtCaption(), QStringLiteral("After"));
        editor.onNext(); // page 11: proposes 13, not asked again
        proposed.append(editor.txtPage()->text().toInt());
        type(editor.txtCaption(), QStringLiteral("Half"));
        editor.txtPage()->clear();
        editor.onClose(); // a half-filled new tab is not added
    });
    LogAlert::setTestAnswers({true});
    panel.btnAddItem()->click();
    EXPECT_EQ(proposed, (QList<int>{1, 9, 11, 13}));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().first().text.contains(QStringLiteral("11")));
    const QList<BookMarkTab> &tabs = panel.bookmarkTabs()->TabItems();
    ASSERT_EQ(captions(*panel.bookmarkTabs()), QStringLiteral("StartEndAfter"));
    EXPECT_EQ(tabs.at(1).pageIndex(), 9);
    for (const BookMarkTab &item : tabs) {
        // The stored form 0xRRGGBB becomes #RRGGBB, which QColor can read.
        const QColor color(QStringLiteral("#") + item.color().mid(2));
        EXPECT_TRUE(item.color().startsWith(QLatin1String("0x")) && color.isValid()) << qPrintable(item.color());
        // Testing the smallest of the three channels covers the other two.
        EXPECT_GE(std::min({color.red(), color.green(), color.blue()}), 155) << "a light colour";
    }

    // No to the question: the tab on page 9 is kept and the window closes.
    LogAlert::clearTestAnswers();
    // The record starts empty again, so the single alert counted inside the steps is the one
    // raised by this Next. Opening the editor on page 13 asks nothing by itself.
    LogAlert::setTestAnswers({false});
    pageCount = 10;
    // Starts false and is set inside the steps, so the test also fails if the editor never opens.
    bool closed = false;
    whenEditorOpens([&](BookmarkTabSetting &editor) {
        EXPECT_EQ(editor.txtPage()->text(), QStringLiteral("13")) << "the last tab's page plus 2";
        type(editor.txtCaption(), QStringLiteral("Nine"));
        type(editor.txtPage(), QStringLiteral("9"));
        editor.onNext();
        closed = editor.result() == 0 && LogAlert::askedAlerts().size() == 1;
    });
    panel.btnAddItem()->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(captions(*panel.bookmarkTabs()), QStringLiteral("StartEndAfterNine"));
}

TEST_F(BookmarkTabsTest, EditingWalksTheTabsAndStopsAtEitherEnd)
{
    QSignalSpy changed(&panel, &BookmarkTabsPanel::tabsChanged);
    panel.listEditing()->selectRows({3});
    // The walk starts at row 3, the selected tab, and moving on saves the fields of the row being
    // left. Page 10 is the book's last page, so it is accepted without an alert.
    whenEditorOpens([&](BookmarkTabSetting &editor) {
        EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("D"));
        type(editor.txtCaption(), QStringLiteral("Dee"));
        QTest::keyClick(editor.txtCaption(), Qt::Key_Return); // Return is Next
        EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("E"));
        type(editor.txtPage(), QStringLiteral("10"));
        editor.onNext(); // the last tab: saved, stays
        EXPECT_EQ(editor.currentRow(), 4);
        EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("E"));
        // Alt+Left goes back, from the text field too.
        QTest::keyClick(editor.txtCaption(), Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("Dee"));
        // Three steps lead from row 3 to row 0; the other three must stay there.
        for (int i = 0; i < 6; ++i)
            editor.onPrevious();
        EXPECT_EQ(editor.currentRow(), 0);
        EXPECT_EQ(editor.txtCaption()->text(), QStringLiteral("A"));
        editor.onClose();
    });
    panel.btnEditItem()->click();
    EXPECT_EQ(captions(*panel.bookmarkTabs()), QStringLiteral("ABCDeeE"));
    EXPECT_EQ(panel.bookmarkTabs()->TabItems().at(4).pageIndex(), 10);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());

    // Pages typed into the list keep their integer; letters give 0.
    BookMarkTabsDelegate &model = *panel.model();
    model.setData(model.index(0, BookMarkTabsDelegate::PageColumn), QStringLiteral("12"));
    model.setData(model.index(1, BookMarkTabsDelegate::PageColumn), QStringLiteral("abc"));
    EXPECT_EQ(panel.bookmarkTabs()->TabItems().at(0).pageIndex(), 12);
    EXPECT_EQ(panel.bookmarkTabs()->TabItems().at(1).pageIndex(), 0);
    // The same colour again is no change.
    changed.clear();
    model.setData(model.index(2, BookMarkTabsDelegate::ColorColumn), QStringLiteral("0xFFEEDD"));
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(BookmarkTabsTest, TransparencyAndSideGoIntoTheTabs)
{
    QSignalSpy changed(&panel, &BookmarkTabsPanel::tabsChanged);
    // The slider counts in hundredths: 40 becomes the text "0.40" and an alpha of 0.4.
    panel.slider()->setValue(40);
    EXPECT_EQ(panel.txtAlpha()->text(), QStringLiteral("0.40"));
    EXPECT_FLOAT_EQ(panel.bookmarkTabs()->alpha(), 0.4f);
    EXPECT_EQ(changed.size(), 1);

    panel.txtAlpha()->setText(QStringLiteral("1.5"));
    // setText does not count as finished typing, so the handler is called directly.
    panel.onAlphaTyped();
    EXPECT_EQ(panel.txtAlpha()->text(), QStringLiteral("0.40")) << "out of range: the slider's value";
    panel.txtAlpha()->setText(QStringLiteral("0.3"));
    panel.onAlphaTyped();
    EXPECT_EQ(panel.slider()->value(), 30);
    EXPECT_FLOAT_EQ(panel.bookmarkTabs()->alpha(), 0.3f);
    // The 1 is from the slider move at the start. Typing 0.3 moves the slider and the alpha as
    // well, yet must not announce a further change.
    EXPECT_EQ(changed.size(), 1) << "typing is no change of its own";

    panel.btnTabsSide()->setChecked(true);
    EXPECT_EQ(panel.bookmarkTabs()->topOrSide(), QStringLiteral("Side"));
    panel.btnTabsSide()->setChecked(false);
    EXPECT_EQ(panel.bookmarkTabs()->topOrSide(), QStringLiteral("Top"));

    // A book's own tabs bring their settings along.
    auto opened = std::make_shared<BookMarkTabs>();
    opened->setAlpha(0.75f);
    opened->setTopOrSide(QStringLiteral("Side"));
    panel.setBookmarkTabs(opened);
    EXPECT_EQ(panel.slider()->value(), 75);
    EXPECT_TRUE(panel.btnTabsSide()->isChecked());

    // With no tabs there is nothing to colour, and the click must neither fail nor add one.
    panel.btnRandColor()->click();
    EXPECT_TRUE(panel.bookmarkTabs()->TabItems().isEmpty());
}
