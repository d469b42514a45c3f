/*
 * Checks where the account panel appears beside the main window and when it rolls down or up.
 * Placement is tested as a plain calculation, while the fixture tests use a real shown window and
 * a presenter that follows its moves. The login is written straight into the shared account and
 * settings, so no service is needed, and TearDown resets both for the next test. The presenter's
 * state can change before the roll animation ends, so geometry is compared only after the
 * animation has stopped.
 */
#include "core/AppSettings.h"
#include "online/OnlineAccount.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/UserInfoPanelPresenter.h"
#include "ui/online/AccountPanel.h"

#include "support/NamedControl.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The panel is 500 wide, ends at the window's right edge and starts 78 below its top. In the first
// case 440 + 1000 - 500 gives x = 940 and 200 + 78 gives y = 278. In the third the right edge,
// 2000, is first cut to the screen's 1440, which again gives 940. In the last the top of -40 is
// raised to 0 before the 78 is added, so y is 78 and not 38.
TEST(UserInfoPanelPlace, RightEdgeOfTheWindowBelowItsTopAndOnScreen)
{
    const QRect screen(0, 0, 1440, 900);
    struct Case
    {
        QRect window;
        QRect panel;
    };
    const Case cases[] = {
        {QRect(440, 200, 1000, 600), QRect(940, 278, 500, 229)},  // at the screen's right edge
        {QRect(100, 150, 800, 600), QRect(400, 228, 500, 229)},
        {QRect(1000, 100, 1000, 600), QRect(940, 178, 500, 229)}, // beyond the right edge
        {QRect(100, -40, 800, 600), QRect(400, 78, 500, 229)},    // above the screen's top
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserInfoPanelPresenter::panelFrame(c.window, screen), c.panel);
}

class UserInfoPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(20, 100, 700, 400); // inside the offscreen 800 x 600 screen
        window.show();
        // A fatal failure in SetUp keeps the test body from running, so no test measures a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        LogAlert::setTestAnswers({});
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        OnlineAccount::current().forget();
        AppSettings::shareInstance().setOnlineStatus(0);
    }
    static void logIn()
    {
        // Account, record and status are set separately because the presenter also looks at the
        // status: a full record with status 2 still counts as not logged in.
        OnlineAccount &account = OnlineAccount::current();
        account.email = QStringLiteral("ann@example.org");
        account.password = QStringLiteral("not stored");
        OnlineUserInf record;
        record.setValue(OnlineUserInf::UserEmail, account.email);
        record.setValue(OnlineUserInf::UserType, QStringLiteral("3"));
        account.record = record;
        AppSettings::shareInstance().setOnlineStatus(1);
    }
    // The assertion returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    void waitForRoll(const UserInfoPanelPresenter &presenter)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.panel()->animation()->state() == QAbstractAnimation::Stopped; },
                                    30000));
    }

    QWidget window;
};

TEST_F(UserInfoPanelTest, WithoutALoginTheProgramSaysSoAndShowsNothing)
{
    UserInfoPanelPresenter presenter(&window);
    presenter.showUserInfo();
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Please Login the online server!"));
    EXPECT_FALSE(presenter.panel()->isVisible());
    // A login the service refused (status 2) counts as none.
    logIn();
    AppSettings::shareInstance().setOnlineStatus(2);
    presenter.showUserInfo();
    EXPECT_EQ(LogAlert::askedAlerts().size(), 2);
    EXPECT_FALSE(presenter.panel()->isVisible());
}

TEST_F(UserInfoPanelTest, ShownOnceRolledUpOnceByAMoveAndShownAgainInTheNewPlace)
{
    logIn();
    UserInfoPanelPresenter presenter(&window);
    presenter.showAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.state() == UserInfoPanelPresenter::Shown; }, 30000));
    AccountPanel *panel = presenter.panel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(control<QLabel>(*panel, "lblUserType")->text(), QStringLiteral("ENTERPRISE"));
    ASSERT_NO_FATAL_FAILURE(waitForRoll(presenter));
    const QRect shown = panel->geometry();
    EXPECT_EQ(shown.right(), window.frameGeometry().right());
    EXPECT_EQ(shown.height(), UserInfoPanelPresenter::panelHeight);

    // Showing it again only refreshes it: no second roll-down.
    presenter.showUserInfo();
    EXPECT_EQ(panel->animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(panel->geometry(), shown);

    // One pixel is enough to count as a move.
    window.move(window.pos() + QPoint(1, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.state() == UserInfoPanelPresenter::RolledUp; }, 30000));
    EXPECT_EQ(panel->animation()->endValue().toRect().height(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 30000));
    // The second move must not bring the panel back or change the state; the short wait lets its
    // events arrive before that is checked.
    window.move(window.pos() + QPoint(30, 0));
    QTest::qWait(50);
    EXPECT_EQ(presenter.state(), UserInfoPanelPresenter::RolledUp);
    EXPECT_FALSE(panel->isVisible());

    presenter.showUserInfo();
    EXPECT_EQ(presenter.state(), UserInfoPanelPresenter::Shown);
    ASSERT_NO_FATAL_FAILURE(waitForRoll(presenter));
    EXPECT_EQ(panel->geometry().right(), window.frameGeometry().right());
    // The two moves add up to 1 + 30 = 31 pixels, so the panel follows the window's present place,
    // not the one it first had.
    EXPECT_EQ(panel->geometry().x(), shown.x() + 31);

    // Logging out rolls the panel up.
    presenter.rollUp();
    // An explicit rollUp() ends in Hidden, whereas a window move ends in RolledUp.
    EXPECT_EQ(presenter.state(), UserInfoPanelPresenter::Hidden);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 30000));
}

} // namespace
