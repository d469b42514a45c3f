/*
 * Exercises the icon editor dialog without a person at it: pictures are dropped or handed in, and
 * the tests read the labels, the table and the zip that results. Each test gets two fresh scratch
 * folders: `work`, which the editor keeps its state in, and `sources`, where test pictures and
 * exported sets are written. An editor is given its input first, then a row is selected, then that
 * row's picture is changed; onOK() makes the zip whose path inputFile() gives. Alerts go through
 * LogAlert, which records them, so a refusal is checked by counting.
 */
#include "book/FlashTemplateProperty.h"
#include "platform/ZipArchive.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/ChangeIconFileDelegate.h"
#include "ui/features/ToolbarIconListModel.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/UrlCatcher.h"
#include "support/ZipEntryNames.h"
#include "platform/UserDefaults.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Saves a one-colour picture of the given size and returns its path. The format is passed on its
// own, so Qt does not choose it from the suffix. A failed save is reported, but the path is still
// returned because EXPECT_TRUE does not stop the test.
QString pictureFile(const QString &folder, const QString &name, const char *format, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // QImage's constructor leaves the pixels uninitialised, so they are filled before saving.
    image.fill(Qt::darkRed);
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, format)) << format;
    return path;
}

class ChangeIconFileDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Setting the answers also empties the list of asked alerts, so the counts in a test start
        // from zero here.
        LogAlert::setTestAnswers({});
        work = TestEnvironment::makeScratchFolder(QStringLiteral("work"));
        sources = TestEnvironment::makeScratchFolder(QStringLiteral("sources"));
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }
    QString work;
    QString sources;
};
} // namespace

TEST_F(ChangeIconFileDelegateTest, ChangedIconsShowTheirPictureAndOKGivesAZipOfThemOnly)
{
    ChangeIconFileDelegate editor(work);
    editor.setInputFile(QString());
    EXPECT_FALSE(editor.btnChangeIcon()->isEnabled()) << "nothing to change before a row is chosen";

    // A picture dropped before any row is chosen is refused with a message.
    const QString ico = pictureFile(sources, QStringLiteral("mine.ico"), "ICO", 32, 32);
    editor.filesDropped({ico});
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).message, QStringLiteral("Failed to change icon!"));

    // Rows are looked up by icon name, which keeps the test independent of the order of the icon
    // list.
    const int search = editor.iconSet().rowOf(QStringLiteral("search"));
    ASSERT_GE(search, 0);
    editor.selectRow(search);
    EXPECT_TRUE(editor.btnChangeIcon()->isEnabled());
    // The default picture shows first.
    EXPECT_FALSE(editor.imageView()->pixmap().isNull());
    // The same file that was refused above is taken now that a row is selected, and the labels
    // show the picture's own 32 by 32.
    editor.filesDropped({ico});
    EXPECT_EQ(editor.lblWidth()->text(), QStringLiteral("32"));
    EXPECT_EQ(editor.lblHeight()->text(), QStringLiteral("32"));
    // The decoration in IconColumn tells whether an icon is replaced: present here after the
    // change, and null again below once the default is restored.
    const QModelIndex custom = editor.tableView()->model()->index(search, ToolbarIconListModel::IconColumn);
    EXPECT_FALSE(custom.data(Qt::DecorationRole).isNull());

    // A second icon changed and set back again stays out of the zip.
    const int print = editor.iconSet().rowOf(QStringLiteral("print"));
    editor.selectRow(print);
    // The width of 40 differs from the 32 shown for the previous icon, so a label that was not
    // refreshed would be noticed.
    ASSERT_TRUE(editor.changeIcon(pictureFile(sources, QStringLiteral("p.jpg"), "JPEG", 40, 20)));
    EXPECT_EQ(editor.lblWidth()->text(), QStringLiteral("40"));
    editor.btnDefaultIcon()->click();
    EXPECT_TRUE(editor.tableView()->model()->index(print, ToolbarIconListModel::IconColumn).data(Qt::DecorationRole).isNull());

    // Clears the alert left by the refused drop, so that the count of one below belongs to this
    // failure alone.
    LogAlert::setTestAnswers({});
    const QString text = sources + QStringLiteral("/notes.png");
    // The suffix promises a PNG but the content is plain text, so the refusal has to come from
    // reading the file and not from its name.
    ASSERT_TRUE(TestFiles::write(text, "words"));
    EXPECT_FALSE(editor.changeIcon(text));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().at(0).text.contains(text));

    editor.onOK();
    EXPECT_EQ(editor.closeMode(), 1);
    // Only "search" is still replaced: "print" went back to its default and the unreadable file
    // was refused while "print" was selected. The entry is named after the icon and is a PNG,
    // although the source was mine.ico.
    EXPECT_EQ(zipEntryNames(editor.inputFile()), QStringList{QStringLiteral("search.png")});
}

TEST_F(ChangeIconFileDelegateTest, TheStateOutlivesTheWindowAndExportedSetsImportElsewhere)
{
    // Given without a suffix; exportTo() adds ".zip", which is the name read back below.
    const QString exported = sources + QStringLiteral("/set");
    {
        // The inner scope destroys this editor before the next one opens the same folder, so the
        // change can only come back from what was stored there.
        ChangeIconFileDelegate editor(work);
        editor.setInputFile(QString());
        editor.selectRow(editor.iconSet().rowOf(QStringLiteral("home")));
        ASSERT_TRUE(editor.changeIcon(pictureFile(sources, QStringLiteral("h.png"), "PNG", 24, 24)));
        ASSERT_TRUE(editor.exportTo(exported));
        editor.reject();
    }
    EXPECT_EQ(zipEntryNames(exported + QStringLiteral(".zip")), QStringList{QStringLiteral("home.png")});

    // Cancel kept the change in the work folder.
    ChangeIconFileDelegate again(work);
    again.setInputFile(QString());
    const QModelIndex home = again.tableView()->model()->index(again.iconSet().rowOf(QStringLiteral("home")),
                                                               ToolbarIconListModel::IconColumn);
    EXPECT_FALSE(home.data(Qt::DecorationRole).isNull());

    // Uses a work folder of its own. With the shared one "home" would already be replaced, and
    // neither the refused export nor the import would prove anything.
    ChangeIconFileDelegate elsewhere(TestEnvironment::makeScratchFolder(QStringLiteral("other-work")));
    elsewhere.setInputFile(QString());
    LogAlert::setTestAnswers({});
    EXPECT_FALSE(elsewhere.exportTo(sources + QStringLiteral("/empty.zip")));
    EXPECT_EQ(LogAlert::askedAlerts().size(), 1) << "nothing replaced, nothing to export";
    ASSERT_TRUE(elsewhere.importFrom(exported + QStringLiteral(".zip")));
    elsewhere.onOK();
    EXPECT_EQ(zipEntryNames(elsewhere.inputFile()), QStringList{QStringLiteral("home.png")});
}

TEST_F(ChangeIconFileDelegateTest, LauncherHandsBackTheZipOrTheEmptyTextOnlyWhenAccepted)
{
    FlashTemplateProperty property;
    property.setValue(QStringLiteral("/kept/value.zip"));
    PropertyEditorRunner runner;
    // The runner's function takes the place of showing the dialog, and its return value is the
    // dialog's result. A result of 0 means cancelled, which editValue() reports as nullopt.
    runner.setRun([](QDialog &) { return 0; });
    EXPECT_EQ(ChangeIconFileDelegate::editValue(property, runner), std::nullopt);
    runner.setRun([](QDialog &dialog) {
        auto &editor = static_cast<ChangeIconFileDelegate &>(dialog);
        // With each row put back to its default there is nothing left to zip, so OK yields an
        // empty text.
        for (int row = 0; row < editor.iconSet().icons().size(); ++row) {
            editor.selectRow(row);
            editor.onDefault();
        }
        editor.onOK();
        return editor.closeMode();
    });
    // An optional holding an empty text means "accepted, no icons replaced" and must stay distinct
    // from nullopt, which means "cancelled".
    EXPECT_EQ(ChangeIconFileDelegate::editValue(property, runner), std::optional<QString>(QString()));
}

// Help, shown beside the other buttons, opens the maker's page on toolbar
// pictures in the browser; the address is a setting.
TEST_F(ChangeIconFileDelegateTest, HelpOpensThePageOnReplacingToolbarPictures)
{
    ChangeIconFileDelegate editor(work);
    // The window has to be shown, because isVisible() is true only when the button's parents are
    // visible too.
    editor.show();
    auto *help = editor.findChild<QPushButton *>(QStringLiteral("btnHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->text(), QStringLiteral("Help"));
    UrlCatcher browser;
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("https://tamberlo.example/support/how-to-replace-the-toolbar-icons.htm")));

    // The setting is changed while the window is open and the next click follows it, so the
    // address has to be read at the click and not when the window is built.
    UserDefaults::standard().setValue(QStringLiteral("features/toolbarIconsHelp"), QStringLiteral("https://help.example/icons"));
    QTest::mouseClick(help, Qt::LeftButton);
    // Removed before the next assertion, since a failing ASSERT leaves the test at once and the
    // setting would stay behind for later tests.
    UserDefaults::standard().remove(QStringLiteral("features/toolbarIconsHelp"));
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened.last(), QUrl(QStringLiteral("https://help.example/icons")));
}
