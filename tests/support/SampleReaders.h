#pragma once

#include "book/BookSecurity.h"
#include "book/BookSecurityUser.h"

// A book's reader list as read from its users file: three readers whose
// passwords are unknown.
inline BookSecurity threeReaders()
{
    BookSecurity security;
    for (const char *name : {"carla", "ben", "ada"})
        security.usersList().append({QLatin1String(name), BookSecurityUser::unknownPassword(), QStringLiteral("E"), {}});
    return security;
}
