/*
 * Checks the language editor against the folder of language files it works on, called the pool
 * here. An editor is built from a semicolon-separated list of ticked names, takes its row order
 * from the stored setting and shows the texts of the selected language. Edits, renames, additions
 * and deletions reach the pool files at once, so the tests read those files afresh instead of
 * trusting the open editor. Pool and order are state shared between editors; the fixture resets
 * both before each test, and an editor must be created after that.
 */
#include "book/FlashLanguage.h"
#include "book/FlashLanguageSettings.h"
#include "book/FlashTemplateProperty.h"
#include "core/AppSettings.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashLanguageListModel.h"
#include "ui/features/FlashLanguageTextModel.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Gives the language names in row order, whether ticked or not.
QStringList names(const FlashLanguageWindowController &editor)
{
    QStringList list;
    for (const FlashLanguageCheckItem &item : editor.languages()->items())
        list.append(item.languageName);
    return list;
}

// The value of the text `key` in a language's pool file.
QString poolText(const QString &language, const QString &key)
{
    // A new object is loaded from the pool, so the result is what was saved and not what an editor
    // still holds in memory. An unknown key gives an empty string, just as an empty text does.
    FlashLanguage read;
    read.loadValueByLanguageName(language);
    for (const FlashLanguageItem &item : read.metaItems()) {
        if (item.key() == key)
            return item.value();
    }
    return QString();
}

class FlashLanguageWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the old pool the next editor starts again from the shipped languages, so renames
        // and deletions of an earlier test cannot show up.
        QDir(FlashLanguageSettings::languageValuesPoolFolder()).removeRecursively();
        // "Klingon" has no language file; it is here to check that a stored name without one is
        // dropped from the list.
        AppSettings::shareInstance().setLanguageOrder(QStringLiteral("German;Klingon;English"));
        LogAlert::setTestAnswers({});
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }
};

bool inPool(const QString &name)
{
    return QFileInfo::exists(FlashLanguageSettings::languageValuesPoolFolder() + QLatin1Char('/') + name
                             + QStringLiteral(".xml"));
}

// Gives -1 for a name that is not listed. Rows shift when languages are moved, added or deleted,
// so look the row up again after such a change.
int rowOf(const FlashLanguageWindowController &editor, const QString &name)
{
    return int(names(editor).indexOf(name));
}
} // namespace

TEST_F(FlashLanguageWindowControllerTest, StoredOrderComesFirstAndTicksComeBackInListOrder)
{
    FlashLanguageWindowController editor(QStringLiteral("English;German"));
    // The pool got the shipped languages; a stored name without a file is gone.
    const QStringList rows = names(editor);
    ASSERT_GE(rows.size(), 4);
    // The stored order German;Klingon;English loses its middle name, which puts German and English
    // in rows 0 and 1. The ticks were passed as English;German but come back in this row order.
    EXPECT_EQ(rows.mid(0, 2), (QStringList{QStringLiteral("German"), QStringLiteral("English")}));
    EXPECT_TRUE(rows.contains(QStringLiteral("French")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Klingon")));
    EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("German;English"));
    // The first ticked language is shown.
    EXPECT_EQ(editor.listEditing()->selectedRows(), QList<int>{0});
    EXPECT_EQ(editor.texts()->language().languageName(), QStringLiteral("German"));

    // Braces are needed: with parentheses this line would declare a function instead of an object.
    // An empty value falls back to ticking English.
    FlashLanguageWindowController none{QString()};
    EXPECT_EQ(none.checkedLanguageValue(), QStringLiteral("English"));
}

TEST_F(FlashLanguageWindowControllerTest, MovingALanguageKeepsItSelectedAndTheOrderIsStored)
{
    // French is not in the stored order, so its row depends on the shipped languages. A
    // short-lived editor finds it, and is destroyed before the one under test is created.
    const int french = [] {
        FlashLanguageWindowController probe{QString()};
        return int(names(probe).indexOf(QStringLiteral("French")));
    }();
    {
        FlashLanguageWindowController editor(QStringLiteral("French"));
        ASSERT_EQ(editor.listEditing()->selectedRows(), QList<int>{french});
        // Each click moves French up by one row, so as many clicks as its row number bring it to
        // row 0. This works only because the moved row stays selected between the clicks.
        for (int i = 0; i < french; ++i)
            editor.btnMoveUp()->click();
        EXPECT_EQ(names(editor).first(), QStringLiteral("French"));
        EXPECT_EQ(editor.listEditing()->selectedRows(), QList<int>{0});
        EXPECT_FALSE(editor.btnMoveUp()->isEnabled());
        // Ticks are added to those already set: French, ticked by the constructor, stays ticked
        // beside English.
        editor.setCheckedLanguageValues(QStringLiteral("English"));
        EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("French;English"));
    }
    // Read after the editor is gone, so the order must have been stored by then. Only the start is
    // compared, because the other shipped languages follow.
    EXPECT_TRUE(AppSettings::shareInstance().languageOrder().startsWith(QStringLiteral("French;German;English")));
}

TEST_F(FlashLanguageWindowControllerTest, SearchNarrowsTheTextsAndRemembersRecentSearches)
{
    FlashLanguageWindowController editor(QStringLiteral("English"));
    const int all = editor.texts()->rowCount();
    ASSERT_GT(all, 10);
    editor.searchSetting(QStringLiteral("zoom"));
    const int zoom = editor.texts()->rowCount();
    EXPECT_GT(zoom, 0);
    EXPECT_LT(zoom, all);
    editor.searchSetting(QStringLiteral("share"));
    // Searching "zoom" again moves it to the front of the recent searches instead of listing it
    // twice.
    editor.searchSetting(QStringLiteral("zoom"));
    EXPECT_EQ(editor.recentSearches(), (QStringList{QStringLiteral("zoom"), QStringLiteral("share")}));
    // A lone "*" lifts the filter, so the full count from the start must return.
    editor.searchSetting(QStringLiteral("*"));
    EXPECT_EQ(editor.texts()->rowCount(), all);
}

TEST_F(FlashLanguageWindowControllerTest, EditedTextIsSavedToThePoolAndResetBringsTheShippedTextBack)
{
    FlashLanguageWindowController editor(QStringLiteral("English"));
    // Narrows the list to a single row, so that row 0 is certain to be the btnShare text in the
    // checks below.
    editor.searchSetting(QStringLiteral("btnShare"));
    ASSERT_EQ(editor.texts()->rowCount(), 1);
    const QModelIndex value = editor.texts()->index(0, FlashLanguageTextModel::LabeledColumn);
    // The edit alone writes the pool file; nothing is accepted or closed before poolText() reads
    // it.
    ASSERT_TRUE(editor.texts()->setData(value, QStringLiteral("Tell a friend")));
    EXPECT_EQ(poolText(QStringLiteral("English"), QStringLiteral("btnShare")), QStringLiteral("Tell a friend"));

    // The reset has to reach both the pool file and the open list. The search is still in force,
    // so row 0 is the same text as before.
    editor.onResetLanguage();
    EXPECT_EQ(poolText(QStringLiteral("English"), QStringLiteral("btnShare")), QStringLiteral("Share"));
    EXPECT_EQ(editor.texts()->data(editor.texts()->index(0, FlashLanguageTextModel::LabeledColumn)).toString(),
              QStringLiteral("Share"));
}

TEST_F(FlashLanguageWindowControllerTest, LauncherHandsBackTheTickedNamesOnlyWhenAccepted)
{
    FlashTemplateProperty property;
    property.setValue(QStringLiteral("English"));
    PropertyEditorRunner runner;
    // This run changes the ticks and still returns 0, which shows that a cancelled edit is dropped
    // even when there was something to hand back.
    runner.setRun([](QDialog &dialog) {
        static_cast<FlashLanguageWindowController &>(dialog).setCheckedLanguageValues(QStringLiteral("French"));
        return 0;
    });
    EXPECT_EQ(FlashLanguageWindowController::editValue(property, runner), std::nullopt);
    runner.setRun([](QDialog &dialog) {
        static_cast<FlashLanguageWindowController &>(dialog).setCheckedLanguageValues(QStringLiteral("French"));
        dialog.accept();
        return dialog.result();
    });
    const std::optional<QString> value = FlashLanguageWindowController::editValue(property, runner);
    ASSERT_TRUE(value);
    // English comes from the property and French from the runner, which makes two names. Their
    // order depends on the list and is not checked.
    EXPECT_EQ(value->split(QLatin1Char(';')).size(), 2);
    EXPECT_TRUE(value->contains(QStringLiteral("French")));
}

TEST_F(FlashLanguageWindowControllerTest, AddedLanguagesTakeTheShownTextsUnderTheNextFreeName)
{
    FlashLanguageWindowController editor(QStringLiteral("German"));
    // Language1 is saved to the pool after the editor was built, so it is missing from the
    // editor's list. The next free name must therefore be sought among the pool files, which makes
    // the first added language Language2.
    FlashLanguage taken;
    taken.setLanguageName(QStringLiteral("Language1"));
    ASSERT_TRUE(taken.save());
    editor.btnAdd()->click();
    // Language2 is the shown language by now, so the second addition copies from it and no longer
    // from German directly.
    editor.btnAdd()->click();
    const QStringList rows = names(editor);
    EXPECT_EQ(rows.mid(rows.size() - 2), (QStringList{QStringLiteral("Language2"), QStringLiteral("Language3")}));
    EXPECT_TRUE(inPool(QStringLiteral("Language3")));
    // The new language holds the texts that were shown (German's), and is shown.
    EXPECT_EQ(poolText(QStringLiteral("Language2"), QStringLiteral("btnShare")),
              poolText(QStringLiteral("German"), QStringLiteral("btnShare")));
    EXPECT_EQ(editor.listEditing()->selectedRow(), rows.size() - 1);
    EXPECT_EQ(editor.texts()->language().languageName(), QStringLiteral("Language3"));
    // Added languages start unticked, so the value still names German alone.
    EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("German"));
}

TEST_F(FlashLanguageWindowControllerTest, RenamingSplitsNameAndDisplayNameAndRefusesNamesInUse)
{
    FlashLanguageWindowController editor(QStringLiteral("English;French"));
    const int english = rowOf(editor, QStringLiteral("English"));
    ASSERT_GE(english, 0);
    const QModelIndex cell = editor.languages()->index(english, FlashLanguageListModel::LanguagesColumn);
    EXPECT_TRUE(editor.languages()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_EQ(cell.data(Qt::EditRole).toString(), QStringLiteral("English(English)"));

    // The cases run in order on one cell, and each starts from what the previous one left: the
    // three refused inputs keep English and British from the first. The last pair of brackets
    // holds the display name, so "A(b)(c)" splits into "A(b)" and "c"; without brackets, as in
    // "Anglais", the display name becomes empty.
    const struct {
        const char *typed;
        const char *name;     // the row's name afterwards
        const char *display;  // and display name
        bool refused;
    } cases[] = {
        {"English(British)", "English", "British", false},
        {"french(x)", "English", "British", true},  // in use, whatever its case
        {"ENGLISH", "English", "British", true},    // a change of case only
        {"../up(x)", "English", "British", true},   // no plain file name
        {"Anglais", "Anglais", "", false},
        {"A(b)(c)", "A(b)", "c", false},
    };
    for (const auto &c : cases) {
        LogAlert::setTestAnswers({});
        // setData() returns true for refused names as well. A refusal shows in the single alert
        // and in the unchanged row.
        ASSERT_TRUE(editor.languages()->setData(cell, QString::fromUtf8(c.typed)));
        const FlashLanguageCheckItem row = editor.languages()->item(english);
        EXPECT_EQ(row.languageName, QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(row.languageDisplayName, QString::fromUtf8(c.display)) << c.typed;
        EXPECT_EQ(LogAlert::askedAlerts().size(), c.refused ? 1 : 0) << c.typed;
        EXPECT_TRUE(inPool(QString::fromUtf8(c.name))) << c.typed;
    }
    // A rename must not leave the file of the old name behind, neither the first one nor the one
    // in between.
    EXPECT_FALSE(inPool(QStringLiteral("English")));
    EXPECT_FALSE(inPool(QStringLiteral("Anglais")));
    FlashLanguage renamed;
    renamed.loadValueByLanguageName(QStringLiteral("A(b)"));
    EXPECT_EQ(renamed.languageDisplayName(), QStringLiteral("c"));
    // The row kept its tick.
    EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("A(b);French"));
}

TEST_F(FlashLanguageWindowControllerTest, DeletingAsksAndExportedLanguagesImportUnderTheFileName)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("languages"));
    FlashLanguageWindowController editor(QStringLiteral("German;French"));
    editor.listEditing()->selectRows({rowOf(editor, QStringLiteral("French"))});
    // An accented letter and angle brackets have to survive being written to XML and read back;
    // the imported copy is compared with this text further down.
    ASSERT_TRUE(editor.texts()->setData(editor.texts()->index(0, FlashLanguageTextModel::LabeledColumn),
                                        QStringLiteral("Début <1>")));
    // Given without a suffix; the file is written as Provencal.xml, which is the path imported
    // below.
    ASSERT_TRUE(editor.exportLanguage(folder + QStringLiteral("/Provencal")));
    EXPECT_EQ(editor.texts()->language().languageName(), QStringLiteral("French")) << "the shown language keeps its name";

    // Answering no must leave the file in the pool. The answers are then set anew, so the single
    // alert counted below is the second question only.
    LogAlert::setTestAnswers({false});
    editor.btnDelete()->click();
    EXPECT_TRUE(inPool(QStringLiteral("French")));
    LogAlert::setTestAnswers({true});
    editor.btnDelete()->click();
    EXPECT_FALSE(inPool(QStringLiteral("French")));
    EXPECT_EQ(rowOf(editor, QStringLiteral("French")), -1);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().at(0).message.contains(QStringLiteral("French")));

    // The exported content was French, but the new language takes its name from the file.
    ASSERT_TRUE(editor.importLanguage(folder + QStringLiteral("/Provencal.xml")));
    EXPECT_EQ(names(editor).last(), QStringLiteral("Provencal"));
    EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("German")) << "the ticks stay";
    EXPECT_EQ(editor.texts()->language().languageName(), QStringLiteral("Provencal"));
    FlashLanguage imported;
    imported.loadValueByLanguageName(QStringLiteral("Provencal"));
    EXPECT_EQ(imported.metaItems().at(0).value(), QStringLiteral("Début <1>"));

    // A file that holds no language replaces nothing and is named.
    const QString notes = folder + QStringLiteral("/English.xml");
    // Well-formed XML that even contains a name, but the wrong kind of document. It is called
    // English.xml because an import goes by the file name, so accepting it would overwrite the
    // English texts.
    ASSERT_TRUE(TestFiles::write(notes, "<notes><info><name>English</name></info></notes>"));
    const QString englishBefore = poolText(QStringLiteral("English"), QStringLiteral("btnShare"));
    LogAlert::setTestAnswers({});
    EXPECT_FALSE(editor.importLanguage(notes));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().at(0).text.contains(notes));
    EXPECT_EQ(poolText(QStringLiteral("English"), QStringLiteral("btnShare")), englishBefore);
}
