// What a start of the program does online: the remembered account logs in
// on its own (and a refusal is said), and the product site is asked once
// for a newer version, which the update window then offers.
#include "ui/main/SorvaneAppDelegate.h"

#include "StandInService.h"
#include "core/AppSettings.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/OnlineUserInf.h"
#include "online/UpdateManagement.h"
#include "platform/UserDefaults.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/OnlineCommands.h"
#include "ui/main/UpdateDelegate.h"
#include "ui/main/UpdateNotice.h"

#include "support/NamedControl.h"
#include "support/ProgramHome.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kAccountEmail = QStringLiteral("ann@example.org");
const QString kAccountPassword = QStringLiteral("s3cret pass");
const QString kProductSiteKey = QStringLiteral("online/companyWebsite");

// Starts the whole program against a service on this machine, which plays both the account service
// and the product site. Settings, the current account and the alert answers are shared by the
// whole process, so TearDown() has to put them back after each test.
class OnlineStartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
        ASSERT_TRUE(service->start());
        service->addAccount(kAccountEmail, kAccountPassword, QStringLiteral("ann"));
        ProgramHome::makeFresh();
        // Both addresses have to be stored before startProgram(), as the login and the version
        // check begin with the start.
        UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service->address());
        // The product site is the stand-in too; the tests that do not ask it answer nothing.
        UserDefaults::standard().setValue(kProductSiteKey, service->address());
        // Makes OnlineSettings drop a domain it worked out earlier, so that the address just
        // stored is used.
        OnlineSettings::resetDomain();
        LogAlert::setTestAnswers({});
    }
    void TearDown() override
    {
        // Tests that run several starts have already shut down and released their delegate, which
        // leaves this pointer null.
        if (delegate)
            delegate->shutDown();
        delegate.reset();
        LogAlert::clearTestAnswers();
        OnlineAccount::current().forget();
        AppSettings &settings = AppSettings::shareInstance();
        // Saved with automatic login off and no password, so that a later test's start doesn't try
        // to log in.
        settings.setDisableAutoLogin(1);
        settings.setPassword(QString());
        settings.saveSettings();
        UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
        UserDefaults::standard().remove(kProductSiteKey);
    }
    // The account remembered for the automatic login, with this password.
    static void rememberAccount(const QString &password)
    {
        // Sets all that an automatic login needs: user, password, the remember mark and automatic
        // login not disabled. It has to be called before startProgram().
        AppSettings &settings = AppSettings::shareInstance();
        settings.setUser(kAccountEmail);
        settings.setPassword(password);
        settings.setRememberPassword(1);
        settings.setDisableAutoLogin(0);
        settings.saveSettings();
    }
    void startProgram()
    {
        delegate = std::make_unique<SorvaneAppDelegate>();
        // Attached between construction and startUp(), so a check that finishes early during the
        // start is still counted.
        checked = std::make_unique<QSignalSpy>(delegate->updateNotice()->updateManagement(),
                                               &UpdateManagement::checkFinished);
        ASSERT_TRUE(delegate->startUp());
    }
    static bool failedLoginSaid()
    {
        // Looks through all the alerts recorded so far for the plain OK message, as other alerts
        // may have been asked before it.
        for (const LogAlert::Request &asked : LogAlert::askedAlerts()) {
            if (asked.kind == LogAlert::Kind::OK && asked.message == QStringLiteral("Failed to login online server!"))
                return true;
        }
        return false;
    }

    std::unique_ptr<StandInService> service;
    std::unique_ptr<SorvaneAppDelegate> delegate;
    std::unique_ptr<QSignalSpy> checked;
};

TEST_F(OnlineStartUp, ARefusedAutomaticLoginIsSaidAndAnAcceptedOneKeepsTheAccountType)
{
    rememberAccount(QStringLiteral("changed elsewhere"));
    // An ASSERT that fails inside startProgram() leaves only that function; this wrapper ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return failedLoginSaid(); }));
    EXPECT_FALSE(OnlineAccount::current().isLoggedIn());
    EXPECT_EQ(AppSettings::shareInstance().onlineStatus(), 2);
    EXPECT_EQ(onlineAccountType(), std::nullopt);
    // The first program has to be shut down and gone before another is started in the same
    // process.
    delegate->shutDown();
    delegate.reset();

    service->setAccountFields(kAccountEmail, {{"Type", "3"}});
    rememberAccount(kAccountPassword);
    // Starts a new alert record too: if the refusal from the first half were still in it,
    // failedLoginSaid() would be true below.
    LogAlert::setTestAnswers({});
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(ProgramHome::waitUntil([] { return OnlineAccount::current().isLoggedIn(); }));
    EXPECT_FALSE(failedLoginSaid());
    EXPECT_EQ(onlineAccountType(), std::optional<QString>(QStringLiteral("3")));
    EXPECT_TRUE(delegate->onlineCommands()->loginAction()->text().contains(kAccountEmail));
    // Logging out forgets the type with the account.
    QAction *logOut = delegate->onlineCommands()->findChild<QAction *>(QStringLiteral("onlineLogoutAction"));
    ASSERT_NE(logOut, nullptr);
    ASSERT_TRUE(logOut->isEnabled());
    logOut->trigger();
    EXPECT_EQ(onlineAccountType(), std::nullopt);
}

TEST_F(OnlineStartUp, TheUpdateWindowOffersANewerVersionOnly)
{
    // The record text carries placeholders in braces for the program to fill in. The versions 99.0
    // and 0.1 are chosen to lie above and below the program's own.
    const QByteArray newer = "<product><pVersion>99.0</pVersion><pRecord>{appName} {onlineVersion}:{/n}faster pages"
                             "</pRecord><stuff>1</stuff></product>";
    const QByteArray older = "<product><pVersion>0.1</pVersion><pRecord>old</pRecord><stuff>1</stuff></product>";
    const struct
    {
        const char *name;
        QByteArray reply; // empty: the site has no answer
        bool offered;
    } cases[] = {{"newer", newer, true}, {"older", older, false}, {"no answer", {}, false}};
    for (const auto &run : cases) {
        SCOPED_TRACE(run.name);
        // Each run needs its own home, since the record written when the update window closes
        // would otherwise carry over into the next run.
        ProgramHome::makeFresh();
        // The reply is served as a file. For the run without an answer, the file left by the run
        // before has to be deleted, or it would be served again.
        if (!run.reply.isEmpty())
            service->putPublicFile(QStringLiteral("download/sorvanestudio.mac"), run.reply);
        else
            QFile::remove(service->folder() + QStringLiteral("/public/download/sorvanestudio.mac"));
        // Requests of the run before would otherwise satisfy the check on the log below.
        service->clearLog();
        ASSERT_NO_FATAL_FAILURE(startProgram());
        // wait() reports only a signal that comes after the call, so one that has already arrived
        // is looked for first.
        ASSERT_TRUE(!checked->isEmpty() || checked->wait(30000));
        // Asked once per start (a missing answer is tried again by the transport).
        EXPECT_FALSE(service->requests(QStringLiteral("/download/sorvanestudio.mac")).isEmpty());
        UpdateNotice *notice = delegate->updateNotice();
        if (run.offered) {
            // The main window's timer shows it, once, above the main window.
            ASSERT_TRUE(ProgramHome::waitUntil(
                [&] { return notice->updateWindow() && notice->updateWindow()->isVisible(); }));
            UpdateDelegate *window = notice->updateWindow();
            EXPECT_EQ(window->parentWidget(), delegate->mainWindow());
            QStringList texts;
            for (const QLabel *label : window->findChildren<QLabel *>())
                texts.append(label->text());
            EXPECT_TRUE(texts.contains(QStringLiteral("The lastest version:99.0"))) << texts.join('|').toStdString();
            // Once the window is up the notice counts as given, so nothing is due any more
            // although the newer version is still there.
            EXPECT_FALSE(notice->updateManagement()->status());
            QPushButton *close = control<QPushButton>(*window, "btnClose");
            ASSERT_TRUE(close->isVisible() && close->isEnabled());
            QTest::mouseClick(close, Qt::LeftButton);
            EXPECT_FALSE(window->isVisible());
            // Closing starts the quiet time: the record remembers the version seen.
            EXPECT_TRUE(QFile(notice->updateManagement()->recordFilePath()).exists());
        } else {
            // Nothing newer: nothing is due, so the timer shows nothing.
            EXPECT_FALSE(notice->updateManagement()->status());
            // Calls the timer's handler directly: the window stays null because nothing is due,
            // not because the timer hasn't fired yet.
            delegate->onRefreshTimer();
            EXPECT_EQ(notice->updateWindow(), nullptr);
        }
        // The loop starts a new program each round, so this one is taken down first; after the
        // last round TearDown() finds no delegate.
        delegate->shutDown();
        delegate.reset();
    }
}

} // namespace
