#include "ui/main/DialogBookPasswordPrompt.h"

#include "ui/controls/GuiThreadCall.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/InputUserPassword.h"
#include "ui/pages/PDFPassword.h"


DialogBookPasswordPrompt::DialogBookPasswordPrompt(QWidget *window)
    : m_window(window)
{
}

std::optional<QString> DialogBookPasswordPrompt::askPassword(const QString &bookName)
{
    std::optional<QString> answer;
    runOnGuiThread([&] {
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
    runOnGuiThread([&] {
        InputUserPassword dialog(m_window);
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
    runOnGuiThread([&] { LogAlert::showOKAlert(message, text); });
}
