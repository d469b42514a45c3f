/*
 * Turns a book's list of readers into one zip archive and reads the accounts back from it. On
 * export the list is refreshed first, then becomes readable text, the book's users file and a
 * sealed list. On import readSealedList finds the sealed bytes, and openSealedList undoes the
 * steps of sealList in reverse order: unseal, expand, parse the property list. Both directions
 * share the seal tag, key size and map key names, so a change to one of them must be made on both
 * sides and keeps lists sealed earlier from being read in full.
 */
#include "book/UserListPackage.h"

#include "book/BookSecurity.h"
#include "book/BookUsersFile.h"
#include "platform/AtomicFile.h"
#include "platform/Gzip.h"
#include "platform/PropertyList.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace {
const QString kSealTag = QStringLiteral("svapp");
const QString kSealedName = QStringLiteral("UserList.scsd");
constexpr int kSealBits = 256;
// A list of readers is small; anything larger is not one.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

QVariantList toVariant(const QList<BookSecurityUser> &users)
{
    QVariantList list;
    for (const BookSecurityUser &entry : users) {
        QVariantMap map{{QStringLiteral("user"), entry.user},
                        {QStringLiteral("password"), entry.password},
                        {QStringLiteral("encode"), entry.encode}};
        // An absent page key reads back as an empty text in openSealedList, so leaving it out
        // loses nothing.
        if (!entry.pageKey.isEmpty())
            map.insert(QStringLiteral("pageKey"), entry.pageKey);
        list.append(map);
    }
    return list;
}

void setWhy(QString *why, const QString &text)
{
    if (why)
        *why = text;
}
} // namespace

bool UserListPackage::isSealedListName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("scsd"), Qt::CaseInsensitive) == 0;
}

QString UserListPackage::readmeText(const QList<BookSecurityUser> &users)
{
    QString text = QStringLiteral(
        "You can copy the \"users.txt\" file to replace that in following path:\"./files/extfiles/users.txt\". "
        "You can drag and drop the \"UserList.scsd\" file to the User list window to import all user accounts "
        "and passwords.\n\nThe accounts and passwords :\n");
    for (const BookSecurityUser &entry : users)
        text += entry.user + QStringLiteral(" = ") + entry.password + QLatin1Char('\n');
    return text;
}

std::optional<QByteArray> UserListPackage::sealList(const QList<BookSecurityUser> &users)
{
    const QByteArray xml = PropertyList::toXmlData(toVariant(users));
    if (xml.isEmpty())
        return std::nullopt;
    return securitySealData(Gzip::compress(xml), productOwer(), kSealBits, kSealTag);
}

bool UserListPackage::exportTo(BookSecurity &security, const QString &path)
{
    // Refreshing comes before the list is taken, so that the users file and the sealed list both
    // carry the renewed envelopes.
    security.refreshUsersList();
    const QList<BookSecurityUser> &users = security.usersList();
    QList<ZipArchive::MemoryEntry> entries{{QStringLiteral("readme.txt"), readmeText(users).toUtf8()}};
    const QByteArray usersFile = BookUsersFile::toData(users);
    if (!usersFile.isEmpty())
        entries.append({QStringLiteral("users.txt"), usersFile});
    if (const auto sealed = sealList(users))
        entries.append({kSealedName, *sealed});
    const QByteArray archive = ZipArchive::entriesToData(entries);
    return !archive.isEmpty() && AtomicFile::write(path, archive, AtomicFile::Access::OwnerOnly);
}

std::optional<QList<BookSecurityUser>> UserListPackage::openSealedList(const QByteArray &sealed, QString *why)
{
    const auto opened = securityOpenSealedData(sealed, productOwer(), kSealBits, kSealTag);
    if (!opened) {
        setWhy(why, QStringLiteral("it is not a sealed user list of this program"));
        return std::nullopt;
    }
    // The limit is applied to the expanded size too, as a small compressed file can grow far
    // beyond it: 16 * 1024 * 1024 is 16777216 bytes.
    const auto xml = Gzip::expand(*opened, kMaxListBytes);
    if (!xml) {
        setWhy(why, QStringLiteral("its content is damaged"));
        return std::nullopt;
    }
    QString unreadable;
    const QVariant list = PropertyList::fromData(*xml, &unreadable);
    if (!list.isValid()) {
        setWhy(why, QStringLiteral("its list cannot be read (%1)").arg(unreadable));
        return std::nullopt;
    }
    QList<BookSecurityUser> users;
    // An item that is not a map turns into an empty one and is skipped like an entry without a
    // user name; a value that is no list gives no items at all and ends in "it holds no accounts".
    // Other missing fields become empty texts.
    for (const QVariant &item : list.toList()) {
        const QVariantMap map = item.toMap();
        const QString user = map.value(QStringLiteral("user")).toString();
        if (user.isEmpty())
            continue;
        users.append({user, map.value(QStringLiteral("password")).toString(),
                      map.value(QStringLiteral("encode")).toString(), map.value(QStringLiteral("pageKey")).toString()});
    }
    if (users.isEmpty()) {
        setWhy(why, QStringLiteral("it holds no accounts"));
        return std::nullopt;
    }
    return users;
}

std::optional<QList<BookSecurityUser>> UserListPackage::readSealedList(const QString &path, QString *why)
{
    QFile file(path);
    // The size is tested before anything is read into memory. A missing file has size 0, passes
    // that test and then fails to open.
    if (file.size() > kMaxListBytes || !file.open(QIODevice::ReadOnly)) {
        setWhy(why, QStringLiteral("it cannot be read"));
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // Only the file name decides here: "List.SCSD" is unsealed as it is, while a file with another
    // extension is taken for a zip archive.
    if (!isSealedListName(path)) {
        // A whole exported package: its sealed list.
        const auto inner = ZipArchive::openData(data).read(kSealedName, kMaxListBytes);
        if (!inner) {
            setWhy(why, QStringLiteral("it holds no \"UserList.scsd\""));
            return std::nullopt;
        }
        data = *inner;
    }
    return openSealedList(data, why);
}
