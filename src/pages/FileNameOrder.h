#pragma once

#include <QString>

// The order a file browser gives names: runs of digits compare by their
// value (p9 before p10), the text between them in the language's order with
// case ignored. The same in every locale, the plain C one included.
class FileNameOrder
{
public:
    // Negative, zero or positive as `a` comes before, with or after `b`.
    static int compare(const QString &a, const QString &b);
    static bool lessThan(const QString &a, const QString &b) { return compare(a, b) < 0; }
};
