/*
 * Keeps the joined UTF-8 message in a member, so the pointer from what() lasts as long as the
 * exception.
 */
#include "book/OutlineFormatError.h"

OutlineFormatError::OutlineFormatError(const QString &name, const QString &reason)
    : m_name(name), m_reason(reason), m_what((name + QStringLiteral(": ") + reason).toUtf8())
{
}

const char *OutlineFormatError::what() const noexcept
{
    return m_what.constData();
}
