#pragma once

#include <QString>

#include <optional>

// How an unattended conversion gets the password of an encrypted PDF: a
// window asks the user, the command line reads a file, the environment or
// standard input. The engine calls it from its worker thread.
class BatchPasswordPrompt
{
public:
    virtual ~BatchPasswordPrompt() = default;
    // The password for the PDF shown as `pdfName`; nothing when cancelled.
    virtual std::optional<QString> askPassword(const QString &pdfName) = 0;
    // Tells the user that the password given did not unlock the PDF.
    virtual void passwordRejected(const QString &message, const QString &text) = 0;
};
