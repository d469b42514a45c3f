// The update check against the stand-in service's web site, and its notice rules.
#include "online/support/StandInServiceFixture.h"

#include "online/UpdateManagement.h"

#include <QFile>
#include <QSignalSpy>

namespace {
QByteArray productReply(const QString &version, const QString &stuff = QStringLiteral("1"))
{
    return QStringLiteral("<product><pVersion>%1</pVersion><pRecord>New in {onlineVersion}:{/n}faster</pRecord>"
                          "<stuff>%2</stuff></product>")
        .arg(version, stuff)
        .toUtf8();
}
} // namespace

class UpdateManagementTest : public StandInServiceFixture
{
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        // Set after the base set-up, which provides the service whose address is used here, and
        // removed again in TearDown so that later tests do not find the address of a service that
        // has gone.
        UserDefaults::standard().setValue(QStringLiteral("online/companyWebsite"), service->address());
        UserDefaults::standard().setValue(QStringLiteral("online/downloadFolderAddress"),
                                          service->address() + QStringLiteral("/download/"));
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("app"));
    }
    void TearDown() override
    {
        UserDefaults::standard().remove(QStringLiteral("online/companyWebsite"));
        UserDefaults::standard().remove(QStringLiteral("online/downloadFolderAddress"));
        StandInServiceFixture::TearDown();
    }
    // One start of the program running `running`, with the site offering `reply`.
    std::unique_ptr<UpdateManagement> check(const QString &running, const QByteArray &reply,
                                            const QDateTime &now = QDateTime::currentDateTime())
    {
        service->putPublicFile(QStringLiteral("download/sorvanestudio.mac"), reply);
        auto manager = std::make_unique<UpdateManagement>(folder);
        manager->setCurrentVersion(running);
        // The time is captured by copy because the manager is returned and may ask its clock after
        // this call has ended.
        manager->setClock([now] { return now; });
        // Created before the start so that it is already listening when the check ends.
        QSignalSpy finished(manager.get(), &UpdateManagement::checkFinished);
        manager->start();
        EXPECT_TRUE(finished.wait(20000));
        return manager;
    }
    QString folder;
};

// Compares only as many parts as both versions have: "2.1.1" against "2.1" looks at 2 and 1, finds
// them equal and is not newer. Parts are numbers, so "2.10" is newer than "2.9", where a
// comparison as text would say the opposite.
TEST(UpdateVersionTest, PartsCompareAsIntegersOverTheCommonParts)
{
    const struct
    {
        const char *online;
        const char *running;
        bool newer;
    } cases[] = {
        {"2.1.1", "2.1.0", true}, {"2.1.1", "2.1", false}, {"3.0", "2.9.9", true}, {"2.10", "2.9", true},
        {"2.1.0", "2.1.0", false}, {"2.0.9", "2.1.0", false}, {"1.9", "2.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdateManagement::isNewerVersion(QLatin1String(c.online), QLatin1String(c.running)), c.newer)
            << c.online << " vs " << c.running;
}

TEST_F(UpdateManagementTest, NewerSameAndOlderVersions)
{
    const auto newer = check(QStringLiteral("2.1.0"), productReply(QStringLiteral("2.2.0")));
    EXPECT_TRUE(newer->status());
    EXPECT_EQ(newer->onlineVersion(), QStringLiteral("2.2.0"));
    // The record comes back as the site sent it, with its placeholders still in place.
    EXPECT_EQ(newer->recordString(), QStringLiteral("New in {onlineVersion}:{/n}faster"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/.checkVersion")));
    // Takes away what this check stored, so that the next one starts without an earlier notice.
    QFile::remove(folder + QStringLiteral("/.checkVersion"));

    EXPECT_FALSE(check(QStringLiteral("2.2.0"), productReply(QStringLiteral("2.2.0")))->status());
    QFile::remove(folder + QStringLiteral("/.checkVersion"));
    EXPECT_FALSE(check(QStringLiteral("2.3.0"), productReply(QStringLiteral("2.2.0")))->status());
    QFile::remove(folder + QStringLiteral("/.checkVersion"));

    // The root name in any case; the child names exactly.
    EXPECT_TRUE(check(QStringLiteral("1.0"), "<PRODUCT><pVersion>1.1</pVersion></PRODUCT>")->status());
    QFile::remove(folder + QStringLiteral("/.checkVersion"));
    EXPECT_FALSE(check(QStringLiteral("1.0"), "<product><PVERSION>1.1</PVERSION></product>")->status());
    EXPECT_FALSE(check(QStringLiteral("1.0"), "not a reply")->status());
}

// Four starts follow the first notice on one timeline. After 3 hours it rests, after 13 it shows
// again, and at 14 it is ignored. At 40 hours version 2.2 is still silent although twelve hours
// have long passed, while at 41 hours version 2.3 shows, since ignoring held for 2.2 alone.
TEST_F(UpdateManagementTest, TheNoticeRestsTwelveHoursAndStaysIgnoredForItsVersion)
{
    const QDateTime start = QDateTime::currentDateTime();
    auto first = check(QStringLiteral("2.1"), productReply(QStringLiteral("2.2")), start);
    ASSERT_TRUE(first->status());
    first->setHasShowMessage(true);
    first->setIgnoreMessage(false); // the window closed: the quiet time starts

    EXPECT_FALSE(check(QStringLiteral("2.1"), productReply(QStringLiteral("2.2")), start.addSecs(3 * 3600))->status());
    EXPECT_TRUE(check(QStringLiteral("2.1"), productReply(QStringLiteral("2.2")), start.addSecs(13 * 3600))->status());

    auto ignoring = check(QStringLiteral("2.1"), productReply(QStringLiteral("2.2")), start.addSecs(14 * 3600));
    ignoring->setIgnoreMessage(true);
    EXPECT_FALSE(check(QStringLiteral("2.1"), productReply(QStringLiteral("2.2")), start.addSecs(40 * 3600))->status());
    const auto later = check(QStringLiteral("2.1"), productReply(QStringLiteral("2.3")), start.addSecs(41 * 3600));
    EXPECT_TRUE(later->status());
    EXPECT_FALSE(later->isIgnore());
}

TEST_F(UpdateManagementTest, ANewerResourcePackIsDownloaded)
{
    // Must be published before the check, because the test opens the downloaded pack as soon as
    // the check has finished. The program version is the same on both sides, so only the stuff
    // number can cause the download.
    service->putPublicFile(QStringLiteral("download/Stuff(MAC).zip"), "PK pack bytes");
    const auto manager = check(QStringLiteral("2.1"), productReply(QStringLiteral("2.1"), QStringLiteral("2")));
    EXPECT_EQ(manager->stuffVersion(), QStringLiteral("2"));
    QFile pack(manager->stuffPackPath());
    ASSERT_TRUE(pack.open(QIODevice::ReadOnly));
    EXPECT_EQ(pack.readAll(), QByteArray("PK pack bytes"));
}
