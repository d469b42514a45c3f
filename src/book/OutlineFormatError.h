#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An element handed to the outline readers that is not an outline ("ERROR_INIT_OUTLINES")
// or not an outline item ("ERROR_INIT_OUTLINE_ITEM"). Thrown by value, caught by reference.
class OutlineFormatError : public std::exception
{
public:
    OutlineFormatError(const QString &name, const QString &reason);

    QString name() const { return m_name; }
    QString reason() const { return m_reason; }
    const char *what() const noexcept override;

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
};
