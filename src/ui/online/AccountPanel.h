#pragma once

#include "online/OnlineUserInf.h"

#include <QRect>
#include <QWidget>

#include <optional>

class QLabel;
class QPropertyAnimation;

// The floating panel with the logged-in account's details: e-mail, type,
// usage and expiry, a purchase link and a button to the account's web
// panel. It rolls down from its top edge into place and rolls up into it.
class AccountPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rollMs = 300;

    explicit AccountPanel(QWidget *parent = nullptr);

    // Fills the labels; a missing value leaves its label as it was.
    void setUserInfo(const OnlineUserInf &user);
    std::optional<OnlineUserInf> userInf() const { return m_user; }
    QRect parentWindowFrame() const { return m_parentFrame; }
    void setParentWindowFrame(const QRect &frame) { m_parentFrame = frame; }

    // Shows the panel growing down from the top edge of `frame` to `frame`.
    void rollDownTo(const QRect &frame);
    // Shrinks the panel into its top edge, then hides it.
    void rollUp();
    QPropertyAnimation *animation() const { return m_animation; }

private:
    void onBuy();
    void onAccountPage();

    std::optional<OnlineUserInf> m_user;
    QRect m_parentFrame;
    QLabel *m_userName = nullptr;
    QLabel *m_userType = nullptr;
    QLabel *m_usedSpace = nullptr;
    QLabel *m_expiration = nullptr;
    QLabel *m_upgrade = nullptr;
    QPropertyAnimation *m_animation = nullptr;
};
