/*
 * Drives the page converters with real tools and with small shell scripts that take the place of a
 * tool, and checks the images, the command lines and the failures that come back. The fixture
 * makes a three-page PDF and an encrypted copy, and the tests build converters on them. Two kinds
 * of bad outcome are kept apart: an unreadable document gives an empty path, while a tool that
 * does not deliver throws a ConvertFailure. Scripts are put in place through the tool path for JPG
 * pages and through PATH for pdf2swf, and PATH belongs to the whole process.
 */
#include "core/AppLog.h"
#include "pages/ConvertFailure.h"
#include "pages/PDFToSWFPageConverter.h"
#include "pages/PageFileName.h"
#include "pages/PageImageTool.h"
#include "pages/ServedToolSession.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <csignal>
#include <thread>

namespace {
// The tests search for this in argument lists joined with spaces, so it would be found even if it
// had been split into two arguments at its own space.
const QString kPDFToSWFPageConverterPassword = QStringLiteral("open sesame");

// No password is given here, so an encrypted PDF is loaded but stays locked; the converter gets
// the password as a separate argument.
PdfDocumentRef openPdf(const QString &path)
{
    return PdfDocumentRef(Poppler::Document::load(path));
}

// A program standing in for a tool: a shell script with this body.
QString writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    // Closing writes out the buffered text, so the script is complete before it is made executable
    // and run.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Puts a folder in front of PATH for the lifetime of the object.
class PathPrefix
{
public:
    explicit PathPrefix(const QString &folder) : m_saved(qgetenv("PATH"))
    {
        // The colon is left out when PATH was empty, because an empty element in PATH means the
        // current directory.
        qputenv("PATH", QFile::encodeName(folder) + (m_saved.isEmpty() ? QByteArray() : ':' + m_saved));
    }
    ~PathPrefix() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

// Whether the (unreaped) child `pid` has ended, waiting a little for it.
bool becameZombie(qint64 pid)
{
    // A hundred tries of 50 ms wait about five seconds at most.
    for (int tries = 0; tries < 100; ++tries) {
        // In this file the state letter follows the command name in brackets, as in "123 (tool) Z
        // 1". Once the parent has collected the child the file is gone, so this works only while
        // nobody has done so.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Gives each test its own PDF pair. Page 2 is twice as wide as the others, so its images are
// limited by their width and those of pages 1 and 3 by their height.
class PageConverter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("converter")));
        // The name contains characters that often act as separators; it has to reach the tools as
        // it is.
        m_pdf = m_folder.filePath(QStringLiteral("book|with=odd:name.pdf"));
        ASSERT_TRUE(PdfFixtures::writePdf(m_pdf, {QSizeF(612, 792), QSizeF(1224, 792), QSizeF(612, 792)}));
        m_locked = m_folder.filePath(QStringLiteral("locked.pdf"));
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(m_pdf, m_locked, kPDFToSWFPageConverterPassword));
    }

    std::unique_ptr<PDFToSWFPageConverter> converterFor(const QString &pdf, const QString &password = QString())
    {
        // 85 is the JPEG quality and 216 the resolution; they reappear as "-j 85" and "zoom=216"
        // in the pdf2swf arguments.
        return std::make_unique<PDFToSWFPageConverter>(pdf, openPdf(pdf), 85, 216, password);
    }

    QDir m_folder;
    QString m_pdf;
    QString m_locked;
};
} // namespace

TEST(PDFToSWFPageConverterOptions, TryFlagsGiveTheirOptionsInOrder)
{
    struct Case
    {
        // The flag is a set of bits: 1 gives -G, 2 poly2bitmap, 4 -S, 8 -f, and 16 adds -Q with
        // the time limit. So 51, which is 32+16+2+1, gives -G, poly2bitmap and -Q, while 32 adds
        // nothing.
        int tryFlag;
        int maxtime;
        QStringList options;
    };
    // The time limit is raised to at least 20, as the cases with 5 and 0 show. Flag 0 has a set of
    // its own with -Q 120, but 256 does not fall back to it: its low eight bits are zero and it
    // gives no options.
    const Case cases[] = {
        {0, 60, {"-G", "-s", "poly2bitmap", "-Q", "120"}},
        {16, 5, {"-Q", "20"}},
        {51, 60, {"-G", "-s", "poly2bitmap", "-Q", "60"}},
        {32, 60, {}},
        {17, 60, {"-G", "-Q", "60"}},
        {20, 120, {"-S", "-Q", "120"}},
        {31, 0, {"-G", "-s", "poly2bitmap", "-S", "-f", "-Q", "20"}},
        // Only the low eight bits count.
        {256, 60, {}},
        {256 + 8, 60, {"-f"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PDFToSWFPageConverter::tryFlagOptions(c.tryFlag, c.maxtime), c.options) << c.tryFlag;
}

TEST_F(PageConverter, Pdf2swfGetsPathsUnchangedAndNeverAPassword)
{
    auto converter = converterFor(m_pdf);
    converter->setTryFlag(51);
    converter->setMaxtime(60);
    // The detour through x is there to be cleaned away: the tool gets the plain path to 7.swf, and
    // no folder x is needed.
    const QString output = m_folder.filePath(QStringLiteral("x/../7.swf"));
    // The order matters as the lists are compared whole: input and output first, then the page as
    // a range of one, the fixed settings, and last the options that flag 51 adds.
    const QStringList expected{m_pdf,   "-o", m_folder.filePath(QStringLiteral("7.swf")),
                               "-p",    "7-7",
                               "-j",    "85",
                               "-t",    "-qq",
                               "-T",    "9",
                               "-s",    "disablelinks",
                               "-s",    "zoom=216",
                               "-G",    "-s",
                               "poly2bitmap", "-Q",
                               "60"};
    EXPECT_EQ(converter->swfArguments(m_pdf, 7, output), expected);

    auto locked = converterFor(m_locked, kPDFToSWFPageConverterPassword);
    EXPECT_FALSE(locked->swfArguments(m_locked, 1, output).join(' ').contains(kPDFToSWFPageConverterPassword));
}

TEST_F(PageConverter, RendersPagesThroughThePageImageTool)
{
    ASSERT_FALSE(PageImageTool::defaultToolPath().isEmpty()) << "Tollvane is not built";
    auto converter = converterFor(m_pdf);
    const QString page = converter->jpgPageAt(2, 90, 1000);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(QFileInfo(page).path(), converter->converterWorkFolder());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d{6}_2\.jpg$)")).match(QFileInfo(page).fileName()).hasMatch());
    // The third argument limits the longer side. Page 2 is 1224 by 792 points, so a width of 1000
    // gives 792 * 1000 / 1224 = 647 pixels of height.
    EXPECT_EQ(QImage(page).size(), QSize(1000, 647));
    // Rendering the page also leaves a thumbnail next to it, limited to 180 on its longer side,
    // here the width.
    EXPECT_EQ(QImage(PageFileName::thumbnailBeside(page)).width(), 180);

    const QString thumb = converter->thumbPageAt(1, 80, 180);
    EXPECT_EQ(QImage(thumb).height(), 180);
    // Page image and thumbnail need different names, since both kinds land in the converter's
    // work.
    EXPECT_NE(thumb, page);
}

TEST_F(PageConverter, PagesOnOneThreadShareOneToolAndADeadToolIsReplaced)
{
    auto converter = converterFor(m_pdf);
    const QString first = converter->jpgPageAt(1, 90, 300);
    // Sessions belong to a thread, so this lookup has to run on the thread that rendered the page.
    // A process number of 0 would mean that no tool is running.
    const qint64 tool = ServedToolSession::forThisThread(converter->pageImageToolPath()).processId();
    ASSERT_NE(tool, 0);
    const QString second = converter->jpgPageAt(2, 90, 300);
    EXPECT_EQ(ServedToolSession::forThisThread(converter->pageImageToolPath()).processId(), tool);
    EXPECT_EQ(QImage(first).height(), 300);
    EXPECT_EQ(QImage(second).width(), 300);

    // The tool dies between two pages: the next page gets a new one.
    ::kill(static_cast<pid_t>(tool), SIGKILL);
    // The signal takes effect a moment later. Waiting for the end makes sure the next request
    // meets a dead tool and not one that could still answer.
    ASSERT_TRUE(becameZombie(tool));
    EXPECT_EQ(QImage(converter->jpgPageAt(3, 90, 300)).height(), 300);
    EXPECT_NE(ServedToolSession::forThisThread(converter->pageImageToolPath()).processId(), tool);
}

TEST_F(PageConverter, AnEncryptedPdfRendersWithItsPasswordAndGivesNothingWithoutIt)
{
    auto right = converterFor(m_locked, kPDFToSWFPageConverterPassword);
    const QString page = right->renderPageImage(1, 90, 400);
    EXPECT_EQ(QImage(page).height(), 400);

    auto wrong = converterFor(m_locked, QStringLiteral("guess"));
    // A wrong password counts as an unreadable document: both calls return an empty path without
    // throwing, and the work folder stays empty, with no decrypted copy left behind.
    EXPECT_TRUE(wrong->renderPageImage(1, 90, 400).isEmpty());
    EXPECT_TRUE(wrong->swfPageAt(1).isEmpty());
    EXPECT_TRUE(QDir(wrong->converterWorkFolder()).isEmpty());
}

TEST_F(PageConverter, APageTheToolCannotMakeIsAConvertFailure)
{
    auto converter = converterFor(m_pdf);
    struct Case
    {
        const char *why;
        int page;
        QString tool;
    };
    // The scripts speak just enough of the tool's protocol: one key line first, then an answer of
    // OK for each request line. The first script swallows the key and one request and exits, the
    // second says OK without writing a file, and the third answers with a word that is not OK.
    const Case cases[] = {
        {"page past the end", 9, QString()},
        {"tool missing", 1, m_folder.filePath(QStringLiteral("no-such-tool"))},
        {"tool ending on its first request", 1,
         writeScript(m_folder.filePath(QStringLiteral("failing")), "head -n 2 >/dev/null; exit 3\n")},
        {"tool saying done without a file", 1,
         writeScript(m_folder.filePath(QStringLiteral("idle")), "read key; while read line; do echo OK; done\n")},
        {"tool answering nonsense", 1,
         writeScript(m_folder.filePath(QStringLiteral("odd")), "read key; while read line; do echo fine; done\n")},
    };
    for (const Case &c : cases) {
        converter->setPageImageToolPath(c.tool);
        try {
            converter->renderPageImage(c.page, 90, 300);
            ADD_FAILURE() << c.why << ": no failure";
        } catch (const ConvertFailure &failure) {
            EXPECT_EQ(failure.name(), QStringLiteral("Convert failed")) << c.why;
            EXPECT_EQ(failure.reason(), QStringLiteral("PDF2JPG failed !")) << c.why;
            const QVariantMap details = failure.details();
            EXPECT_EQ(details.value(QStringLiteral("SourceFile")).toString(), m_pdf);
            EXPECT_EQ(details.value(QStringLiteral("PageIndex")).toString(), QString::number(c.page));
            EXPECT_EQ(details.value(QStringLiteral("type")).toString(), QStringLiteral("JPG"));
            // A failed page must leave no file at its destination, or a later step could take it
            // for a finished page.
            EXPECT_FALSE(QFileInfo::exists(details.value(QStringLiteral("DestFile")).toString())) << c.why;
        }
    }
}

TEST_F(PageConverter, WithoutADocumentOrInTheBaseClassNothingIsRendered)
{
    // A null document and the plain base class give empty paths, not exceptions, so callers have
    // to check the result as well as catch failures.
    PDFToSWFPageConverter detached(m_pdf, nullptr, 85, 216, QString());
    EXPECT_TRUE(detached.renderPageImage(1, 90, 300).isEmpty());
    PDFToPageConverter base(m_pdf, openPdf(m_pdf), 85, 216, QString());
    EXPECT_TRUE(base.swfPageAt(1).isEmpty());
    EXPECT_TRUE(base.jpgPageAt(1, 90, 300).isEmpty());
}

TEST_F(PageConverter, WithoutPdf2swfSwfPagesAreRenderedAsJpgAndThatIsLoggedOnce)
{
    // This test needs a machine without pdf2swf on PATH; with one, the pages would not fall back
    // to JPG.
    ASSERT_FALSE(PDFToSWFPageConverter::isSWFEngineAvailable());
    auto converter = converterFor(m_pdf);
    const QString first = converter->swfPageAt(1);
    const QString second = converter->swfPageAt(2);
    EXPECT_EQ(QFileInfo(first).suffix(), QStringLiteral("jpg"));
    // The page box of the page sources: the first page's longer side at 216 DPI.
    EXPECT_EQ(QImage(first).height(), 2376);
    // The box comes from page 1 and applies to the whole book: 792 / 72 * 216 = 2376. The wide
    // page 2 would need 3672 pixels at that resolution but is held to 2376 across.
    EXPECT_EQ(QImage(second).width(), 2376);
    QFile log(AppLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Two pages fell back, yet the message stands once in the whole log file.
    EXPECT_EQ(log.readAll().count("No pdf2swf found"), 1);
}

TEST_F(PageConverter, APdf2swfOnThePathMakesSwfPagesFromADecryptedCopy)
{
    const QString bin = TestEnvironment::makeScratchFolder(QStringLiteral("bin"));
    // The script lists its arguments here, one per line. Filling in the path with arg() replaces
    // %1 and leaves the %s of printf alone.
    const QString record = m_folder.filePath(QStringLiteral("pdf2swf-arguments"));
    // Records its arguments, and writes the file after "-o".
    writeScript(QDir(bin).filePath(QStringLiteral("pdf2swf")),
                QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                               "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && echo swf > \"$2\"; shift; done\n")
                    .arg(record)
                    .toUtf8());
    // From here to the end of the test the script is found before any other pdf2swf; the
    // destructor then puts the old PATH back, even after a failed assertion.
    const PathPrefix path(bin);
    ASSERT_TRUE(PDFToSWFPageConverter::isSWFEngineAvailable());

    auto converter = converterFor(m_locked, kPDFToSWFPageConverterPassword);
    const QString page = converter->swfPageAt(2);
    EXPECT_EQ(page, QDir(converter->converterWorkFolder()).filePath(QStringLiteral("2.swf")));
    EXPECT_TRUE(QFileInfo::exists(page));

    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_FALSE(arguments.join(' ').contains(kPDFToSWFPageConverterPassword));
    EXPECT_FALSE(arguments.contains(QStringLiteral("--password")));
    // The PDF it was given opens without any password and has the book's pages.
    EXPECT_TRUE(arguments.first().startsWith(converter->converterWorkFolder()));
    EXPECT_EQ(PdfFixtures::pdfinfoPageCount(arguments.first()), 3);
}

TEST_F(PageConverter, AFailingPdf2swfIsAConvertFailure)
{
    const QString bin = TestEnvironment::makeScratchFolder(QStringLiteral("bin"));
    // The script fails without writing anything. Once pdf2swf has been found, its failure is
    // reported and not covered by the JPG fallback.
    writeScript(QDir(bin).filePath(QStringLiteral("pdf2swf")), "exit 1\n");
    const PathPrefix path(bin);
    auto converter = converterFor(m_pdf);
    try {
        converter->swfPageAt(3);
        ADD_FAILURE() << "no failure";
    } catch (const ConvertFailure &failure) {
        EXPECT_EQ(failure.reason(), QStringLiteral("PDF2SWF failed !"));
        EXPECT_EQ(failure.details().value(QStringLiteral("type")).toString(), QStringLiteral("SWF"));
        EXPECT_EQ(failure.details().value(QStringLiteral("PageIndex")).toString(), QStringLiteral("3"));
    }
}

TEST_F(PageConverter, CancellingEndsARunningTool)
{
    auto converter = converterFor(m_pdf);
    converter->setPageImageToolPath(writeScript(m_folder.filePath(QStringLiteral("stuck")), "sleep 600\n"));
    // Stays empty if the call returns without throwing, so the comparison below also fails when
    // cancelling has no effect.
    std::optional<QString> failure;
    std::thread worker([&] {
        // The exception has to be caught inside the thread, because one that leaves a thread
        // function ends the whole program.
        try {
            converter->renderPageImage(1, 90, 300);
        } catch (const ConvertFailure &f) {
            failure = f.reason();
        }
    });
    // Gives the tool time to start. If the machine is slow and the cancel comes first, the result
    // is the same, since runs after a cancel fail at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    converter->cancelRunningTools();
    // Joining comes before the failure is read, as the worker writes it without a lock.
    worker.join();
    EXPECT_EQ(failure, std::optional<QString>(QStringLiteral("PDF2JPG failed !")));
    // Later runs fail at once.
    EXPECT_THROW(converter->renderPageImage(1, 90, 300), ConvertFailure);
}

TEST_F(PageConverter, PageSizeAndPageBoxComeFromTheFirstPage)
{
    EXPECT_EQ(PDFToPageConverter::pageSizeOfPDF(m_pdf), QSizeF(612, 792));
    // A locked and a missing PDF both give an empty size instead of an error.
    EXPECT_EQ(PDFToPageConverter::pageSizeOfPDF(m_locked), QSizeF(0, 0));
    EXPECT_EQ(PDFToPageConverter::pageSizeOfPDF(m_folder.filePath(QStringLiteral("missing.pdf"))), QSizeF(0, 0));

    const QString small = m_folder.filePath(QStringLiteral("small.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(small, {QSizeF(200, 100)}));
    EXPECT_EQ(converterFor(m_pdf)->defaultPageBox(), 2376);
    // The longer side of 200 points is just 600 pixels at 216 DPI, so the box is raised to its
    // lower limit of 2160.
    EXPECT_EQ(converterFor(small)->defaultPageBox(), 2160);
}

TEST_F(PageConverter, APosterSizedPageIsScaledDownToTheLongestSideNeverRefused)
{
    // The longest side is capped at 4096 pixels for 216 DPI, and the cap shrinks with the
    // resolution. At 216 DPI, 4000 points would need 12000 pixels and get 4096; at 72 DPI the cap
    // is 4096 * 72 / 216, cut to 1365, though 4000 pixels would fit below 4096.
    struct Case
    {
        const char *why;
        QSizeF points;
        int dpi;
        int longest;
    };
    // 14,400 points is the largest page a PDF may have.
    const Case cases[] = {
        {"4000-point square at the best level", QSizeF(4000, 4000), 216, 4096},
        {"largest page at the best level", QSizeF(14400, 7200), 216, 4096},
        {"4000-point square at a third of the resolution", QSizeF(4000, 4000), 72, 1365},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const QString pdf = m_folder.filePath(QStringLiteral("poster.pdf"));
        ASSERT_TRUE(PdfFixtures::writePdf(pdf, {c.points}));
        // Built directly because the fixture's helper fixes the resolution at 216. Each case
        // writes its PDF anew under the same name before this.
        const auto converter = std::make_unique<PDFToSWFPageConverter>(pdf, openPdf(pdf), 85, c.dpi, QString());
        EXPECT_EQ(converter->defaultPageBox(), c.longest);
        const QImage page(converter->jpgPageAt(1, 85, converter->defaultPageBox()));
        EXPECT_EQ(std::max(page.width(), page.height()), c.longest);
    }
}

TEST_F(PageConverter, EveryConverterHasItsOwnWorkFolder)
{
    // Both converters are alive at once on the same PDF. Page files are named by page, such as
    // 2.swf, so in a shared folder one would overwrite the other's.
    auto first = converterFor(m_pdf);
    auto second = converterFor(m_pdf);
    EXPECT_TRUE(QFileInfo(first->converterWorkFolder()).isDir());
    EXPECT_NE(first->converterWorkFolder(), second->converterWorkFolder());
    EXPECT_TRUE(first->converterWorkFolder().contains(QStringLiteral("Sorvane_Studio_")));
}
