#pragma once

#include "output/BookPasswordPrompt.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// Asks for a protected book's password or a reader's login with the
// program's dialogs, over `window`. The reading thread may call it: the
// dialog then runs on the GUI thread while the reading thread waits for the
// answer, so the GUI thread must not itself be waiting for that reading.
class DialogBookPasswordPrompt : public BookPasswordPrompt
{
public:
    explicit DialogBookPasswordPrompt(QWidget *window = nullptr);

    std::optional<QString> askPassword(const QString &bookName) override;
    std::optional<UserLogin> askUserLogin(const QString &title, const BookSecurity &security) override;
    void passwordRejected(const QString &message, const QString &text) override;

private:
    QPointer<QWidget> m_window;
};
