/*
 * Keeps one process-wide account and changes its record and the global account type together, on
 * login and on forgetting.
 */
#include "online/OnlineAccount.h"

OnlineAccount &OnlineAccount::current()
{
    static OnlineAccount account;
    return account;
}

void OnlineAccount::storeLoginRecord(const OnlineUserInf &loggedIn)
{
    record = loggedIn;
    setOnlineAccountType(loggedIn.value(OnlineUserInf::UserType));
}

void OnlineAccount::forget()
{
    email.clear();
    password.clear();
    record.reset();
    setOnlineAccountType(std::nullopt);
}
