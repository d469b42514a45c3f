/*
 * Carries password questions from the converting thread to dialogs on the GUI thread and brings
 * the answer back.
 */
#include "ui/batch/DialogBatchPasswordPrompt.h"

#include "ui/controls/GuiThreadCall.h"
#include "ui/controls/LogAlert.h"
#include "ui/pages/PDFPassword.h"

std::optional<QString> DialogBatchPasswordPrompt::askPassword(const QString &pdfName)
{
    // Stays empty unless the dialog closes with mode 1, so a cancelled prompt differs from an
    // empty password. The lambda writes to this local by reference, so the call must finish before
    // returning.
    std::optional<QString> answer;
    runOnGuiThread([&] {
        PDFPassword dialog(m_window);
        dialog.setPdfName(pdfName);
        dialog.exec();
        if (dialog.closeMode() == 1)
            answer = dialog.password();
    });
    return answer;
}

void DialogBatchPasswordPrompt::passwordRejected(const QString &message, const QString &text)
{
    runOnGuiThread([&] { LogAlert::showOKAlert(message, text); });
}
