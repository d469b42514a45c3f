// The upload window against the stand-in service: its "More" area, the
// mobile template, the account read anew on opening, and the points notice
// of an account without points.
#include "core/AppSettings.h"
#include "core/AppUtility.h"
#include "online/OnlineSettings.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/AlertSpot.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/UploadBookWindow.h"

#include "online/support/StandInServiceFixture.h"
#include "support/NamedControl.h"
#include "support/UrlCatcher.h"
#include "support/WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Each test gets its own instance, built on the base fixture that provides the `service`, `email`
// and `signIn()` used below. This class adds what the upload window needs around it: web addresses
// opened by the program land in `urls`, and the alert answers and the current account are cleared
// after each test, because both are reached through static calls and would otherwise carry over.
class UploadWindowTest : public StandInServiceFixture
{
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        // QDesktopServices passes every http and https address to the slot "open", which is found
        // by name at run time, so renaming it in UrlCatcher would not fail at compile time.
        // Without the handlers a click on a purchase button would start the real browser and
        // `urls.opened` would stay empty.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
    }
    void TearDown() override
    {
        // The handlers point at the member `urls`, which dies with the fixture, so they are taken
        // back before that.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        LogAlert::clearTestAnswers();
        OnlineAccount::current().forget();
        StandInServiceFixture::TearDown();
    }
    // The window as the Online menu opens it.
    std::unique_ptr<UploadBookWindow> openWindow()
    {
        auto window = std::make_unique<UploadBookWindow>();
        window->show();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    UrlCatcher urls;
};

TEST_F(UploadWindowTest, TheMoreAreaOpensAndTheNextWindowRemembersIt)
{
    // The setting is shared by the whole program, so the closed state is set explicitly before the
    // window is built instead of relying on what an earlier test left.
    AppSettings::shareInstance().setShowUploadDetail(0);
    std::unique_ptr<UploadBookWindow> window = openWindow();
    QWidget *detail = control<QWidget>(*window, "detailView");
    QPushButton *more = control<QPushButton>(*window, "moreButton");
    ASSERT_TRUE(more->isVisible() && more->isEnabled());
    EXPECT_EQ(more->text(), QStringLiteral("More"));
    EXPECT_FALSE(detail->isVisible());
    EXPECT_FALSE(control<QTextEdit>(*window, "descriptionField")->isVisible());
    // Measured before the click, as the only reference for the growth checked further down.
    const int closedHeight = window->height();

    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(control<QTextEdit>(*window, "descriptionField")->isVisible());
    EXPECT_TRUE(control<QPushButton>(*window, "shotButton")->isVisible());
    EXPECT_EQ(more->text(), QStringLiteral("Less"));
    // The new height may arrive only after further events, so it is polled for up to five seconds
    // instead of being read straight after the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() > closedHeight; }, 5000));

    // The open state has to survive Cancel as well: the setting must read 1 afterwards, and a
    // window built after that must start with the area open.
    QTest::mouseClick(control<QPushButton>(*window, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(AppSettings::shareInstance().showUploadDetail(), 1);
    std::unique_ptr<UploadBookWindow> next = openWindow();
    EXPECT_TRUE(control<QWidget>(*next, "detailView")->isVisible());
    EXPECT_EQ(control<QPushButton>(*next, "moreButton")->text(), QStringLiteral("Less"));
    // The second window is folded again and left through close() instead of Cancel, so both ways
    // out are covered: the setting goes from 1 back to 0.
    QTest::mouseClick(control<QPushButton>(*next, "moreButton"), Qt::LeftButton);
    next->close();
    EXPECT_EQ(AppSettings::shareInstance().showUploadDetail(), 0);
}

TEST_F(UploadWindowTest, TheMobileTemplateIsChosenOnlyForAMobileVersion)
{
    const QStringList templates = AppUtility::detectMobileTemplateName();
    // Fatal, since first() and last() below must not be called on an empty list.
    ASSERT_FALSE(templates.isEmpty());
    AppSettings &settings = AppSettings::shareInstance();
    // Both settings are written before the window exists. The last template is stored because the
    // first one is also the fallback, so finding the last one selected shows that the stored name
    // was used.
    settings.setOutputMobileVersion(0);
    settings.setMobileTmplName(templates.last());
    std::unique_ptr<UploadBookWindow> window = openWindow();
    QCheckBox *mobile = control<QCheckBox>(*window, "mobileBox");
    QComboBox *choice = control<QComboBox>(*window, "mobileTemplateBox");
    ASSERT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->count(), templates.size());
    EXPECT_EQ(choice->currentText(), templates.last());
    EXPECT_FALSE(choice->isEnabled());
    // The click goes near the left edge, where the box itself is drawn. By default QTest clicks
    // the centre of the widget, which can lie beyond the label of a wide check box and then
    // toggles nothing.
    QTest::mouseClick(mobile, Qt::LeftButton, {}, QPoint(5, mobile->height() / 2));
    ASSERT_TRUE(mobile->isChecked());
    EXPECT_TRUE(choice->isEnabled());
    QTest::mouseClick(mobile, Qt::LeftButton, {}, QPoint(5, mobile->height() / 2));
    EXPECT_FALSE(choice->isEnabled());
    // A name no longer installed falls back to the first template.
    settings.setMobileTmplName(QStringLiteral("Gone"));
    // The temporary window lives until the end of the full expression, long enough for
    // currentText() to be read from it.
    EXPECT_EQ(control<QComboBox>(*openWindow(), "mobileTemplateBox")->currentText(), templates.first());
}

TEST_F(UploadWindowTest, OpeningReadsTheAccountAgainAndARefusalAsksToLogIn)
{
    OnlineAccount &account = signIn();
    service->setAccountFields(email, {{"Spot", "42"}});
    // Starting from 0 makes the 1 expected below a result of this opening.
    AppSettings::shareInstance().setOnlineStatus(0);
    {
        std::unique_ptr<UploadBookWindow> window = openWindow();
        // The reply comes in through the event loop, so the test waits until the record holds the
        // new 42 before it looks at the request count and the status.
        ASSERT_TRUE(QTest::qWaitFor([&] { return account.record->text(OnlineUserInf::UserSpot) == "42"; }, 30000));
        EXPECT_EQ(service->requests(QStringLiteral("/userLoad/userLoad.php")).size(), 1);
        EXPECT_EQ(AppSettings::shareInstance().onlineStatus(), 1);
    }

    // Only the password held by the program changes; the service keeps the old one and so refuses
    // the next login.
    account.password = QStringLiteral("changed elsewhere");
    bool asked = false;
    // Registered before the window opens, because the login window appears as a consequence of
    // opening. Rejecting it from the callback closes it without anyone at the keyboard.
    whenShown<LoginWindow>([&](LoginWindow &login) {
        asked = true;
        login.reject();
    });
    std::unique_ptr<UploadBookWindow> window = openWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 30000));
    // The status tells the outcomes apart: 1 after the successful read above, 2 after the refusal.
    EXPECT_EQ(AppSettings::shareInstance().onlineStatus(), 2);
    EXPECT_TRUE(control<QPushButton>(*window, "uploadButton")->isEnabled());
}

// An account with no points, registered long ago: the notice, a purchase,
// then "Not enough points" once more, and the upload ends without a book.
TEST_F(UploadWindowTest, AnAccountWithoutPointsSeesTheNoticeAndNoBookIsMade)
{
    service->setAccountFields(email, {{"Type", "1"}, {"Spot", "0"}, {"RegistrationDate", "2020-01-02 03:04:05"}});
    signIn();
    LogAlert::setTestAnswers({true, false}); // "Continue" after paying, then "Cancel"
    std::unique_ptr<UploadBookWindow> window = openWindow();
    // The converter would report success if it were called, so a count of zero at the end means
    // that the sequence stopped before converting, not that converting failed.
    int converted = 0;
    window->setConverter([&](const QString &) { return ++converted > 0; });
    bool noticeShown = false;
    // The callback has to be in place before the upload click. It checks the notice while it is on
    // screen, then presses the standard purchase button, which moves the sequence on to the first
    // prepared alert answer.
    whenShown<AlertSpot>([&](AlertSpot &notice) {
        noticeShown = true;
        EXPECT_TRUE(notice.messageText().contains(QStringLiteral("0 point"))) << notice.messageText().toStdString();
        QLabel *about = control<QLabel>(notice, "lblAboutOnlineService");
        EXPECT_TRUE(about->isVisible() && about->text().contains(OnlineSettings::aboutOnlineAddress()));
        for (const char *link : {"txtStandardMore", "txtVIPMore"})
            EXPECT_TRUE(control<QLabel>(notice, link)->text().contains(OnlineSettings::paymentHelpAddress()));
        QPushButton *vip = control<QPushButton>(notice, "btnVIPBuy");
        EXPECT_TRUE(vip->isVisible() && vip->isEnabled());
        QPushButton *buy = control<QPushButton>(notice, "btnStandardBuy");
        EXPECT_TRUE(buy->isVisible() && buy->isEnabled());
        QTest::mouseClick(buy, Qt::LeftButton);
    });
    control<QLineEdit>(*window, "titleField")->setText(QStringLiteral("Trip"));
    QTest::mouseClick(control<QPushButton>(*window, "uploadButton"), Qt::LeftButton);
    // Both conditions are needed: `noticeShown` turns true while the sequence is still running,
    // and a sequence that is not running could also be one that has not started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown && !window->sequence().isRunning(); }, 30000));

    ASSERT_EQ(urls.opened.size(), 1);
    // Compared in encoded form, in which the @ of the account's address stays %40.
    EXPECT_EQ(urls.opened.first().toString(QUrl::FullyEncoded),
              service->address() + QStringLiteral("/recharge/buypoint.php?u=ann%40example.org"));
    // The alerts come in the order of the prepared answers: "Pause" took true and let the points
    // be checked again, "Connection:2" took false and ended the upload.
    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).message, QStringLiteral("Pause"));
    EXPECT_EQ(asked.at(1).message, QStringLiteral("Connection:2"));
    EXPECT_EQ(asked.at(1).text, QStringLiteral("Not enough points to upload the book!"));
    EXPECT_EQ(asked.at(1).buttons, (QStringList{"Buy Now", "Cancel"}));
    // The points were checked after a fresh login each time; nothing was made.
    EXPECT_EQ(service->requests(QStringLiteral("/userLoad/userLoad.php")).size(), 3);
    // No request here and no conversion below show that the upload ended at the points check.
    EXPECT_TRUE(service->requests(QStringLiteral("/hostInfo/operationHost.php")).isEmpty());
    EXPECT_EQ(converted, 0);
    EXPECT_TRUE(control<QPushButton>(*window, "uploadButton")->isEnabled());
}

} // namespace
