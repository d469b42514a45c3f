/*
 * Walks the undo history of template settings, in which each step is a file in a working folder
 * owned by the history. Tests change the page width of one FlashTemplate, record it, and then tell
 * the steps apart by finding that width in the file undo or redo returns. The history holds a
 * pointer to the template, so the template has to be set before anything can be recorded.
 */
#include "book/BackupSettings.h"
#include "book/FlashTemplate.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class BackupSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All tests rely on this property. Without it every step would hold the same values and
        // nothing new would be recorded.
        ASSERT_NE(flashTemplate.propertyByKey(QStringLiteral("pageWidth")), nullptr);
        history.setFlashTemplate(&flashTemplate);
    }

    // Sets a distinct page width and records it.
    bool record(int width)
    {
        flashTemplate.setValueOfProperty(QStringLiteral("pageWidth"), QString::number(width));
        return history.backup();
    }

    // A plain search for the digits in the step file. The widths used, 6101 and up, are unusual
    // enough not to be met there by chance.
    static bool holds(const QString &stepFile, int width)
    {
        return TestFiles::read(stepFile).contains(QByteArray::number(width));
    }

    // Declared before the history that points to it, so it is also destroyed after it.
    FlashTemplate flashTemplate;
    BackupSettings history;
};
} // namespace

TEST_F(BackupSettingsTest, UnchangedSettingsRecordOneStep)
{
    EXPECT_TRUE(record(6101));
    // Nothing changed since the last step, so no second file is written and false is returned. A
    // single step leaves nothing to undo.
    EXPECT_FALSE(history.backup());
    EXPECT_EQ(history.files().size(), 1);
    EXPECT_FALSE(history.canUnDo());
    EXPECT_FALSE(history.canReDo());
}

TEST_F(BackupSettingsTest, UndoAndRedoWalkTheStepsAndANewStepGoesLast)
{
    ASSERT_TRUE(record(6101));
    ASSERT_TRUE(record(6102));
    ASSERT_TRUE(record(6103));
    EXPECT_TRUE(history.canUnDo());
    EXPECT_FALSE(history.canReDo());

    EXPECT_TRUE(holds(history.undo(), 6102));
    EXPECT_TRUE(holds(history.undo(), 6101));
    EXPECT_EQ(history.undoIndex(), 0);
    EXPECT_FALSE(history.canUnDo());
    EXPECT_TRUE(history.canReDo());
    // At the first step undo returns a null string and the index stays at 0, so repeated calls do
    // no harm.
    EXPECT_TRUE(history.undo().isNull());
    EXPECT_EQ(history.undoIndex(), 0);

    EXPECT_TRUE(holds(history.redo(), 6102));
    EXPECT_TRUE(history.canReDo());

    // The current step is 6102 at index 1, with 6103 still ahead of it. backup() keeps that step
    // and appends 6104 at index 3, which is why the next undo gives 6103.
    ASSERT_TRUE(record(6104));
    EXPECT_EQ(history.files().size(), 4);
    EXPECT_EQ(history.undoIndex(), 3);
    EXPECT_FALSE(history.canReDo());
    EXPECT_TRUE(history.redo().isNull());
    EXPECT_TRUE(holds(history.undo(), 6103));
}

TEST_F(BackupSettingsTest, AStepAfterUndosReplacesTheStepsRedoWouldReach)
{
    // Like record(), but through backupAfterCurrent, which cuts off the steps after the current
    // one before it adds its own.
    const auto recordAfterCurrent = [this](int width) {
        flashTemplate.setValueOfProperty(QStringLiteral("pageWidth"), QString::number(width));
        return history.backupAfterCurrent();
    };
    ASSERT_TRUE(recordAfterCurrent(6101));
    ASSERT_TRUE(recordAfterCurrent(6102));
    ASSERT_TRUE(recordAfterCurrent(6103));
    // files() holds bare names, so the workspace is put in front of it further down.
    const QString droppedFile = history.files().last();
    ASSERT_TRUE(holds(history.undo(), 6102));

    // The values of the current step again: nothing recorded, redo still there.
    EXPECT_FALSE(recordAfterCurrent(6102));
    EXPECT_TRUE(history.canReDo());

    // The steps were 6101, 6102 and 6103 with 6102 current. 6103 and its file go and 6104 takes
    // its place, so there are three steps again.
    ASSERT_TRUE(recordAfterCurrent(6104));
    EXPECT_EQ(history.files().size(), 3);
    EXPECT_FALSE(history.canReDo());
    EXPECT_FALSE(QFileInfo::exists(history.workspace() + QLatin1Char('/') + droppedFile));
    EXPECT_TRUE(holds(history.undo(), 6102));
    EXPECT_TRUE(holds(history.undo(), 6101));
}

TEST_F(BackupSettingsTest, ResetStartsAHistoryWhoseFirstStepCannotBeUndone)
{
    ASSERT_TRUE(record(6101));
    ASSERT_TRUE(record(6102));
    // Forgets both steps, so the next one recorded is a first step with nothing before it.
    history.reset();
    EXPECT_FALSE(history.canUnDo());
    EXPECT_FALSE(history.canReDo());
    ASSERT_TRUE(record(6103));
    EXPECT_EQ(history.files().size(), 1);
    EXPECT_FALSE(history.canUnDo());
    EXPECT_TRUE(history.undo().isNull());
}

TEST_F(BackupSettingsTest, NothingIsRecordedWithoutATemplate)
{
    history.setFlashTemplate(nullptr);
    EXPECT_FALSE(history.backup());
    EXPECT_TRUE(history.files().isEmpty());
}

TEST(BackupSettingsLifetimeTest, WorkingFolderIsPrivateAndGoesWithTheHistory)
{
    // Kept outside the block, so the path can still be checked once the history is destroyed.
    QString workspace;
    {
        BackupSettings history;
        workspace = history.workspace();
        ASSERT_FALSE(workspace.isEmpty());
        EXPECT_TRUE(QFileInfo(workspace).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(workspace));
}
