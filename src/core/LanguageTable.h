#pragma once

#include <QString>

#include <limits>

// The interface languages the program offers, one row each; the row number is
// the tag of the item in the language menu. Every member may be called from any thread.
class LanguageTable
{
public:
    static constexpr int rowCount = 18;
    // What indexOfLanguageCode answers for a code that is not in the table.
    static constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();

    // The column texts of a row; a null text for a row outside 0-17.
    static QString appLanguageFullName(int row);
    static QString appLanguageCodeInMAC(int row);
    static QString appNationalFlagNames(int row);
    // The code books use for the language; "en" for a row outside 0-17.
    static QString appLanguageCodeInWin(int row);
    // The first row whose code (appLanguageCodeInMAC) equals `code`, else NotFound.
    static qsizetype indexOfLanguageCode(const QString &code);
};
