/*
 * Places the account panel at the main window's corner and tracks in m_state whether it should be
 * there. The action leads to showUserInfo, which checks the login, fills the panel and either
 * rolls it down or moves it. An event filter on the main window rolls it up again once the frame
 * differs from the one recorded at showing.
 */
#include "ui/main/UserInfoPanelPresenter.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/OnlineAccount.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/AccountPanel.h"

#include <QAction>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {
QString userInfoPanelText(const char *english)
{
    return loadAppText("SorvaneAppD-", english);
}
} // namespace

UserInfoPanelPresenter::UserInfoPanelPresenter(QWidget *mainWindow)
    : QObject(mainWindow)
    , m_window(mainWindow)
    , m_panel(new AccountPanel(mainWindow))
    , m_showAction(new QAction(userInfoPanelText("Show User Information"), this))
{
    m_showAction->setObjectName(QStringLiteral("showUserInformationAction"));
    m_showAction->setIconText(userInfoPanelText("Account"));
    m_showAction->setIcon(AppIcon::named(QStringLiteral("userInfo")));
    // Queued, so the panel opens from the event loop after the action's trigger has returned.
    connect(m_showAction, &QAction::triggered, this, &UserInfoPanelPresenter::showUserInfo, Qt::QueuedConnection);
    m_panel->hide();
    m_window->installEventFilter(this);
}

QRect UserInfoPanelPresenter::panelFrame(const QRect &windowFrame, const QRect &screen)
{
    // A window at x 100, 1000 wide, on a screen from 0 to 1920 gives 1100 - 500 = 600; one
    // reaching to 2100 is cut to 1920 and gives 1420.
    const int x = std::min(screen.x() + screen.width(), windowFrame.x() + windowFrame.width()) - panelWidth;
    const int y = std::max(screen.y(), windowFrame.y()) + belowTop;
    return QRect(x, y, panelWidth, panelHeight);
}

void UserInfoPanelPresenter::showUserInfo()
{
    const OnlineAccount &account = OnlineAccount::current();
    if (!account.isLoggedIn() || AppSettings::shareInstance().onlineStatus() != 1) {
        LogAlert::showOKAlert(QStringLiteral("Please Login the online server!"), QString());
        return;
    }
    // The panel can roll itself up through its own button or Escape without telling m_state, so
    // visibility is checked too.
    if (m_state != Shown || !m_panel->isVisible())
        m_state = Hidden;
    QScreen *screen = m_window->screen();
    const QRect frame = panelFrame(m_window->frameGeometry(), screen ? screen->availableGeometry() : QRect());
    // The filter compares against this frame, so it must be the one the panel was placed by.
    m_panel->setParentWindowFrame(m_window->frameGeometry());
    m_panel->setUserInfo(*account.record);
    if (m_state != Shown) {
        m_panel->rollDownTo(frame);
        m_state = Shown;
    } else {
        m_panel->setGeometry(frame);
    }
    m_panel->raise();
}

void UserInfoPanelPresenter::rollUp()
{
    if (m_panel->isVisible())
        m_panel->rollUp();
    m_state = Hidden;
}

bool UserInfoPanelPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_panel->isVisible() && m_state == Shown && m_window->frameGeometry() != m_panel->parentWindowFrame()) {
        // Set before rolling up, so further move events during the animation do not restart it.
        m_state = RolledUp;
        m_panel->rollUp();
    }
    return QObject::eventFilter(watched, event);
}
