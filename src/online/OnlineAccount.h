#pragma once

#include "online/OnlineUserInf.h"

#include <QString>

#include <optional>

// The account this run is logged in with: the e-mail and password the
// service last accepted and the account record of that login. Kept in
// memory only; the remembered password lives in the SecretStore. The
// account type of the last login is kept process-wide as well
// (onlineAccountType()), and goes with the account.
class OnlineAccount
{
public:
    static OnlineAccount &current();

    QString email;
    QString password;
    std::optional<OnlineUserInf> record;

    bool isLoggedIn() const { return record.has_value(); }
    // Takes the record a login delivered, and its account type.
    void storeLoginRecord(const OnlineUserInf &loggedIn);
    void forget();
};
