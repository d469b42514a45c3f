#pragma once

#include "output/BookPasswordPrompt.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class LoadingWindowProgress;

// Asks for a protected book's password or a reader's login with the
// program's dialogs, over `window`; the loading window of the reading, when
// given, keeps out of the way while the user answers. The reading thread may
// call it: the dialog then runs on the GUI thread while the reading thread
// waits for the answer, so the GUI thread must not itself be waiting for
// that reading.
class DialogBookPasswordPrompt : public BookPasswordPrompt
{
public:
    explicit DialogBookPasswordPrompt(QWidget *window = nullptr, LoadingWindowProgress *loading = nullptr);

    std::optional<QString> askPassword(const QString &bookName) override;
    std::optional<UserLogin> askUserLogin(const QString &title, const BookSecurity &security) override;
    void passwordRejected(const QString &message, const QString &text) override;

private:
    // Runs `ask` on the GUI thread with the loading window out of its way.
    void askInFront(const std::function<void()> &ask);

    QPointer<QWidget> m_window;
    LoadingWindowProgress *m_loading;
};
