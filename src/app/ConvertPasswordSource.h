#pragma once

#include "batch/BatchPasswordPrompt.h"

#include <QString>

#include <optional>

class QTextStream;

// The PDF password of a command-line conversion: from a file, from the
// environment variable SORVANE_PDF_PASSWORD or from standard input, never from
// the arguments (which every user of the machine can read). It is read once,
// before the conversion, and never printed.
class ConvertPasswordSource : public BatchPasswordPrompt
{
public:
    static const char *const environmentVariable;

    // The first line of the named file, else of standard input when asked,
    // else the environment variable; nothing when none is given. False when
    // a named file or standard input cannot be read.
    static bool readPassword(const QString &passwordFile, bool fromStandardInput, std::optional<QString> &password);

    ConvertPasswordSource(std::optional<QString> password, QTextStream &messages);

    std::optional<QString> askPassword(const QString &pdfName) override;
    void passwordRejected(const QString &message, const QString &text) override;

private:
    std::optional<QString> m_password;
    QTextStream *m_messages;
};
