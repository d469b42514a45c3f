#include "StandInService.h"
#include "core/AppSettings.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/AccountPanel.h"
#include "ui/online/AccountSettingDelegate.h"
#include "ui/online/AddExternOnlineBook.h"

#include "online/support/StandInServiceFixture.h"
#include "support/CoverPicture.h"
#include "support/NamedControl.h"
#include "support/WhenShown.h"
#include "support/TestFiles.h"
#include "support/UrlCatcher.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The stand-in service with a seller account that has logged in through
// the client, so the record is the service's own.
class AccountWindowsTest : public StandInServiceFixture
{
protected:
    // The fields are set on the service before the login, because the client's record is filled by
    // it. The tests rely on these values: type 1, 300 of space, a bookcase, and no display name or
    // mail subject.
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        service->setAccountFields(email, {{"Type", "1"},
                                          {"Space", "300"},
                                          {"ExpirationDate", "2027-06-30"},
                                          {"Bookcase", "1"},
                                          {"PaypalAccount", "sales@ann.example.org"}});
        logIn();
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        OnlineAccount::current().forget();
        StandInServiceFixture::TearDown();
    }
    void logIn()
    {
        OnlineLogin login;
        // Connected before logIn() so the signal cannot be missed. An immediate refusal would come
        // back as the return value; success arrives later as the signal.
        QSignalSpy done(&login, &OnlineLogin::loggedIn);
        ASSERT_FALSE(login.logIn(email, password, false, false).has_value());
        ASSERT_TRUE(done.wait(30000));
    }
    // No file the program or the service wrote holds the password.
    void expectPasswordInNoFile()
    {
        // Searches the whole home folder and the service's folder for the password's UTF-8 bytes.
        // Comparing with an empty list makes a failure print the files that hold it.
        for (const QString &folder : {TestEnvironment::homePath(), service->folder()})
            EXPECT_EQ(TestFiles::filesContaining(folder, password.toUtf8()), QStringList()) << folder.toStdString();
    }

    // Collects the addresses the windows open, in order, so a test can compare them.
    UrlCatcher urls;
};

TEST_F(AccountWindowsTest, ThePanelShowsTheServicesRecordAndOpensItsPages)
{
    AccountPanel panel;
    // The record is optional and is dereferenced here, which relies on the login made in SetUp.
    panel.setUserInfo(*OnlineAccount::current().record);
    EXPECT_EQ(control<QLabel>(panel, "lblUserName")->text(), email);
    EXPECT_EQ(control<QLabel>(panel, "lblUserType")->text(), QStringLiteral("Standard"));
    EXPECT_EQ(control<QLabel>(panel, "lblUsedSpace")->text(), QStringLiteral("300 MB"));
    EXPECT_EQ(control<QLabel>(panel, "lblExpiration")->text(), QStringLiteral("2027-06-30"));
    EXPECT_EQ(control<QLabel>(panel, "lblUpgradeMsg")->text(), QStringLiteral("Purchase"));

    // The order of the two clicks fixes which address is at 0 and which at 1 below.
    QTest::mouseClick(control<QPushButton>(panel, "btnBuy"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(panel, "btnHead"), Qt::LeftButton);
    ASSERT_EQ(urls.opened.size(), 2);
    // Compared in fully encoded form, because the @ of the account name has to travel as %40.
    EXPECT_EQ(urls.opened.at(0).toString(QUrl::FullyEncoded),
              service->address() + QStringLiteral("/recharge/buypoint.php?u=ann%40example.org"));
    // The web panel's address carries a digest, never the password itself.
    EXPECT_TRUE(urls.opened.at(1).toString().startsWith(service->address() + QStringLiteral("/panel/")));
    EXPECT_FALSE(urls.opened.at(1).toString().contains(QStringLiteral("s3cret")));

    // A record without usage or expiry leaves those labels as they were.
    OnlineUserInf sparse;
    sparse.setValue(OnlineUserInf::UserEmail, QStringLiteral("bo@example.org"));
    sparse.setValue(OnlineUserInf::UserType, QStringLiteral("2"));
    // The same panel is filled a second time, so 300 MB is left over from the first record, while
    // the type changes to VIP and the upgrade text is emptied.
    panel.setUserInfo(sparse);
    EXPECT_EQ(control<QLabel>(panel, "lblUserType")->text(), QStringLiteral("VIP"));
    EXPECT_EQ(control<QLabel>(panel, "lblUsedSpace")->text(), QStringLiteral("300 MB"));
    EXPECT_EQ(control<QLabel>(panel, "lblUpgradeMsg")->text(), QString());
}

TEST_F(AccountWindowsTest, ThePanelRollsIntoItsTopEdge)
{
    AccountPanel panel;
    const QRect frame(300, 120, 500, 229);
    panel.rollDownTo(frame);
    // The roll starts from a rectangle with the frame's top and width but no height, and rolling
    // up ends in the same one. Start and end values are fixed when the roll begins, so they can be
    // checked while it is still running.
    EXPECT_EQ(panel.animation()->startValue().toRect(), QRect(300, 120, 500, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.geometry() == frame; }, 30000));
    panel.rollUp();
    EXPECT_EQ(panel.animation()->endValue().toRect(), QRect(300, 120, 500, 0));
    // The panel is hidden only some time after rollUp() returns, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }, 30000));
}

TEST_F(AccountWindowsTest, SettingsCancelLeavesTheRecordAndOKWritesEveryField)
{
    OnlineUserInf record = *OnlineAccount::current().record;
    // The settings window works on the record it is given, so a second copy is needed to compare
    // with after Cancel.
    const OnlineUserInf before = record;
    {
        // The block destroys the cancelled window before a second one opens on the same record.
        AccountSettingDelegate settings(record);
        EXPECT_EQ(control<QLineEdit>(settings, "txtAccount")->text(), QStringLiteral("sales@ann.example.org"));
        control<QLineEdit>(settings, "txtDisplayName")->setText(QStringLiteral("Changed"));
        QTest::mouseClick(control<QPushButton>(settings, "btnCancel"), Qt::LeftButton);
        EXPECT_EQ(settings.result(), QDialog::Rejected);
    }
    // Comparing fingerprints covers the record as a whole, not just the display name that was
    // edited.
    EXPECT_EQ(OnlineUserInf::fingerprintOfUserInfo(&record), OnlineUserInf::fingerprintOfUserInfo(&before));

    AccountSettingDelegate settings(record);
    control<QLineEdit>(settings, "txtDisplayName")->setText(QStringLiteral("Ann's Books"));
    control<QPlainTextEdit>(settings, "messageView")->setPlainText(QStringLiteral("Thanks, {first_name}!"));
    control<QLineEdit>(settings, "txtCTelephone")->setText(QStringLiteral("+1 555 0100"));
    control<QCheckBox>(settings, "btnReceiveCopy")->setChecked(true);
    QTest::mouseClick(control<QPushButton>(settings, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(settings.result(), QDialog::Accepted);
    EXPECT_EQ(record.text(OnlineUserInf::UserDisplayName), QStringLiteral("Ann's Books"));
    EXPECT_EQ(record.text(OnlineUserInf::UserBodyEmail), QStringLiteral("Thanks, {first_name}!"));
    EXPECT_EQ(record.text(OnlineUserInf::UserTel), QStringLiteral("+1 555 0100"));
    EXPECT_EQ(record.text(OnlineUserInf::UserIsRelay), QStringLiteral("1"));
    // A field nobody touched is written back with the value it was loaded with.
    EXPECT_EQ(record.text(OnlineUserInf::UserPaypalAccount), QStringLiteral("sales@ann.example.org"));
}

TEST_F(AccountWindowsTest, ExternalBookAddsTheBookWithCoverAndSavesSellerSettings)
{
    const QString cover = writeCoverPicture(QSize(90, 120), Qt::darkMagenta);
    ASSERT_FALSE(cover.isEmpty());

    AddExternOnlineBook dialog;
    dialog.show();
    control<QLineEdit>(dialog, "txtTitle")->setText(QStringLiteral("Field guide"));
    control<QLineEdit>(dialog, "txtBookURL")->setText(QStringLiteral("https://elsewhere.example.org/guide/"));
    // Typed key by key, so the field handles the input as it would a user's.
    QTest::keyClicks(control<QLineEdit>(dialog, "txtBookTotalPages"), QStringLiteral("36"));
    QTest::keyClicks(control<QLineEdit>(dialog, "txtBookCover"), cover);
    EXPECT_EQ(dialog.shotFile(), cover);
    EXPECT_FALSE(control<QLabel>(dialog, "coverPreview")->pixmap().isNull());

    // For sale: the account settings open on the service's record with the
    // default buyer texts, and OK sends them.
    control<QTabWidget>(dialog, "tabView")->setCurrentIndex(1);
    // Clicked near the left edge, where the indicator is: a check box stretched wider than its
    // text does not react to a click at its centre.
    QTest::mouseClick(control<QCheckBox>(dialog, "btnIsBuy"), Qt::LeftButton, {}, QPoint(5, 5));
    // The x is refused while typing and the rest is kept, so 4x.5 becomes 4.5.
    QTest::keyClicks(control<QLineEdit>(dialog, "txtPrice"), QStringLiteral("4x.5"));
    EXPECT_EQ(control<QLineEdit>(dialog, "txtPrice")->text(), QStringLiteral("4.5"));
    // Registered before the click below, since the settings window has to be answered once that
    // click has opened it.
    whenShown<AccountSettingDelegate>([](AccountSettingDelegate &settings) {
        // The account has no mail subject of its own, so the default text is filled in, and OK
        // sends it along with the name.
        EXPECT_EQ(control<QLineEdit>(settings, "txtESubject")->text(), AccountSettingDelegate::defaultSubject());
        control<QLineEdit>(settings, "txtDisplayName")->setText(QStringLiteral("Ann's Books"));
        QTest::mouseClick(control<QPushButton>(settings, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(dialog, "btnAccountSettings"), Qt::LeftButton);
    // The service stores the settings before it answers; the account takes them from the answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return OnlineAccount::current().record->text(OnlineUserInf::UserDisplayName) == QStringLiteral("Ann's Books"); },
        30000));
    EXPECT_EQ(service->accountField(email, QStringLiteral("DisplayName")), QStringLiteral("Ann's Books"));
    EXPECT_EQ(service->accountField(email, QStringLiteral("SubjectEmail")), AccountSettingDelegate::defaultSubject());

    // A book for sale goes private with the cleaned list, even though the
    // switch still says public.
    control<QLineEdit>(dialog, "txtUserList")->setText(QStringLiteral(";;bo@x.org;;;cy@y.org;"));
    QTest::mouseClick(control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    // OK does not close the dialog at once; it is accepted only after the service has taken the
    // book.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == int(QDialog::Accepted); }, 30000));
    const OnlineBook book = dialog.onlineBook();
    EXPECT_EQ(book.text(OnlineBook::BookPublic), QStringLiteral("0"));
    EXPECT_EQ(book.text(OnlineBook::BookAccess), QStringLiteral("bo@x.org;cy@y.org"));
    EXPECT_EQ(book.text(OnlineBook::BookTotalPage), QStringLiteral("36"));
    EXPECT_EQ(book.text(OnlineBook::BookPrice), QStringLiteral("4.5"));
    EXPECT_EQ(book.text(OnlineBook::BookIsBuy), QStringLiteral("1"));
    // The dialog's history has the newest list first, whereas the stored records have it last.
    EXPECT_EQ(dialog.history().value(0), QStringLiteral("bo@x.org;cy@y.org"));
    EXPECT_TRUE(AppSettings::shareInstance().historyRecords().endsWith(QStringLiteral("bo@x.org;cy@y.org")));
    const auto added = service->requests(QStringLiteral("/hostInfo/addOutsideBook.php"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().field(QStringLiteral("isBuy")), QStringLiteral("1"));
    EXPECT_EQ(added.first().field(QStringLiteral("url")), QStringLiteral("https://elsewhere.example.org/guide/"));
    EXPECT_FALSE(dialog.hostId().isEmpty());
    // The service keeps an external book in a folder named "outside" followed by its host id, with
    // the cover as shot.png.
    EXPECT_TRUE(QFileInfo::exists(service->bookFolder(email, QStringLiteral("outside") + dialog.hostId())
                                  + QStringLiteral("/files/shot.png")));
    // Checked at the end, when the login, the settings and the book have all had a chance to write
    // files.
    expectPasswordInNoFile();
}

// Follows a refused send, then the user list's two stages of cleaning, and last Cancel. The dialog
// has to stay open until Cancel.
TEST_F(AccountWindowsTest, ExternalBookShowsTheServicesRefusalInPlaceAndReturnCleansTheList)
{
    AddExternOnlineBook dialog;
    dialog.show();
    // Untouched, OK still sends: the page count becomes "0".
    QTest::mouseClick(control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    auto *message = control<QLabel>(dialog, "messageLabel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 30000));
    EXPECT_EQ(message->text(), QStringLiteral("The book address is not a web address."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.onlineBook().text(OnlineBook::BookTotalPage), QStringLiteral("0"));

    control<QTabWidget>(dialog, "tabView")->setCurrentIndex(1);
    QTest::mouseClick(control<QRadioButton>(dialog, "privateChoice"), Qt::LeftButton, {}, QPoint(5, 5));
    auto *users = control<QLineEdit>(dialog, "txtUserList");
    // The list is tested for visibility only after private has been chosen, because typing needs
    // the field to be shown.
    ASSERT_TRUE(users->isVisibleTo(&dialog));
    QTest::keyClicks(users, QStringLiteral(";a b@x.org;;<c>@y.org;"));
    // While typing, only the blank and the angle brackets are dropped. The semicolons stay, since
    // an entry may still follow them; Return then removes the empty entries.
    EXPECT_EQ(users->text(), QStringLiteral(";ab@x.org;;c@y.org;"));
    QTest::keyClick(users, Qt::Key_Return);
    EXPECT_EQ(users->text(), QStringLiteral("ab@x.org;c@y.org"));
    EXPECT_TRUE(dialog.isVisible());
    // The one request is the refused one from the first OK, so Return in the list did not press OK
    // as well.
    EXPECT_EQ(service->requests(QStringLiteral("/hostInfo/addOutsideBook.php")).size(), 1);

    // Cancel leaves the record as the last OK made it.
    const QString before = OnlineBook::fingerprintOfBook(dialog.onlineBook());
    QTest::mouseClick(control<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(OnlineBook::fingerprintOfBook(dialog.onlineBook()), before);
}

TEST_F(AccountWindowsTest, HistoryMenuShowsShortTitlesAndFillsTheList)
{
    const QString longList = QStringLiteral("anna@example.org;bert@example.org;carla@example.or");
    // Lists are stored with | between them, oldest first, so longList is the newest and becomes
    // the first menu item. They are set before the dialog is made, so that its menu can show them.
    AppSettings::shareInstance().setHistoryRecords(QStringLiteral("old@x.org|") + longList);
    AddExternOnlineBook dialog;
    const QList<QAction *> items = dialog.historyMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("anna@example.org;bert@example.org;..."));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("old@x.org"));
    items.at(0)->trigger();
    // The title is shortened for display only: choosing the item fills in the complete list.
    EXPECT_EQ(control<QLineEdit>(dialog, "txtUserList")->text(), longList);
    // Emptied again because the settings object outlives this test.
    AppSettings::shareInstance().setHistoryRecords(QString());
}

TEST_F(AccountWindowsTest, AnAccountWithoutBookcaseGetsANoteInsteadOfTheSettings)
{
    // SetUp has already logged in with a bookcase, so the second login is needed to bring the
    // changed field into the client's record.
    service->setAccountFields(email, {{"Bookcase", "0"}});
    logIn();
    AddExternOnlineBook dialog;
    dialog.show();
    control<QTabWidget>(dialog, "tabView")->setCurrentIndex(1);
    QTest::mouseClick(control<QCheckBox>(dialog, "btnIsBuy"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(control<QPushButton>(dialog, "btnAccountSettings"), Qt::LeftButton);
    auto *message = control<QLabel>(dialog, "messageLabel");
    // Checked without waiting: the note appears during the click, decided from the record the
    // client already has. That no update request reached the service confirms it.
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("no bookcase")));
    EXPECT_TRUE(service->requests(QStringLiteral("/userLoad/updateUserInfo.php")).isEmpty());
}

TEST_F(AccountWindowsTest, RefusedSellerSettingsShowInPlaceAndLeaveTheAccountAsItWas)
{
    // Status 0 makes the service refuse the update, so the request is sent and the failure comes
    // back in the answer.
    StandInService::Fault refuse;
    refuse.status = 0;
    service->setFault(QStringLiteral("userLoad/updateUserInfo.php"), refuse);
    AddExternOnlineBook dialog;
    dialog.show();
    control<QTabWidget>(dialog, "tabView")->setCurrentIndex(1);
    QTest::mouseClick(control<QCheckBox>(dialog, "btnIsBuy"), Qt::LeftButton, {}, QPoint(5, 5));
    whenShown<AccountSettingDelegate>([](AccountSettingDelegate &settings) {
        control<QLineEdit>(settings, "txtDisplayName")->setText(QStringLiteral("Not taken"));
        QTest::mouseClick(control<QPushButton>(settings, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(dialog, "btnAccountSettings"), Qt::LeftButton);
    auto *message = control<QLabel>(dialog, "messageLabel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 30000));
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("The account settings were not saved:")));
    // The account never had a display name, so it must still have no value at all, not an empty
    // text and not the refused one.
    EXPECT_EQ(OnlineAccount::current().record->value(OnlineUserInf::UserDisplayName), std::nullopt);
    // A refusal of the settings must not block the book itself; OK has to be usable again.
    EXPECT_TRUE(control<QPushButton>(dialog, "btnOK")->isEnabled());
}

} // namespace
