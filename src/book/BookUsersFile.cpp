/*
 * Converts a book's reader list to and from its text form, one reader per line. Passwords are not
 * written, so a list that was saved and read back has names and envelopes but only the
 * unknown-password mark.
 */
#include "book/BookUsersFile.h"
#include "platform/AtomicFile.h"

#include <QFile>

QByteArray BookUsersFile::toData(const QList<BookSecurityUser> &users)
{
    QString text;
    for (const BookSecurityUser &entry : users) {
        if (!entry.user.isEmpty() && !entry.encode.isEmpty())
            text += entry.user + QLatin1Char(' ') + entry.encode + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool BookUsersFile::write(const QList<BookSecurityUser> &users, const QString &path)
{
    return AtomicFile::write(path, toData(users));
}

std::optional<QList<BookSecurityUser>> BookUsersFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    // Dropping each CR first lets lines ended by CR LF or by LF alone read alike; otherwise a CR
    // would stay at the end of the envelope.
    text.remove(QLatin1Char('\r'));
    QList<BookSecurityUser> users;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        // The LF that ends the last line leaves an empty text after the split, which has one part
        // and is skipped here.
        if (parts.size() == 2 && !parts.at(0).isEmpty() && !parts.at(1).isEmpty())
            users.append({parts.at(0), BookSecurityUser::unknownPassword(), parts.at(1), QString()});
    }
    return users;
}
