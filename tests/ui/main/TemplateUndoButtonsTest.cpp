/*
 * Checks that a pair of undo and redo buttons follows the position in a settings history and that
 * clicks and shortcuts move it. No template file is loaded; a default template gets one property
 * changed again and again. Each change is reported to the history by hand, without a notification
 * centre, and becomes one step. Going back or forward writes the template and asks for a new
 * preview.
 */
#include "book/BackupSettings.h"
#include "book/FlashTemplate.h"
#include "book/TemplateSettingsHistory.h"
#include "ui/main/TemplateUndoButtons.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("mainColor");

class TemplateUndoButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        history.setDesktopTemplate(&flashTemplate);
        // Makes the present values the starting point, so that both directions begin with no step
        // to go to.
        history.resetHistory();
        buttons = new TemplateUndoButtons(history, &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(buttons);
        original = flashTemplate.valueOfProperty(kKey);
    }

    void change(const QString &color)
    {
        // Setting the value does not record anything by itself; the call after it turns the
        // difference into one step.
        flashTemplate.setValueOfProperty(kKey, color);
        history.onTemplateSettingsChanged();
    }

    BackupSettings steps;
    FlashTemplate flashTemplate;
    TemplateSettingsHistory history{steps};
    // Declared after the history and so destroyed before it, along with the buttons that work on
    // it.
    QWidget window;
    TemplateUndoButtons *buttons = nullptr;
    QString original;
};
} // namespace

TEST_F(TemplateUndoButtonsTest, ButtonsAreEnabledOnlyWithAStepToGoTo)
{
    EXPECT_FALSE(buttons->undoButton()->isEnabled());
    EXPECT_FALSE(buttons->redoButton()->isEnabled());
    EXPECT_EQ(buttons->undoButton()->text(), QStringLiteral("UnDo"));
    EXPECT_EQ(buttons->redoButton()->text(), QStringLiteral("ReDo"));
    EXPECT_EQ(buttons->undoButton()->accessibleName(), QStringLiteral("UnDo"));
    EXPECT_FALSE(buttons->undoButton()->icon().isNull());
    EXPECT_EQ(buttons->undoButton()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    change(QStringLiteral("0x111111"));
    EXPECT_TRUE(buttons->undoButton()->isEnabled());
    EXPECT_FALSE(buttons->redoButton()->isEnabled());

    // Created after the edit, so it counts only the requests made by undo and redo.
    QSignalSpy preview(buttons, &TemplateUndoButtons::previewChangeRequested);
    QTest::mouseClick(buttons->undoButton(), Qt::LeftButton);
    EXPECT_EQ(flashTemplate.valueOfProperty(kKey), original);
    // There was one step; taking it back leaves nothing to undo and one thing to redo.
    EXPECT_FALSE(buttons->undoButton()->isEnabled());
    EXPECT_TRUE(buttons->redoButton()->isEnabled());
    ASSERT_EQ(preview.count(), 1);
    EXPECT_EQ(preview.first().first().value<quint32>(), TemplateSettingsHistory::kTemplateFilesChanged);

    QTest::mouseClick(buttons->redoButton(), Qt::LeftButton);
    EXPECT_EQ(flashTemplate.valueOfProperty(kKey), QStringLiteral("0x111111"));
    EXPECT_TRUE(buttons->undoButton()->isEnabled());
    EXPECT_FALSE(buttons->redoButton()->isEnabled());
    EXPECT_EQ(preview.count(), 2);
}

TEST_F(TemplateUndoButtonsTest, TheKeysUndoAndRedoInTheWindow)
{
    EXPECT_EQ(buttons->undoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(buttons->redoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    change(QStringLiteral("0x111111"));
    change(QStringLiteral("0x222222"));
    window.show();
    window.activateWindow();
    // Shortcuts answer only in the active window, and activation may take a moment.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Sent to the window and not to a button, so the shortcut has to work wherever the focus is.
    // The values run from the original over 0x111111 to 0x222222; two undos lead back to the
    // original and the redo ends at 0x111111.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(flashTemplate.valueOfProperty(kKey), QStringLiteral("0x111111"));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(flashTemplate.valueOfProperty(kKey), original);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(flashTemplate.valueOfProperty(kKey), QStringLiteral("0x111111"));
}
