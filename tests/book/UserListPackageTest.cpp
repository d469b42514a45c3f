/*
 * Checks that a book's reader accounts can be exported as a zip package and read back, and that
 * unusable lists are refused with a reason. The package holds a readme with the passwords, a users
 * file and a sealed list. readSealedList accepts either the whole package or the sealed list on
 * its own. The refusal test feeds it missing, damaged and empty files, then correctly sealed lists
 * whose content is nested too deeply. The security library is loaded once before the tests, as
 * sealing and key checks rely on it.
 */
#include "book/BookSecurity.h"
#include "book/UserListPackage.h"
#include "platform/Gzip.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"
#include "support/HostileInputs.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// The passwords are distinctive strings, so finding one in an output file cannot be a coincidence.
const QString kAnnPassword = QStringLiteral("Ann-Secret-4711");
const QString kBobPassword = QStringLiteral("Bob-Secret-0815");

class UserListPackageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    // GoogleTest builds a new fixture object for each test, so this initializer runs again for
    // every one of them.
    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("package"));

    // Two accounts have known passwords, and "old" has the marker for an unknown one. The export
    // test removes that last entry before it compares keys.
    static BookSecurity listedBook()
    {
        BookSecurity security;
        security.setSecurityType(BookSecurity::UsersList);
        security.setUsersList({{QStringLiteral("ann"), kAnnPassword, QString(), QString()},
                               {QStringLiteral("bob"), kBobPassword, QString(), QString()},
                               {QStringLiteral("old"), BookSecurityUser::unknownPassword(), QStringLiteral("ENV"),
                                QString()}});
        return security;
    }
};
} // namespace

TEST_F(UserListPackageTest, ExportedPackageHoldsTheThreeFilesAndImportsBack)
{
    BookSecurity security = listedBook();
    security.usersList().removeLast(); // an unknown password would take the page key from the imported entry
    const QString path = folder + QStringLiteral("/users_list.zip");
    ASSERT_TRUE(UserListPackage::exportTo(security, path));
    // The masked result must be 0: none of the listed group and other permissions may be set on
    // the file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0)
        << "the package lists passwords: it is private to the user";

    const ZipArchive archive = ZipArchive::openFile(path);
    ASSERT_TRUE(archive.isOpen());
    QStringList names;
    for (const ZipArchive::Entry &entry : archive.entries())
        names.append(entry.name);
    // Comparing the lists checks the order of the entries as well as their names.
    EXPECT_EQ(names, (QStringList{"readme.txt", "users.txt", "UserList.scsd"}));
    const QString readme = QString::fromUtf8(archive.read(QStringLiteral("readme.txt")).value());
    // The readme is where the passwords appear in clear, one "name = password" line for each
    // account, and nothing may follow them.
    EXPECT_TRUE(readme.endsWith(QStringLiteral("The accounts and passwords :\nann = ") + kAnnPassword
                                + QStringLiteral("\nbob = ") + kBobPassword + QStringLiteral("\n")));
    // The users file and the sealed list carry no password in clear.
    for (const QString &name : {QStringLiteral("users.txt"), QStringLiteral("UserList.scsd")}) {
        const QByteArray data = archive.read(name).value();
        EXPECT_FALSE(data.contains(kAnnPassword.toUtf8())) << qPrintable(name);
        EXPECT_FALSE(data.contains(kBobPassword.toUtf8())) << qPrintable(name);
    }
    const QString users = QString::fromUtf8(archive.read(QStringLiteral("users.txt")).value());
    // Lines of the users file end in CR LF, unlike the readme's, and hold the encoded value in
    // place of the password.
    EXPECT_TRUE(users.startsWith(QStringLiteral("ann ") + security.usersList().at(0).encode + QStringLiteral("\r\n")));

    // Both the whole package and its sealed list read back the same entries.
    const auto fromPackage = UserListPackage::readSealedList(path);
    ASSERT_TRUE(fromPackage);
    EXPECT_EQ(*fromPackage, security.usersList());
    // The upper-case extension also shows that reading a lone sealed list does not depend on the
    // case of its name.
    const QString sealedPath = folder + QStringLiteral("/UserList.SCSD");
    QFile sealed(sealedPath);
    ASSERT_TRUE(sealed.open(QIODevice::WriteOnly));
    sealed.write(archive.read(QStringLiteral("UserList.scsd")).value());
    sealed.close();
    // Comparing the optionals requires both to hold a value or neither, and fromPackage is already
    // known to hold one.
    EXPECT_EQ(UserListPackage::readSealedList(sealedPath), fromPackage);
    // The imported readers open the book with their passwords.
    BookSecurity reader;
    reader.setUsersList(*fromPackage);
    EXPECT_TRUE(reader.validateUser(QStringLiteral("bob"), kBobPassword));
    EXPECT_EQ(reader.rc4String(), security.rc4String());
}

TEST_F(UserListPackageTest, DamagedOrEmptyListsAreRefusedWithAReason)
{
    // The file is closed when the lambda returns, so its bytes are written out before the returned
    // path is read.
    const auto writeFile = [&](const QString &name, const QByteArray &data) {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    QByteArray sealed = UserListPackage::sealList(listedBook().usersList()).value();
    QByteArray flipped = sealed;
    // XOR with 0x55 flips four bits, so the middle byte is certain to differ while the length
    // stays the same.
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x55);
    // The cut and the flipped file have no expected wording: every text contains an empty string,
    // so for them the check for a non-empty reason is what counts.
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {folder + QStringLiteral("/missing.scsd"), QStringLiteral("it cannot be read")},
        {writeFile(QStringLiteral("plain.scsd"), "not sealed at all"), QStringLiteral("not a sealed user list")},
        {writeFile(QStringLiteral("cut.scsd"), sealed.left(sealed.size() - 7)), QString()},
        {writeFile(QStringLiteral("flipped.scsd"), flipped), QString()},
        {writeFile(QStringLiteral("empty.scsd"), UserListPackage::sealList({}).value()),
         QStringLiteral("no accounts")},
        {writeFile(QStringLiteral("other.zip"), ZipArchive::entriesToData({{QStringLiteral("readme.txt"), "hi"}})),
         QStringLiteral("no \"UserList.scsd\"")},
    };
    // Sealed as the program seals, around lists no reader could hold.
    const auto sealHostile = [&](const QString &name, const QByteArray &list) {
        // The list is compressed and sealed correctly, so reading gets past the seal and the
        // refusal has to come from the step that parses the list.
        const auto hostile = securitySealData(Gzip::compress(list), productOwer(), 256, QStringLiteral("svapp"));
        EXPECT_TRUE(hostile.has_value());
        return writeFile(name, hostile.value_or(QByteArray()));
    };
    // With 200000 levels the lists are far beyond the 256 named in the XML message. Reading must
    // end in a normal refusal, for XML and binary lists and also when the list sits inside a
    // package.
    const struct
    {
        QString path;
        QString reason;
    } hostile[] = {
        {sealHostile(QStringLiteral("deep-xml.scsd"), HostileInputs::nestedXmlPlist(200000)),
         QStringLiteral("its list cannot be read (the XML nests deeper than 256 levels)")},
        {sealHostile(QStringLiteral("deep-binary.scsd"), HostileInputs::nestedBinaryPlist(200000)),
         QStringLiteral("its list cannot be read (the property list is nested too deeply)")},
        {writeFile(QStringLiteral("deep.zip"),
                   ZipArchive::entriesToData({{QStringLiteral("UserList.scsd"),
                                               securitySealData(Gzip::compress(HostileInputs::nestedXmlPlist(200000)),
                                                                productOwer(), 256, QStringLiteral("svapp"))
                                                   .value_or(QByteArray())}})),
         QStringLiteral("its list cannot be read (the XML nests deeper than 256 levels)")},
    };
    for (const auto &c : hostile) {
        QString why;
        EXPECT_FALSE(UserListPackage::readSealedList(c.path, &why)) << qPrintable(c.path);
        // These reasons are compared in full, while the cases below need only contain the expected
        // part.
        EXPECT_EQ(why, c.reason) << qPrintable(c.path);
    }
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(UserListPackage::readSealedList(c.path, &why)) << qPrintable(c.path);
        EXPECT_FALSE(why.isEmpty()) << qPrintable(c.path);
        EXPECT_TRUE(why.contains(c.reason)) << qPrintable(why);
    }
}

TEST_F(UserListPackageTest, SealedListNamesAreMatchedInAnyCase)
{
    EXPECT_TRUE(UserListPackage::isSealedListName(QStringLiteral("/a/UserList.scsd")));
    EXPECT_TRUE(UserListPackage::isSealedListName(QStringLiteral("/a/LIST.SCSD")));
    // The extension has to end the name. A package is not a sealed list name either, although
    // readSealedList can open one.
    EXPECT_FALSE(UserListPackage::isSealedListName(QStringLiteral("/a/list.scsd.txt")));
    EXPECT_FALSE(UserListPackage::isSealedListName(QStringLiteral("/a/users_list.zip")));
}
