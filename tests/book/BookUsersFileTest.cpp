/*
 * Checks the text form of a reader list in both directions, against exact bytes when writing and
 * against hand-made text when reading. A line holds the name, one space and the envelope;
 * passwords are never written, so readers come back with the unknown-password marker.
 */
#include "book/BookUsersFile.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {
class BookUsersFileTest : public ::testing::Test
{
protected:
    QString file = TestEnvironment::makeScratchFolder(QStringLiteral("users")) + QStringLiteral("/users.txt");
};
} // namespace

TEST_F(BookUsersFileTest, WritesOneCrLfLinePerReaderWithNameAndEnvelope)
{
    // The last two readers lack an envelope or a name and are left out, so four entries give two
    // lines. Neither the passwords nor the fourth field reach the file.
    const QList<BookSecurityUser> users{
        {QStringLiteral("ann"), QStringLiteral("secret-a"), QStringLiteral("ENV1+/="), QString()},
        {QStringLiteral("\u00e9mile"), QStringLiteral("secret-b"), QStringLiteral("ENV2"), QStringLiteral("key")},
        {QStringLiteral("noenvelope"), QStringLiteral("secret-c"), QString(), QString()},
        {QString(), QStringLiteral("secret-d"), QStringLiteral("ENV4"), QString()},
    };
    ASSERT_TRUE(BookUsersFile::write(users, file));
    EXPECT_EQ(TestFiles::read(file), QStringLiteral("ann ENV1+/=\r\n\u00e9mile ENV2\r\n").toUtf8());
}

TEST_F(BookUsersFileTest, ReadsTwoPartLinesAsReadersWithUnknownPasswords)
{
    // Six lines yield three readers: three parts, a blank line and a lone name are skipped without
    // failing the rest. A bare line feed ends a line as well as CR LF does.
    ASSERT_TRUE(TestFiles::write(file, QStringLiteral("ann ENV1\r\n"
                                                      "two words ENV2\r\n"
                                                      "\r\n"
                                                      "lonely\r\n"
                                                      "\u00e9mile ENV3\n"
                                                      "bob ENV4\r\n")
                                           .toUtf8()));
    const auto users = BookUsersFile::read(file);
    ASSERT_TRUE(users.has_value());
    ASSERT_EQ(users->size(), 3);
    const QStringList expected{QStringLiteral("ann"), QStringLiteral("\u00e9mile"), QStringLiteral("bob")};
    for (qsizetype i = 0; i < users->size(); ++i) {
        EXPECT_EQ(users->at(i).user, expected.at(i));
        EXPECT_EQ(users->at(i).password, BookSecurityUser::unknownPassword());
        EXPECT_FALSE(users->at(i).hasKnownPassword());
    }
    EXPECT_EQ(users->at(2).encode, QStringLiteral("ENV4"));
}

TEST_F(BookUsersFileTest, MissingFileIsAFailureAndAnEmptyOneIsNot)
{
    // No value means the file could not be read, while an empty list is a valid result; callers
    // have to test the two separately.
    EXPECT_FALSE(BookUsersFile::read(file).has_value());
    ASSERT_TRUE(TestFiles::write(file, QByteArray()));
    const auto users = BookUsersFile::read(file);
    ASSERT_TRUE(users.has_value());
    EXPECT_TRUE(users->isEmpty());
}
