/*
 * Splits the security settings between a property list file and a secret store, and joins them
 * again on loading. The file holds the types, the front-page text, names and envelopes; passwords
 * and page keys go to the store, the readers' ones in a JSON array matched to the file's list by
 * position and name. load fills a BookSecurity in place and replaces just what it finds, so the
 * caller clears the object first if old values must not remain.
 */
#include "book/BookSecuritySettingsFile.h"
#include "platform/AtomicFile.h"

#include "book/BookSecurity.h"
#include "core/StoredSecret.h"
#include "core/StoredValue.h"
#include "core/WorkingFolders.h"
#include "platform/PropertyList.h"
#include "platform/SecretStore.h"
#include "platform/security/SecurityBridge.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kPasswordSecret = QStringLiteral("BookSecuritySettings/password");
// A JSON array, one object per list entry in list order: "user", "password", "pageKey".
const QString kUsersSecret = QStringLiteral("BookSecuritySettings/usersList");

// A secret that an older file kept in the file itself: encoded, or plain when
// it does not decode.
QString secretFromFile(const QString &stored)
{
    return securityDecodeText(stored).value_or(stored);
}

QString textOf(const QVariantMap &map, const QString &key)
{
    return StoredValue::toText(map.value(key)).value_or(QString());
}

// The secret of one entry: the file's own value when an older file kept it
// there (the unknown-password mark stays), else the stored one. A password
// found in neither place is unknown, so refreshing keeps that reader's envelope.
QString restoredSecret(const QString &fileValue, const QString &stored, const QString &whenMissing)
{
    if (fileValue == BookSecurityUser::unknownPassword())
        return fileValue;
    if (!fileValue.isEmpty())
        return secretFromFile(fileValue);
    return stored.isEmpty() ? whenMissing : stored;
}

QList<BookSecurityUser> usersFrom(const QVariantList &stored, const QJsonArray &secrets)
{
    QList<BookSecurityUser> users;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QVariantMap map = stored.at(i).toMap();
        const QString user = textOf(map, QStringLiteral("user"));
        // A list longer than the array leaves its remaining entries without a stored secret.
        QJsonObject secret = i < secrets.size() ? secrets.at(i).toObject() : QJsonObject();
        // Position alone is not enough: if the file lists A, B and the array B, A, neither name
        // agrees, so both readers get an unknown password, unless the file holds one, instead of
        // each other's.
        if (secret.value(QStringLiteral("user")).toString() != user)
            secret = QJsonObject();
        users.append({user,
                      restoredSecret(textOf(map, QStringLiteral("password")),
                                     secret.value(QStringLiteral("password")).toString(),
                                     BookSecurityUser::unknownPassword()),
                      textOf(map, QStringLiteral("encode")),
                      restoredSecret(textOf(map, QStringLiteral("pageKey")),
                                     secret.value(QStringLiteral("pageKey")).toString(), QString())});
    }
    return users;
}
} // namespace

BookSecuritySettingsFile::BookSecuritySettingsFile(const QString &path, SecretStore &secrets)
    : m_path(path)
    , m_secrets(secrets)
{
}

BookSecuritySettingsFile BookSecuritySettingsFile::standard()
{
    return BookSecuritySettingsFile(WorkingFolders::applicationFolder() + QStringLiteral("/.BookSecuritySettings"),
                                    SecretStore::standard());
}

QString BookSecuritySettingsFile::path() const
{
    return m_path;
}

bool BookSecuritySettingsFile::load(BookSecurity &security) const
{
    if (!QFileInfo::exists(m_path))
        return false;
    const QVariant root = PropertyList::fromFile(m_path);
    // Checked before the first setter runs, so a file of another shape leaves the object as it
    // was.
    if (root.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = root.toMap();

    // A missing or non-integer value leaves the present type.
    if (const auto type = StoredValue::toInt(map.value(QStringLiteral("securityType"))))
        security.setSecurityType(*type);
    const QString storedPassword = textOf(map, QStringLiteral("password"));
    // save writes an empty password to the file, so the store is the usual source; a non-empty one
    // in the file takes precedence.
    const QString password = storedPassword.isEmpty() ? StoredSecret(m_secrets, kPasswordSecret).load()
                                                      : secretFromFile(storedPassword);
    // An empty result counts as nothing found and does not clear the present password.
    if (!password.isEmpty())
        security.setPassword(password);
    if (const auto pageType = StoredValue::toInt(map.value(QStringLiteral("pageProtectType"))))
        security.setPageProtectType(*pageType);
    const QString exceptPages = textOf(map, QStringLiteral("exceptPages"));
    if (!exceptPages.isEmpty())
        security.setExceptPages(exceptPages);

    const QVariantList stored = map.value(QStringLiteral("usersList")).toList();
    // An empty saved list likewise leaves the present readers in place.
    if (!stored.isEmpty()) {
        // Text that is no JSON array becomes an empty one, so the readers still load, without
        // stored secrets.
        const QJsonArray secrets =
            QJsonDocument::fromJson(StoredSecret(m_secrets, kUsersSecret).load().toUtf8()).array();
        security.setUsersList(usersFrom(stored, secrets));
    }
    return true;
}

bool BookSecuritySettingsFile::save(const BookSecurity &security) const
{
    QVariantList users;
    QJsonArray secrets;
    bool anyUserSecret = false;
    for (const BookSecurityUser &entry : security.usersList()) {
        // The unknown-password mark goes into the file itself, since it is no secret and load
        // looks for it there; a known password leaves the field empty.
        QVariantMap map{{QStringLiteral("user"), entry.user},
                        {QStringLiteral("password"), entry.hasKnownPassword() ? QString() : entry.password},
                        {QStringLiteral("encode"), entry.encode}};
        if (!entry.pageKey.isEmpty())
            map.insert(QStringLiteral("pageKey"), QString());
        users.append(map);
        const QString password = entry.hasKnownPassword() ? entry.password : QString();
        anyUserSecret = anyUserSecret || !password.isEmpty() || !entry.pageKey.isEmpty();
        // An object is added even for a reader without secrets, so positions stay in step with the
        // file's list.
        secrets.append(QJsonObject{{QStringLiteral("user"), entry.user},
                                   {QStringLiteral("password"), password},
                                   {QStringLiteral("pageKey"), entry.pageKey}});
    }
    const QVariantMap root{{QStringLiteral("securityType"), security.securityType()},
                           {QStringLiteral("password"), QString()},
                           {QStringLiteral("pageProtectType"), security.pageProtectType()},
                           {QStringLiteral("exceptPages"), security.exceptPages()},
                           {QStringLiteral("usersList"), users}};
    // With no password or page key in the list, an empty text is stored instead of an array of
    // bare names.
    const QString usersSecret =
        anyUserSecret ? QString::fromUtf8(QJsonDocument(secrets).toJson(QJsonDocument::Compact)) : QString();
    // Both secrets must be stored before the file is written: the file has empty fields in their
    // place, and writing it first could lose a password kept in an older file if the store then
    // failed.
    const bool secretsStored = StoredSecret(m_secrets, kPasswordSecret).save(security.password())
                               && StoredSecret(m_secrets, kUsersSecret).save(usersSecret);
    const QByteArray xml = PropertyList::toXmlData(root);
    return secretsStored && !xml.isEmpty() && AtomicFile::write(m_path, xml, AtomicFile::Access::OwnerOnly);
}
