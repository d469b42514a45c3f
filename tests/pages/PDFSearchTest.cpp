/*
 * Runs PDFSearch over small generated PDFs and compares what it extracts with what pdftotext
 * prints for the same pages, on one thread and on several. The extraction tests set the file, the
 * page range and the thread options before parse(), then read the entries back through
 * pdfContent(). The later tests skip extraction: they build entries by hand around files in a
 * scratch folder and send them through removal, copying, the book folder form and the script form.
 * The script form is checked by running it in Node, so what counts is the value a script engine
 * sees, not the escaped source.
 */
#include "pages/PDFSearch.h"
#include "pages/SearchBookForm.h"
#include "pages/SearchTextFiles.h"
#include "pages/StopFlag.h"
#include "support/NodeRunner.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <thread>

namespace {
// The locked-PDF test uses this twice: to open the encrypted copy and as the byte sequence that
// must not turn up in the work files.
const QString kPDFSearchPassword = QStringLiteral("s3cret=|");

// Splitting at runs of white space and dropping empty parts makes comparisons blind to layout: "a
// b\n" and "a b" both give the two words a and b.
QStringList pdfSearchWordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Equal -f and -l limit the run to one page, and the final "-" sends the text to standard output.
// No password is passed on, so the caller has to give an unencrypted PDF.
QStringList pdfSearchPdftotextWords(const QString &pdf, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                QString::number(page), pdf, QStringLiteral("-")});
    // A timeout or a program that could not start is recorded as a failure, but the helper goes on
    // and returns the words of whatever output there is.
    EXPECT_TRUE(process.waitForFinished(60000));
    return pdfSearchWordsOf(QString::fromUtf8(process.readAllStandardOutput()));
}

// The words of pages first..last, read by pdftotext in one run (pages end with a form feed).
QList<QStringList> pdftotextPages(const QString &pdf, int first, int last)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                                                QString::number(last), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    QList<QStringList> pages;
    for (const QString &page : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f')))
        pages.append(pdfSearchWordsOf(page));
    // The form feed after the last page leaves an empty piece at the end of the split. Pages 2 to
    // 40 give 39 form feeds and so 40 pieces, of which the first 39 are kept. Output with too few
    // pages gives a shorter list, so callers assert its size before indexing.
    return pages.mid(0, last - first + 1);
}

// Returns the path so that a call can stand inside a setter. Opening for writing truncates, so a
// second call with the same path replaces the content; the folder must already be there.
QString writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

// A file that cannot be opened reads as a null string, so comparing it with expected text fails
// the test instead of stopping it.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The pages share one portrait size, 612 by 792 points, so none stands out as a spread. The folder
// of the returned path also serves a test that puts an encrypted copy beside the book.
QString fixturePdf(int pages, const QString &name = QStringLiteral("book.pdf"))
{
    const QString path = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("search"))).filePath(name);
    EXPECT_TRUE(PdfFixtures::writePdf(path, QList<QSizeF>(pages, QSizeF(612, 792))));
    return path;
}

// The number identifies the file behind the name, not its content. No value means stat() failed,
// as it does for a page that has not been extracted yet.
std::optional<ino_t> inodeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_ino;
}

// Entries are numbered by their place in the list, not by their page in the PDF: the range 2-40
// gives numbers 1 to 39. The size is asserted first because at() must not go past the end; that
// assertion leaves this helper, not the calling test.
void expectNumberedFromOne(const PDFSearch &search, int count)
{
    ASSERT_EQ(search.pdfContent().size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(search.pdfContent().at(i)->pageIndex(), i + 1);
}

// The parameter says whether the threaded extraction is used, so both ways have to meet the same
// expectations.
class PDFSearchExtraction : public ::testing::TestWithParam<bool>
{
};
} // namespace

// Forty pages: single-threaded in runs of ten, or on three workers (enough
// pages for each to be worth its start).
TEST_P(PDFSearchExtraction, GivesEveryPageItsTextInOrder)
{
    const QString pdf = fixturePdf(40);
    PDFSearch search;
    search.setPdfFileName(pdf);
    // Starting at page 2 keeps entry numbers and PDF pages apart: the first entry has number 1 but
    // holds the text of page 2. Mixing the two up would shift the texts by one page.
    search.setPageRange(QStringLiteral("2-40"));
    search.setIsMultThread(GetParam());
    search.setMultThreadLimit(3);
    search.setIProcessFlag(true);
    search.parse();
    expectNumberedFromOne(search, 39);
    const QList<QStringList> expected = pdftotextPages(pdf, 2, 40);
    ASSERT_EQ(expected.size(), 39);
    for (int i = 0; i < 39; ++i) {
        const PDFTextRef entry = search.pdfContent().at(i);
        EXPECT_TRUE(entry->isMAC());
        EXPECT_EQ(pdfSearchWordsOf(entry->text()), expected.at(i)) << "page " << i + 2;
        EXPECT_TRUE(QFile::exists(entry->pageRectFile()));
    }
}

TEST_P(PDFSearchExtraction, CutsEveryPageInModeTwoAndNumbersWithoutGaps)
{
    PDFSearch search;
    search.setPdfFileName(fixturePdf(3));
    search.setPageRange(QStringLiteral("ALL"));
    // Mode 2 cuts without looking at the page shape, so even these portrait pages are halved:
    // three pages make the six entries expected below.
    search.setDetectWidePage(2);
    search.setPageCount(6);
    search.setIsMultThread(GetParam());
    search.parse();
    EXPECT_EQ(search.detectWidePage(), 2);
    expectNumberedFromOne(search, 6);
    // The second entry has number 2 but is still cut from PDF page 1, so its file name carries the
    // source page and a suffix for the half.
    EXPECT_TRUE(search.pdfContent().at(1)->pageTextFile().endsWith(QStringLiteral("text_1_W1.xml")));
}

// The text read ahead (while pages are drawn) is kept, whenever the hand-over
// comes; the threaded run does only what is left and gives the same entries.
// A few pages left at the hand-over are finished ahead all the same.
TEST(PDFSearch, TextReadAheadIsKeptAndTheRestIsDoneByTheRun)
{
    enum class HandOver { BeforeStart, AfterFirstPages, Never };
    struct Case
    {
        const char *what;
        int pages;
        HandOver when;
        // Both bounds are inclusive and count pages whose text file exists once the reading ahead
        // has ended. After the first pages the hand-over can come at any point of the run, so that
        // case accepts 1 to 39, while the others know their exact number.
        int leastAhead;
        int mostAhead;
    };
    constexpr int kFew = PDFSearch::kPagesPerToolStart;
    const Case cases[] = {
        {"handed over at once", 39, HandOver::BeforeStart, 0, 0},
        {"handed over after the first pages", 39, HandOver::AfterFirstPages, 1, 39},
        {"never handed over", 39, HandOver::Never, 39, 39},
        {"few pages, handed over at once", kFew, HandOver::BeforeStart, kFew, kFew},
    };
    for (const Case &c : cases) {
        // One page more than the case counts, because the range starts at page 2 and leaves the
        // first page out.
        const QString pdf = fixturePdf(c.pages + 1);
        PDFSearch search;
        search.setPdfFileName(pdf);
        search.setPageRange(QStringLiteral("2-%1").arg(c.pages + 1));
        search.setIsMultThread(true);
        search.setMultThreadLimit(3);
        StopFlag handOver;
        // Set before the thread starts, so in these cases the reader finds the flag raised from
        // its first look and the outcome does not depend on timing.
        handOver.set(c.when == HandOver::BeforeStart);
        std::thread ahead([&] { search.extractAhead(handOver); });
        if (c.when == HandOver::AfterFirstPages) {
            // Page 2 is the first page of the range, so its text file shows that reading ahead has
            // begun. The flag is raised after the deadline too, which keeps join() from waiting
            // for the whole range.
            const QString firstText = SearchTextFiles::textOfPage(2, search.searchFolder());
            QDeadlineTimer deadline(60000);
            while (!QFile::exists(firstText) && !deadline.hasExpired())
                QThread::msleep(5);
            handOver.set(true);
        }
        // The files may be counted, and parse() called on the same object, only after the reader
        // has ended.
        ahead.join();

        // What was read ahead, by file identity: a page done again would be a new file.
        QMap<int, ino_t> readAhead;
        for (int page = 2; page <= c.pages + 1; ++page) {
            if (const std::optional<ino_t> inode = inodeOf(SearchTextFiles::textOfPage(page, search.searchFolder())))
                readAhead.insert(page, *inode);
        }
        EXPECT_GE(readAhead.size(), c.leastAhead) << c.what;
        EXPECT_LE(readAhead.size(), c.mostAhead) << c.what;

        search.parse();
        expectNumberedFromOne(search, c.pages);
        const QList<QStringList> expected = pdftotextPages(pdf, 2, c.pages + 1);
        ASSERT_EQ(expected.size(), c.pages) << c.what;
        for (int i = 0; i < c.pages; ++i)
            EXPECT_EQ(pdfSearchWordsOf(search.pdfContent().at(i)->text()), expected.at(i)) << c.what << ", page " << i + 2;
        // The run may add the missing pages but has to leave these files alone. A file that has
        // vanished fails as well, because an empty optional differs from the stored number.
        for (auto it = readAhead.cbegin(); it != readAhead.cend(); ++it) {
            EXPECT_EQ(inodeOf(SearchTextFiles::textOfPage(it.key(), search.searchFolder())), it.value())
                << c.what << ": page " << it.key() << " was extracted again";
        }
    }
}

// The generator turns the flag into a readable suffix, so a failing case ends in /Threaded or
// /OneThread instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Threads, PDFSearchExtraction, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Threaded" : "OneThread"; });

TEST(PDFSearch, FindsNoSpreadInModeOneAndAddsNothingForALockedPdf)
{
    const QString pdf = fixturePdf(2);
    PDFSearch detect;
    detect.setPdfFileName(pdf);
    detect.setPageRange(QStringLiteral("ALL"));
    detect.setDetectWidePage(1);
    detect.parse();
    // Mode 1 looks for spreads; finding none among equal portrait pages, it falls back to 0 with
    // an empty cut size, and the pages stay whole.
    EXPECT_EQ(detect.detectWidePage(), 0);
    EXPECT_EQ(detect.divSize(), QSizeF(0, 0));
    expectNumberedFromOne(detect, 2);

    const QString locked = QFileInfo(pdf).dir().filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(pdf, locked, kPDFSearchPassword));
    // A refused password has to end parse() quietly with no entries, and each of the two
    // extraction ways has to manage that by itself.
    for (const bool threaded : {false, true}) {
        PDFSearch wrong;
        wrong.setPdfFileName(locked);
        wrong.setPageRange(QStringLiteral("ALL"));
        wrong.setPassword(QStringLiteral("wrong"));
        wrong.setIsMultThread(threaded);
        wrong.parse();
        EXPECT_TRUE(wrong.pdfContent().isEmpty());
    }
    PDFSearch right;
    right.setPdfFileName(locked);
    right.setPageRange(QStringLiteral("ALL"));
    right.setPassword(kPDFSearchPassword);
    right.setIsMultThread(true);
    right.parse();
    expectNumberedFromOne(right, 2);
    // The expected words come from the unlocked original, since the pdftotext helper passes no
    // password.
    EXPECT_EQ(pdfSearchWordsOf(right.pdfContent().at(1)->text()), pdfSearchPdftotextWords(pdf, 2));
    // The password never lands in the work files.
    for (const QString &name : QDir(right.searchFolder()).entryList(QDir::Files)) {
        QFile file(QDir(right.searchFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(kPDFSearchPassword.toUtf8()));
    }
}

TEST(PDFSearch, RemovesAndRenumbersWhileACopyStaysApart)
{
    PDFSearch search;
    // The paths are mere labels that show which entry is which after the removal; no such files
    // are made.
    for (int i = 1; i <= 3; ++i) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(i);
        entry->setPageTextFile(QStringLiteral("/x/%1").arg(i));
        search.pdfContent().append(entry);
    }
    // The entries are shared pointers, so copying just the list would let the renumbering below
    // reach the copy too. Its numbers 1 to 3 show that the entries themselves were copied.
    const std::unique_ptr<PDFSearch> copy = search.deepCopy();
    // With three entries the valid indexes are 0 to 2, so -1 and 3 must change nothing. Removing
    // index 0 then moves the old second entry to the front and gives it number 1.
    search.removePageTextAtIndex(-1);
    search.removePageTextAtIndex(3);
    search.removePageTextAtIndex(0);
    expectNumberedFromOne(search, 2);
    EXPECT_EQ(search.pdfContent().at(0)->pageTextFile(), QStringLiteral("/x/2"));
    expectNumberedFromOne(*copy, 3);
    EXPECT_EQ(copy->pdfContent().at(0)->pageTextFile(), QStringLiteral("/x/1"));
    EXPECT_EQ(copy->searchFolder(), search.searchFolder());
}

TEST(PDFSearch, TextsSurviveTheBookFormAndTheScriptForm)
{
    const QDir work(TestEnvironment::makeScratchFolder(QStringLiteral("texts")));
    // The first text holds the mark that ends a CDATA section, the second holds a quote, a closing
    // script tag, a line break and a backslash, and the third is empty. Unescaped, the first would
    // break the XML and the second the script.
    const QStringList texts{QStringLiteral("ends ]]> here and ]]]]> twice"),
                            QStringLiteral("a \"</script><script>alert(1)</script>\nline two \\ end"),
                            QString()};
    PDFSearch search;
    for (int i = 0; i < texts.size(); ++i) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(i + 1);
        entry->setIsMAC(i != 1);
        // A page without text gets no text file, and the restored entry has to show the same empty
        // path.
        if (!texts.at(i).isEmpty())
            entry->setPageTextFile(writeFile(work.filePath(QStringLiteral("t%1").arg(i)), texts.at(i)));
        entry->setPageRectFile(writeFile(work.filePath(QStringLiteral("r%1").arg(i)), QStringLiteral("<rects/>")));
        search.pdfContent().append(entry);
    }

    const QString book = work.filePath(QStringLiteral("files/search"));
    ASSERT_TRUE(SearchBookForm::write(search.pdfContent(), book));
    EXPECT_TRUE(QFile::exists(QDir(book).filePath(QStringLiteral("search3.xml"))));
    // A book of the project's own lends its word boxes; any other book's are
    // named again in the work folder.
    for (const bool boxesInPlace : {false, true}) {
        const auto restored = SearchBookForm::searchFromBookFolder(book, boxesInPlace);
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(restored->at(i)->pageIndex(), i + 1);
            EXPECT_EQ(restored->at(i)->text(), texts.at(i));
            EXPECT_EQ(restored->at(i)->isMAC(), i != 1);
            EXPECT_EQ(restored->at(i)->pageTextFile().isEmpty(), texts.at(i).isEmpty());
            const QString boxes = restored->at(i)->pageRectFile();
            EXPECT_EQ(readFile(boxes), QStringLiteral("<rects/>"));
            // The slash after the folder name keeps a neighbouring folder whose name merely starts
            // the same way from matching.
            EXPECT_EQ(boxes.startsWith(book + QLatin1Char('/')), boxesInPlace) << qPrintable(boxes);
        }
    }

    const std::optional<QString> script = PDFSearch::textForPagesJS(&search);
    ASSERT_TRUE(script);
    // A raw line break would end a string literal, and a closing script tag would end the
    // surrounding element when the script is placed inside a page.
    EXPECT_FALSE(script->contains(QLatin1Char('\n')));
    EXPECT_FALSE(script->contains(QStringLiteral("</script")));
    ASSERT_TRUE(NodeRunner::isAvailable());
    const NodeRunner::Result run =
        NodeRunner::run(*script + QStringLiteral("\nprocess.stdout.write(JSON.stringify(textForPages));"));
    ASSERT_TRUE(run.ok) << qPrintable(run.errorText);
    const QJsonArray values = QJsonDocument::fromJson(run.output).array();
    ASSERT_EQ(values.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(values.at(i).toString(), QString(texts.at(i)).replace(QLatin1Char('\n'), QStringLiteral("<br/>")));

    // Without pages, or without a search at all, there is no script, which differs from a script
    // with an empty list.
    PDFSearch empty;
    EXPECT_FALSE(PDFSearch::textForPagesJS(&empty));
    EXPECT_FALSE(PDFSearch::textForPagesJS(nullptr));
}

TEST(PDFSearch, TheViewerGetsAccentsComposedAndTheBookFormKeepsThemAsExtracted)
{
    // Accents as the extractor gives them for many PDFs: a letter, then a combining mark.
    const QString extracted = QStringLiteral("Tama\u0301s Juha\u0301sz\nA\u030Angstro\u0308m");
    const QDir work(TestEnvironment::makeScratchFolder(QStringLiteral("accents")));
    PDFSearch search;
    auto entry = std::make_shared<PDFText>();
    entry->setPageIndex(1);
    entry->setPageTextFile(writeFile(work.filePath(QStringLiteral("t1")), extracted));
    entry->setPageRectFile(writeFile(work.filePath(QStringLiteral("r1")), QStringLiteral("<rects/>")));
    search.pdfContent().append(entry);

    const std::optional<QString> script = PDFSearch::textForPagesJS(&search);
    ASSERT_TRUE(script);
    ASSERT_TRUE(NodeRunner::isAvailable());
    const NodeRunner::Result run =
        NodeRunner::run(*script + QStringLiteral("\nprocess.stdout.write(JSON.stringify(textForPages));"));
    ASSERT_TRUE(run.ok) << qPrintable(run.errorText);
    const QJsonArray values = QJsonDocument::fromJson(run.output).array();
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.at(0).toString(), QStringLiteral("Tam\u00E1s Juh\u00E1sz<br/>\u00C5ngstr\u00F6m"));

    // The book form goes with one rectangle per extracted character, so its text stays as read.
    const QString book = work.filePath(QStringLiteral("files/search"));
    ASSERT_TRUE(SearchBookForm::write(search.pdfContent(), book));
    const auto restored = SearchBookForm::searchFromBookFolder(book, false);
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->size(), 1);
    EXPECT_EQ(restored->at(0)->text(), extracted);
}

TEST(PDFSearch, ReadsTheIsMacFlagInAnyCaseAndRefusesABookWithoutPages)
{
    const QDir book(TestEnvironment::makeScratchFolder(QStringLiteral("book")));
    writeFile(book.filePath(QStringLiteral("bookText.xml")),
              QStringLiteral("<Search><pages Count=\"4\"><page Index=\"1\" isMAC=\"TRUE\"><![CDATA[a]]></page>"
                             "<page Index=\"2\" isMAC=\"true\"/><page Index=\"3\" isMAC=\"false\"/>"
                             "<page Index=\"4\"/></pages></Search>"));
    const auto entries = SearchBookForm::searchFromBookFolder(book.path(), false);
    ASSERT_TRUE(entries);
    // Upper and lower case "true" both count as set; "false" and a missing attribute count as not
    // set.
    const bool expected[] = {true, true, false, false};
    ASSERT_EQ(entries->size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries->at(i)->isMAC(), expected[i]) << i;
    // A page element without content yields no text file, rather than an empty one.
    EXPECT_TRUE(entries->at(1)->pageTextFile().isEmpty());

    // This replaces the good file from above. An XML file without pages and a folder that does not
    // exist are both refused, so a caller can tell them from a book whose texts are empty.
    writeFile(book.filePath(QStringLiteral("bookText.xml")), QStringLiteral("<Search/>"));
    EXPECT_FALSE(SearchBookForm::searchFromBookFolder(book.path(), false));
    EXPECT_FALSE(SearchBookForm::searchFromBookFolder(book.filePath(QStringLiteral("missing")), false));
}
