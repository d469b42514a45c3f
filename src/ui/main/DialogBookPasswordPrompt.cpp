#include "ui/main/DialogBookPasswordPrompt.h"

#include "ui/controls/LogAlert.h"
#include "ui/features/InputUserPassword.h"
#include "ui/pages/PDFPassword.h"

#include <QCoreApplication>
#include <QThread>

DialogBookPasswordPrompt::DialogBookPasswordPrompt(QWidget *window)
    : m_window(window)
{
}

std::optional<QString> DialogBookPasswordPrompt::askPassword(const QString &bookName)
{
    std::optional<QString> answer;
    onGuiThread([&] {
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
    onGuiThread([&] {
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
    onGuiThread([&] { LogAlert::showOKAlert(message, text); });
}

void DialogBookPasswordPrompt::onGuiThread(const std::function<void()> &ask)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (QThread::currentThread() == application->thread()) {
        ask();
        return;
    }
    QMetaObject::invokeMethod(application, ask, Qt::BlockingQueuedConnection);
}
