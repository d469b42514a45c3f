/*
 * Follows a book's page key through both ways of guarding it. The key is either wrapped under one
 * password or put into an envelope for each reader, and the tests open it again and compare it
 * with the key the writer held. Page files are enciphered directly under that key, so a file can
 * be read once the key is recovered. Opening a reader's envelope through validateUser replaces the
 * instance's own key, which is why many tests note the key first and compare it afterwards. Two
 * helpers rebuild the wrapped forms of earlier books by hand, as input for the reading side.
 */
#include "book/BookSecurity.h"
#include "book/UserKeyEnvelope.h"
#include "book/PasswordKey.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// The array may start uninitialized because the loop writes each byte; bounded(256) yields 0 to
// 255, so zero bytes and bytes above 127 can occur too. A size of 0 gives an empty array.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return data;
}

// The page key wrapped as books of earlier versions carry it: RC4 under the password.
QString earlierWrappedKey(const BookSecurity &security)
{
    // Each cipher byte becomes two upper-case hexadecimal digits, the text form that decryptFile
    // takes as its wrapped key.
    return QString::fromLatin1(
        securityCryptData(security.rc4String().toUtf8(), security.password().toUtf8()).value().toHex().toUpper());
}

// A reader's envelope as books of earlier versions carry it: Base64 of the
// MD5 of user, tab, password, then the page key under RC4 keyed by that head
// and the password repeated to 128 bytes.
QString earlierEnvelope(const QString &user, const QString &password, const QString &pageKey)
{
    // An MD5 digest has 16 bytes, so its Base64 text is 24 characters long, and the cipher text
    // appended below starts at index 24.
    const QString head = QString::fromLatin1(
        QCryptographicHash::hash((user + QLatin1Char('\t') + password).toUtf8(), QCryptographicHash::Md5).toBase64());
    // The head makes this at least 24 characters long, so the modulo in the loop cannot divide by
    // zero, even with an empty password.
    const QString mixed = head + password;
    QByteArray key(128, 0);
    // Only the low byte of each UTF-16 unit goes into the key. With the password "a1" the mixed
    // text has 26 characters: key[24] is 'a', key[25] is '1', and key[26] starts over with the
    // first character of the head.
    for (int i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(mixed.at(i % mixed.size()).unicode() & 0xff);
    return head + QString::fromLatin1(securityCryptData(pageKey.toUtf8(), key).value().toBase64());
}

// A reader with a known password and no envelope yet; exporting or refreshing the list has to make
// the envelope.
BookSecurityUser reader(const QString &name, const QString &password)
{
    return {name, password, QString(), QString()};
}

// The suite set-up runs once, before the first test builds its fixture, so the cipher calls in the
// helpers come after it. Each test gets a new fixture object and asks for its scratch folder
// again. Tests that expect a file to be absent depend on that folder starting without it.
class BookSecurityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("security"));
    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }
};
} // namespace

// The key exists from construction on, with no setter called, and a new instance has neither
// protection nor readers.
TEST_F(BookSecurityTest, EveryInstanceGetsItsOwnPageKey)
{
    const BookSecurity first;
    const BookSecurity second;
    EXPECT_EQ(first.rc4String().size(), BookSecurity::pageKeyLength);
    EXPECT_NE(first.rc4String(), second.rc4String());
    EXPECT_EQ(first.securityType(), BookSecurity::NoSecurity);
    EXPECT_TRUE(first.usersList().isEmpty());
}

TEST_F(BookSecurityTest, SharedInstanceIsNothingUntilSet)
{
    // The shared instance is static state, so this holds only while no earlier test in the same
    // process has left one set.
    EXPECT_EQ(BookSecurity::shareInstance(), nullptr);
    auto instance = std::make_shared<BookSecurity>();
    BookSecurity::setShareInstance(instance);
    EXPECT_EQ(BookSecurity::shareInstance(), instance);
    // Reset, because the static pointer would outlive this test and make the first expectation
    // fail on a repeated run.
    BookSecurity::setShareInstance(nullptr);
}

// Every plain digest of the password a visitor could look up or try quickly:
// MD5, SHA-1 and SHA-256 of it, alone and after the user name and a tab, in
// hexadecimal (either case) and Base64.
QStringList plainDigestsOf(const QString &password, const QString &user = QString())
{
    QStringList digests;
    // With the default empty user the second text is a tab followed by the password. Two texts,
    // three methods and three notations give 18 strings.
    for (const QString &text : {password, user + QLatin1Char('\t') + password}) {
        for (const auto method : {QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256}) {
            const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), method);
            // Callers search with a case-sensitive contains(), so both spellings of the
            // hexadecimal form have to be listed.
            digests << QString::fromLatin1(digest.toHex()) << QString::fromLatin1(digest.toHex().toUpper())
                    << QString::fromLatin1(digest.toBase64());
        }
    }
    return digests;
}

// The lock travels as four texts: salt, rounds, check and wrapped key. Opening takes nothing but
// the password, so the salt and the round count must come out of those texts; a count lost on the
// way would derive another key and the right password would fail.
TEST_F(BookSecurityTest, SinglePasswordLockOpensThePageKeyWithTheRightPasswordOnly)
{
    const QString password = QStringLiteral("open sesame");
    BookSecurity writer;
    writer.setSecurityType(BookSecurity::SinglePassword);
    writer.setPassword(password);
    writer.setPasswordRounds(1000);
    const auto lock = writer.singlePasswordLock();
    ASSERT_TRUE(lock);
    // Read back from the texts a book carries.
    const auto read = SinglePasswordLock::fromTexts(lock->saltText(), lock->roundsText(), lock->checkText(),
                                                    lock->wrappedKeyText());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->open(password), writer.rc4String());
    // One character too many, one letter in the other case, and no password at all. Each must give
    // nullopt rather than an empty or garbled key, so that a caller can tell a refusal from a
    // result.
    for (const QString &wrong : {QStringLiteral("open sesame!"), QStringLiteral("Open sesame"), QString()})
        EXPECT_EQ(read->open(wrong), std::nullopt) << wrong.toStdString();

    // The round count is left out, being a plain number that is meant to be readable.
    const QString carried = lock->saltText() + lock->checkText() + lock->wrappedKeyText();
    for (const QString &digest : plainDigestsOf(password))
        EXPECT_FALSE(carried.contains(digest)) << digest.toStdString();
    // Another book with the same password and page key carries other values.
    BookSecurity other;
    other.setPassword(password);
    // With password, page key and rounds all equal, the differences expected below can come only
    // from the salt. No security type is set here: making a lock needs just the password and the
    // page key.
    other.setRc4String(writer.rc4String());
    other.setPasswordRounds(1000);
    const auto otherLock = other.singlePasswordLock();
    ASSERT_TRUE(otherLock);
    EXPECT_NE(otherLock->salt, lock->salt);
    EXPECT_NE(otherLock->check, lock->check);
    EXPECT_NE(otherLock->wrappedKey, lock->wrappedKey);
}

// Each row spoils one of the four texts and keeps the other three from a valid lock, so a refusal
// points to that one text.
TEST_F(BookSecurityTest, SinglePasswordLockRefusesMalformedTexts)
{
    BookSecurity writer;
    writer.setPassword(QStringLiteral("pw"));
    writer.setPasswordRounds(10);
    const auto lock = writer.singlePasswordLock();
    ASSERT_TRUE(lock);
    // The rows cover an empty or undecodable salt, a count that is zero, not a number or one above
    // the maximum, a shortened check, and a bad wrapped key. The last row is valid hexadecimal, 66
    // digits for 33 bytes, so its digits cannot be the reason for the refusal.
    const struct
    {
        QString salt, rounds, check, wrapped;
    } cases[] = {
        {QString(), lock->roundsText(), lock->checkText(), lock->wrappedKeyText()},
        {QStringLiteral("!!"), lock->roundsText(), lock->checkText(), lock->wrappedKeyText()},
        {lock->saltText(), QStringLiteral("0"), lock->checkText(), lock->wrappedKeyText()},
        {lock->saltText(), QStringLiteral("ten"), lock->checkText(), lock->wrappedKeyText()},
        // A forged count must not hold the program up.
        {lock->saltText(), QString::number(PasswordKey::maxRounds + 1), lock->checkText(), lock->wrappedKeyText()},
        {lock->saltText(), lock->roundsText(), lock->checkText().left(8), lock->wrappedKeyText()},
        {lock->saltText(), lock->roundsText(), lock->checkText(), QStringLiteral("0G")},
        {lock->saltText(), lock->roundsText(), lock->checkText(), QString(66, u'A')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.salt + u'|' + c.rounds + u'|' + c.check + u'|' + c.wrapped).toStdString());
        EXPECT_FALSE(SinglePasswordLock::fromTexts(c.salt, c.rounds, c.check, c.wrapped));
    }
}

// Either half missing is enough for no lock. The password is set before the page key is emptied,
// so the second refusal is due to the key alone.
TEST_F(BookSecurityTest, NoPasswordWrapsNothing)
{
    BookSecurity security;
    EXPECT_FALSE(security.singlePasswordLock());
    security.setPassword(QStringLiteral("pw"));
    security.setRc4String(QString());
    EXPECT_FALSE(security.singlePasswordLock());
}

TEST_F(BookSecurityTest, PageFilesAreStandardRc4UnderThePageKey)
{
    // Known-answer vector of RC4 (key "Key", text "Plaintext"): what the book viewer deciphers.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("plain")), "Plaintext"));
    // The key text is used as it stands, with no derivation, and the output is bare cipher text: 9
    // characters in, 9 bytes or 18 hexadecimal digits out. A header or a hashed key would break
    // this match.
    ASSERT_TRUE(BookSecurity::encryptFile(path(QStringLiteral("plain")), path(QStringLiteral("cipher")),
                                          QStringLiteral("Key")));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("cipher"))).toHex(), QByteArray("bbf316e8d940af0ad3"));
}

// Encrypting uses the instance's page key. Decrypting is given only the wrapped text and must
// unwrap it with the instance's password first, so the round trip holds only if both steps arrive
// at the same key.
TEST_F(BookSecurityTest, EncryptedFileDecipheredWithTheWrappedKeyGivesTheOriginalBytes)
{
    BookSecurity security;
    security.setPassword(QStringLiteral("pw-1"));
    const QString wrapped = earlierWrappedKey(security);
    // From an empty file and a single byte up to 300000 bytes, so that a cipher state restarted
    // between blocks of a long file would show.
    for (const qsizetype size : {0, 1, 4096, 300000}) {
        SCOPED_TRACE(size);
        const QByteArray original = randomBytes(size);
        ASSERT_TRUE(TestFiles::write(path(QStringLiteral("page.jpg")), original));
        ASSERT_TRUE(security.encryptFile(path(QStringLiteral("page.jpg")), path(QStringLiteral("page.enc"))));
        // Short files are exempt: an empty one equals its cipher text, and a single byte stays the
        // same whenever the key stream byte is 0, about once in 256 runs.
        if (size > 16) {
            EXPECT_NE(TestFiles::read(path(QStringLiteral("page.enc"))), original);
        }
        ASSERT_TRUE(security.decryptFile(path(QStringLiteral("page.enc")), path(QStringLiteral("page.out")), wrapped));
        EXPECT_EQ(TestFiles::read(path(QStringLiteral("page.out"))), original);
    }
}

TEST_F(BookSecurityTest, FileCipherRefusesMissingSourcesAndEmptyKeys)
{
    // The source really exists, so the second and third refusals are due to the empty key and the
    // empty password, not to a missing file.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("page.jpg")), "data"));
    EXPECT_FALSE(BookSecurity::encryptFile(path(QStringLiteral("none")), path(QStringLiteral("out")),
                                           QStringLiteral("k")));
    EXPECT_FALSE(BookSecurity::encryptFile(path(QStringLiteral("page.jpg")), path(QStringLiteral("out")), QString()));
    EXPECT_FALSE(BookSecurity::decryptFile(path(QStringLiteral("page.jpg")), path(QStringLiteral("out")),
                                           QStringLiteral("0A0B"), QString()));
    // A refused call must leave no output behind, not even an empty file that could pass for a
    // finished page.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out"))));
}

// The text must have an even number of hexadecimal digits in either case, at least one byte and at
// most 256 bytes, the longest key RC4 takes. So 512 digits pass and 514, which make 257 bytes, do
// not. "12 4" matters because QByteArray::fromHex skips characters it does not know and would
// decode it without complaint.
TEST_F(BookSecurityTest, WrappedKeyTextsFromABookAreCheckedBeforeUse)
{
    BookSecurity security;
    security.setPassword(QStringLiteral("pw"));
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("page.enc")), "data"));
    const struct
    {
        QString text;
        bool accepted;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("ABC"), false},
        {QStringLiteral("0G"), false},
        {QStringLiteral("12 4"), false},
        {QString(514, u'A'), false},
        {QString(512, u'a'), true},
        {QStringLiteral("0aFf"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(16).toStdString());
        // Refusal shows as an empty string here and as false from decryptFile, and both must agree
        // on each text. Acceptance means only that the text could be decoded; RC4 cannot tell
        // whether the key is the right one.
        EXPECT_EQ(!security.decryptRC4StringFromHex(c.text).isEmpty(), c.accepted);
        EXPECT_EQ(security.decryptFile(path(QStringLiteral("page.enc")), path(QStringLiteral("out")), c.text),
                  c.accepted);
    }
}

TEST_F(BookSecurityTest, EnvelopeOpensForItsReaderOnlyAndHoldsNoPlainDigest)
{
    const QString envelope = BookSecurity::encodeByUser(QStringLiteral("ann"), QStringLiteral("pw"),
                                                        QStringLiteral("page-key-123"));
    EXPECT_TRUE(envelope.startsWith(QStringLiteral("p2.")));
    // The users file separates name and envelope with a space, so a space inside an envelope would
    // make its line unreadable.
    EXPECT_FALSE(envelope.contains(u' '));
    EXPECT_TRUE(UserKeyEnvelope::matches(envelope, QStringLiteral("ann"), QStringLiteral("pw")));
    EXPECT_EQ(BookSecurity::decodePageKey(envelope, QStringLiteral("ann"), QStringLiteral("pw")),
              QStringLiteral("page-key-123"));
    // "an" with "npw" joins to the same letters as "ann" with "pw". It must still fail, so the
    // name and the password may not simply be run together when the key is derived.
    const struct
    {
        QString user, password;
    } wrong[] = {{QStringLiteral("ann"), QStringLiteral("px")}, {QStringLiteral("bob"), QStringLiteral("pw")},
                 {QStringLiteral("an"), QStringLiteral("npw")}};
    for (const auto &c : wrong) {
        SCOPED_TRACE((c.user + u'/' + c.password).toStdString());
        EXPECT_FALSE(UserKeyEnvelope::matches(envelope, c.user, c.password));
        EXPECT_TRUE(BookSecurity::decodePageKey(envelope, c.user, c.password).isEmpty());
    }
    for (const QString &digest : plainDigestsOf(QStringLiteral("pw"), QStringLiteral("ann")))
        EXPECT_FALSE(envelope.contains(digest)) << digest.toStdString();
    // The same reader gets another envelope in another book.
    EXPECT_NE(BookSecurity::encodeByUser(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("page-key-123")),
              envelope);
}

TEST_F(BookSecurityTest, EnvelopesOfEarlierBooksStillOpen)
{
    BookSecurity book;
    // The stored password is unknown, so validation has only the envelope to go by. An earlier
    // envelope starts with Base64, which has no '.', and therefore cannot be mistaken for one with
    // the "p2." prefix.
    book.setUsersList({{QStringLiteral("ann"), BookSecurityUser::unknownPassword(), earlierEnvelope(QStringLiteral("ann"),
                                                                                     QStringLiteral("a1"),
                                                                                     QStringLiteral("old-key")),
                        QString()}});
    // The wrong password comes first, while the instance still has its own key; the successful
    // call then replaces that key with the one from the envelope.
    EXPECT_FALSE(book.validateUser(QStringLiteral("ann"), QStringLiteral("a2")));
    ASSERT_TRUE(book.validateUser(QStringLiteral("ann"), QStringLiteral("a1")));
    EXPECT_EQ(book.rc4String(), QStringLiteral("old-key"));
}

TEST_F(BookSecurityTest, UserListRoundTripsThroughTheUsersFile)
{
    BookSecurity writer;
    writer.setSecurityType(BookSecurity::UsersList);
    writer.setUsersList({reader(QStringLiteral("ann"), QStringLiteral("a1")),
                         reader(QStringLiteral("bob"), QStringLiteral("b2")),
                         reader(QStringLiteral("cy"), QStringLiteral("c3"))});
    // The readers have no envelopes yet, so exporting has to make them from the known passwords
    // and the writer's page key.
    ASSERT_TRUE(writer.exportUsersListToFile(path(QStringLiteral("users.txt"))));

    BookSecurity book;
    const QString ownKey = book.rc4String();
    ASSERT_TRUE(book.importUsersListByFile(path(QStringLiteral("users.txt"))));
    ASSERT_EQ(book.usersList().size(), 3);
    // Passwords are not in the file, so imported envelopes cannot be made anew.
    EXPECT_FALSE(book.canRefreshUserList());

    // A listed reader with another reader's password, then a name that is not listed. Both
    // failures must leave the book's own key in place; only the valid pair below takes over the
    // writer's.
    EXPECT_FALSE(book.validateUser(QStringLiteral("bob"), QStringLiteral("a1")));
    EXPECT_FALSE(book.validateUser(QStringLiteral("dan"), QStringLiteral("b2")));
    EXPECT_EQ(book.rc4String(), ownKey);
    EXPECT_TRUE(book.validateUser(QStringLiteral("bob"), QStringLiteral("b2")));
    EXPECT_EQ(book.rc4String(), writer.rc4String());
}

// A list can mix a reader who has only an envelope with one who has only a password. The first
// envelope cannot be made again, so the whole book must use the key it already wraps, or one of
// the two readers would end up with the wrong key.
TEST_F(BookSecurityTest, ExportRenewsKnownReadersUnderTheKeyImportedEnvelopesWrap)
{
    const QString bookKey = QStringLiteral("the-book-page-key");
    BookSecurity security;
    security.setUsersList({{QStringLiteral("old"), BookSecurityUser::unknownPassword(),
                            BookSecurity::encodeByUser(QStringLiteral("old"), QStringLiteral("o"), bookKey), QString()},
                           reader(QStringLiteral("new"), QStringLiteral("n"))});
    // Must come before the export, which would otherwise wrap the instance's own random key for
    // the new reader.
    security.applyAllPageKeyWith(bookKey);
    ASSERT_TRUE(security.exportUsersListToFile(path(QStringLiteral("users.txt"))));

    EXPECT_EQ(security.rc4String(), bookKey);
    for (const auto &[user, password] : {std::pair{QStringLiteral("old"), QStringLiteral("o")},
                                         std::pair{QStringLiteral("new"), QStringLiteral("n")}}) {
        // A new instance for each reader, so the key checked below cannot be left over from the
        // reader before.
        BookSecurity reading;
        ASSERT_TRUE(reading.importUsersListByFile(path(QStringLiteral("users.txt"))));
        EXPECT_TRUE(reading.validateUser(user, password)) << user.toStdString();
        EXPECT_EQ(reading.rc4String(), bookKey);
    }
}

// The envelope "x" opens for nobody and its password is unknown, so refreshing has to pass it over
// unchanged. Only the reader with a known password gets a new envelope, made with the key the
// instance already had.
TEST_F(BookSecurityTest, ImportedEnvelopesWithoutKnownKeyKeepTheCurrentKey)
{
    BookSecurity security;
    const QString ownKey = security.rc4String();
    security.setUsersList({{QStringLiteral("old"), BookSecurityUser::unknownPassword(), QStringLiteral("x"), QString()},
                           reader(QStringLiteral("new"), QStringLiteral("n"))});
    security.refreshUsersList();
    EXPECT_EQ(security.rc4String(), ownKey);
    EXPECT_EQ(BookSecurity::decodePageKey(security.usersList().at(1).encode, QStringLiteral("new"), QStringLiteral("n")),
              ownKey);
    EXPECT_EQ(security.usersList().at(0).encode, QStringLiteral("x"));
}

// An empty list counts as a failure, and the file must not be created either.
TEST_F(BookSecurityTest, EmptyListExportsNothing)
{
    BookSecurity security;
    EXPECT_FALSE(security.exportUsersListToFile(path(QStringLiteral("users.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("users.txt"))));
}

TEST_F(BookSecurityTest, DigestFollowsTheProtectionButNotTheUsers)
{
    BookSecurity security;
    const QString initial = security.settingsDigest();
    security.setUsersList({reader(QStringLiteral("ann"), QStringLiteral("a"))});
    EXPECT_EQ(security.settingsDigest(), initial);
    security.setExceptPages(QStringLiteral("2"));
    const QString withPages = security.settingsDigest();
    EXPECT_NE(withPages, initial);
    // Compared with the digest taken after the page change, not with the initial one, so the
    // difference is due to the password alone.
    security.setPassword(QStringLiteral("p"));
    EXPECT_NE(security.settingsDigest(), withPages);
}
