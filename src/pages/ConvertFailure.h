#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>

// A failure of a page conversion or of an import step: a name ("Convert failed",
// "Failed to import!", "unlock PDF failed!"), a reason shown to the user, and
// details for the log and the caller ("SourceFile", "DestFile", "PageIndex",
// "type", "list", ...). Thrown by value, caught by reference; copyable so that
// an import can keep the one that ended it.
class ConvertFailure : public std::exception
{
public:
    static constexpr const char *kConvertFailed = "Convert failed";

    ConvertFailure(const QString &name, const QString &reason, const QVariantMap &details = {});

    // A "Convert failed" failure.
    static ConvertFailure convertFailed(const QString &reason, const QVariantMap &details = {});

    QString name() const { return m_name; }
    QString reason() const { return m_reason; }
    QVariantMap details() const { return m_details; }

    // "<name>: <reason>", the form written to the log.
    QString description() const;
    const char *what() const noexcept override;

private:
    QString m_name;
    QString m_reason;
    QVariantMap m_details;
    QByteArray m_what;
};
