#pragma once

#include "online/FTPSession.h"

class FTPInfo;

// What the program keeps per FTP server (user, host and port): the password,
// in the secret store only, and the user's security choices for that server,
// in the file "servers" of the ".FTP" folder.
class FTPServerStore
{
public:
    // "user@host:port"; empty for an account without a host.
    static QString serverKey(const FTPInfo &account);

    static bool savePassword(const FTPInfo &account);
    // Fills in the stored password when the account has none.
    static void restorePassword(FTPInfo &account);

    static FTPSecurity security(const FTPInfo &account);
    static bool saveSecurity(const FTPInfo &account, FTPSecurity security);
};
