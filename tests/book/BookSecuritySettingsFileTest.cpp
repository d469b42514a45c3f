/*
 * Saves the protection settings of a book to a property list and loads them back, while checking
 * that passwords and the page key do not appear in the file. BookSecuritySettingsFile works on a
 * path and a SecretStore, and both have to be the same for saving and loading. Most tests start
 * from protectedBook(), which sets every kind of value, and compare the loaded object with it by
 * fields or by settingsDigest().
 */
#include "book/BookSecurity.h"
#include "book/BookSecuritySettingsFile.h"
#include "platform/PropertyList.h"
#include "platform/SecretStore.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Three long strings that differ from each other, so finding one in a file's bytes points to
// exactly one leak.
const QString kPassword = QStringLiteral("Single-Pass-4711");
const QString kUserPassword = QStringLiteral("Reader-Pass-0815");
const QString kPageKey = QStringLiteral("Imported-Page-Key-99");

class BookSecuritySettingsFileTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, since encoding text goes through the library
    // it loads.
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    // The order of these members matters: file is initialised from path and secrets, so both have
    // to be declared before it.
    QString path = TestEnvironment::makeScratchFolder(QStringLiteral("settings")) + QStringLiteral("/.BookSecuritySettings");
    SecretStore secrets;
    BookSecuritySettingsFile file{path, secrets};

    static BookSecurity protectedBook()
    {
        BookSecurity security;
        security.setSecurityType(BookSecurity::UsersList);
        security.setPassword(kPassword);
        security.setPageProtectType(BookSecurity::ExceptFrontPages);
        security.setExceptPages(QStringLiteral("3"));
        // The second user stands for one whose password is not known; it carries the
        // unknownPassword() marker instead.
        security.setUsersList({{QStringLiteral("ann"), kUserPassword, QStringLiteral("ENV-A"), QString()},
                               {QStringLiteral("old"), BookSecurityUser::unknownPassword(), QStringLiteral("ENV-O"),
                                QString()}});
        security.applyAllPageKeyWith(kPageKey);
        return security;
    }
};
} // namespace

TEST_F(BookSecuritySettingsFileTest, ProtectionRoundTripsWithFrontPagesOpen)
{
    const BookSecurity saved = protectedBook();
    ASSERT_TRUE(file.save(saved));

    BookSecurity loaded;
    ASSERT_TRUE(file.load(loaded));
    EXPECT_EQ(loaded.securityType(), BookSecurity::UsersList);
    EXPECT_EQ(loaded.password(), kPassword);
    EXPECT_EQ(loaded.pageProtectType(), BookSecurity::ExceptFrontPages);
    EXPECT_EQ(loaded.exceptPages(), QStringLiteral("3"));
    // Compares whole users, so the password left out of the file has to come back on loading, and
    // the marker of the second user has to stay a marker.
    EXPECT_EQ(loaded.usersList(), saved.usersList());
    EXPECT_EQ(loaded.settingsDigest(), saved.settingsDigest());
}

TEST_F(BookSecuritySettingsFileTest, FileKeepsItsStructureButNoSecretAndIsPrivate)
{
    ASSERT_TRUE(file.save(protectedBook()));
    const QByteArray bytes = TestFiles::read(path);
    for (const QString &secret : {kPassword, kUserPassword, kPageKey})
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << secret.toStdString();
    const QVariantMap map = PropertyList::fromFile(path).toMap();
    // The password key is still present although its text is not, so the file keeps its usual
    // layout.
    for (const char *key : {"securityType", "password", "pageProtectType", "exceptPages", "usersList"})
        EXPECT_TRUE(map.contains(QLatin1String(key))) << key;
    const QVariantList users = map.value(QStringLiteral("usersList")).toList();
    ASSERT_EQ(users.size(), 2);
    // The marker is written as it is, because it gives no password away.
    EXPECT_EQ(users.at(1).toMap().value(QStringLiteral("password")).toString(), BookSecurityUser::unknownPassword());
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Reading and writing for the owner and nothing for anyone else, whatever the umask would have
    // allowed.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(BookSecuritySettingsFileTest, EmptyStoredValuesKeepTheCurrentOnes)
{
    // Written by hand: only the type has a usable value. The other three are present but empty,
    // and pageProtectType is missing.
    ASSERT_TRUE(PropertyList::writeXmlFile(QVariantMap{{QStringLiteral("securityType"), 1},
                                                      {QStringLiteral("password"), QString()},
                                                      {QStringLiteral("exceptPages"), QString()},
                                                      {QStringLiteral("usersList"), QVariantList()}},
                                           path));
    // Starts from a filled object, so any value overwritten by an empty one would show.
    BookSecurity security = protectedBook();
    const QList<BookSecurityUser> users = security.usersList();
    ASSERT_TRUE(file.load(security));
    EXPECT_EQ(security.securityType(), BookSecurity::SinglePassword);
    EXPECT_EQ(security.password(), kPassword);
    EXPECT_EQ(security.exceptPages(), QStringLiteral("3"));
    EXPECT_EQ(security.pageProtectType(), BookSecurity::ExceptFrontPages);
    EXPECT_EQ(security.usersList(), users);
}

TEST_F(BookSecuritySettingsFileTest, MissingOrBrokenFileChangesNothing)
{
    BookSecurity security = protectedBook();
    // Nothing has been saved yet, so the file does not exist. The second load meets a file that is
    // no property list, and the digest shows that neither attempt left a partial change.
    EXPECT_FALSE(file.load(security));
    ASSERT_TRUE(TestFiles::write(path, "not a property list"));
    EXPECT_FALSE(file.load(security));
    EXPECT_EQ(security.settingsDigest(), protectedBook().settingsDigest());
}

TEST_F(BookSecuritySettingsFileTest, OlderFilesWithSecretsInsideStillRead)
{
    // Builds the older layout, with the book password encoded inside the file and the user's
    // password in plain text.
    const auto encoded = securityEncodeText(kPassword);
    ASSERT_TRUE(encoded.has_value());
    ASSERT_TRUE(PropertyList::writeXmlFile(
        QVariantMap{{QStringLiteral("password"), *encoded},
                    {QStringLiteral("usersList"),
                     QVariantList{QVariantMap{{QStringLiteral("user"), QStringLiteral("ann")},
                                              {QStringLiteral("password"), kUserPassword},
                                              {QStringLiteral("encode"), QStringLiteral("ENV-A")}}}}},
        path));
    BookSecurity security;
    ASSERT_TRUE(file.load(security));
    EXPECT_EQ(security.password(), kPassword);
    ASSERT_EQ(security.usersList().size(), 1);
    EXPECT_EQ(security.usersList().at(0).password, kUserPassword);

    // Saving writes the present layout over the old file, and the plain password disappears from
    // it.
    ASSERT_TRUE(file.save(security));
    EXPECT_FALSE(TestFiles::read(path).contains(kUserPassword.toUtf8()));
}

TEST_F(BookSecuritySettingsFileTest, ResetSettingsReadsTheSavedDefaultsAndLeavesNoSecretInHome)
{
    // Uses the default location in the test's home folder rather than the fixture's path, so
    // resetSettings() can find the settings again.
    ASSERT_TRUE(protectedBook().saveToSettingsFile());
    EXPECT_TRUE(BookSecurity::settingsFilePath().startsWith(TestEnvironment::homePath()));

    BookSecurity security;
    security.resetSettings();
    EXPECT_EQ(security.password(), kPassword);
    EXPECT_EQ(security.usersList().size(), 2);

    // Hidden files have to be included, as the settings file has a name that starts with a dot.
    // Going through the whole home folder also covers whatever else was written while saving.
    QDirIterator it(TestEnvironment::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray bytes = TestFiles::read(it.next());
        for (const QString &secret : {kPassword, kUserPassword, kPageKey})
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << it.filePath().toStdString();
    }
}
