#pragma once

#include <QString>

// Web addresses taken from a PDF become links that readers of the published
// book click. Only ordinary web, mail and telephone addresses pass: a
// "javascript:" or "data:" address would run inside the book's page.
class LinkAddress
{
public:
    // The address, encoded, when it is an absolute http, https or ftp address
    // with a host, or a mailto or tel address; empty for anything else.
    static QString checked(const QString &address);
};
