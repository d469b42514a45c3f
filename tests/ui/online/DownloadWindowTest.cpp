#include "StandInService.h"
#include "online/DownloadOperation.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/DownloadWindowCtrl.h"

#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A component on the stand-in service, fetched by the window into a fresh
// download folder.
class DownloadWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
        // The service has to run before its address goes into the download address below. A failed
        // assertion here ends SetUp, and gtest then skips the test body but still calls TearDown.
        ASSERT_TRUE(service->start());
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
        // This is a static setting and outlives the window, so TearDown empties it again.
        DownloadOperation::setTemplateDownloadPath(folder + QLatin1Char('/'));
        data = TestFiles::randomBytes(700 * 1024);
        service->putPublicFile(QStringLiteral("components/ocr data.pkg"), data);
        window.setTitle(QStringLiteral("OCR language data"));
        window.setMessage(QStringLiteral("The OCR language data is not installed."));
        // The file is published with a space in its name and requested with "%20", so the window
        // has to decode the last part of the address to arrive at "ocr data.pkg".
        window.setDownloadUrlString(service->address() + QStringLiteral("/components/ocr%20data.pkg"));
        window.setStepDelayMs(10);
        window.refreshWindow();
        window.show();
        LogAlert::setTestAnswers({});
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        DownloadOperation::setTemplateDownloadPath(QString());
    }
    QString message() { return control<QLabel>(window, "lblDownload")->text(); }
    // A failure is told by one OK alert that asks for another try, with the
    // reason; the window's own line says the download failed.
    void expectTryAgainAlert()
    {
        // A fatal assertion leaves just this helper, not the calling test, and keeps first() from
        // being read on an empty list.
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
        EXPECT_EQ(LogAlert::askedAlerts().first().kind, LogAlert::Kind::OK);
        EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Please try to download again."));
        EXPECT_TRUE(message().startsWith(QStringLiteral("Download failed!")));
        EXPECT_FALSE(message().contains(QStringLiteral("Please try")));
        // Starts a new record. A second failure in the same test would otherwise count two alerts
        // and miss the size check above.
        LogAlert::setTestAnswers({});
    }

    std::unique_ptr<StandInService> service;
    QString folder;
    QByteArray data;
    // Declared last and therefore destroyed first, while the service it downloads from still
    // exists.
    DownloadWindowCtrl window;
};

TEST_F(DownloadWindowTest, AMatchingFileEndsTheWindowAcceptedUnderItsDecodedName)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("OCR language data"));
    EXPECT_EQ(window.downloadFilePath(), folder + QStringLiteral("/ocr data.pkg"));
    window.setExpectedMD5(TestFiles::md5Hex(data));
    QSignalSpy finished(&window, &QDialog::finished);
    auto *download = control<QPushButton>(window, "btnOK");
    QTest::mouseClick(download, Qt::LeftButton);
    // Kept to prove that the second press did not replace the running transfer. That press calls
    // the slot directly, since the button is disabled by then and would swallow a click.
    const QString first = window.downloadIdentifier();
    // A second press while downloading starts nothing.
    window.onDownload();
    EXPECT_EQ(window.downloadIdentifier(), first);
    EXPECT_FALSE(download->isEnabled());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Accepted));
    EXPECT_EQ(message(), QStringLiteral("Download successfully!"));
    EXPECT_EQ(TestFiles::read(window.downloadFilePath()), data);
    // One request in total also shows, from the service's side, that the second press sent
    // nothing.
    EXPECT_EQ(service->requests(QStringLiteral("/components/ocr data.pkg")).size(), 1);
}

TEST_F(DownloadWindowTest, AWrongChecksumOrSealFailsInPlaceRemovesTheFileAndAllowsATry)
{
    struct Case
    {
        const char *name;
        bool sealed;
        QString md5;
    };
    // The first case compares good bytes with the MD5 of other bytes. The second gives no MD5 and
    // turns the seal check on for plain random data, which carries no seal.
    const Case cases[] = {{"checksum", false, TestFiles::md5Hex("other bytes")}, {"seal", true, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.setIsSdappFile(c.sealed);
        window.setExpectedMD5(c.md5);
        QTest::mouseClick(control<QPushButton>(window, "btnOK"), Qt::LeftButton);
        // The end of the transfer and the failure text are awaited separately, so the test does
        // not depend on both coming in the same turn of the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isDownloading(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return message().startsWith(QStringLiteral("Download failed!")); }, 30000))
            << qPrintable(message());
        EXPECT_TRUE(window.isVisible());
        expectTryAgainAlert();
        // A rejected file must not stay under the final name, where it could pass for a finished
        // download.
        EXPECT_FALSE(QFileInfo::exists(window.downloadFilePath()));
        EXPECT_TRUE(control<QPushButton>(window, "btnOK")->isEnabled());
        EXPECT_TRUE(control<QPushButton>(window, "btnCancel")->isEnabled());
    }
    // A sealed package passes the seal check.
    loadSvSecurityDylib();
    ASSERT_TRUE(isSvSecurityLoaded());
    const std::optional<QByteArray> sealed = securitySealData(data, productOwer(), 256, QStringLiteral("sdapp"));
    ASSERT_TRUE(sealed.has_value());
    service->putPublicFile(QStringLiteral("components/ocr data.pkg"), *sealed);
    // With no MD5 set, the seal decides alone. The seal check itself is still on from the last
    // case of the loop.
    window.setExpectedMD5(QString());
    QSignalSpy finished(&window, &QDialog::finished);
    QTest::mouseClick(control<QPushButton>(window, "btnOK"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Accepted));
}

TEST_F(DownloadWindowTest, AddressesThatLeaveTheFolderOrFailAreShownAsFailures)
{
    window.setDownloadUrlString(service->address() + QStringLiteral("/components/..%2F..%2Fescape.pkg"));
    // "%2F" decodes to a slash, so the name would become "../../escape.pkg" and climb out of the
    // download folder. The window answers with an empty path instead.
    EXPECT_EQ(window.downloadFilePath(), QString());
    QTest::mouseClick(control<QPushButton>(window, "btnOK"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return message().startsWith(QStringLiteral("Download failed!")); }, 30000))
        << qPrintable(message());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/../escape.pkg")));
    expectTryAgainAlert();

    window.setDownloadUrlString(service->address() + QStringLiteral("/components/missing.pkg"));
    QTest::mouseClick(control<QPushButton>(window, "btnOK"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isDownloading(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return message().contains(QStringLiteral("404")); }, 30000)) << qPrintable(message());
    EXPECT_TRUE(window.isVisible());
    expectTryAgainAlert();
}

TEST_F(DownloadWindowTest, CancelAsksStopsTheTransferAndThenClosesWithZero)
{
    StandInService::Fault slow;
    // Holds the answer back for four seconds, so the transfer is still open while the Cancel
    // button is pressed twice.
    slow.delayMs = 4000;
    service->setFault(QStringLiteral("components/ocr data.pkg"), slow);
    QTest::mouseClick(control<QPushButton>(window, "btnOK"), Qt::LeftButton);
    ASSERT_TRUE(window.isDownloading());
    EXPECT_TRUE(control<QProgressBar>(window, "prgBar")->isVisible());

    // "Cancel" in the question: the download goes on.
    LogAlert::setTestAnswers({false, true});
    // The scripted answers are used in order: false for this press, true for the next one.
    QTest::mouseClick(control<QPushButton>(window, "btnCancel"), Qt::LeftButton);
    EXPECT_TRUE(window.isDownloading());
    QTest::mouseClick(control<QPushButton>(window, "btnCancel"), Qt::LeftButton);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 2);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Cancel download process?"));
    EXPECT_FALSE(window.isDownloading());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(control<QPushButton>(window, "btnOK")->isEnabled());
    EXPECT_FALSE(control<QProgressBar>(window, "prgBar")->isVisible());
    // After a cancel the window shows the message from SetUp again, not a failure.
    EXPECT_EQ(message(), QStringLiteral("The OCR language data is not installed."));

    QSignalSpy finished(&window, &QDialog::finished);
    QTest::mouseClick(control<QPushButton>(window, "btnCancel"), Qt::LeftButton);
    // With no transfer running, Cancel closes the dialog within the click itself, so the spy is
    // read without waiting.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
    // The late answer of the cancelled transfer leaves no finished file.
    QTest::qWait(4500);
    // The wait of 4500 ms outlasts the delay of 4000 ms, so the late answer has had its time
    // before the folder is checked.
    EXPECT_FALSE(QFileInfo::exists(window.downloadFilePath()));
}

} // namespace
