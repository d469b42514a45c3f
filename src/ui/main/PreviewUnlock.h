#pragma once

#include <QString>

// The unlock of a protected book that the live preview keeps while the book
// stays open: the reader's name (empty for a book with one password) and the
// password that opened it, typed in the preview or when the project was
// opened. It lives in memory only: never saved, never logged. The preview's
// viewer tries it before it asks, so a password changed since asks again.
class PreviewUnlock
{
public:
    void keep(const QString &user, const QString &password);
    void forget();
    bool isKept() const { return m_isKept; }

    // The script that hands the kept unlock to the book's viewer before the
    // viewer starts; empty while nothing is kept.
    QString pageScript() const;

private:
    QString m_user;
    QString m_password;
    bool m_isKept = false;
};
