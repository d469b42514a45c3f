#pragma once

#include <QDomElement>
#include <QString>

#include <memory>
#include <optional>

class BookProject;
class BookSecurity;

// The protection of a book being read back: asks for the password (one
// password for the book) or a reader's login (a list of readers) through the
// project's prompt, checks it against the book, and rebuilds the protection
// with the page key that opens the protected page files.
class BookProtectionRestore
{
public:
    static const QString kRejectedMessage;
    static const QString kRejectedText;

    BookProtectionRestore(BookProject &project, const QDomElement &bookRoot, const QString &baseFolder);

    // False, with the project's error (and the rejection shown through the
    // prompt for a wrong password), when the book stays closed.
    bool run();
    // The rebuilt protection; null for a book without one.
    std::shared_ptr<BookSecurity> security() const { return m_security; }

private:
    bool openSinglePassword(BookSecurity &security);
    // The page key the password opens, in the book's form or an earlier
    // version's; nothing for a wrong password.
    std::optional<QString> singlePasswordPageKey(const QString &password) const;
    bool openUsersList(BookSecurity &security);
    bool reject();
    bool cancelled();

    BookProject &m_project;
    QDomElement m_root;
    QString m_baseFolder;
    std::shared_ptr<BookSecurity> m_security;
};
