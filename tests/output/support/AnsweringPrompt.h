/*
 * Lets a test go through password questions without a user: set the answers first, then read the
 * recorded strings, kept in call order.
 */
#pragma once

#include "output/BookPasswordPrompt.h"

#include <QList>
#include <QString>

// A password prompt that gives prepared answers and keeps what it was asked.
class AnsweringPrompt : public BookPasswordPrompt
{
public:
    // Unset by default, which hands the caller an empty optional; a set answer is repeated at
    // every call.
    std::optional<QString> password;
    std::optional<UserLogin> login;
    QStringList asked;
    QStringList rejections;

    std::optional<QString> askPassword(const QString &bookName) override
    {
        asked.append(QStringLiteral("password:") + bookName);
        return password;
    }
    std::optional<UserLogin> askUserLogin(const QString &title, const BookSecurity &) override
    {
        asked.append(QStringLiteral("login:") + title);
        return login;
    }
    void passwordRejected(const QString &message, const QString &text) override
    {
        rejections.append(message + QLatin1Char('|') + text);
    }
};
