/*
 * Drives the undo and redo history of template settings by changing one colour in real templates
 * and reading it back after each step. The fixture ties a step store, a desktop template and a
 * mobile template to one history. A test changes a value, reports it with
 * onTemplateSettingsChanged, then walks back and forth. The history works on one current template
 * at a time, and switching the mode starts it anew. The return value of a step tells whether
 * anything was restored, and signals report the same to buttons and views.
 */
#include "book/BackupSettings.h"
#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "book/TemplateSettingsHistory.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
const QString kColor = QStringLiteral("mainColor");

// The history is built from the step store, so `steps` has to be declared before it. Members are
// destroyed in reverse order, which means the history goes first, while the store and both
// templates still exist.
class TemplateSettingsHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
        history.setDesktopTemplate(&desktop);
        history.setMobileTemplate(&mobile);
        // Comes after both templates are set, so that the untouched settings become the state the
        // first undo returns to.
        history.resetHistory();
    }

    // Sets the colour of `flashTemplate` and tells the history, as an editor does.
    void change(FlashTemplate &flashTemplate, const QString &color)
    {
        // A failed ASSERT leaves just this helper. The calling test goes on and reports its own
        // mismatches too.
        ASSERT_TRUE(flashTemplate.setValueOfProperty(kColor, color));
        ASSERT_TRUE(history.onTemplateSettingsChanged());
    }

    BackupSettings steps;
    FlashTemplate desktop;
    FlashTemplate mobile;
    TemplateSettingsHistory history{steps};
};
} // namespace

TEST_F(TemplateSettingsHistoryTest, UndoAndRedoWalkThreeChangesInOrder)
{
    // Read from the template, not written as a constant, so the test does not depend on the
    // template's default colour.
    const QString original = desktop.valueOfProperty(kColor);
    change(desktop, QStringLiteral("0x111111"));
    change(desktop, QStringLiteral("0x222222"));
    change(desktop, QStringLiteral("0x333333"));
    EXPECT_TRUE(history.canUnDo());
    EXPECT_FALSE(history.canReDo());

    // Three changes make four states, so three undos end at the original colour and a fourth has
    // nothing to restore.
    const QStringList backwards = {QStringLiteral("0x222222"), QStringLiteral("0x111111"), original};
    for (const QString &expected : backwards) {
        EXPECT_EQ(history.onUnDoSetting(), TemplateSettingsHistory::kTemplateFilesChanged);
        EXPECT_EQ(desktop.valueOfProperty(kColor), expected);
    }
    EXPECT_FALSE(history.canUnDo());
    // At the end of the history a step returns 0 and leaves the template as it is.
    EXPECT_EQ(history.onUnDoSetting(), 0u);
    EXPECT_EQ(desktop.valueOfProperty(kColor), original);

    const QStringList forwards = {QStringLiteral("0x111111"), QStringLiteral("0x222222"), QStringLiteral("0x333333")};
    for (const QString &expected : forwards) {
        EXPECT_EQ(history.onReDoSetting(), TemplateSettingsHistory::kTemplateFilesChanged);
        EXPECT_EQ(desktop.valueOfProperty(kColor), expected);
    }
    EXPECT_FALSE(history.canReDo());
    EXPECT_EQ(history.onReDoSetting(), 0u);
}

TEST_F(TemplateSettingsHistoryTest, AChangeAfterUndoDropsTheRedoBranch)
{
    change(desktop, QStringLiteral("0x111111"));
    change(desktop, QStringLiteral("0x222222"));
    change(desktop, QStringLiteral("0x333333"));
    // Two undos from 0x333333 pass 0x222222 and stop at 0x111111, leaving two steps to redo.
    history.onUnDoSetting();
    history.onUnDoSetting();
    ASSERT_EQ(desktop.valueOfProperty(kColor), QStringLiteral("0x111111"));

    change(desktop, QStringLiteral("0x444444"));
    EXPECT_FALSE(history.canReDo());
    // Undo goes back to where the new change started, not into the dropped branch.
    history.onUnDoSetting();
    EXPECT_EQ(desktop.valueOfProperty(kColor), QStringLiteral("0x111111"));
    history.onReDoSetting();
    EXPECT_EQ(desktop.valueOfProperty(kColor), QStringLiteral("0x444444"));
    EXPECT_FALSE(history.canReDo());
}

TEST_F(TemplateSettingsHistoryTest, UnchangedSettingsAfterUndoKeepRedo)
{
    change(desktop, QStringLiteral("0x111111"));
    history.onUnDoSetting();
    // After the undo the template equals the current step, so the report adds nothing and returns
    // false. Were it recorded as a new change, the redo step would be lost.
    EXPECT_FALSE(history.onTemplateSettingsChanged());
    EXPECT_TRUE(history.canReDo());
}

TEST_F(TemplateSettingsHistoryTest, Html5ModeActsOnTheMobileTemplateOnly)
{
    const QString mobileColor = mobile.valueOfProperty(kColor);
    history.setIsHtml5Version(true);
    EXPECT_EQ(history.currentTemplate(), &mobile);
    // The mode switch started a history of the mobile template.
    EXPECT_FALSE(history.canUnDo());

    change(mobile, QStringLiteral("0x123456"));
    // The desktop colour changes without the history being told. It has to survive the undo, which
    // shows that the step touches the mobile template alone.
    ASSERT_TRUE(desktop.setValueOfProperty(kColor, QStringLiteral("0x654321")));
    EXPECT_EQ(history.onUnDoSetting(), TemplateSettingsHistory::kTemplateFilesChanged);
    EXPECT_EQ(mobile.valueOfProperty(kColor), mobileColor);
    EXPECT_EQ(desktop.valueOfProperty(kColor), QStringLiteral("0x654321"));
    history.onReDoSetting();
    EXPECT_EQ(mobile.valueOfProperty(kColor), QStringLiteral("0x123456"));

    // Switching back does not revive earlier desktop steps: both directions are empty again.
    history.setIsHtml5Version(false);
    EXPECT_EQ(history.currentTemplate(), &desktop);
    EXPECT_FALSE(history.canUnDo());
    EXPECT_FALSE(history.canReDo());
}

TEST_F(TemplateSettingsHistoryTest, SignalsTellWhenButtonsAndViewsMustFollow)
{
    // The spies are attached after SetUp, so signals from resetHistory do not enter the counts.
    QSignalSpy state(&history, &TemplateSettingsHistory::stateChanged);
    QSignalSpy restored(&history, &TemplateSettingsHistory::settingsRestored);
    change(desktop, QStringLiteral("0x111111"));
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(restored.count(), 0);

    history.onUnDoSetting();
    ASSERT_EQ(restored.count(), 1);
    // The first argument of the first recorded emission is the template that was restored.
    EXPECT_EQ(restored.first().first().value<FlashTemplate *>(), &desktop);
    EXPECT_EQ(state.count(), 2);

    // Nothing left to undo: the buttons are told, the views are not.
    history.onUnDoSetting();
    EXPECT_EQ(restored.count(), 1);
    EXPECT_EQ(state.count(), 3);
}

TEST_F(TemplateSettingsHistoryTest, AStepWhoseFileIsGoneChangesNoValue)
{
    change(desktop, QStringLiteral("0x111111"));
    // Removes the stored file that the undo would need. The step then reports 0, and the template
    // keeps its present colour instead of being left half restored.
    ASSERT_TRUE(QFile::remove(steps.workspace() + QLatin1Char('/') + steps.files().first()));
    EXPECT_EQ(history.onUnDoSetting(), 0u);
    EXPECT_EQ(desktop.valueOfProperty(kColor), QStringLiteral("0x111111"));
}

TEST_F(TemplateSettingsHistoryTest, NothingHappensWithoutATemplate)
{
    // The mobile template is still set, but outside HTML5 mode the desktop one is current, so the
    // history has nothing to work on.
    history.setDesktopTemplate(nullptr);
    history.resetHistory();
    EXPECT_FALSE(history.onTemplateSettingsChanged());
    EXPECT_EQ(history.onUnDoSetting(), 0u);
    EXPECT_EQ(history.onReDoSetting(), 0u);
}
