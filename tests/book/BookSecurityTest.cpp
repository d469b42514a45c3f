#include "book/BookSecurity.h"
#include "book/UserKeyEnvelope.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return data;
}

BookSecurityUser reader(const QString &name, const QString &password)
{
    return {name, password, QString(), QString()};
}

class BookSecurityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("security"));
    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }
};
} // namespace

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
    EXPECT_EQ(BookSecurity::shareInstance(), nullptr);
    auto instance = std::make_shared<BookSecurity>();
    BookSecurity::setShareInstance(instance);
    EXPECT_EQ(BookSecurity::shareInstance(), instance);
    BookSecurity::setShareInstance(nullptr);
}

TEST_F(BookSecurityTest, SinglePasswordUnwrapsThePageKeyWithTheRightPasswordOnly)
{
    BookSecurity writer;
    writer.setSecurityType(BookSecurity::SinglePassword);
    writer.setPassword(QStringLiteral("open sesame"));
    const QString wrapped = writer.encryptedPasswordHex();
    ASSERT_EQ(wrapped.size(), 2 * BookSecurity::pageKeyLength);
    EXPECT_EQ(wrapped, wrapped.toUpper());
    // The unsalted digest the viewer compares with.
    EXPECT_EQ(writer.passwordMD5(), QStringLiteral("54EF36EC71201FDF9D1423FD26F97F6B"));
    EXPECT_EQ(BookSecurity().passwordMD5(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));

    BookSecurity reader;
    reader.setPassword(QStringLiteral("open sesame"));
    EXPECT_EQ(reader.decryptRC4StringFromHex(wrapped), writer.rc4String());
    reader.setPassword(QStringLiteral("open sesame!"));
    EXPECT_NE(reader.decryptRC4StringFromHex(wrapped), writer.rc4String());
}

TEST_F(BookSecurityTest, NoPasswordWrapsNothing)
{
    BookSecurity security;
    EXPECT_TRUE(security.encryptedPasswordHex().isEmpty());
}

TEST_F(BookSecurityTest, PageFilesAreStandardRc4UnderThePageKey)
{
    // Known-answer vector of RC4 (key "Key", text "Plaintext"): what the book viewer deciphers.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("plain")), "Plaintext"));
    ASSERT_TRUE(BookSecurity::encryptFile(path(QStringLiteral("plain")), path(QStringLiteral("cipher")),
                                          QStringLiteral("Key")));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("cipher"))).toHex(), QByteArray("bbf316e8d940af0ad3"));
}

TEST_F(BookSecurityTest, EncryptedFileDecipheredWithTheWrappedKeyGivesTheOriginalBytes)
{
    BookSecurity security;
    security.setPassword(QStringLiteral("pw-1"));
    const QString wrapped = security.encryptedPasswordHex();
    for (const qsizetype size : {0, 1, 4096, 300000}) {
        SCOPED_TRACE(size);
        const QByteArray original = randomBytes(size);
        ASSERT_TRUE(TestFiles::write(path(QStringLiteral("page.jpg")), original));
        ASSERT_TRUE(security.encryptFile(path(QStringLiteral("page.jpg")), path(QStringLiteral("page.enc"))));
        if (size > 16) {
            EXPECT_NE(TestFiles::read(path(QStringLiteral("page.enc"))), original);
        }
        ASSERT_TRUE(security.decryptFile(path(QStringLiteral("page.enc")), path(QStringLiteral("page.out")), wrapped));
        EXPECT_EQ(TestFiles::read(path(QStringLiteral("page.out"))), original);
    }
}

TEST_F(BookSecurityTest, FileCipherRefusesMissingSourcesAndEmptyKeys)
{
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("page.jpg")), "data"));
    EXPECT_FALSE(BookSecurity::encryptFile(path(QStringLiteral("none")), path(QStringLiteral("out")),
                                           QStringLiteral("k")));
    EXPECT_FALSE(BookSecurity::encryptFile(path(QStringLiteral("page.jpg")), path(QStringLiteral("out")), QString()));
    EXPECT_FALSE(BookSecurity::decryptFile(path(QStringLiteral("page.jpg")), path(QStringLiteral("out")),
                                           QStringLiteral("0A0B"), QString()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out"))));
}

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
        EXPECT_EQ(!security.decryptRC4StringFromHex(c.text).isEmpty(), c.accepted);
        EXPECT_EQ(security.decryptFile(path(QStringLiteral("page.enc")), path(QStringLiteral("out")), c.text),
                  c.accepted);
    }
}

TEST_F(BookSecurityTest, EnvelopeHeadDependsOnlyOnUserAndPassword)
{
    const QString head = BookSecurity::encodeByUser(QStringLiteral("ann"), QStringLiteral("pw"), QString());
    EXPECT_EQ(head.size(), UserKeyEnvelope::headLength);
    EXPECT_EQ(BookSecurity::encodeByUser(QStringLiteral("ann"), QStringLiteral("pw"), QString()), head);
    EXPECT_NE(BookSecurity::encodeByUser(QStringLiteral("ann"), QStringLiteral("pw2"), QString()), head);
    EXPECT_NE(BookSecurity::encodeByUser(QStringLiteral("bob"), QStringLiteral("pw"), QString()), head);

    const QString envelope = BookSecurity::encodeByUser(QStringLiteral("ann"), QStringLiteral("pw"),
                                                        QStringLiteral("page-key-123"));
    EXPECT_TRUE(envelope.startsWith(head));
    EXPECT_EQ(BookSecurity::decodePageKey(envelope, QStringLiteral("ann"), QStringLiteral("pw")),
              QStringLiteral("page-key-123"));
    EXPECT_NE(BookSecurity::decodePageKey(envelope, QStringLiteral("ann"), QStringLiteral("px")),
              QStringLiteral("page-key-123"));
}

TEST_F(BookSecurityTest, UserListRoundTripsThroughTheUsersFile)
{
    BookSecurity writer;
    writer.setSecurityType(BookSecurity::UsersList);
    writer.setUsersList({reader(QStringLiteral("ann"), QStringLiteral("a1")),
                         reader(QStringLiteral("bob"), QStringLiteral("b2")),
                         reader(QStringLiteral("cy"), QStringLiteral("c3"))});
    ASSERT_TRUE(writer.exportUsersListToFile(path(QStringLiteral("users.txt"))));

    BookSecurity book;
    const QString ownKey = book.rc4String();
    ASSERT_TRUE(book.importUsersListByFile(path(QStringLiteral("users.txt"))));
    ASSERT_EQ(book.usersList().size(), 3);
    EXPECT_FALSE(book.canRefreshUserList());

    EXPECT_FALSE(book.validateUser(QStringLiteral("bob"), QStringLiteral("a1")));
    EXPECT_FALSE(book.validateUser(QStringLiteral("dan"), QStringLiteral("b2")));
    EXPECT_EQ(book.rc4String(), ownKey);
    EXPECT_TRUE(book.validateUser(QStringLiteral("bob"), QStringLiteral("b2")));
    EXPECT_EQ(book.rc4String(), writer.rc4String());
}

TEST_F(BookSecurityTest, ExportRenewsKnownReadersUnderTheKeyImportedEnvelopesWrap)
{
    const QString bookKey = QStringLiteral("the-book-page-key");
    BookSecurity security;
    security.setUsersList({{QStringLiteral("old"), BookSecurityUser::unknownPassword(),
                            BookSecurity::encodeByUser(QStringLiteral("old"), QStringLiteral("o"), bookKey), QString()},
                           reader(QStringLiteral("new"), QStringLiteral("n"))});
    security.applyAllPageKeyWith(bookKey);
    ASSERT_TRUE(security.exportUsersListToFile(path(QStringLiteral("users.txt"))));

    EXPECT_EQ(security.rc4String(), bookKey);
    for (const auto &[user, password] : {std::pair{QStringLiteral("old"), QStringLiteral("o")},
                                         std::pair{QStringLiteral("new"), QStringLiteral("n")}}) {
        BookSecurity reading;
        ASSERT_TRUE(reading.importUsersListByFile(path(QStringLiteral("users.txt"))));
        EXPECT_TRUE(reading.validateUser(user, password)) << user.toStdString();
        EXPECT_EQ(reading.rc4String(), bookKey);
    }
}

TEST_F(BookSecurityTest, ImportedEnvelopesWithoutKnownKeyKeepTheCurrentKey)
{
    BookSecurity security;
    const QString ownKey = security.rc4String();
    security.setUsersList({{QStringLiteral("old"), BookSecurityUser::unknownPassword(), QStringLiteral("x"), QString()},
                           reader(QStringLiteral("new"), QStringLiteral("n"))});
    security.refreshUsersList();
    EXPECT_EQ(security.rc4String(), ownKey);
    EXPECT_EQ(security.usersList().at(1).encode,
              BookSecurity::encodeByUser(QStringLiteral("new"), QStringLiteral("n"), ownKey));
    EXPECT_EQ(security.usersList().at(0).encode, QStringLiteral("x"));
}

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
    security.setPassword(QStringLiteral("p"));
    EXPECT_NE(security.settingsDigest(), withPages);
}
