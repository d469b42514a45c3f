#pragma once

#include "online/OnlineUserInf.h"

#include <QString>
#include <QUrl>

#include <optional>

// What the account panel shows for an account record. A missing value
// leaves its label as it was (nothing here).
struct AccountPanelText
{
    QString email;
    QString type;                  // "", "Standard", "VIP" or "ENTERPRISE"
    std::optional<QString> usage;  // "12/Unlimited", "3/10" or "300 MB"
    std::optional<QString> expiry;
    QString purchase;              // "Purchase", or empty for VIP accounts

    static AccountPanelText of(const OnlineUserInf &user);
    // The type word; values above 3 count as 3, negative ones as none.
    static QString typeWord(const QString &type);
    // Where the purchase button goes: the product page without a record,
    // the VIP page (type 2) or the points page on the service.
    static QUrl purchaseAddress(const OnlineUserInf *user);
};
