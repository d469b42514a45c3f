#pragma once

#include <QString>

// What the preferences window lets its text fields hold. Each rule takes the
// text after an edit and gives the text the field shows instead, so a field
// never holds a value its item cannot take.
class PreferenceInputRules
{
public:
    // Window width and height, page DPI: only the digits, as a whole number;
    // 0 becomes "1". Empty stays empty.
    static QString positiveInteger(const QString &text);
    // JPEG quality: as positiveInteger, at most "100".
    static QString percent(const QString &text);
    // Thread limit: only the digits, as a whole number. Empty stays empty.
    static QString wholeNumber(const QString &text);
    // FTP port: only the digits, as a whole number of at most 65535. Empty
    // stays empty (no port: the standard one is used).
    static QString port(const QString &text);
    // Online account (an e-mail address): only letters A-Z and a-z, digits,
    // "-", ".", "_" and one "@" that is not the first character.
    static QString accountName(const QString &text);
    // Online password: at most its first 20 characters.
    static QString password(const QString &text);

    static constexpr int kMaxPasswordLength = 20;
    static constexpr int kMaxPercent = 100;
    static constexpr int kMaxPort = 65535;
};
