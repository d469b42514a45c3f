#pragma once

#include "online/OnlineUserInf.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The points notice: how many points the account has left (or the
// caller's own message), the service's two purchases, points or VIP, and
// links to the maker's pages on the online service and on paying for it.
// It ends with 1 when the user went to a purchase page and then chose to
// go on, else 0.
class AlertSpot : public QDialog
{
    Q_OBJECT
public:
    explicit AlertSpot(const OnlineUserInf &userInfo, QWidget *parent = nullptr);

    // Shows the caller's message instead of the points left.
    void setMyMessage(const QString &message);
    QString messageText() const;
    // "Pause": true when the user chose to go on after paying.
    static bool showMessageWaitForPay();
    // The points left, "%i point"/"%i points", in the rich text the notice shows.
    static QString leftPointsMessage(int points);

private:
    void buy(const QUrl &page);

    OnlineUserInf m_userInfo;
    QLabel *m_message = nullptr;
};
