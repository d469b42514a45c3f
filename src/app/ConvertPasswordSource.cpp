/*
 * Settles the password once, then hands the same value back at each request. readPassword() fills
 * an optional, which the constructor stores; askPassword() returns it, or explains how to give one
 * when it holds nothing. The message stream belongs to the caller and must outlive this object.
 */
#include "app/ConvertPasswordSource.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

const char *const ConvertPasswordSource::environmentVariable = "SORVANE_PDF_PASSWORD";

namespace {
QString firstLine(const QByteArray &data)
{
    QString text = QString::fromUtf8(data);
    // Both kinds of line end are cut: "abc\r\nxyz" becomes "abc\r" and then "abc". Blanks stay, as
    // they may belong to the password.
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end >= 0)
        text.truncate(end);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}
} // namespace

bool ConvertPasswordSource::readPassword(const QString &passwordFile, bool fromStandardInput,
                                         std::optional<QString> &password)
{
    password.reset();
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // An empty file still yields a password, an empty one, which is not the same as none
        // given.
        password = firstLine(file.readAll());
    } else if (fromStandardInput) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return false;
        password = firstLine(input.readLine());
    } else if (qEnvironmentVariableIsSet(environmentVariable)) {
        password = qEnvironmentVariable(environmentVariable);
    }
    return true;
}

ConvertPasswordSource::ConvertPasswordSource(std::optional<QString> password, QTextStream &messages)
    : m_password(std::move(password)), m_messages(&messages)
{
}

std::optional<QString> ConvertPasswordSource::askPassword(const QString &pdfName)
{
    if (!m_password) {
        *m_messages << "convert: the " << pdfName
                    << " is encrypted: give its password with --password-file, --password-stdin or "
                    << environmentVariable << '\n';
        m_messages->flush();
    }
    return m_password;
}

void ConvertPasswordSource::passwordRejected(const QString &message, const QString &text)
{
    *m_messages << "convert: " << message << ' ' << text << '\n';
    m_messages->flush();
}
