/*
 * Drives a window that edits the narration of a book's spreads, together with the voice chooser
 * and the page turn options. The fixture prepares a four page model in a scratch folder and only
 * then hands it to the window. Tests work the named controls as a user would and read the outcome
 * from the model, the files it points to or the recorded alerts. Alert answers are static state,
 * so they are set before each test and cleared after it.
 */
#include "ui/features/EnginersInfoDelegate.h"
#include "ui/features/ManageRecordDelegate.h"
#include "ui/features/NarrationPlayer.h"
#include "ui/features/SpeechOptions.h"

#include "output/GenerateAssistant.h"
#include "output/Mp3FrameReader.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/controls/LogAlert.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class NarrationWindowTest : public ::testing::Test
{
protected:
    NarrationWindowTest()
    {
        narration.setWorkSpaceFolder(TestEnvironment::makeScratchFolder(QStringLiteral("narration")));
        // The page count comes before the list is reset, since the rows depend on it: four pages
        // give P1, P2_3 and P4.
        narration.setTotalPage(4);
        narration.resetResourceList();
        window.setGenerateAssistant(&narration);
        LogAlert::setTestAnswers({});
    }
    ~NarrationWindowTest() override { LogAlert::clearTestAnswers(); }

    QStringList rows() const
    {
        QStringList titles;
        const auto *list = control<QListWidget>(window, "tableView");
        for (int i = 0; i < list->count(); ++i)
            titles.append(list->item(i)->text());
        return titles;
    }
    bool enabled(const char *name) const { return control<QAbstractButton>(window, name)->isEnabled(); }
    void click(const char *name) { control<QAbstractButton>(window, name)->click(); }

    // Declared before the window, so it is destroyed after it and the pointer given to the window
    // stays valid for the window's whole life.
    GenerateAssistant narration;
    ManageRecordDelegate window;
};
} // namespace

TEST_F(NarrationWindowTest, SpreadRowsFollowRemovalAndInsertion)
{
    EXPECT_EQ(rows(), QStringList({"P1", "P2_3", "P4"}));
    // Adding is off while each spread has its row, and comes back once one is removed.
    EXPECT_FALSE(enabled("btnAdd"));
    control<QListWidget>(window, "tableView")->setCurrentRow(1);
    // Lets the event loop run, so that work queued by the row change is done before the click.
    QTest::qWait(10);
    click("btnRemove");
    // Titles follow position and not the removed row: taking the middle one out of P1, P2_3, P4
    // leaves P1 and P2_3, not P1 and P4.
    EXPECT_EQ(rows(), QStringList({"P1", "P2_3"}));
    EXPECT_TRUE(enabled("btnAdd"));
    click("btnRemove");
    // With a single row left there is nothing to move and the last row may not be removed, so
    // these buttons go off.
    EXPECT_EQ(rows(), QStringList({"P1"}));
    EXPECT_FALSE(enabled("btnRemove"));
    EXPECT_FALSE(enabled("btnUp"));
    EXPECT_FALSE(enabled("btnDown"));
}

TEST_F(NarrationWindowTest, GeneratingSpeaksTheTextAndShowsItsLength)
{
    control<QPlainTextEdit>(window, "audioText")->setPlainText(QStringLiteral("Pages two and three."));
    click("btnGenerateVoice");
    ASSERT_TRUE(window.isSpeeching());
    // Speech is made in the background; the wait keeps events running and gives up after 20
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isSpeeching(); }, 20000));
    const AssistantResourceItem &item = narration.resourceList().at(0);
    EXPECT_EQ(TestFiles::read(item.lrcFile()), "Pages two and three.");
    const Mp3FrameReader::Info info = Mp3FrameReader::readFile(item.mp3File());
    ASSERT_TRUE(info.valid);
    // The expected length is read from the written sound file, as the voice's speed is not known
    // beforehand. A file of 1.5 seconds would read "time:0.000/1.500".
    EXPECT_EQ(control<QLabel>(window, "lblPlayTime")->text(),
              QStringLiteral("time:0.000/") + QString::number(info.seconds, 'f', 3));
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());

    // Listening without an audio device says so in place; with one it plays.
    click("btnListen");
    if (!NarrationPlayer::isAudioAvailable()) {
        EXPECT_TRUE(control<QLabel>(window, "lblNotice")->text().contains(QStringLiteral("audio device")));
    }
}

TEST_F(NarrationWindowTest, LeavingAnEditedSpreadAsksAndCancelLosesTheText)
{
    control<QPlainTextEdit>(window, "audioText")->setPlainText(QStringLiteral("Unsaved words"));
    // The single false answers the question about unsaved changes with Cancel.
    LogAlert::setTestAnswers({false});
    control<QListWidget>(window, "tableView")->setCurrentRow(2);
    // The switch to row 2 may finish later than the call, so the test waits for the window's own
    // index.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.selectedIndex() == 2; }, 30000));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, "Audio information of Page 1 changed");
    // No text file was recorded for the spread that was left, so the words are really dropped.
    EXPECT_TRUE(narration.resourceList().at(0).lrcFile().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(window, "audioText")->toPlainText().isEmpty());
}

TEST_F(NarrationWindowTest, VoiceChooserKeepsEditsOfTheVoiceItLeaves)
{
    QList<VoiceAttributes> voices = {VoiceAttributes::withDefaults("a", "Alpha", 0, 1, "en"),
                                     VoiceAttributes::withDefaults("b", "Beta", 0, 2, "de")};
    EnginersInfoDelegate chooser;
    // The chooser works on the caller's list through this pointer, which is why the edits can be
    // read from it below.
    chooser.setVoiceList(&voices);
    // Starting from -1, no choice, loading the voices selects the first row.
    chooser.setSelectedIndex(-1);
    chooser.loadVoices();
    EXPECT_EQ(chooser.selectedIndex(), 0);
    auto *rate = control<QLineEdit>(chooser, "txtRate");
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("1.25"));
    // Of the typed "1.25" the last digit is refused: the rate keeps one decimal place.
    EXPECT_EQ(rate->text(), "1.2");
    auto *volume = control<QLineEdit>(chooser, "txtVolume");
    volume->selectAll();
    QTest::keyClicks(volume, QStringLiteral("2"));
    EXPECT_EQ(volume->text(), "1.0");
    control<QTableWidget>(chooser, "voiceTableView")->selectRow(1);
    EXPECT_EQ(chooser.selectedIndex(), 1);
    // Selecting row 1 is what writes the fields back to row 0. The float comparison allows for 1.2
    // having no exact binary form.
    EXPECT_FLOAT_EQ(voices.at(0).rate(), 1.2f);
    EXPECT_FLOAT_EQ(voices.at(0).volume(), 1.0f);
    EXPECT_EQ(rate->text(), "175.0");
}

TEST_F(NarrationWindowTest, PageTurnOptionsKeepMillisecondsAndTheUsersChoice)
{
    AssistantSpeechItem options;
    SpeechOptions dialog;
    dialog.setSpeechOptions(&options);
    dialog.loadDispViewInf();
    EXPECT_EQ(control<QLineEdit>(dialog, "txtDelayTime")->text(), "3.000");
    control<QRadioButton>(dialog, "btnManual")->click();
    EXPECT_FALSE(control<QLineEdit>(dialog, "txtDelayTime")->isEnabled());
    control<QRadioButton>(dialog, "btnAuto")->click();
    control<QLineEdit>(dialog, "txtDelayTime")->setText(QStringLiteral("2.5"));
    // The fields hold seconds and the options whole milliseconds: 2.5 becomes 2500, while 0.0004
    // is 0.4 ms and ends as 0.
    control<QLineEdit>(dialog, "txtMuteTime")->setText(QStringLiteral("0.0004"));
    dialog.onOK();
    EXPECT_EQ(options.defaultPauseTimeWhenFinished(), 2500);
    EXPECT_EQ(options.defaultPauseTimeWhenEmpty(), 0);

    // Another book opening the options gets the user's last choice, even on Cancel.
    AssistantSpeechItem other;
    // This dialog has its own fresh options, so the 2500 it hands over can only come from the
    // choice accepted in the first one.
    SpeechOptions again;
    again.setSpeechOptions(&other);
    again.loadDispViewInf();
    again.reject();
    EXPECT_EQ(other.defaultPauseTimeWhenFinished(), 2500);
}
