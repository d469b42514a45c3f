#include "online/OnlineAccount.h"

OnlineAccount &OnlineAccount::current()
{
    static OnlineAccount account;
    return account;
}

void OnlineAccount::forget()
{
    email.clear();
    password.clear();
    record.reset();
}
