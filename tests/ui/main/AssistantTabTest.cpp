// The assistant tab: applying a character, the narration window's page-count
// check and the narration's export and import as a ".zap" archive.
#include "ui/main/AssistantTab.h"

#include "output/GenerateAssistant.h"
#include "ui/controls/AssistantSettingView.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/features/ManageRecordDelegate.h"
#include "ui/main/MainWindow.h"

#include "support/StartedDelegate.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Each test gets its own model, page count and change counter. The tab reaches them through three
// callables, so a test can alter the values after the tab exists.
class AssistantTabTest : public ::testing::Test
{
protected:
    // The lambdas capture `this` and read `pages` and `changes` when they are called, so assigning
    // `pages` later is enough to simulate a book whose length changed.
    AssistantTabTest()
        : tab(&AssistantTabTest::modelOf, [this] { return pages; }, [this] { ++changes; })
    {
        model = std::make_shared<GenerateAssistant>();
        current = model;
        LogAlert::setTestAnswers({});
    }
    // The test answers belong to LogAlert itself, not to the fixture, so they are taken back here
    // and do not reach the next test.
    ~AssistantTabTest() override { LogAlert::clearTestAnswers(); }

    static std::shared_ptr<GenerateAssistant> modelOf() { return current; }
    int row(const char *name) const { return AssistantItem::getAssistantIndex(tab.assistantImageList(), QLatin1String(name)); }
    // Runs the narration window and closes it with `apply`.
    void recordSettings(bool apply)
    {
        // The timer has to be armed before the window opens, since the test needs the window
        // closed by the time `openRecordManager` returns. The ASSERT only leaves the lambda; it
        // does not end the test by itself.
        QTimer::singleShot(50, [apply] {
            auto *window = qobject_cast<ManageRecordDelegate *>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            apply ? window->onApply() : window->reject();
        });
        tab.openRecordManager();
    }

    // Static because `modelOf` is a static function. Assigning another model here changes what the
    // tab is handed on its next lookup, which the import test uses.
    static inline std::shared_ptr<GenerateAssistant> current;
    std::shared_ptr<GenerateAssistant> model;
    int pages = 10;
    int changes = 0;
    // Declared after `pages` and `changes`, so the tab is destroyed before the values its
    // callables refer to.
    AssistantTab tab;
    QString place = TestEnvironment::makeScratchFolder(QStringLiteral("assistant-tab"));
};
} // namespace

TEST(AssistantTabInWindow, TheMainWindowHasTheTabWithTheShippedCharacters)
{
    StartedDelegate started;
    MainTabViewItem *item = started.delegate.mainWindow()->tabView()->itemWithIdentifier(QStringLiteral("assistant"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label(), "Assistant");
    const QList<AssistantItem> list = started.delegate.assistantTab()->assistantImageList();
    EXPECT_EQ(list.first().bgName(), "none");
    // At least 1, because index 0 is the "none" entry checked above.
    EXPECT_GE(AssistantItem::getAssistantIndex(list, QStringLiteral("Pip")), 1);
    EXPECT_GE(AssistantItem::getAssistantIndex(list, QStringLiteral("Orla")), 1);
}

TEST_F(AssistantTabTest, ApplyingACharacterMarksTheBookAndWritesThePackage)
{
    tab.onPanelItemApply(row("Orla"));
    EXPECT_EQ(QFileInfo(model->assistantFilePath()).fileName(), "Orla");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(model->assistantFolder()).filePath(QStringLiteral("config.zip"))));
}

TEST_F(AssistantTabTest, RecordSettingsAsksOnlyWhenThePagesChanged)
{
    // The model is prepared for 10 pages, the same number the fixture reports, so the window opens
    // without a question and rejecting it counts no change.
    model->setTotalPage(10);
    model->resetResourceList();
    recordSettings(false);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    EXPECT_EQ(changes, 0);

    // Now the book reports 12 pages while the model was built for 10. The answer is queued before
    // the window opens, as the question comes on the way there.
    pages = 12;
    LogAlert::setTestAnswers({true});
    tab.onPanelItemApply(row("Pip"));
    // Applying the character has already counted a change; the reset leaves only the one made by
    // the window's `onApply`.
    changes = 0;
    recordSettings(true);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, "The book page have been changed!");
    // The list was rebuilt for 12 pages and has 7 entries, so it does not hold one entry per page.
    EXPECT_EQ(model->resourceList().size(), 7);
    EXPECT_EQ(changes, 1);
}

TEST_F(AssistantTabTest, ExportAddsTheExtensionAndImportSelectsTheCharacter)
{
    model->setTotalPage(4);
    model->resetResourceList();
    tab.onPanelItemApply(row("Pip"));
    // The extension is matched without regard to case: ".ZAP" stays as it is, and only a path
    // without the extension gets ".zap" added.
    EXPECT_EQ(AssistantTab::zapPath(QStringLiteral("/a/Book.ZAP")), "/a/Book.ZAP");
    EXPECT_EQ(AssistantTab::zapPath(QStringLiteral("/a/Book")), "/a/Book.zap");
    // The test never creates "out", so the export has to make the missing folder as well as add
    // the extension.
    ASSERT_TRUE(tab.exportAssistantTo(QDir(place).filePath(QStringLiteral("out/Book"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(place).filePath(QStringLiteral("out/Book.zap"))));

    // A fresh model takes the place of the one with Pip applied, so the name found after the
    // import must have come from the archive.
    current = std::make_shared<GenerateAssistant>();
    ASSERT_TRUE(tab.importAssistantFrom(QDir(place).filePath(QStringLiteral("out/Book.zap"))));
    EXPECT_EQ(QFileInfo(current->assistantFilePath()).fileName(), "Pip");
    EXPECT_EQ(tab.view()->imageView()->currentIndex().row(), row("Pip"));
    EXPECT_EQ(LogAlert::askedAlerts().last().message, "Import assistant resource successfully!");

    // A file in place of the folder cannot take the export.
    ASSERT_TRUE(QFile(QDir(place).filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
    EXPECT_FALSE(tab.exportAssistantTo(QDir(place).filePath(QStringLiteral("file/Book"))));
    EXPECT_EQ(LogAlert::askedAlerts().last().message,
              "The application can't export the assistant's data to the selected folder!");
}
