/*
 * Runs the Tollvane program as a real child process and judges it by its exit status, its answers
 * and the files it leaves. Some tests start one process per request, through PageImageTool or by
 * hand with a key line and an encoded line on its input; others keep one process in serving mode
 * and exchange a line for a line with it. Pictures are mostly checked by size, while two tests
 * compare whole files with what the Qt interface of Poppler and the text extractor make of the
 * same pages.
 */
#include "core/JpegEncoder.h"
#include "core/ToolArgumentLine.h"
#include "pages/PageFileName.h"
#include "pages/PageImageTool.h"
#include "pages/ScreenPageImage.h"
#include "pages/SearchTextFiles.h"
#include "pages/SearchTextTool.h"
#include "platform/security/SecurityBridge.h"
#include "support/JpegLayout.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kTollvanePassword = QStringLiteral("Tr0ub4dor&3");
// A real manual with embedded fonts, text, rules and a figure (from the test tools).
const QString kTollvaneManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

// A file that is missing or cannot be read gives an empty array, the same as an empty file.
// Callers therefore check for content before they compare, as two missing files would count as
// equal.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The JPG of a page as the Qt interface of the PDF library draws it (one
// output device made and dropped for the page): the longer side of the page
// as shown exactly `box` pixels.
QByteArray jpgDrawnByQt(const QString &pdf, int page, int box, int quality)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document)
        return {};
    // Smoothing changes the pixels along edges and letters, so both hints are needed for a picture
    // that can match the tool's byte for byte.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // The tool counts pages from one, Poppler from zero.
    const std::unique_ptr<Poppler::Page> shown = document->page(page - 1);
    const QSizeF size = shown->pageSizeF();
    // Pixels per point. A page of 1224 x 792 points in a box of 900 gives 900 / 1224 = 0.735, and
    // so a picture of 900 x 582.
    const double scale = box / std::max(size.width(), size.height());
    // The clamp keeps the short side of a very narrow page from rounding to zero and the long side
    // from passing the box.
    const int width = std::clamp(int(std::lround(size.width() * scale)), 1, box);
    const int height = std::clamp(int(std::lround(size.height() * scale)), 1, box);
    // A point is 1/72 inch, so a resolution of 72 times the scale draws one point as exactly that
    // many pixels.
    return JpegEncoder::encode(shown->renderToImage(72 * scale, 72 * scale, 0, 0, width, height), quality);
}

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
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that has to return one.
        EXPECT_TRUE(PdfFixtures::writePdf(plain, {QSizeF(612, 792)}));
        EXPECT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, kTollvanePassword));
        return locked;
    }

    // The tool run by hand with `flag` and whatever it is fed on its input.
    static int runTool(const QStringList &arguments, const QByteArray &input)
    {
        QProcess process;
        process.start(PageImageTool::defaultToolPath(), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        // Without the end of input a tool in serving mode would go on waiting for its next request
        // and the wait below would run out.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        // A normal exit code lies between 0 and 255 here, so -1 can only mean a crash.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Builds the whole input of a single run: the key text on the first line and the line encoded
    // under it on the second. A missing key or a failed encoding leaves its part empty instead of
    // failing here; the accepted run at the end of the refusal test shows that the parts are real.
    static QByteArray encodedInput(const QString &line)
    {
        loadSvSecurityDylib();
        const auto key = securityGetKeyText();
        const auto encoded = encodeToolArguments(line, key.value_or(QByteArray()));
        return key.value_or(QByteArray()) + '\n' + encoded.value_or(QByteArray()) + '\n';
    }

    // False covers a time-out of two minutes, a crash and a non-zero exit alike. QProcess also
    // returns false when asked to wait for a process already known to have ended, so a success can
    // be seen only by the first wait that meets the end.
    static bool finishedWell(QProcess &process)
    {
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    QDir m_folder;
};

// The tool in its serving mode, driven by hand: the key text once, then one
// "<flag> <encoded line>" per request.
class ServingTool
{
public:
    ServingTool()
    {
        loadSvSecurityDylib();
        m_key = securityGetKeyText().value_or(QByteArray());
        m_process.start(PageImageTool::defaultToolPath(), {QStringLiteral("-s")});
        EXPECT_TRUE(m_process.waitForStarted());
        // Has to be the first line and is sent once; from then on each line is a request.
        m_process.write(m_key + '\n');
    }

    // Sends a raw request line and returns the answer line.
    QByteArray askRaw(const QByteArray &request)
    {
        m_process.write(request + '\n');
        // An answer may arrive in pieces, so this goes on until a whole line is there. It gives up
        // when nothing comes for a minute or the tool has ended; the line read then is empty or
        // partial and fails the caller's comparison.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) {
        }
        return m_process.readLine().trimmed();
    }
    // The request line for `flag` and the line encoded under the key.
    QByteArray request(const QString &flag, const QString &line) const
    {
        // With an empty flag the result starts with the space, which the test for a missing flag
        // cuts off again.
        return flag.toLatin1() + ' ' + encodeToolArguments(line, m_key).value_or(QByteArray());
    }
    QByteArray ask(const QString &flag, const QString &line) { return askRaw(request(flag, line)); }
    QByteArray ask(const QString &flag, const ToolArgumentLine &line) { return ask(flag, line.text()); }

    // Closes the input and returns the exit status (-1 for a crash).
    int finish()
    {
        // The end of its input is what tells a serving tool to leave; no request does that.
        m_process.closeWriteChannel();
        EXPECT_TRUE(m_process.waitForFinished(60000));
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QProcess &process() { return m_process; }

private:
    // Kept because the tool learns the key only at the start, so later requests must be encoded
    // under the same one.
    QByteArray m_key;
    QProcess m_process;
};

// The items of a render request, the password last when there is one.
ToolArgumentLine renderLine(const QString &pdf, const QString &output, int page, int box,
                            const std::optional<QString> &password = std::nullopt)
{
    return PageImageTool::renderLine(pdf, output, page, box, 90, password);
}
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
    // The longer side fills the box and the other follows rounded: 612 / 792 * 1000 = 772.7 gives
    // 773, 792 / 1224 * 1000 = 647.06 gives 647, and 792 / 1224 * 2376 = 1537.4 gives 1537.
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
        // The copies a page of its size gets lie beside it, each a baseline
        // JPEG of its tier's size showing the page.
        for (const ScreenPageImage::Tier tier : ScreenPageImage::kTiers) {
            // Adds page, box and tier to a failure inside this loop, where the checks themselves
            // do not name them.
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.page).arg(c.box).arg(ScreenPageImage::folderName(tier)).toStdString());
            const QString path = PageFileName::screenCopyBeside(output, tier);
            // A page too small for a tier must have no file for it, so the absence is checked too
            // and not just passed over.
            if (!ScreenPageImage::hasCopy(c.expected, tier)) {
                EXPECT_FALSE(QFileInfo::exists(path));
                continue;
            }
            const QByteArray bytes = TestFiles::read(path);
            // Whether a JPEG is progressive can be read only from its bytes; the decoded picture
            // further down no longer tells.
            const JpegLayout layout = JpegLayout::of(bytes);
            ASSERT_TRUE(layout.valid);
            EXPECT_EQ(QSize(layout.width, layout.height), ScreenPageImage::sizeFor(c.expected, tier));
            EXPECT_FALSE(layout.progressive);
            const QImage copy = QImage::fromData(bytes, "JPG");
            EXPECT_NE(copy.pixelColor(copy.width() / 2, copy.height() / 2), copy.pixelColor(1, 1));
        }
    }
    // The largest of them is the dense copy of a page of the best level,
    // five eighths of it.
    EXPECT_EQ(ScreenPageImage::sizeFor(QSize(2376, 1537), ScreenPageImage::Tier::Dense), QSize(1485, 961));
}

// A page whose thumbnail cannot be written is no page: neither its JPG nor
// its screen copy stays, and the tool says it failed.
TEST_F(Tollvane, APageWhoseThumbnailCannotBeWrittenLeavesNothing)
{
    const QString pdf = path(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(pdf, {QSizeF(1224, 792)}));
    const QString output = PageFileName::uniqueJpg(m_folder.path(), 1);
    // A folder where the thumbnail goes.
    ASSERT_TRUE(QDir().mkpath(PageFileName::thumbnailBeside(output)));
    // The box of 2376 is the one whose page has a dense copy of 1485 x 961 in the test above, so
    // there is more than the page itself to be cleared away.
    auto process = PageImageTool().render(pdf, output, 1, 2376, 97, std::nullopt);
    ASSERT_TRUE(process);
    EXPECT_FALSE(finishedWell(*process));
    EXPECT_FALSE(QFileInfo::exists(output));
    for (const ScreenPageImage::Tier tier : ScreenPageImage::kTiers)
        EXPECT_FALSE(QFileInfo::exists(PageFileName::screenCopyBeside(output, tier)));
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
    // The first source shrinks by 1440 / 3000 to 1440 x 720. The second shrinks by 180 / 1200 to
    // 60 x 180, already the size of its thumbnail. The third is smaller than both limits, so page
    // and thumbnail keep its 100 x 50.
    const Case cases[] = {
        {QSize(3000, 1500), 1440, QSize(1440, 720), QSize(180, 90)},
        {QSize(400, 1200), 180, QSize(60, 180), QSize(60, 180)},
        {QSize(100, 50), 1440, QSize(100, 50), QSize(100, 50)},
    };
    for (const Case &c : cases) {
        // The names are reused in each round. As the expected sizes all differ, files left over
        // from the round before could not pass for new ones.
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
    // The name holds the characters that part items, keys and values in a request line, so the
    // path arrives whole only if the line protects them.
    const QString locked = lockedPdf(QStringLiteral("a|b=c:d locked.pdf"));

    const QString denied = path(QStringLiteral("denied.jpg"));
    auto wrong = PageImageTool().render(locked, denied, 1, 500, 90, QStringLiteral("wrong"));
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(finishedWell(*wrong));
    // A refused page must leave neither a picture nor a thumbnail, not even an empty file.
    EXPECT_FALSE(QFileInfo::exists(denied));
    EXPECT_FALSE(QFileInfo::exists(PageFileName::thumbnailBeside(denied)));

    const QString output = path(QStringLiteral("out|put=1.jpg"));
    auto right = PageImageTool().render(locked, output, 1, 500, 90, kTollvanePassword);
    ASSERT_TRUE(right);
    ASSERT_TRUE(finishedWell(*right));
    EXPECT_EQ(QImage(output).height(), 500);
}

TEST_F(Tollvane, NeitherThePasswordNorThePathsShowInTheProcessList)
{
    const QString output = path(QStringLiteral("secret-page.jpg"));
    // The "PDF" is a named pipe: the tool waits on it until we let it go, so
    // it is surely still there to be looked at.
    const QString locked = path(QStringLiteral("secret-book.pdf"));
    // Opening a pipe for reading blocks until somebody opens it for writing, which is what holds
    // the tool in place.
    ASSERT_EQ(::mkfifo(QFile::encodeName(locked).constData(), 0600), 0);
    auto process = PageImageTool().render(locked, output, 1, 500, 97, kTollvanePassword);
    ASSERT_TRUE(process);
    // Until the pipe's other end opens, the tool waits on it.
    const QString procFile = QStringLiteral("/proc/%1/cmdline").arg(process->processId());
    // What it was started with; until the start is through, still ours.
    const QByteArray started("Tollvane\0-w\0", 12);
    QByteArray arguments;
    // Up to 100 looks with a pause of 50 ms make about five seconds. The loop ends sooner when the
    // tool's own arguments show or the process is over.
    for (int tries = 0; !arguments.endsWith(started) && tries < 100; ++tries) {
        QFile cmdline(procFile);
        if (cmdline.open(QIODevice::ReadOnly))
            arguments = cmdline.readAll();
        if (!arguments.endsWith(started) && process->waitForFinished(50))
            break;
    }
    // A second view of the same process, as another user of the machine would list it; ps puts
    // spaces where /proc has NUL bytes.
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("args="), QStringLiteral("-p"),
                                    QString::number(process->processId())});
    ASSERT_TRUE(ps.waitForFinished(30000));
    const QByteArray processList = ps.readAllStandardOutput();
    // Had the tool already ended, the lists would hold no secret simply because there was no
    // process, and the checks below would prove nothing.
    ASSERT_EQ(process->state(), QProcess::Running)
        << "the tool ended before it could be looked at: " << process->readAllStandardError().constData();
    // Opening it lets the tool go on: it finds nothing to draw.
    int writer = -1;
    for (int tries = 0; writer < 0 && tries < 600; ++tries) {
        // Without blocking, opening a pipe for writing fails as long as nobody has it open for
        // reading, so success means that the tool has reached the PDF. A blocking open would hang
        // the test if the tool never got there; this loop gives up after about 30 seconds.
        writer = ::open(QFile::encodeName(locked).constData(), O_WRONLY | O_NONBLOCK);
        // More than a pause: with no event loop running, QProcess passes on buffered input only
        // inside such waiting calls, so a plain sleep could leave the tool without its request.
        if (writer < 0)
            process->waitForFinished(50);
    }
    ASSERT_GE(writer, 0) << "the tool never opened the PDF";
    ::close(writer);

    // Only the end is compared, because the folder of the tool comes before its name. The twelve
    // bytes are eight for the name, two for the flag and a NUL after each.
    EXPECT_TRUE(arguments.endsWith(started));
    EXPECT_TRUE(processList.contains("Tollvane -w"));
    for (const QByteArray &secret : {kTollvanePassword.toUtf8(), QByteArray("secret-book"), QByteArray("secret-page")}) {
        EXPECT_FALSE(arguments.contains(secret)) << secret.constData();
        EXPECT_FALSE(processList.contains(secret)) << secret.constData();
    }
    // Closing the pipe with nothing written gives the tool an empty PDF, so this run has to fail.
    EXPECT_FALSE(finishedWell(*process));
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(Tollvane, RefusesAnythingButAWellFormedLineAndWritesNothing)
{
    const QString image = path(QStringLiteral("in.png"));
    ASSERT_TRUE(PdfFixtures::writePng(image, QSize(300, 150)));
    const QString output = path(QStringLiteral("out.jpg"));
    // Lacks only the box. With s=1080:100 added it is a good resize, so a case built on it is
    // refused for the one thing it changes.
    const QString base = QStringLiteral("i=%1|o=%2|q=90").arg(image, output);
    struct Case
    {
        const char *why;
        QStringList arguments;
        QByteArray input;
    };
    // Most cases break the line, the flag or the key. The last is a complete page request, and
    // fails on what its file holds.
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
        // The output path is shared by the cases, so a file left by one of them would show up in
        // the following ones as well.
        EXPECT_FALSE(QFileInfo::exists(output)) << c.why;
        EXPECT_FALSE(QFileInfo::exists(PageFileName::thumbnailBeside(output))) << c.why;
    }
    // Comes last because it writes the output that the cases must not find. It shows that the
    // common part of the lines is sound: 300 x 150 in a box of 100 gives 100 x 50.
    EXPECT_EQ(runTool({QStringLiteral("-r")}, encodedInput(base + QStringLiteral("|s=1080:100"))), 0);
    EXPECT_EQ(QImage(output).size(), QSize(100, 50));
}

TEST_F(Tollvane, ServesManyRequestsInOneProcessAndEndsWithItsInput)
{
    const QString pdf = path(QStringLiteral("book.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(pdf, {QSizeF(612, 792), QSizeF(1224, 792), QSizeF(612, 792)}));
    const QString image = path(QStringLiteral("in.png"));
    ASSERT_TRUE(PdfFixtures::writePng(image, QSize(300, 150)));

    ServingTool tool;
    // Taken before the first request and compared after the last one, so a restart in between
    // would show.
    const qint64 pid = tool.process().processId();
    struct Case
    {
        int page;
        QSize expected;
    };
    // In a box of 500 the upright pages give 612 / 792 * 500 = 386.4, so 386, and the wide one 792
    // / 1224 * 500 = 323.5, so 324. The last case goes back to a page already drawn.
    const Case cases[] = {{1, QSize(386, 500)}, {2, QSize(500, 324)}, {3, QSize(386, 500)}, {1, QSize(386, 500)}};
    for (const Case &c : cases) {
        const QString output = PageFileName::uniqueJpg(m_folder.path(), c.page);
        EXPECT_EQ(tool.ask(QStringLiteral("-w"), renderLine(pdf, output, c.page, 500)), "OK") << c.page;
        EXPECT_EQ(QImage(output).size(), c.expected) << c.page;
        const QImage thumbnail(PageFileName::thumbnailBeside(output));
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 180) << c.page;
    }
    // A resize in between is served by the same process.
    ToolArgumentLine resize;
    resize.addPath(QStringLiteral("i"), image)
        .addPath(QStringLiteral("o"), path(QStringLiteral("resized.jpg")))
        .addNumber(QStringLiteral("q"), 90)
        .addPlain(QStringLiteral("s"), PageImageTool::boxValue(100));
    // A request for another kind of work, sent after the pages, shows that the flag counts for its
    // own line and not for the whole process.
    EXPECT_EQ(tool.ask(QStringLiteral("-r"), resize), "OK");
    EXPECT_EQ(QImage(path(QStringLiteral("resized.jpg"))).size(), QSize(100, 50));

    // QProcess gives 0 once it has seen the process end, so an equal id also means that the tool
    // is still running.
    EXPECT_EQ(tool.process().processId(), pid);
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(Tollvane, AServingToolAnswersABadRequestWithErrAndServesTheNext)
{
    const QString locked = lockedPdf(QStringLiteral("locked.pdf"));
    const QString output = path(QStringLiteral("page.jpg"));
    // The accepted line, kept as text so that the cases can leave it unencoded or change its end.
    const QString good = renderLine(locked, output, 1, 300, kTollvanePassword).text();
    ServingTool tool;
    struct Case
    {
        const char *why;
        QByteArray request;
    };
    // The first five cases fail on the request line itself, the other three on the file or page it
    // asks for. The case with the unknown key cuts the line at the password, which works because
    // the password is its last item.
    const Case cases[] = {
        {"no flag", tool.request(QString(), good).mid(1)},
        {"unknown flag", tool.request(QStringLiteral("-x"), good)},
        {"serving flag as a request", tool.request(QStringLiteral("-s"), good)},
        {"line not encoded", "-w " + good.toUtf8()},
        {"unknown key", tool.request(QStringLiteral("-w"),
                                     good.left(good.indexOf(QStringLiteral("|p="))) + QStringLiteral("|x=1"))},
        {"wrong password",
         tool.request(QStringLiteral("-w"), renderLine(locked, output, 1, 300, QStringLiteral("wrong")).text())},
        {"page past the end", tool.request(QStringLiteral("-w"), renderLine(locked, output, 2, 300, kTollvanePassword).text())},
        {"missing file",
         tool.request(QStringLiteral("-w"), renderLine(path(QStringLiteral("gone.pdf")), output, 1, 300).text())},
    };
    for (const Case &c : cases) {
        // Sent raw, as a request without a flag or without encoding could not be built by ask().
        const QByteArray answer = tool.askRaw(c.request);
        EXPECT_TRUE(answer.startsWith("ERR ")) << c.why << ": " << answer.constData();
        // The reason is for a log: it names neither a file nor the password.
        EXPECT_FALSE(answer.contains(kTollvanePassword.toUtf8()) || answer.contains("locked") || answer.contains("gone"))
            << c.why;
        EXPECT_FALSE(QFileInfo::exists(output)) << c.why;
        EXPECT_FALSE(QFileInfo::exists(PageFileName::thumbnailBeside(output))) << c.why;
    }
    // The same process now opens the file whose password it was given wrongly before, so an
    // earlier failure must not stick to the file.
    EXPECT_EQ(tool.ask(QStringLiteral("-w"), good), "OK");
    EXPECT_EQ(QImage(output).height(), 300);
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(Tollvane, AServingToolOpensTheFileAgainWhenItWasReplaced)
{
    const QString pdf = path(QStringLiteral("changing.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(pdf, {QSizeF(612, 792)}));
    // Started before the file is replaced and used on both sides of the change, so it could still
    // hold the first document.
    ServingTool tool;
    const QString first = path(QStringLiteral("first.jpg"));
    EXPECT_EQ(tool.ask(QStringLiteral("-w"), renderLine(pdf, first, 1, 400)), "OK");
    // The same name now holds another book: wider pages, and more of them.
    ASSERT_TRUE(PdfFixtures::writePdf(pdf, {QSizeF(1224, 792), QSizeF(1224, 792)}));
    const QString second = path(QStringLiteral("second.jpg"));
    // The first document has no page 2, so a tool still holding it would have to answer with an
    // error.
    EXPECT_EQ(tool.ask(QStringLiteral("-w"), renderLine(pdf, second, 2, 400)), "OK");
    // In a box of 400 the old page gives 612 / 792 * 400 = 309 wide and the new one 792 / 1224 *
    // 400 = 259 high, so the sizes tell the two documents apart.
    EXPECT_EQ(QImage(first).size(), QSize(309, 400));
    EXPECT_EQ(QImage(second).size(), QSize(400, 259));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(Tollvane, AServingToolWithoutAKeyOrWithAnOverlongLineEnds)
{
    struct Case
    {
        const char *why;
        QByteArray input;
    };
    // The overlong request carries 2 << 20 = 2097152 letters after its flag. Its key line is
    // filled in, so unlike the first two cases it gets as far as a request.
    const Case cases[] = {
        {"no input at all", QByteArray()},
        {"empty key line", QByteArray("\n-w abc\n")},
        {"overlong request", QByteArray("key\n-w ") + QByteArray(2 << 20, 'a') + '\n'},
    };
    // Exactly 1 is asked for, so a crash, which runTool reports as -1, does not pass as an orderly
    // refusal.
    for (const Case &c : cases)
        EXPECT_EQ(runTool({QStringLiteral("-s")}, c.input), 1) << c.why;
}

TEST_F(Tollvane, AServingToolDrawsEveryPageWithTheSamePixelsAsTheQtInterface)
{
    // The manual comes from a system package, so its absence skips the test instead of failing it.
    if (!QFileInfo(kTollvaneManual).isFile())
        GTEST_SKIP() << "the sample manual is not installed";
    const QString other = path(QStringLiteral("sizes.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(other, {QSizeF(1224, 792), QSizeF(300, 300)}));
    // One tool keeps its output device from page to page: pages of other sizes,
    // another document and back, and a page again, must not leave a trace.
    struct Case
    {
        QString pdf;
        int page;
        int box;
    };
    // Page 7 is drawn before and after the other document, and page 1 comes both first and last.
    // The box changes between 700, 900 and 1200 on the way, so a buffer kept at a wrong size or
    // with old contents would show.
    const Case cases[] = {{kTollvaneManual, 1, 900},  {kTollvaneManual, 2, 900}, {kTollvaneManual, 7, 900},
                          {other, 1, 900},            {other, 2, 700},           {kTollvaneManual, 7, 900},
                          {kTollvaneManual, 12, 1200}, {kTollvaneManual, 1, 900}};
    ServingTool tool;
    int n = 0;
    for (const Case &c : cases) {
        const QString output = path(QStringLiteral("drawn-%1.jpg").arg(++n));
        // Fatal, because without this picture the comparison below would only repeat the failure.
        ASSERT_EQ(tool.ask(QStringLiteral("-w"), PageImageTool::renderLine(c.pdf, output, c.page, c.box, 90,
                                                                            std::nullopt)),
                  "OK");
        // Loads the document anew for each page, so the reference cannot carry anything over from
        // an earlier one.
        const QByteArray expected = jpgDrawnByQt(c.pdf, c.page, c.box, 90);
        ASSERT_FALSE(expected.isEmpty());
        // Comparing JPEG bytes needs the same quality on both sides as well as the same pixels.
        // The comparison sits inside EXPECT_TRUE so that a failure prints the request and not two
        // whole pictures.
        EXPECT_TRUE(contentsOf(output) == expected) << "request " << n << ": page " << c.page << " of " << qPrintable(c.pdf);
    }
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(Tollvane, ThePageTextWrittenWhileDrawingIsTheTextExtractorsByteForByte)
{
    if (!QFileInfo(kTollvaneManual).isFile())
        GTEST_SKIP() << "the sample manual is not installed";
    // Two folders, because both ways of getting the text use the same file names for a page and
    // would overwrite each other.
    const QString drawn = TestEnvironment::makeScratchFolder(QStringLiteral("drawn-text"));
    const QString extracted = TestEnvironment::makeScratchFolder(QStringLiteral("extracted-text"));
    const QList<int> pages = {1, 3, 6, 9, 14};
    ServingTool tool;
    for (const int page : pages) {
        const QString output = path(QStringLiteral("page-%1.jpg").arg(page));
        // The folder given last is where the tool leaves the text of the page while it draws it.
        EXPECT_EQ(tool.ask(QStringLiteral("-w"), PageImageTool::renderLine(kTollvaneManual, output, page, 600, 80,
                                                                            std::nullopt, drawn)),
                  "OK");
        EXPECT_TRUE(QFileInfo(output).isFile());
    }
    // The tool has ended before its text files are read, so they cannot still be in the middle of
    // being written.
    EXPECT_EQ(tool.finish(), 0);
    SearchTextTool::runTextTool(kTollvaneManual, std::nullopt, extracted, pages, 0, QSizeF());
    for (const int page : pages) {
        const QByteArray text = contentsOf(SearchTextFiles::textOfPage(page, drawn));
        // Needed before the comparison: if neither side had written the page, two empty arrays
        // would be equal.
        EXPECT_FALSE(text.trimmed().isEmpty()) << page;
        EXPECT_TRUE(text == contentsOf(SearchTextFiles::textOfPage(page, extracted))) << page;
        // The rectangles are held to the same rule as the text: present first, then identical to
        // the extractor's bytes.
        const QByteArray rects = contentsOf(SearchTextFiles::rectOfPage(page, drawn));
        EXPECT_FALSE(rects.isEmpty()) << page;
        EXPECT_TRUE(rects == contentsOf(SearchTextFiles::rectOfPage(page, extracted))) << page;
    }
}
