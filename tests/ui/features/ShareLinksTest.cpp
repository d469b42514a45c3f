/*
 * Tests an editor for share links that works with two sources: a library file holding the links on
 * offer, and the book's value, an XML text naming the chosen ones. Opening joins the two, ticking
 * the library entries that the value uses and adding links the library lacks. OK turns the ticked
 * rows into a new value, while edits of the list itself are saved in the library even when the
 * editor is cancelled. The order in a test is therefore library first, then editor, then value.
 */
#include "book/FlashTemplateProperty.h"
#include "book/ShareLinksLibrary.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/ShareLinks.h"
#include "ui/features/ShareLinksListModel.h"
#include "support/TestFiles.h"

#include <QDrag>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
ShareLinksItem link(const QString &title, const QString &address, bool ticked = false)
{
    ShareLinksItem item;
    item.setTitle(title);
    item.setLinks(address);
    item.setIsSelected(ticked);
    return item;
}

// Keeps the order of the list, so comparing titles also checks positions.
QStringList titles(const QList<ShareLinksItem> &items, bool tickedOnly = false)
{
    QStringList list;
    for (const ShareLinksItem &item : items) {
        if (!tickedOnly || item.isSelected())
            list.append(item.title());
    }
    return list;
}

class ShareLinksTest : public ::testing::Test
{
protected:
    // Each test gets a fresh folder, removed with the fixture, so the library file is absent until
    // a test or an editor writes it.
    QTemporaryDir folder;
    QString library() const { return folder.filePath(QStringLiteral(".shareLinks")); }
};
} // namespace

TEST_F(ShareLinksTest, FirstUseShowsTheShippedListWithTheValueTickedAndClosingCreatesTheLibrary)
{
    // Two of the links lead to the same service under other titles and addresses; the third is
    // unknown to the shipped list.
    const QString value = ShareLinksLibrary::xmlOf({
        link(QStringLiteral("My Reddit"), QStringLiteral("https://www.reddit.com/other?u=${url}")),
        link(QStringLiteral("Reddit again"), QStringLiteral("http://www.reddit.com/")),
        link(QStringLiteral("Board"), QStringLiteral("https://board.example/post?u=${url}")),
    });
    ASSERT_FALSE(QFile::exists(library()));
    {
        ShareLinks editor(library());
        editor.setSettingXmlString(value);
        const QList<ShareLinksItem> items = editor.model()->items();
        const QStringList shipped = titles(ShareLinksLibrary::shippedList());
        ASSERT_GE(shipped.size(), 5);
        // Both Reddit links fall onto the shipped entry, so the value's three links add just one
        // row, Board, at the end.
        EXPECT_EQ(titles(items), shipped + QStringList{QStringLiteral("Board")});
        // One ticked entry per service; the library's caption stays.
        EXPECT_EQ(titles(items, true), (QStringList{QStringLiteral("Reddit"), QStringLiteral("Board")}));
        editor.reject();
        // Cancelling gives back the value exactly as it came, with all three links, although the
        // list showed only two ticks.
        EXPECT_EQ(editor.settingXmlString(), value);
    }
    ASSERT_TRUE(QFile::exists(library()));
    ShareLinks again(library());
    // Board is now in the library, but with no value given nothing is ticked: ticks come from the
    // value and are not taken from the library.
    again.setSettingXmlString(QString());
    EXPECT_EQ(titles(again.model()->items()).last(), QStringLiteral("Board"));
    EXPECT_TRUE(titles(again.model()->items(), true).isEmpty());
}

TEST_F(ShareLinksTest, OKGivesTheTickedLinksInListOrderAndCancelKeepsLibraryEdits)
{
    ASSERT_TRUE(ShareLinksLibrary::save({link(QStringLiteral("A"), QStringLiteral("https://a.example/")),
                                            link(QStringLiteral("B"), QStringLiteral("https://b.example/")),
                                            link(QStringLiteral("C"), QStringLiteral("https://c.example/"))},
                                        library()));
    // The value names C before A, the reverse of the library, so the result below shows which
    // order wins.
    const QString value = ShareLinksLibrary::xmlOf(
        {link(QStringLiteral("C"), QStringLiteral("https://c.example/")), link(QStringLiteral("A"), QStringLiteral("https://a.example/"))});
    {
        ShareLinks editor(library());
        editor.setSettingXmlString(value);
        editor.txtCaption()->setText(QStringLiteral("New <one>"));
        editor.txtUrlAddr()->setText(QStringLiteral("https://new.example/?t="));
        editor.onAddIcons();
        editor.reject();
        EXPECT_EQ(editor.closeMode(), 0);
    }
    // A second editor on the same file shows that the added link outlived the cancelled one.
    ShareLinks editor(library());
    editor.setSettingXmlString(value);
    EXPECT_EQ(titles(editor.model()->items()).last(), QStringLiteral("New <one>"));
    editor.onOK();
    // C, A comes out as A, C, the order of the rows. The new link is missing because it is in the
    // library but not ticked.
    EXPECT_EQ(titles(ShareLinksItem::parseByXmlString(editor.settingXmlString())),
              (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    ShareLinks none(library());
    none.setSettingXmlString(value);
    for (int row = 0; row < none.model()->rowCount(); ++row)
        none.model()->setData(none.model()->index(row, ShareLinksListModel::StatusColumn), Qt::Unchecked, Qt::CheckStateRole);
    none.onOK();
    // With no tick left the value is an empty root element, still well-formed XML.
    EXPECT_EQ(none.settingXmlString(), QStringLiteral("<r/>"));
}

TEST_F(ShareLinksTest, MacroGoesInAtTheCursorOrReplacesTheSelection)
{
    ShareLinks editor(library());
    QLineEdit *address = editor.txtUrlAddr();
    // The actions stand in the order of the macros, which the fixed positions 1 and 0 below rely
    // on.
    ASSERT_EQ(editor.macroMenu()->actions().size(), ShareLinks::macros.size());
    address->setText(QStringLiteral("https://s.example/?u=&t=TITLE"));
    address->setCursorPosition(21);
    editor.macroMenu()->actions().at(1)->trigger(); // ${url}
    // The start is searched for again because the inserted "${url}" has pushed the rest six
    // characters to the right.
    address->setSelection(address->text().indexOf(QStringLiteral("TITLE")), 5);
    editor.macroMenu()->actions().at(0)->trigger(); // ${title}
    EXPECT_EQ(address->text(), QStringLiteral("https://s.example/?u=${url}&t=${title}"));
}

TEST_F(ShareLinksTest, DefaultReloadsTheShippedListUntickedAndDragOutDeletes)
{
    ShareLinks editor(library());
    // There is no library yet, so the rows are the shipped list with Board added and ticked.
    editor.setSettingXmlString(ShareLinksLibrary::xmlOf({link(QStringLiteral("Board"), QStringLiteral("https://board.example/"))}));
    editor.show();
    editor.listEditing()->selectRows({0, 1});
    // The title is taken before the deletion; once rows 0 and 1 are gone this entry must be at the
    // top.
    const QString third = editor.model()->item(2).title();
    const QPoint outside = editor.frameGeometry().bottomRight() + QPoint(60, 60);
    editor.listEditing()->dragDelete()->setDragRunner([outside](QDrag &) { return DragDeleteEnd{outside, Qt::IgnoreAction, false}; });
    editor.listEditing()->dragDelete()->startDrag();
    EXPECT_EQ(editor.model()->item(0).title(), third);

    editor.onDefault();
    // Default brings back the two deleted rows and drops Board along with its tick.
    EXPECT_EQ(titles(editor.model()->items()), titles(ShareLinksLibrary::shippedList()));
    EXPECT_TRUE(titles(editor.model()->items(), true).isEmpty());
}

TEST_F(ShareLinksTest, ALogoThatIsNoFileFallsBackToTheShippedOne)
{
    // The title "R" tells nothing, so the fallback logo has to be found from the address.
    ShareLinksItem item = link(QStringLiteral("R"), QStringLiteral("https://www.reddit.com/submit"));
    item.setLogo(folder.filePath(QStringLiteral("gone.png")));
    EXPECT_TRUE(ShareLinksListModel::logoPathOf(item).endsWith(QStringLiteral("reddit.ico")));
    const QString own = folder.filePath(QStringLiteral("own.png"));
    // The content is no picture at all: for the path to be used, it is enough that the file
    // exists.
    ASSERT_TRUE(TestFiles::write(own, "x"));
    item.setLogo(own);
    EXPECT_EQ(ShareLinksListModel::logoPathOf(item), own);
}
