#include "book/BookUsersFile.h"
#include "platform/AtomicFile.h"

#include <QFile>

bool BookUsersFile::write(const QList<BookSecurityUser> &users, const QString &path)
{
    QString text;
    for (const BookSecurityUser &entry : users) {
        if (!entry.user.isEmpty() && !entry.encode.isEmpty())
            text += entry.user + QLatin1Char(' ') + entry.encode + QStringLiteral("\r\n");
    }
    const QByteArray data = text.toUtf8();
    return AtomicFile::write(path, data);
}

std::optional<QList<BookSecurityUser>> BookUsersFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    QList<BookSecurityUser> users;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 2 && !parts.at(0).isEmpty() && !parts.at(1).isEmpty())
            users.append({parts.at(0), BookSecurityUser::unknownPassword(), parts.at(1), QString()});
    }
    return users;
}
