/*
 * Holds one book's protection settings and its page key, and enciphers or deciphers page files.
 * Helpers handle the cipher, the key envelopes, the users file and the settings file; this class
 * decides which key and salt they get. generateRC4String renews both, while validateUser and
 * refreshUsersList may replace the key with one taken from the reader list. Page files and
 * envelopes of one book have to be made under the same key, so settle the key before writing
 * either.
 */
#include "book/BookSecurity.h"
#include "platform/AtomicFile.h"

#include "book/BookSecuritySettingsFile.h"
#include "book/BookUsersFile.h"
#include "book/HexKeyText.h"
#include "book/UserKeyEnvelope.h"
#include "core/AppUtility.h"
#include "platform/security/SecurityBridge.h"

#include <QFile>

#include <algorithm>
#include <mutex>

namespace {
// Function-local statics are built on first use, so the shared instance works even while other
// static objects are being set up.
std::mutex &shareMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<BookSecurity> &sharedSlot()
{
    static std::shared_ptr<BookSecurity> instance;
    return instance;
}

// The RC4 output of the whole source written to the target, or false.
bool cipherFile(const QString &source, const QString &target, const QByteArray &key)
{
    if (key.isEmpty())
        return false;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // RC4 is its own inverse, so this one function both enciphers and deciphers. The target is not
    // touched until the whole output exists in memory.
    const auto output = securityCryptData(input.readAll(), key);
    if (!output)
        return false;
    return AtomicFile::write(target, *output);
}
} // namespace

BookSecurity::BookSecurity()
    : m_passwordSalt(PasswordKey::newSalt())
{
    // The result is not checked: if the library fails, the page key stays empty and encryptFile
    // and encryptData refuse to work, while the salt is already set above.
    generateRC4String();
}

std::shared_ptr<BookSecurity> BookSecurity::shareInstance()
{
    std::lock_guard lock(shareMutex());
    // The caller gets its own shared pointer, so an instance replaced meanwhile lives on until
    // that pointer goes.
    return sharedSlot();
}

void BookSecurity::setShareInstance(std::shared_ptr<BookSecurity> instance)
{
    std::lock_guard lock(shareMutex());
    sharedSlot() = std::move(instance);
}

// Clearing must come before loading, because the settings file replaces just the values it holds.
// The password rounds are kept.
BookSecurity &BookSecurity::resetSettings()
{
    m_securityType = NoSecurity;
    m_password.clear();
    m_pageProtectType = AllPages;
    m_exceptPages.clear();
    m_usersList.clear();
    generateRC4String();
    loadFromSettingsFile();
    return *this;
}

bool BookSecurity::generateRC4String()
{
    const auto keyText = securityGetKeyText();
    if (!keyText)
        return false;
    const auto encoded = securityEncodeBuffer(*keyText);
    // Both library results are checked before a field changes, so key and salt are replaced
    // together or not at all.
    if (!encoded || encoded->size() < pageKeyLength)
        return false;
    m_rc4String = QString::fromUtf8(encoded->left(pageKeyLength));
    m_passwordSalt = PasswordKey::newSalt();
    return true;
}

int BookSecurity::openFrontPageCount() const
{
    if (m_pageProtectType != ExceptFrontPages)
        return 0;
    // toInt gives 0 for text that is no number: " 3 " opens three pages, "abc" and "-2" none.
    return std::max(0, m_exceptPages.trimmed().toInt());
}

std::optional<SinglePasswordLock> BookSecurity::singlePasswordLock() const
{
    return SinglePasswordLock::make(m_password, m_rc4String, m_passwordSalt, m_passwordRounds);
}

std::optional<QByteArray> BookSecurity::unwrapPageKey(const QString &hex, const QString &password)
{
    if (password.isEmpty())
        return std::nullopt;
    const auto wrapped = HexKeyText::decode(hex);
    if (!wrapped)
        return std::nullopt;
    return securityCryptData(*wrapped, password.toUtf8());
}

QString BookSecurity::decryptRC4StringFromHex(const QString &hex) const
{
    const auto pageKey = unwrapPageKey(hex, m_password);
    return pageKey ? QString::fromUtf8(*pageKey) : QString();
}

bool BookSecurity::encryptFile(const QString &source, const QString &target) const
{
    return encryptFile(source, target, m_rc4String);
}

std::optional<QByteArray> BookSecurity::encryptData(const QByteArray &data) const
{
    if (m_rc4String.isEmpty())
        return std::nullopt;
    return securityCryptData(data, m_rc4String.toUtf8());
}

bool BookSecurity::encryptFile(const QString &source, const QString &target, const QString &code)
{
    return cipherFile(source, target, code.toUtf8());
}

bool BookSecurity::decryptFile(const QString &source, const QString &target, const QString &publicKey) const
{
    return decryptFile(source, target, publicKey, m_password);
}

bool BookSecurity::decryptFile(const QString &source, const QString &target, const QString &publicKey,
                               const QString &password)
{
    const auto pageKey = unwrapPageKey(publicKey, password);
    return pageKey && cipherFile(source, target, *pageKey);
}

QString BookSecurity::settingsFilePath()
{
    return BookSecuritySettingsFile::standard().path();
}

bool BookSecurity::loadFromSettingsFile()
{
    return BookSecuritySettingsFile::standard().load(*this);
}

bool BookSecurity::saveToSettingsFile() const
{
    return BookSecuritySettingsFile::standard().save(*this);
}

QString BookSecurity::settingsDigest() const
{
    // Type 1, password "ab", page type 1 and count "3" hash the text "1ab13". The page key is left
    // out, so a renewed key does not count as a change.
    return AppUtility::MD5StringOfString(QString::number(m_securityType) + m_password
                                         + QString::number(m_pageProtectType) + m_exceptPages);
}

QString BookSecurity::pageFilesDigest() const
{
    if (m_securityType == NoSecurity)
        return QString();
    // The password takes no part: changing it leaves existing page files usable as long as the
    // page key stays.
    return AppUtility::MD5StringOfString(QString::number(openFrontPageCount()) + QLatin1Char('\n') + m_rc4String);
}

bool BookSecurity::importUsersListByFile(const QString &path)
{
    const auto users = BookUsersFile::read(path);
    if (!users)
        return false;
    m_usersList = *users;
    return true;
}

bool BookSecurity::exportUsersListToFile(const QString &path)
{
    if (m_usersList.isEmpty())
        return false;
    // May replace this book's page key as well as the envelopes, so page files written earlier
    // under another key no longer fit the exported list.
    refreshUsersList();
    return BookUsersFile::write(m_usersList, path);
}

bool BookSecurity::canRefreshUserList() const
{
    return std::all_of(m_usersList.cbegin(), m_usersList.cend(),
                       [](const BookSecurityUser &entry) { return entry.hasKnownPassword(); });
}

void BookSecurity::refreshUsersList()
{
    // Imported envelopes stay valid only under the key they wrap; without that
    // key the current one is kept, so the book is never written with none.
    if (!canRefreshUserList() && !m_usersList.isEmpty() && !m_usersList.last().pageKey.isEmpty())
        m_rc4String = m_usersList.last().pageKey;
    // Readers with an unknown password are passed over, as an envelope cannot be made without it.
    // With A known and B, the last entry, imported under the known key K, the book takes K, A gets
    // a new envelope for K and B's stays.
    for (BookSecurityUser &entry : m_usersList) {
        if (entry.hasKnownPassword())
            entry.encode = encodeUser(entry.user, entry.password, m_rc4String);
    }
}

void BookSecurity::applyAllPageKeyWith(const QString &pageKey)
{
    // These keys matter to refreshUsersList, which reads the last entry's when a password is
    // unknown; the book's own key is not changed here.
    for (BookSecurityUser &entry : m_usersList)
        entry.pageKey = pageKey;
}

bool BookSecurity::validateUser(const QString &user, const QString &password)
{
    const auto match = std::find_if(m_usersList.cbegin(), m_usersList.cend(), [&](const BookSecurityUser &entry) {
        return entry.user == user && UserKeyEnvelope::matches(entry.encode, user, password);
    });
    if (match == m_usersList.cend())
        return false;
    const QString pageKey = decodePageKey(match->encode, user, password);
    if (pageKey.isEmpty())
        return false;
    m_rc4String = pageKey;
    return true;
}

QString BookSecurity::encodeUser(const QString &user, const QString &password, const QString &pageKey) const
{
    return UserKeyEnvelope::encode(user, password, pageKey, m_passwordSalt, m_passwordRounds);
}

QString BookSecurity::encodeByUser(const QString &user, const QString &password, const QString &pageKey)
{
    return UserKeyEnvelope::encode(user, password, pageKey, PasswordKey::newSalt(), PasswordKey::defaultRounds);
}

QString BookSecurity::decodePageKey(const QString &envelope, const QString &user, const QString &password)
{
    return UserKeyEnvelope::decodePageKey(envelope, user, password);
}
