#include "book/FlashLanguage.h"
#include "book/FlashLanguageSettings.h"
#include "book/FlashTemplateProperty.h"
#include "core/AppSettings.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashLanguageListModel.h"
#include "ui/features/FlashLanguageTextModel.h"
#include "ui/features/FlashLanguageWindowController.h"

#include <QDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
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
        QDir(FlashLanguageSettings::languageValuesPoolFolder()).removeRecursively();
        AppSettings::shareInstance().setLanguageOrder(QStringLiteral("German;Klingon;English"));
    }
};
} // namespace

TEST_F(FlashLanguageWindowControllerTest, StoredOrderComesFirstAndTicksComeBackInListOrder)
{
    FlashLanguageWindowController editor(QStringLiteral("English;German"));
    // The pool got the shipped languages; a stored name without a file is gone.
    const QStringList rows = names(editor);
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.mid(0, 2), (QStringList{QStringLiteral("German"), QStringLiteral("English")}));
    EXPECT_TRUE(rows.contains(QStringLiteral("French")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Klingon")));
    EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("German;English"));
    // The first ticked language is shown.
    EXPECT_EQ(editor.listEditing()->selectedRows(), QList<int>{0});
    EXPECT_EQ(editor.texts()->language().languageName(), QStringLiteral("German"));

    FlashLanguageWindowController none{QString()};
    EXPECT_EQ(none.checkedLanguageValue(), QStringLiteral("English"));
}

TEST_F(FlashLanguageWindowControllerTest, MovingALanguageKeepsItSelectedAndTheOrderIsStored)
{
    const int french = [] {
        FlashLanguageWindowController probe{QString()};
        return int(names(probe).indexOf(QStringLiteral("French")));
    }();
    {
        FlashLanguageWindowController editor(QStringLiteral("French"));
        ASSERT_EQ(editor.listEditing()->selectedRows(), QList<int>{french});
        for (int i = 0; i < french; ++i)
            editor.btnMoveUp()->click();
        EXPECT_EQ(names(editor).first(), QStringLiteral("French"));
        EXPECT_EQ(editor.listEditing()->selectedRows(), QList<int>{0});
        EXPECT_FALSE(editor.btnMoveUp()->isEnabled());
        editor.setCheckedLanguageValues(QStringLiteral("English"));
        EXPECT_EQ(editor.checkedLanguageValue(), QStringLiteral("French;English"));
    }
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
    editor.searchSetting(QStringLiteral("zoom"));
    EXPECT_EQ(editor.recentSearches(), (QStringList{QStringLiteral("zoom"), QStringLiteral("share")}));
    editor.searchSetting(QStringLiteral("*"));
    EXPECT_EQ(editor.texts()->rowCount(), all);
}

TEST_F(FlashLanguageWindowControllerTest, EditedTextIsSavedToThePoolAndResetBringsTheShippedTextBack)
{
    FlashLanguageWindowController editor(QStringLiteral("English"));
    editor.searchSetting(QStringLiteral("btnShare"));
    ASSERT_EQ(editor.texts()->rowCount(), 1);
    const QModelIndex value = editor.texts()->index(0, FlashLanguageTextModel::LabeledColumn);
    ASSERT_TRUE(editor.texts()->setData(value, QStringLiteral("Tell a friend")));
    EXPECT_EQ(poolText(QStringLiteral("English"), QStringLiteral("btnShare")), QStringLiteral("Tell a friend"));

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
    EXPECT_EQ(value->split(QLatin1Char(';')).size(), 2);
    EXPECT_TRUE(value->contains(QStringLiteral("French")));
}
