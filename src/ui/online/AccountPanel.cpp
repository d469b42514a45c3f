/*
 * Shows a copy of an account record in a frameless tool window and animates that window's
 * geometry. One animation object serves both directions: each roll stops it, drops the old
 * finished connection and sets new end points, so a roll can interrupt the other. The purchase
 * link is built from the copied record, while the account page uses the current login.
 */
#include "ui/online/AccountPanel.h"

#include "core/AppStrings.h"
#include "online/AccountPanelText.h"
#include "online/OnlineAccount.h"
#include "online/UploadBook.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
QString accountPanelText(const char *english)
{
    return loadAppText("DispUserInfo-", english);
}

// Made without a parent; the form layout that takes the label gives it one. The dash stands until
// setUserInfo has a value.
QLabel *valueLabel(const char *name)
{
    auto *label = new QLabel(QStringLiteral("-"));
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

// A tool window is a window of its own that belongs to the parent, so its geometry is in screen
// coordinates.
AccountPanel::AccountPanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("accountPanel"));
    setWindowTitle(accountPanelText("User Information"));
    setMinimumHeight(0);
    // A frame of its own: without a window manager's shadow the panel
    // would melt into the window under it.
    setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel itself, so the border does not spread to the labels and buttons
    // inside it.
    setStyleSheet(QStringLiteral("#accountPanel { background: palette(window); border: 1px solid palette(dark); }"));

    auto *title = new QLabel(accountPanelText("Online account"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    auto *close = new QPushButton(accountPanelText("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setToolTip(accountPanelText("Roll the panel up"));
    connect(close, &QPushButton::clicked, this, &AccountPanel::rollUp);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &AccountPanel::rollUp);
    // Escape acts only while the panel or one of its children has the focus, which leaves the key
    // free in the main window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);

    m_userName = valueLabel("lblUserName");
    m_userType = valueLabel("lblUserType");
    m_usedSpace = valueLabel("lblUsedSpace");
    m_expiration = valueLabel("lblExpiration");
    auto *form = new QFormLayout;
    form->addRow(accountPanelText("E-mail:"), m_userName);
    form->addRow(accountPanelText("Account type:"), m_userType);
    form->addRow(accountPanelText("Used:"), m_usedSpace);
    form->addRow(accountPanelText("Expires:"), m_expiration);

    m_upgrade = new QLabel;
    m_upgrade->setObjectName(QStringLiteral("lblUpgradeMsg"));
    m_upgrade->setStyleSheet(QStringLiteral("color: gray;"));
    auto *buy = new QPushButton(accountPanelText("Buy..."));
    buy->setObjectName(QStringLiteral("btnBuy"));
    buy->setToolTip(accountPanelText("Open the purchase page in the browser"));
    connect(buy, &QPushButton::clicked, this, &AccountPanel::onBuy);
    auto *page = new QPushButton(accountPanelText("Open Account Page"));
    page->setObjectName(QStringLiteral("btnHead"));
    page->setToolTip(accountPanelText("Open your account's web panel in the browser"));
    connect(page, &QPushButton::clicked, this, &AccountPanel::onAccountPage);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buy);
    buttons->addWidget(m_upgrade);
    buttons->addStretch();
    buttons->addWidget(page);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // Animates the widget's own geometry property, so each step moves and resizes the real window.
    m_animation = new QPropertyAnimation(this, "geometry", this);
    m_animation->setDuration(rollMs);
}

void AccountPanel::setUserInfo(const OnlineUserInf &user)
{
    // Kept for onBuy, which needs the record after the labels are filled.
    m_user = user;
    const AccountPanelText text = AccountPanelText::of(user);
    m_userName->setText(text.email);
    m_userType->setText(text.type);
    if (text.usage)
        m_usedSpace->setText(*text.usage);
    if (text.expiry)
        m_expiration->setText(*text.expiry);
    m_upgrade->setText(text.purchase);
}

void AccountPanel::rollDownTo(const QRect &frame)
{
    m_animation->stop();
    // A roll up may have left its connection to hide; without this the panel would vanish as soon
    // as it had rolled down.
    disconnect(m_animation, &QPropertyAnimation::finished, this, nullptr);
    // For a frame at y 128 with height 229, the height grows from 0 to 229 in 300 ms while the top
    // stays at 128.
    m_animation->setStartValue(QRect(frame.x(), frame.y(), frame.width(), 0));
    m_animation->setEndValue(frame);
    // Set before show(), so the panel does not flash up at its former size.
    setGeometry(m_animation->startValue().toRect());
    show();
    m_animation->start();
}

void AccountPanel::rollUp()
{
    m_animation->stop();
    disconnect(m_animation, &QPropertyAnimation::finished, this, nullptr);
    // Starts from the present geometry: a roll down interrupted at height 120 shrinks from 120,
    // not from the full height.
    const QRect frame = geometry();
    m_animation->setStartValue(frame);
    m_animation->setEndValue(QRect(frame.x(), frame.y(), frame.width(), 0));
    // Hiding waits for the end of the animation. The disconnect above keeps these connections from
    // piling up over several rolls.
    connect(m_animation, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_animation->start();
}

void AccountPanel::onBuy()
{
    // Null is passed when no record was set yet; an invalid or empty result opens nothing.
    const QUrl address = AccountPanelText::purchaseAddress(m_user ? &*m_user : nullptr);
    if (address.isValid() && !address.isEmpty())
        QDesktopServices::openUrl(address);
}

void AccountPanel::onAccountPage()
{
    const OnlineAccount &account = OnlineAccount::current();
    // The login may have ended while the panel was still open, so it is checked at the click.
    if (account.isLoggedIn())
        QDesktopServices::openUrl(UploadBook::getOpenURLWithUser(account.email, account.password));
}
