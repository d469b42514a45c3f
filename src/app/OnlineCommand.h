#pragma once

#include <QStringList>

// A developer's check of the online service client: "online [--service URL]
// login EMAIL" logs in with the password read from the first line of
// standard input and lists the account's books. --service replaces the
// configured service address for this run only.
class OnlineCommand
{
public:
    static bool handles(const QStringList &arguments);
    // 0 logged in and listed, 1 refused or failed, 2 wrong arguments.
    static int run(const QStringList &arguments);
};
