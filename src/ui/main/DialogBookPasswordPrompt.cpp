/*
 * Turns each question of a book's reading into a modal dialog on the GUI thread and brings the
 * answer back as the return value. All three questions go through askInFront, which hides the
 * loading window before the dialog and brings it back afterwards.
 */
#include "ui/main/DialogBookPasswordPrompt.h"

#include "ui/controls/GuiThreadCall.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/InputUserPassword.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/pages/PDFPassword.h"

DialogBookPasswordPrompt::DialogBookPasswordPrompt(QWidget *window, LoadingWindowProgress *loading)
    : m_window(window)
    , m_loading(loading)
{
}

void DialogBookPasswordPrompt::askInFront(const std::function<void()> &ask)
{
    runOnGuiThread([&] {
        if (m_loading)
            m_loading->setQuestionShown(true);
        ask();
        if (m_loading)
            m_loading->setQuestionShown(false);
    });
}

std::optional<QString> DialogBookPasswordPrompt::askPassword(const QString &bookName)
{
    // Stays empty unless the dialog closes with mode 1, so a cancelled question differs from an
    // empty password that was confirmed. The lambda may write to this local by reference because
    // the call returns only after the dialog has closed.
    std::optional<QString> answer;
    askInFront([&] {
        PDFPassword dialog(m_window);
        dialog.setPdfName(bookName);
        dialog.exec();
        if (dialog.closeMode() == 1)
            answer = dialog.password();
    });
    return answer;
}

std::optional<BookPasswordPrompt::UserLogin> DialogBookPasswordPrompt::askUserLogin(const QString &title,
                                                                                   const BookSecurity &security)
{
    std::optional<UserLogin> answer;
    askInFront([&] {
        InputUserPassword dialog(m_window);
        // The dialog gets a pointer to the caller's object, which outlives it: the dialog ends
        // inside this call.
        dialog.setBookSecurity(&security);
        dialog.setTitle(title);
        dialog.exec();
        if (dialog.closeMode() == 1)
            answer = UserLogin{dialog.user(), dialog.password()};
    });
    return answer;
}

void DialogBookPasswordPrompt::passwordRejected(const QString &message, const QString &text)
{
    askInFront([&] { LogAlert::showOKAlert(message, text); });
}
