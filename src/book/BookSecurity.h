#pragma once

#include "book/BookSecurityUser.h"
#include "book/PasswordKey.h"
#include "book/SinglePasswordLock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The password protection of one book: open to all, one password for the whole
// book, or a list of readers with their own passwords; the number of front
// pages left open; and the page key under which the writer enciphers the
// protected page files.
//
// The published form is what the book viewer reads: for the single password
// its SinglePasswordLock, for a list of readers their key envelopes, both
// drawn from the passwords by a slow salted derivation (PasswordKey), and the
// RC4 page files. No published file holds a plain hash of a password; the
// page files are only as strong as the password and the cipher.
//
// Not thread-safe: one thread at a time uses an instance. The process-wide
// instance of the open book is installed with setShareInstance.
class BookSecurity
{
public:
    enum SecurityType { NoSecurity = 0, SinglePassword = 1, UsersList = 2 };
    enum PageProtectType { AllPages = 0, ExceptFrontPages = 1 };
    // The page key's length: what the encoded key text leaves in a buffer of 20.
    static constexpr qsizetype pageKeyLength = 19;

    // No protection and a fresh page key.
    BookSecurity();

    // The instance of the open book; nothing until one was set.
    static std::shared_ptr<BookSecurity> shareInstance();
    static void setShareInstance(std::shared_ptr<BookSecurity> instance);

    // Back to no protection, an empty list and a fresh page key, then the saved defaults.
    BookSecurity &resetSettings();

    // A new page key from the security library, with a new salt for the
    // password derivation, so every book written gets its own; false, and
    // both kept, when the library fails.
    bool generateRC4String();

    // The password and page key as a single-password book carries them;
    // nothing without a password or page key.
    std::optional<SinglePasswordLock> singlePasswordLock() const;
    // The page key that books of earlier versions wrapped under the password
    // by RC4, from its upper-case hexadecimal text ("singlePasswordKey" beside
    // "singlePasswordMD5"); empty when the text is refused (see HexKeyText)
    // or the password is wrong for the cipher.
    QString decryptRC4StringFromHex(const QString &hex) const;

    // Enciphers a page file under the page key.
    bool encryptFile(const QString &source, const QString &target) const;
    // The RC4 output of `data` under the page key; nothing without a key or
    // when the cipher fails.
    std::optional<QByteArray> encryptData(const QByteArray &data) const;
    // Writes the RC4 output of the whole source under `code`; false when the
    // source cannot be read, the code is empty or the write fails.
    static bool encryptFile(const QString &source, const QString &target, const QString &code);
    // Deciphers a page file with the key wrapped in `publicKey` under the password.
    bool decryptFile(const QString &source, const QString &target, const QString &publicKey) const;
    static bool decryptFile(const QString &source, const QString &target, const QString &publicKey,
                            const QString &password);

    // ".BookSecuritySettings" in the application folder.
    static QString settingsFilePath();
    // False when the file is missing or unreadable; the fields stay then.
    bool loadFromSettingsFile();
    bool saveToSettingsFile() const;
    // MD5 of type, password, page type and front-page count: equal digests
    // mean the protection did not change (the user list takes no part).
    QString settingsDigest() const;
    // What the enciphered page files depend on, the pages left open and the
    // page key, as an MD5 text; empty for an open book. Page files written
    // under one digest serve every protection with the same digest.
    QString pageFilesDigest() const;

    // Replaces the list with the readers of a users file (their passwords
    // unknown); false when the file cannot be read.
    bool importUsersListByFile(const QString &path);
    // Renews the envelopes, then writes the users file; false for an empty list.
    bool exportUsersListToFile(const QString &path);
    // True when every reader's password is known.
    bool canRefreshUserList() const;
    // Renews the envelope of every reader with a known password under the page
    // key. When some password is unknown, the page key first becomes the one
    // the imported envelopes wrap (the last entry's pageKey), if it is known.
    void refreshUsersList();
    void applyAllPageKeyWith(const QString &pageKey);
    // Takes the page key from the first reader of that name whose envelope
    // matches the password; false, and nothing changed, when none does.
    bool validateUser(const QString &user, const QString &password);

    // A reader's envelope under this book's salt.
    QString encodeUser(const QString &user, const QString &password, const QString &pageKey) const;
    // A reader's envelope under a salt of its own.
    static QString encodeByUser(const QString &user, const QString &password, const QString &pageKey);
    static QString decodePageKey(const QString &envelope, const QString &user, const QString &password);

    int securityType() const { return m_securityType; }
    void setSecurityType(int value) { m_securityType = value; }
    // Never log it.
    QString password() const { return m_password; }
    void setPassword(const QString &value) { m_password = value; }
    int pageProtectType() const { return m_pageProtectType; }
    void setPageProtectType(int value) { m_pageProtectType = value; }
    QString exceptPages() const { return m_exceptPages; }
    void setExceptPages(const QString &value) { m_exceptPages = value; }
    // The front pages left open: exceptPages() only while the protection
    // leaves front pages open, so a stale count never unlocks "all pages".
    int openFrontPageCount() const;
    // Never log it.
    QString rc4String() const { return m_rc4String; }
    void setRc4String(const QString &value) { m_rc4String = value; }
    const QList<BookSecurityUser> &usersList() const { return m_usersList; }
    QList<BookSecurityUser> &usersList() { return m_usersList; }
    void setUsersList(const QList<BookSecurityUser> &value) { m_usersList = value; }
    QByteArray passwordSalt() const { return m_passwordSalt; }
    int passwordRounds() const { return m_passwordRounds; }
    // Fewer rounds make tests quick; books are written with the default.
    void setPasswordRounds(int value) { m_passwordRounds = value; }

private:
    static std::optional<QByteArray> unwrapPageKey(const QString &hex, const QString &password);

    int m_securityType = NoSecurity;
    QString m_password;
    int m_pageProtectType = AllPages;
    QString m_exceptPages;
    QString m_rc4String;
    QList<BookSecurityUser> m_usersList;
    QByteArray m_passwordSalt;
    int m_passwordRounds = PasswordKey::defaultRounds;
};
