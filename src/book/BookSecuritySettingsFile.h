#pragma once

#include <QString>

class BookSecurity;
class SecretStore;

// The protection defaults for new books, ".BookSecuritySettings" in the
// application folder: an XML property list with "securityType", "password",
// "pageProtectType", "exceptPages" and "usersList" (entries with "user",
// "password", "encode" and, when known, "pageKey").
//
// The file keeps that structure without its secrets: the single password, the
// users' known passwords and their page keys go to the SecretStore, and the
// file holds empty texts in their place (the unknown-password mark stays). The
// file is private to the user (mode 0600). A file written with the secrets in
// it, encoded or plain, still reads; the next save takes them out.
class BookSecuritySettingsFile
{
public:
    BookSecuritySettingsFile(const QString &path, SecretStore &secrets);
    // ".BookSecuritySettings" in the application folder, with the standard SecretStore.
    static BookSecuritySettingsFile standard();

    QString path() const;

    // Applies what the file holds: types when present, password and front-page
    // count when not empty, the users when there is at least one. False, and
    // nothing changed, when the file is missing or unreadable.
    bool load(BookSecurity &security) const;
    // Replaces the file atomically and stores the secrets; false when either fails.
    bool save(const BookSecurity &security) const;

private:
    const QString m_path;
    SecretStore &m_secrets;
};
