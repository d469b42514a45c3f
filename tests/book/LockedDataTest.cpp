#include "book/BookSecurity.h"
#include "book/LockedData.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestRc4.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
BookSecurity withPageKey(const QString &key)
{
    BookSecurity security;
    security.setRc4String(key);
    return security;
}
} // namespace

class LockedDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }
};

TEST_F(LockedDataTest, EachPieceGetsAKeyStreamOfItsOwnThatOnlyThePageKeyOpens)
{
    const BookSecurity security = withPageKey(QStringLiteral("K3y-of-the-pages-19"));
    const QByteArray plain = QByteArray("{\"first\":3,\"texts\":[\"locked \\u00e9 words\"]}").repeated(40);

    const auto sealed = LockedData::seal(plain, security);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(sealed->salt).hasMatch()) << qPrintable(sealed->salt);
    // The viewer's steps: RC4 under the page key followed by the salt.
    EXPECT_EQ(testRc4(sealed->cipher, security.rc4String().toUtf8() + sealed->salt.toLatin1()), plain);
    // Not the stream the page images are enciphered with.
    EXPECT_NE(sealed->cipher, testRc4(plain, security.rc4String().toUtf8()));
    EXPECT_EQ(LockedData::open(sealed->salt, sealed->cipher, security), plain);
    EXPECT_EQ(sealed->scriptArguments(),
              QStringLiteral("\"%1\", \"%2\"").arg(sealed->salt, QString::fromLatin1(sealed->cipher.toBase64())));

    // The same text sealed again shares nothing with the first.
    const auto again = LockedData::seal(plain, security);
    ASSERT_TRUE(again);
    EXPECT_NE(again->salt, sealed->salt);
    EXPECT_NE(again->cipher, sealed->cipher);

    // Another book's key gives other bytes; no key gives nothing.
    EXPECT_NE(LockedData::open(sealed->salt, sealed->cipher, withPageKey(QStringLiteral("another-key-of-19ch"))), plain);
    EXPECT_FALSE(LockedData::seal(plain, withPageKey(QString())));
    EXPECT_FALSE(LockedData::open(sealed->salt, sealed->cipher, withPageKey(QString())));
}
