// The interface-language menu: its rows, the question, the restart in the chosen language.
#include "ui/main/LanguageMenu.h"

#include "core/AppLanguage.h"
#include "core/LanguageTable.h"
#include "platform/AppPaths.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"

#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {
// Runs a LanguageMenu without the program around it: the restart callback only records that it was
// called and gives back a prepared answer. Alerts are answered from a prepared list, so a trigger
// runs from the question to the restart without a user.
class LanguageMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProgramHome::makeFresh();
        loadSvSecurityDylib();
        AppLanguage::setDefaultLanguageCode(QStringLiteral("en"));
        // A code file left from an earlier choice would make savedCode() report a language this
        // test never picked.
        QFile::remove(codeFile());
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        // The menu is a fixture member, so the next test builds its menu before its own SetUp()
        // runs. Going back to English here means that menu is built under English too.
        AppLanguage::setDefaultLanguageCode(QStringLiteral("en"));
    }

    static QString codeFile() { return AppPaths::userAppFolderPath() + QStringLiteral("/.appLanguageCode"); }
    static QString savedCode()
    {
        // The file holds encoded text. If it can't be decoded the result is an empty string, so a
        // comparison with a language code fails instead of reading a missing value.
        return securityDecodeText(QString::fromUtf8(TestFiles::read(codeFile()))).value_or(QString());
    }

    // The menu as the user sees it, with the restarts it asked for counted.
    LanguageMenu menu{[this] {
                          // These members are declared after the menu and are initialised later,
                          // so the callback must not run while the menu is still being
                          // constructed.
                          ++restarts;
                          // Taken inside the callback, since the language may be put back once the
                          // callback returns.
                          codeAtRestart = AppLanguage::defaultLanguageCode();
                          return restartGoesAhead;
                      }};
    int restarts = 0;
    QString codeAtRestart;
    // What the callback returns to the menu; false plays the user who calls off the quit.
    bool restartGoesAhead = true;

    QAction *row(const char *code) const
    {
        // Rows are found by object name, for example "language_de". An unknown code gives null,
        // which the tests don't check before they trigger the row.
        return menu.findChild<QAction *>(QStringLiteral("language_") + QLatin1String(code));
    }
    QString checkedCode() const
    {
        for (QAction *action : menu.actions()) {
            // Each action carries its row number in the language table, and the table turns that
            // into the code. With no row checked the result is empty.
            if (action->isChecked())
                return LanguageTable::appLanguageCodeInMAC(action->data().toInt());
        }
        return QString();
    }
};
} // namespace

TEST_F(LanguageMenuTest, ListsEveryLanguageWithItsFlagAndChecksTheOneSpoken)
{
    // Fatal on purpose: a shorter menu would make at(row) below run past the end.
    ASSERT_EQ(menu.actions().size(), LanguageTable::rowCount);
    for (int row = 0; row < LanguageTable::rowCount; ++row) {
        QAction *action = menu.actions().at(row);
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_EQ(action->text(), LanguageTable::appLanguageFullName(row));
        EXPECT_EQ(action->data().toInt(), row);
        EXPECT_TRUE(action->isVisible() && action->isEnabled());
        // The flag picture is there and drawn.
        EXPECT_FALSE(action->icon().pixmap(24, 16).isNull());
    }
    EXPECT_EQ(row("de")->text(), QStringLiteral("German(Deutsch)"));
    EXPECT_EQ(checkedCode(), QStringLiteral("en"));
}

TEST_F(LanguageMenuTest, ChoosingGermanAsksAndThenRestartsInGerman)
{
    // The answer has to be ready before the trigger, because the question is asked and answered
    // inside it.
    LogAlert::setTestAnswers({true});
    row("de")->trigger();

    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().message, QStringLiteral("Reset application ?"));
    EXPECT_EQ(asked.first().text, QStringLiteral("The application language will take effect after reseting. Would you "
                                                 "like to restart this application right now?"));
    EXPECT_EQ(restarts, 1);
    // The restart starts the new process with the code of this one.
    EXPECT_EQ(codeAtRestart, QStringLiteral("de"));
    EXPECT_EQ(AppLanguage::languageArguments(AppLanguage::languageCodeOrEnglish()),
              QStringList({QStringLiteral("-AppleLanguages"), QStringLiteral("(de)")}));
    EXPECT_EQ(savedCode(), QStringLiteral("de"));
}

TEST_F(LanguageMenuTest, AnsweringCancelKeepsTheLanguageAndTheProgramRunning)
{
    LogAlert::setTestAnswers({false});
    row("zh-Hans")->trigger();

    EXPECT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(AppLanguage::defaultLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(checkedCode(), QStringLiteral("en"));
    // The choice is stored all the same, as it is before the question.
    EXPECT_EQ(savedCode(), QStringLiteral("zh-Hans"));
}

TEST_F(LanguageMenuTest, AQuitTheUserCallsOffLeavesTheLanguageAsItWas)
{
    restartGoesAhead = false;
    LogAlert::setTestAnswers({true});
    row("fr")->trigger();

    // The restart was asked for and refused. The language is already switched when the callback
    // runs, so the menu has to put back both the code and the check mark.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(AppLanguage::defaultLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(checkedCode(), QStringLiteral("en"));
}

TEST(LanguageMenuInMainWindow, TheMainWindowHasTheMenuAndItsRestartQuitsForTheRelaunch)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    delegate.startUp();
    QMenu *languages = delegate.mainWindow()->findChild<QMenu *>(QStringLiteral("languageMenu"));
    ASSERT_NE(languages, nullptr);
    EXPECT_TRUE(delegate.mainWindow()->menuBar()->actions().contains(languages->menuAction()));
    EXPECT_TRUE(languages->menuAction()->isVisible());
    EXPECT_EQ(languages->actions().size(), LanguageTable::rowCount);

    // The relaunch flag starts out false and is set by quitForLanguage(), which returns true when
    // the quit may go ahead. shutDown() comes last, as at a normal end of the program.
    EXPECT_FALSE(delegate.isLanguageRelaunchAsked());
    EXPECT_TRUE(delegate.quitForLanguage());
    EXPECT_TRUE(delegate.isLanguageRelaunchAsked());
    delegate.shutDown();
}
