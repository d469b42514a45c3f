#include "core/ToolArgumentLine.h"
#include "pages/PageFileName.h"
#include "pages/PageImageTool.h"
#include "platform/security/SecurityBridge.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
const QString kPassword = QStringLiteral("Tr0ub4dor&3");

class Tollvane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PageImageTool::defaultToolPath().isEmpty()) << "Tollvane is not built";
        m_folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("tollvane")));
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A one-page PDF that opens only with kPassword.
    QString lockedPdf(const QString &name) const
    {
        const QString plain = path(QStringLiteral("plain.pdf"));
        const QString locked = path(name);
        EXPECT_TRUE(PdfFixtures::writePdf(plain, {QSizeF(612, 792)}));
        EXPECT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, kPassword));
        return locked;
    }

    // The tool run by hand with `flag` and whatever it is fed on its input.
    static int runTool(const QStringList &arguments, const QByteArray &input)
    {
        QProcess process;
        process.start(PageImageTool::defaultToolPath(), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    static QByteArray encodedInput(const QString &line)
    {
        loadSvSecurityDylib();
        const auto key = securityGetKeyText();
        const auto encoded = encodeToolArguments(line, key.value_or(QByteArray()));
        return key.value_or(QByteArray()) + '\n' + encoded.value_or(QByteArray()) + '\n';
    }

    static bool finishedWell(QProcess &process)
    {
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QDir m_folder;
};
} // namespace

TEST_F(Tollvane, RendersAPageToFitTheBoxWithItsThumbnailBeside)
{
    const QString pdf = path(QStringLiteral("spread.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(pdf, {QSizeF(612, 792), QSizeF(1224, 792)}));
    struct Case
    {
        int page;
        int box;
        QSize expected;
    };
    const Case cases[] = {{1, 1000, QSize(773, 1000)}, {2, 1000, QSize(1000, 647)}, {2, 2376, QSize(2376, 1537)}};
    for (const Case &c : cases) {
        const QString output = PageFileName::uniqueJpg(m_folder.path(), c.page);
        auto process = PageImageTool().render(pdf, output, c.page, c.box, 97, std::nullopt);
        ASSERT_TRUE(process);
        ASSERT_TRUE(finishedWell(*process)) << c.page << " " << c.box;
        const QImage page(output);
        EXPECT_EQ(page.size(), c.expected) << c.page << " " << c.box;
        const QImage thumbnail(PageFileName::thumbnailBeside(output));
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 180);
        // What is drawn shows: the page is not blank.
        EXPECT_NE(page.pixelColor(page.width() / 2, page.height() / 2), page.pixelColor(5, 5));
    }
}

TEST_F(Tollvane, ResizesImagesDownButNeverUp)
{
    struct Case
    {
        QSize source;
        int box;
        QSize expected;
        QSize thumbnail;
    };
    const Case cases[] = {
        {QSize(3000, 1500), 1440, QSize(1440, 720), QSize(180, 90)},
        {QSize(400, 1200), 180, QSize(60, 180), QSize(60, 180)},
        {QSize(100, 50), 1440, QSize(100, 50), QSize(100, 50)},
    };
    for (const Case &c : cases) {
        const QString source = path(QStringLiteral("source.png"));
        const QString output = path(QStringLiteral("resized.jpg"));
        ASSERT_TRUE(PdfFixtures::writePng(source, c.source));
        auto process = PageImageTool::startResize(source, output, c.box, 97);
        ASSERT_TRUE(process);
        ASSERT_TRUE(finishedWell(*process));
        EXPECT_EQ(QImage(output).size(), c.expected);
        EXPECT_EQ(QImage(PageFileName::thumbnailBeside(output)).size(), c.thumbnail);
    }
}

TEST_F(Tollvane, RendersAnEncryptedPdfOnlyWithItsPassword)
{
    const QString locked = lockedPdf(QStringLiteral("a|b=c:d locked.pdf"));

    const QString denied = path(QStringLiteral("denied.jpg"));
    auto wrong = PageImageTool().render(locked, denied, 1, 500, 90, QStringLiteral("wrong"));
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(finishedWell(*wrong));
    EXPECT_FALSE(QFileInfo::exists(denied));
    EXPECT_FALSE(QFileInfo::exists(PageFileName::thumbnailBeside(denied)));

    const QString output = path(QStringLiteral("out|put=1.jpg"));
    auto right = PageImageTool().render(locked, output, 1, 500, 90, kPassword);
    ASSERT_TRUE(right);
    ASSERT_TRUE(finishedWell(*right));
    EXPECT_EQ(QImage(output).height(), 500);
}

TEST_F(Tollvane, NeitherThePasswordNorThePathsShowInTheProcessList)
{
    const QString locked = lockedPdf(QStringLiteral("secret-book.pdf"));
    const QString output = path(QStringLiteral("secret-page.jpg"));

    // A large box keeps the tool busy long enough to look at it.
    auto process = PageImageTool().render(locked, output, 1, 6000, 97, kPassword);
    ASSERT_TRUE(process);
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process->processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray arguments = cmdline.readAll();
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-eo"), QStringLiteral("args")});
    ASSERT_TRUE(ps.waitForFinished(30000));
    const QByteArray processList = ps.readAllStandardOutput();
    ASSERT_EQ(process->state(), QProcess::Running) << "the tool ended before it could be looked at";

    EXPECT_TRUE(arguments.contains("Tollvane"));
    EXPECT_TRUE(processList.contains("Tollvane -w"));
    for (const QByteArray &secret : {kPassword.toUtf8(), QByteArray("secret-book"), QByteArray("secret-page")}) {
        EXPECT_FALSE(arguments.contains(secret)) << secret.constData();
        EXPECT_FALSE(processList.contains(secret)) << secret.constData();
    }
    ASSERT_TRUE(finishedWell(*process));
    EXPECT_EQ(QImageReader(output).size().height(), 6000);
}

TEST_F(Tollvane, RefusesAnythingButAWellFormedLineAndWritesNothing)
{
    const QString image = path(QStringLiteral("in.png"));
    ASSERT_TRUE(PdfFixtures::writePng(image, QSize(300, 150)));
    const QString output = path(QStringLiteral("out.jpg"));
    const QString base = QStringLiteral("i=%1|o=%2|q=90").arg(image, output);
    struct Case
    {
        const char *why;
        QStringList arguments;
        QByteArray input;
    };
    const Case cases[] = {
        {"unknown key", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100|x=1"))},
        {"repeated key", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100|q=50"))},
        {"password for a resize", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100|p=x"))},
        {"page for a resize", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100|r=1"))},
        {"missing box", {QStringLiteral("-r")}, encodedInput(base)},
        {"box without its mark", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=100"))},
        {"box too large", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:99999"))},
        {"other output type", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100|t=png"))},
        {"unknown flag", {QStringLiteral("-x")}, encodedInput(base + QStringLiteral("|s=1080:100"))},
        {"line on the command line", {QStringLiteral("-r"), base}, encodedInput(base + QStringLiteral("|s=1080:100"))},
        {"line not encoded", {QStringLiteral("-r")}, QByteArray("abcdefgh\n") + base.toUtf8() + "|s=1080:100\n"},
        {"no key", {QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100")).mid(9)},
        {"image given as a PDF", {QStringLiteral("-w")}, encodedInput(base + QStringLiteral("|s=1080:100|r=1"))},
    };
    for (const Case &c : cases) {
        EXPECT_NE(runTool(c.arguments, c.input), 0) << c.why;
        EXPECT_FALSE(QFileInfo::exists(output)) << c.why;
        EXPECT_FALSE(QFileInfo::exists(PageFileName::thumbnailBeside(output))) << c.why;
    }
    EXPECT_EQ(runTool({QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100"))), 0);
    EXPECT_EQ(QImage(output).size(), QSize(100, 50));
}
