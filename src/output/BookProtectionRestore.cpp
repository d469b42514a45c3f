/*
 * Reads from the configuration's root element how a book is protected, asks for the password or
 * login through the project's prompt, and works out the key of its pages. run() picks one of two
 * ways to open the book, and both report failure through reject() or cancelled(), or set an error
 * of their own. The resulting BookSecurity is kept only when opening succeeded; the project
 * receives the error text, the cancelled flag and the login used.
 */
#include "output/BookProtectionRestore.h"

#include "book/BookSecurity.h"
#include "book/UserKeyEnvelope.h"
#include "core/AppUtility.h"
#include "output/BookPasswordPrompt.h"
#include "output/BookProject.h"

// This message goes both to the prompt and into the project's error; the text below goes to the
// prompt alone.
const QString BookProtectionRestore::kRejectedMessage = QStringLiteral("The input password is invalid!");
const QString BookProtectionRestore::kRejectedText = QStringLiteral("Import Project failed...");

namespace {
// The book's "securityType" is the protection's type plus one.
constexpr int kSinglePasswordCode = BookSecurity::SinglePassword + 1;
constexpr int kUsersListCode = BookSecurity::UsersList + 1;
} // namespace

BookProtectionRestore::BookProtectionRestore(BookProject &project, const QDomElement &bookRoot,
                                             const QString &baseFolder)
    : m_project(project)
    , m_root(bookRoot)
    , m_baseFolder(baseFolder)
{
}

bool BookProtectionRestore::run()
{
    // A missing attribute or one that isn't a number gives 0.
    const int code = m_root.attribute(QStringLiteral("securityType")).trimmed().toInt();
    // An open book is a success too: m_security is left untouched and nobody is asked.
    if (code < kSinglePasswordCode)
        return true;
    // Past this check, a code other than the single password one is handled as a list of readers.
    // This holds only while no other protection type lies between the two.
    if (code > kUsersListCode) {
        m_project.setErrorString(
            QStringLiteral("The book is protected in a way this program does not know (type %1).").arg(code));
        return false;
    }
    if (!m_project.passwordPrompt()) {
        m_project.setErrorString(QStringLiteral("The book is protected by a password, and nothing can ask for it."));
        return false;
    }
    auto security = std::make_shared<BookSecurity>();
    security->setRc4String(QString());
    // Works on a local object, so a failed or cancelled attempt never reaches m_security.
    const bool opened = code == kSinglePasswordCode ? openSinglePassword(*security) : openUsersList(*security);
    if (!opened)
        return false;
    security->setSecurityType(code - 1);
    security->setExceptPages(m_root.attribute(QStringLiteral("excludeFrontPages")));
    // "3" leaves front pages unprotected; "0", a negative number, an empty text or "abc" all mean
    // that every page is protected.
    security->setPageProtectType(security->exceptPages().trimmed().toInt() > 0 ? BookSecurity::ExceptFrontPages
                                                                                : BookSecurity::AllPages);
    m_security = std::move(security);
    return true;
}

bool BookProtectionRestore::openSinglePassword(BookSecurity &security)
{
    const std::optional<QString> password = m_project.passwordPrompt()->askPassword(QStringLiteral("Book"));
    if (!password)
        return cancelled();
    // The key is worked out before anything is stored, so a wrong password leaves neither the
    // security nor the project's login changed.
    const std::optional<QString> pageKey = singlePasswordPageKey(*password);
    if (!pageKey)
        return reject();
    security.setPassword(*password);
    security.setRc4String(*pageKey);
    m_project.setOpenedWith({QString(), *password});
    return true;
}

std::optional<QString> BookProtectionRestore::singlePasswordPageKey(const QString &password) const
{
    const QString wrapped = m_root.attribute(QStringLiteral("singlePasswordKey"));
    // The salt attribute alone tells the two formats apart.
    if (!m_root.hasAttribute(QStringLiteral("passwordSalt"))) {
        // Written by an earlier version: the password's MD5 beside the page
        // key wrapped under the password itself.
        const QString expected = m_root.attribute(QStringLiteral("singlePasswordMD5")).toUpper();
        // Both sides are put in upper case, so the case of the stored hex digits doesn't matter.
        if (AppUtility::MD5StringOfString(password).toUpper() != expected)
            return std::nullopt;
        // A throwaway object does the unwrapping; the caller's security gets its password only
        // after a key is returned.
        BookSecurity earlier;
        earlier.setPassword(password);
        return earlier.decryptRC4StringFromHex(wrapped);
    }
    const auto lock = SinglePasswordLock::fromTexts(m_root.attribute(QStringLiteral("passwordSalt")),
                                                    m_root.attribute(QStringLiteral("passwordRounds")),
                                                    m_root.attribute(QStringLiteral("singlePasswordCheck")), wrapped);
    // Attributes that form no lock end like a wrong password: the caller rejects both with the
    // same message.
    return lock ? lock->open(password) : std::nullopt;
}

bool BookProtectionRestore::openUsersList(BookSecurity &security)
{
    // An unreadable list refuses the book before the user is asked for anything.
    if (!security.importUsersListByFile(m_baseFolder + QStringLiteral("/files/extfiles/users.txt"))) {
        m_project.setErrorString(
            QStringLiteral("The book's list of readers (files/extfiles/users.txt) could not be read."));
        return false;
    }
    // A list without readers has nobody to ask; its pages stay closed.
    if (security.usersList().isEmpty())
        return true;
    const auto login = m_project.passwordPrompt()->askUserLogin(QStringLiteral("Input password"), security);
    if (!login)
        return cancelled();
    if (!security.validateUser(login->user, login->password))
        return reject();
    // run() emptied the key at the start, so what is read here comes from importing the list or
    // validating the reader. It must therefore stay after validateUser().
    security.applyAllPageKeyWith(security.rc4String());
    QList<BookSecurityUser> &users = security.usersList();
    // The reference changes the security's own list. The loop doesn't stop at the first hit: with
    // two entries named "reader1" under different passwords, only the one whose envelope fits gets
    // the typed password, while true duplicates both get it.
    for (auto entry = users.rbegin(); entry != users.rend(); ++entry) {
        if (entry->user == login->user && UserKeyEnvelope::matches(entry->encode, login->user, login->password))
            entry->password = login->password;
    }
    // The protection of a list keeps no password of its own.
    security.setPassword(QString());
    m_project.setOpenedWith(*login);
    return true;
}

bool BookProtectionRestore::reject()
{
    // There is one attempt per reading: the user is told, and the book is refused without asking
    // again. The cancelled flag stays unset, which separates this from cancelled().
    m_project.passwordPrompt()->passwordRejected(kRejectedMessage, kRejectedText);
    m_project.setErrorString(kRejectedMessage);
    return false;
}

bool BookProtectionRestore::cancelled()
{
    // No rejection is shown, since the user chose to stop; the flag lets the caller tell this from
    // a real failure.
    m_project.setIsCancelled(true);
    m_project.setErrorString(QStringLiteral("The book stays closed: no password was given."));
    return false;
}
