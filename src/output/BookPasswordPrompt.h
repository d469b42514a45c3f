#pragma once

#include <QString>

#include <optional>

class BookSecurity;

// How reading a protected book asks for its password or a reader's login: the
// main window shows its dialogs, tests give their answers. Called on the
// thread that reads the book.
class BookPasswordPrompt
{
public:
    struct UserLogin
    {
        QString user;
        QString password;
    };

    virtual ~BookPasswordPrompt() = default;
    // The password of a book protected by one password, shown as `bookName`;
    // nothing when the user cancels.
    virtual std::optional<QString> askPassword(const QString &bookName) = 0;
    // A reader's name and password for a book with a list of readers
    // (`security`'s, read only while this call lasts), the window titled
    // `title`; nothing when the user cancels.
    virtual std::optional<UserLogin> askUserLogin(const QString &title, const BookSecurity &security) = 0;
    // Tells the user that what was typed does not open the book.
    virtual void passwordRejected(const QString &message, const QString &text) = 0;
};
