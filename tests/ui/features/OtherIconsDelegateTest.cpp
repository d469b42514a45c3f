/*
 * Tests an editor for a book's own icons and the window in which a single icon is filled in. The
 * editor loads a list file into a model, adding and editing go through the icon window, and OK
 * writes a changed list to a new file whose path becomes the value. Replaceable runners stand in
 * for the modal loop: a function fills the dialog and returns its result, with 0 meaning
 * cancelled. The fixture supplies a scratch folder with one small picture and resets the shared
 * alert answers around each test.
 */
#include "book/FlashTemplateProperty.h"
#include "book/OtherIconItem.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/OtherIconSettings.h"
#include "ui/features/OtherIconsDelegate.h"
#include "ui/features/OtherIconsListModel.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDrag>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Writes a real PNG, as the icon window refuses files it cannot read as a picture. The default
// side of 24 is small enough to be taken without a question; a side of 128 brings one up.
QString otherIconsDelegatePictureFile(const QString &folder, const QString &name, int side = 24)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder + QLatin1Char('/') + name;
    // A failed save is reported with EXPECT because ASSERT would need a function that returns
    // nothing.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The defaults make an icon that goes to page 2, so tests about order or captions can leave the
// action out.
OtherIconItem icon(const QString &caption, const QString &file, qint32 type = OtherIconItem::GoToPage,
                   const QString &content = QStringLiteral("2"))
{
    OtherIconItem item;
    item.setCaption(caption);
    item.setFile(file);
    item.setType(type);
    item.setContent(content);
    return item;
}

QStringList otherIconsDelegateCaptions(const OtherIconsDelegate &editor)
{
    QStringList list;
    for (const OtherIconItem &item : editor.model()->items())
        list.append(item.caption());
    return list;
}

// Fills the icon window as a user would, then presses OK.
using Fill = std::function<void(OtherIconSettings &)>;
// Returns the window's own result instead of a fixed 1, so input that OK refuses counts as a
// cancelled window. The fill function is copied into the returned one, which may run long after
// this call.
PropertyEditorRunner::Run filling(const Fill &fill)
{
    return [fill](QDialog &dialog) {
        // The cast is unchecked, so this runner belongs only where the dialog is the icon window.
        auto &settings = static_cast<OtherIconSettings &>(dialog);
        fill(settings);
        settings.onOK();
        return settings.result();
    };
}

class OtherIconsDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Setting the answers also empties the record of alerts asked so far.
        LogAlert::setTestAnswers({});
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("icons"));
        picture = otherIconsDelegatePictureFile(folder, QStringLiteral("icon.png"));
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }
    QString folder;
    QString picture;
};
} // namespace

TEST_F(OtherIconsDelegateTest, IconsMadeInTheIconWindowComeBackInANewListFileAndTheOriginalStays)
{
    const QString original = OtherIconItem::saveIconItems({icon(QStringLiteral("Old"), picture)});
    // The bytes are kept before the editor opens the list, to be compared after OK.
    const QByteArray originalText = TestFiles::read(original);
    OtherIconsDelegate editor;
    editor.setCustomIconsSettingFile(original);
    ASSERT_EQ(otherIconsDelegateCaptions(editor), QStringList{QStringLiteral("Old")});

    editor.sheetRunner().setRun(filling([this](OtherIconSettings &settings) {
        settings.txtFilePath()->setText(picture);
        // The quote, the end mark of a CDATA section and the closing script tag would each cut the
        // text short if it were written out raw. The caption must come back from the file letter
        // for letter.
        settings.txtCaption()->setText(QStringLiteral("Site \"]]></script>"));
        // The button group uses the icon type as button id. The click also turns the stack to the
        // page for web addresses, at index 1.
        settings.matType()->button(OtherIconItem::OpenLink)->click();
        EXPECT_EQ(settings.tabView()->currentIndex(), 1);
        // The ampersand has to be escaped in markup, so this address tests the round trip as well.
        settings.txtUrlAddr()->setText(QStringLiteral("https://example.org/?a=1&b=2"));
        settings.comLinkTarget()->setCurrentText(QStringLiteral("Self"));
    }));
    editor.onAddIcons();
    // Cancelling the window adds nothing.
    editor.sheetRunner().setRun([](QDialog &) { return 0; });
    editor.onAddIcons();
    // One icon loaded and one added make 2; the cancelled window would have made it 3.
    ASSERT_EQ(editor.model()->rowCount(), 2);
    EXPECT_EQ(editor.model()->data(editor.model()->index(1, OtherIconsListModel::TypeColumn)).toString(),
              QStringLiteral("Open a link"));

    // Editing the first row changes it in place.
    editor.sheetRunner().setRun(filling([](OtherIconSettings &settings) {
        EXPECT_EQ(settings.txtCaption()->text(), QStringLiteral("Old"));
        EXPECT_EQ(settings.txtPageIndex()->text(), QStringLiteral("2"));
        // For an icon that goes to a page, the content is the page index as text, so the stored
        // content changes from 2 to 9.
        settings.txtPageIndex()->setText(QStringLiteral("9"));
    }));
    editor.onEditRow(0);

    editor.onOK();
    EXPECT_EQ(editor.closeMode(), 1);
    const QString written = editor.customIconsSettingFile();
    // OK stores the changed list under another path, so whatever still refers to the original file
    // keeps its old icons.
    EXPECT_NE(written, original);
    EXPECT_EQ(TestFiles::read(original), originalText) << "the list it came from is never changed";
    const auto items = OtherIconItem::iconItemsFromFile(written);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->at(0).content(), QStringLiteral("9"));
    EXPECT_EQ(items->at(1).caption(), QStringLiteral("Site \"]]></script>"));
    EXPECT_EQ(items->at(1).type(), OtherIconItem::OpenLink);
    EXPECT_EQ(items->at(1).content(), QStringLiteral("https://example.org/?a=1&b=2"));
    EXPECT_EQ(items->at(1).target(), QStringLiteral("Self"));

    // Unchanged, the list keeps its file; an empty value gets an empty list of its own.
    OtherIconsDelegate again;
    // Opening the written list and pressing OK with no edit must not produce yet another file.
    again.setCustomIconsSettingFile(written);
    again.onOK();
    EXPECT_EQ(again.customIconsSettingFile(), written);
    OtherIconsDelegate fresh;
    fresh.setCustomIconsSettingFile(QString());
    fresh.onOK();
    const auto none = OtherIconItem::iconItemsFromFile(fresh.customIconsSettingFile());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(OtherIconsDelegateTest, TheIconWindowRefusesWhatTheBookCouldNotShowOrFollow)
{
    const QString notPicture = folder + QStringLiteral("/notes.png");
    // The name says picture but the content is text, so a check of the extension alone would let
    // it through.
    ASSERT_TRUE(TestFiles::write(notPicture, "not a picture"));
    // Each row gives the icon window one set of input, whether OK should accept it, and a text the
    // user should be shown. Only the fields that matter to the row's type need a sensible value.
    // For example, page 0 is refused and page 12 accepted, and a mail address passes while a
    // script or file address does not.
    const struct {
        const char *name;
        QString file;
        int type;
        QString page, address;
        bool accepted;
        QString said; // in the message or the label beside the file
    } cases[] = {
        {"no picture", QString(), OtherIconItem::GoToPage, QStringLiteral("3"), QString(), false, QString()},
        {"text named .png", notPicture, OtherIconItem::GoToPage, QStringLiteral("3"), QString(), false, notPicture},
        {"missing file", folder + QStringLiteral("/gone.png"), OtherIconItem::GoToPage, QStringLiteral("3"), QString(),
            false, QStringLiteral("gone.png")},
        {"page 0", picture, OtherIconItem::GoToPage, QStringLiteral("0"), QString(), false,
            QStringLiteral("Please input the page index!")},
        {"no address", picture, OtherIconItem::OpenLink, QString(), QString(), false,
            QStringLiteral("Please input the web address!")},
        {"script address", picture, OtherIconItem::OpenLink, QString(), QStringLiteral("javascript:alert(1)"), false,
            QStringLiteral("javascript:alert(1)")},
        {"file address", picture, OtherIconItem::OpenLink, QString(), QStringLiteral("file:///etc/passwd"), false,
            QStringLiteral("file:///etc/passwd")},
        {"mail address", picture, OtherIconItem::OpenLink, QString(), QStringLiteral("mailto:a@example.org"), true, QString()},
        {"page 12", picture, OtherIconItem::GoToPage, QStringLiteral("12"), QString(), true, QString()},
        {"script", picture, OtherIconItem::CallJS, QString(), QString(), true, QString()},
    };
    for (const auto &c : cases) {
        // Clears the alerts of the previous row, whose messages would otherwise be found in this
        // row's text.
        LogAlert::setTestAnswers({});
        OtherIconSettings settings;
        settings.txtFilePath()->setText(c.file);
        // The type is chosen before the fields are filled, as a user would, since it decides which
        // page of fields is in front.
        settings.matType()->button(c.type)->click();
        settings.txtPageIndex()->setText(c.page);
        settings.txtUrlAddr()->setText(c.address);
        // A disabled OK button counts as a refusal too. Calling the handler regardless would test
        // something a user cannot do.
        if (settings.btnOK()->isEnabled())
            settings.onOK();
        EXPECT_EQ(settings.closeMode() == 1, c.accepted) << c.name;
        // A problem may be told beside the file or in an alert. Both are joined, so the row does
        // not depend on which way was used.
        QString shown = settings.lblFileProblem()->text();
        for (const LogAlert::Request &request : LogAlert::askedAlerts())
            shown += request.message + request.text;
        EXPECT_TRUE(shown.contains(c.said)) << c.name << ": " << qPrintable(shown);
    }
}

TEST_F(OtherIconsDelegateTest, TheIconWindowKeepsDigitsAsksAboutBigPicturesAndPicksTargetsOnReturn)
{
    OtherIconSettings settings;
    settings.show();
    // The window must be on screen before focus and typed keys work as they do for a user.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    settings.matType()->button(OtherIconItem::GoToPage)->click();
    settings.txtPageIndex()->setFocus();
    // The letter is dropped as it is typed and the digits around it stay, so "12a3" gives 123.
    QTest::keyClicks(settings.txtPageIndex(), QStringLiteral("12a3"));
    EXPECT_EQ(settings.txtPageIndex()->text(), QStringLiteral("123"));

    const QString big = otherIconsDelegatePictureFile(folder, QStringLiteral("big.png"), 128);
    // One answer is queued, a refusal, for the question about the 128 by 128 picture.
    LogAlert::setTestAnswers({false});
    EXPECT_FALSE(settings.chooseFile(big));
    // A refused picture leaves the path as it was, here empty.
    EXPECT_TRUE(settings.txtFilePath()->text().isEmpty());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().at(0).text.contains(QStringLiteral("128.0X128.0")));
    // Without this reset the question about the big picture would still be on record and the
    // emptiness check below would fail.
    LogAlert::setTestAnswers({});
    EXPECT_TRUE(settings.chooseFile(picture)) << "a small picture is not asked about";
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());

    settings.matType()->button(OtherIconItem::OpenLink)->click();
    settings.comLinkTarget()->setFocus();
    // The entry is written "Self" elsewhere; typing it in lower case and pressing Return must
    // still find it, at index 1.
    settings.comLinkTarget()->setEditText(QStringLiteral("self"));
    QTest::keyClick(settings.comLinkTarget()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(settings.comLinkTarget()->currentIndex(), 1);
    EXPECT_TRUE(settings.isVisible()) << "Return in the target box does not press OK";
}

TEST_F(OtherIconsDelegateTest, DroppedPicturesBecomeLinkIconsAndTheListEditsLikeTheOthers)
{
    OtherIconsDelegate editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QStringList dropped = {otherIconsDelegatePictureFile(folder, QStringLiteral("a.png")), otherIconsDelegatePictureFile(folder, QStringLiteral("b.png")),
        otherIconsDelegatePictureFile(folder, QStringLiteral("c.png"))};
    // Hands the paths over directly, so no real drop event has to be made up.
    editor.addDroppedFiles(dropped);
    ASSERT_EQ(editor.model()->rowCount(), 3);
    // Dropped files keep their order, and each one starts as a link icon with a default caption
    // and target and a preview in column 0.
    for (int row = 0; row < 3; ++row) {
        const OtherIconItem item = editor.model()->item(row);
        EXPECT_EQ(item.file(), dropped.at(row));
        EXPECT_EQ(item.caption(), QStringLiteral("Open URL"));
        EXPECT_EQ(item.type(), OtherIconItem::OpenLink);
        EXPECT_EQ(item.target(), QStringLiteral("Blank"));
        EXPECT_FALSE(editor.model()->data(editor.model()->index(row, 0), Qt::DecorationRole).isNull());
    }
    // Captions A, B and C let the order of the list be read as one short string further down.
    editor.model()->setItem(0, icon(QStringLiteral("A"), dropped.at(0)));
    editor.model()->setItem(1, icon(QStringLiteral("B"), dropped.at(1), 5));
    editor.model()->setItem(2, icon(QStringLiteral("C"), dropped.at(2)));
    // Row 1 was given type 5, and the type column shows it as "Go To Page".
    EXPECT_EQ(editor.model()->data(editor.model()->index(1, OtherIconsListModel::TypeColumn)).toString(),
              QStringLiteral("Go To Page"));

    // Row 0 is A, so moving it down turns ABC into BAC.
    editor.listEditing()->selectRows({0});
    editor.buttons().down->click();
    EXPECT_EQ(otherIconsDelegateCaptions(editor).join(QString()), QStringLiteral("BAC"));
    // The selection moves along with A to row 1, so a second press would move the same icon again.
    EXPECT_EQ(editor.listEditing()->selectedRows(), QList<int>{1});

    // A point 80 pixels beyond the bottom right corner lies outside the editor, which is what
    // makes the drag a deletion.
    const QPoint outside = editor.frameGeometry().bottomRight() + QPoint(80, 80);
    // Replaces the real drag, which would wait for the mouse, with its outcome: released at the
    // outside point with no target taking it.
    editor.listEditing()->dragDelete()->setDragRunner(
        [outside](QDrag &) { return DragDeleteEnd{outside, Qt::IgnoreAction, false}; });
    editor.listEditing()->dragDelete()->startDrag();
    // A is still the selected row after the move, so it is the one that goes and BAC becomes BC.
    EXPECT_EQ(otherIconsDelegateCaptions(editor).join(QString()), QStringLiteral("BC"));
}

TEST_F(OtherIconsDelegateTest, LauncherHandsBackAnExistingListOnlyWhenAccepted)
{
    FlashTemplateProperty property;
    property.setValue(OtherIconItem::saveIconItems({icon(QStringLiteral("One"), picture)}));
    PropertyEditorRunner runner;
    // Empties the list but returns 0, so the edit is cancelled and must leave no trace.
    runner.setRun([](QDialog &dialog) {
        static_cast<OtherIconsDelegate &>(dialog).buttons().clearAll->click();
        return 0;
    });
    // No value means that nothing is to change, which differs from a value naming an empty list.
    EXPECT_EQ(OtherIconsDelegate::editValue(property, runner), std::nullopt);
    // The same emptying, now confirmed through OK; the returned close mode tells the launcher that
    // the edit was accepted.
    runner.setRun([](QDialog &dialog) {
        auto &editor = static_cast<OtherIconsDelegate &>(dialog);
        editor.buttons().clearAll->click();
        editor.onOK();
        return editor.closeMode();
    });
    const std::optional<QString> value = OtherIconsDelegate::editValue(property, runner);
    ASSERT_TRUE(value.has_value());
    // The property itself still holds its old path; the new one is only returned, for the caller
    // to store.
    EXPECT_NE(*value, property.value());
    const auto items = OtherIconItem::iconItemsFromFile(*value);
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(items->isEmpty());
}
