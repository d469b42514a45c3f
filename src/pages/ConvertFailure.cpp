/*
 * Carries a failure's name, reason and details, with the exception text prepared at construction.
 */
#include "ConvertFailure.h"

// description() reads the name and reason, so m_what must stay declared after them.
ConvertFailure::ConvertFailure(const QString &name, const QString &reason, const QVariantMap &details)
    : m_name(name), m_reason(reason), m_details(details), m_what(description().toUtf8())
{
}

ConvertFailure ConvertFailure::convertFailed(const QString &reason, const QVariantMap &details)
{
    return ConvertFailure(QString::fromLatin1(kConvertFailed), reason, details);
}

QString ConvertFailure::description() const
{
    return m_name + QStringLiteral(": ") + m_reason;
}

const char *ConvertFailure::what() const noexcept
{
    // Valid only while this object lives.
    return m_what.constData();
}
