/*
 * Checks that a saved toolbar layout is restored only while a usable version record lies beside
 * it. Each test saves the same layout, then changes the version or layout file on disk and looks
 * at what restore gives back. Version records go through the encoding helpers of the security
 * bridge, so the suite loads its library before the first test runs.
 */
#include "core/ToolbarConfigurationFile.h"

#include "platform/security/SecurityBridge.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
struct ToolbarConfigurationFileTest : ::testing::Test
{
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    void writeVersion(const QByteArray &bytes) const
    {
        QFile version(file.versionPath());
        ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
        version.write(bytes);
    }

    // The explicit length of 7 keeps the leading zero byte; without it the array would end at that
    // byte and be empty.
    const QVariantMap layout{{QStringLiteral("windowState"), QByteArray("\x00\x01state", 7)},
                             {QStringLiteral("mainSplit"), QByteArray("split")}};
    const ToolbarConfigurationFile file{TestEnvironment::makeScratchFolder(QStringLiteral("toolbar"))};
};
} // namespace

TEST_F(ToolbarConfigurationFileTest, SavedLayoutComesBackWithItsVersion)
{
    ASSERT_TRUE(file.save(layout));
    QFile version(file.versionPath());
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    // The record is the encoded "2", never the plain number.
    const QString encoded = QString::fromUtf8(version.readAll());
    EXPECT_NE(encoded, QStringLiteral("2"));
    EXPECT_EQ(securityDecodeText(encoded), QStringLiteral("2"));
    EXPECT_EQ(file.restore(), layout);
}

TEST_F(ToolbarConfigurationFileTest, LayoutWithoutAUsableVersionIsDropped)
{
    struct Case
    {
        const char *what;
        std::optional<QByteArray> version; // nothing: no record at all
    };
    const Case cases[] = {
        {"no version record", std::nullopt},
        {"an older layout", securityEncodeText(QStringLiteral("1"))->toUtf8()},
        {"a plain number", QByteArray("2")},
        {"not a number", securityEncodeText(QStringLiteral("two"))->toUtf8()},
    };
    for (const Case &row : cases) {
        // Saving again for each row puts back the files that the row before it dropped.
        ASSERT_TRUE(file.save(layout));
        if (row.version)
            writeVersion(*row.version);
        else
            QFile::remove(file.versionPath());
        EXPECT_FALSE(file.restore().has_value()) << row.what;
        // A refused version takes the layout file with it, so the old layout cannot turn up at a
        // later restore.
        EXPECT_FALSE(QFileInfo::exists(file.configurationPath())) << row.what;
    }
}

TEST_F(ToolbarConfigurationFileTest, NewerVersionIsAcceptedAndABrokenLayoutGivesNothing)
{
    ASSERT_TRUE(file.save(layout));
    writeVersion(securityEncodeText(QStringLiteral("3"))->toUtf8());
    EXPECT_EQ(file.restore(), layout);

    QFile broken(file.configurationPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The list breaks off inside a key while the version is still the accepted 3, so only the
    // layout can be the cause.
    broken.write("<plist><dict><key>");
    broken.close();
    EXPECT_FALSE(file.restore().has_value());
}
