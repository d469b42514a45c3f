/*
 * Tests text recognition from single pieces up to whole runs: parsing the program's TSV output,
 * recognising one page with OCR, working through a book with OCROperation, correcting the result
 * in SearchTextListModel and installing language data. Pages of an installed manual are drawn as
 * images, and the words recognised are measured against those pdftotext reads from the same page.
 * Failures are provoked with missing files, bad language texts and a program that never ends. The
 * program path is shared by all OCR objects, so the fixture resets it after each test.
 */
#include "book/OCRSettings.h"
#include "pages/FlashPage.h"
#include "pages/FlashPageSource.h"
#include "pages/OCR.h"
#include "pages/OCRLanguageData.h"
#include "pages/OCROperation.h"
#include "pages/OCRPageText.h"
#include "pages/PDFSearch.h"
#include "pages/SearchTextListModel.h"
#include "platform/NotificationCenter.h"
#include "platform/ZipArchive.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <thread>

namespace {
const QString kOCRManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
// A page of prose (the manual's code listings read less well, as they would when scanned).
constexpr int kManualPage = 8;

// A list and not a set, since sharedWords counts repeats. Lower case keeps a misread capital from
// counting as a missed word; punctuation stays attached to its word.
QStringList ocrWordsOf(const QString &text)
{
    QStringList words;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.append(word.toLower());
    return words;
}

// The reference for recognition: the words stored in the PDF itself, put through the same
// splitting as the recognised text.
QStringList pdftotextWords(int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                QString::number(page), kOCRManual, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    return ocrWordsOf(QString::fromUtf8(process.readAllStandardOutput()));
}

// Page `page` of the manual drawn as a scanned page would be: a PNG at 300 dpi.
QString renderedPage(int page, const QString &folder)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("page%1").arg(page));
    QProcess process;
    // With -singlefile, pdftoppm adds only ".png" to the stem and no page number, so the returned
    // path can be built without looking in the folder.
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                               QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                               QString::number(page), QStringLiteral("-singlefile"), kOCRManual, stem});
    EXPECT_TRUE(process.waitForFinished(60000));
    return stem + QStringLiteral(".png");
}

// How many of `theirs` (as a multiset) `ours` holds.
int sharedWords(const QStringList &ours, const QStringList &theirs)
{
    // Counts how many of each word are still unmatched. For ours "the the a" and theirs "the the
    // the b" the result is 2: the third "the" finds none left, and "b" was never there.
    QHash<QString, int> left;
    for (const QString &word : ours)
        ++left[word];
    int shared = 0;
    for (const QString &word : theirs) {
        // value() gives 0 for an unknown word without adding it to the hash.
        if (left.value(word) > 0) {
            --left[word];
            ++shared;
        }
    }
    return shared;
}

// Counts the "c" elements, one for each character of the text. A file that cannot be opened or
// parsed gives -1, which can never equal a text length, so it fails the comparison instead of
// passing as empty.
int rectCount(const QString &rectFile)
{
    QDomDocument document;
    QFile file(rectFile);
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return -1;
    return document.documentElement().elementsByTagName(QStringLiteral("c")).count();
}

// A stand-in OCR program that never ends.
QString hangingProgram(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("hang"));
    // exec replaces the shell with sleep, so there is a single process and stopping it leaves no
    // sleeping child behind.
    EXPECT_TRUE(TestFiles::write(path, "#!/bin/sh\nexec sleep 60\n"));
    // Without the execute permission the program could not be started, and a test would see a
    // failed start instead of a run that hangs.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

class OCRTest : public ::testing::Test
{
protected:
    // The path set through OCR::setProgramPath is static. Left in place, the hanging program would
    // be used by the tests that follow in the same process.
    void TearDown() override { OCR::setProgramPath(QString()); }
    QString m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("ocr"));
};
} // namespace

// Checks the parser without running any program. The level 1 row gives the image size that boxes
// are divided by, level 5 rows are words, a word holding only a space is dropped, and a line that
// is not a table row is ignored. Words on one line are joined by a space and lines by a line
// break.
TEST(OCRPageTextTest, WordsJoinByLineAndEveryCharacterHasItsBox)
{
    const QByteArray tsv = "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
                           "1\t1\t0\t0\t0\t0\t0\t0\t1000\t2000\t-1\t\n"
                           "4\t1\t1\t1\t1\t0\t100\t200\t500\t40\t-1\t\n"
                           "5\t1\t1\t1\t1\t1\t100\t200\t200\t40\t96.1\tHello\n"
                           "5\t1\t1\t1\t1\t2\t400\t200\t200\t40\t95.0\twörld\n"
                           "5\t1\t1\t1\t1\t3\t650\t200\t50\t40\t10.0\t \n"
                           "5\t1\t1\t1\t2\t1\t100\t300\t100\t40\t91.0\tNext\n"
                           "garbage line\n";
    const OCRPageText page = OCRPageText::fromTsv(tsv);
    EXPECT_EQ(page.text, QStringLiteral("Hello wörld\nNext"));
    // The later checks index boxes by character position, so a box must exist for every character,
    // separators included.
    ASSERT_EQ(page.boxes.size(), page.text.size());
    // Position 5 is the space after "Hello" and position 11 the line break after "wörld". They
    // keep their place in the list but have a null box.
    EXPECT_TRUE(page.boxes.at(5).isNull());
    EXPECT_TRUE(page.boxes.at(11).isNull());
    // "H": the first fifth of a 200-pixel word at 100,200 on a 1000x2000 image.
    EXPECT_DOUBLE_EQ(page.boxes.at(0).x(), 0.1);
    EXPECT_DOUBLE_EQ(page.boxes.at(0).y(), 0.1);
    // The word's width is shared evenly among its letters: 200 / 5 = 40 pixels, and 40 / 1000 =
    // 0.04.
    EXPECT_DOUBLE_EQ(page.boxes.at(0).width(), 0.04);
    EXPECT_DOUBLE_EQ(page.boxes.at(0).height(), 0.02);
    // Position 12 is the "N" of "Next", whose top is 300 on an image 2000 high: 0.15.
    EXPECT_DOUBLE_EQ(page.boxes.at(12).y(), 0.15);
}

TEST_F(OCRTest, InstalledLanguagesHoldEnglishButNotScriptDetection)
{
    const QStringList codes = OCR::installedLanguages();
    EXPECT_TRUE(codes.contains(QStringLiteral("eng"))) << codes.join(u',').toStdString();
    EXPECT_FALSE(codes.contains(QStringLiteral("osd")));
    EXPECT_TRUE(OCR::isLanguageText(QStringLiteral("eng+deu")));
    // Refused are an empty text, a space, a path, a trailing plus and leading dashes. What remains
    // is codes joined by a plus, so the text cannot bring in further options.
    for (const char *bad : {"", "eng -c x", "../eng", "eng+", "--psm"})
        EXPECT_FALSE(OCR::isLanguageText(QString::fromLatin1(bad))) << bad;
}

TEST_F(OCRTest, RecognisesMostWordsThePdfTextHasOnARenderedPage)
{
    ASSERT_TRUE(QFileInfo::exists(kOCRManual)) << "run scripts/setup-deps: libtasn1-doc is missing";
    OCR ocr;
    ocr.setInputFile(renderedPage(kManualPage, m_folder));
    ocr.setTextFile(QDir(m_folder).filePath(QStringLiteral("text.xml")));
    ocr.setRectFile(QDir(m_folder).filePath(QStringLiteral("rect.xml")));
    ASSERT_EQ(ocr.runOCR(), OCR::Result::Done) << ocr.errorText().toStdString();
    const QString text = QString::fromUtf8(TestFiles::read(ocr.textFile()));
    const QStringList theirs = pdftotextWords(kManualPage);
    // With only a handful of reference words, or none after a failed pdftotext, the share tested
    // below would mean little.
    ASSERT_GT(theirs.size(), 100);
    const int shared = sharedWords(ocrWordsOf(text), theirs);
    // Nine tenths in whole numbers: for 200 reference words at least 180 must be shared.
    EXPECT_GE(shared * 10, theirs.size() * 9) << shared << " of " << theirs.size();
    // The rect file has one element per character, spaces and line breaks included, so a position
    // in the text is also a position among the boxes.
    EXPECT_EQ(rectCount(ocr.rectFile()), text.size());
}

// Tries four failures in turn on one OCR object: a missing image, a file that is no image, a
// language text with options in it, and a program that runs too long. The output paths stay the
// same throughout, so the two checks at the end cover all four runs.
TEST_F(OCRTest, FailedRunsWriteNothingAndSayWhy)
{
    OCR ocr;
    ocr.setTextFile(QDir(m_folder).filePath(QStringLiteral("text.xml")));
    ocr.setRectFile(QDir(m_folder).filePath(QStringLiteral("rect.xml")));
    ocr.setInputFile(QDir(m_folder).filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(ocr.runOCR(), OCR::Result::Failed);
    EXPECT_FALSE(ocr.errorText().isEmpty());

    ASSERT_TRUE(TestFiles::write(QDir(m_folder).filePath(QStringLiteral("not-an-image.png")), "plain text"));
    ocr.setInputFile(QDir(m_folder).filePath(QStringLiteral("not-an-image.png")));
    EXPECT_EQ(ocr.runOCR(), OCR::Result::Failed);

    // The image is a good one from here on, so the failure can come only from the language text.
    ocr.setInputFile(renderedPage(1, m_folder));
    ocr.setLanguages(QStringLiteral("eng --psm 0"));
    EXPECT_EQ(ocr.runOCR(), OCR::Result::Failed);

    OCR::setProgramPath(hangingProgram(m_folder));
    ocr.setLanguages(QStringLiteral("eng"));
    // Far below the sleep of 60 seconds, so the limit ends the run. The result is TimedOut and not
    // Failed, so callers can tell the two apart.
    ocr.setTimeLimit(std::chrono::milliseconds(300));
    EXPECT_EQ(ocr.runOCR(), OCR::Result::TimedOut);
    EXPECT_FALSE(QFileInfo::exists(ocr.textFile()));
    EXPECT_FALSE(QFileInfo::exists(ocr.rectFile()));
}

// Runs an operation over four pages of different kinds: 1 and 4 can be read, 2 has no image file
// and 3 already has text. One bad page must not stop the others, and text that is already there
// must not be replaced.
TEST_F(OCRTest, OperationFillsTheSearchListNamesFailedPagesAndKeepsPagesWithText)
{
    auto source = std::make_shared<FlashPageSource>();
    const QString good = renderedPage(kManualPage, m_folder);
    source->pages() << FlashPage::pageForFile(good, 1)
                    << FlashPage::pageForFile(QDir(m_folder).filePath(QStringLiteral("gone.png")), 2)
                    << FlashPage::pageForFile(good, 3) << FlashPage::pageForFile(good, 4);
    auto search = std::make_shared<PDFSearch>();
    // Page 3 has text already; page 4's entry is missing.
    for (int page = 1; page <= 3; ++page) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(page);
        search->pdfContent().append(entry);
    }
    const QString kept = QDir(m_folder).filePath(QStringLiteral("kept_text.xml"));
    ASSERT_TRUE(TestFiles::write(kept, "kept words"));
    ASSERT_TRUE(TestFiles::write(QDir(m_folder).filePath(QStringLiteral("kept_rect.xml")), "<rects/>"));
    // Entry 2 is page 3. Its words do not occur in the image, so if the page were recognised again
    // the text would change.
    search->pdfContent()[2]->setPageTextFile(kept);
    search->pdfContent()[2]->setPageRectFile(QDir(m_folder).filePath(QStringLiteral("kept_rect.xml")));

    OCROperation operation;
    operation.setFlashPageSource(source);
    operation.setPdfSearch(search);
    QList<double> shares;
    QString finishedID;
    // Both observers are bound to this operation, and their lambdas hold references to the local
    // variables above.
    const auto progress = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(OCROperation::OCRProcessNotification), &operation,
        [&](const Notification &note) { shares.append(note.userInfo.value(QStringLiteral("process")).toDouble()); });
    const auto finished = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(OCROperation::OCRFinishedNotification), &operation,
        [&](const Notification &note) { finishedID = note.userInfo.value(QStringLiteral("id")).toString(); });
    // Called directly, so it runs on this thread and everything it leaves can be read once it
    // returns.
    operation.main();
    // The notification center outlives this test, while the lambdas refer to its locals, so both
    // observers have to be taken out before those go.
    NotificationCenter::defaultCenter().removeObserver(progress);
    NotificationCenter::defaultCenter().removeObserver(finished);

    ASSERT_EQ(search->pdfContent().size(), 4);
    // The missing entry for page 4 is created by the operation and takes its place at the end of
    // the list.
    EXPECT_EQ(search->pdfContent().at(3)->pageIndex(), 4);
    EXPECT_TRUE(ocrWordsOf(search->pdfContent().at(0)->text()).contains(QStringLiteral("the")));
    // Pages 1 and 4 use the same image, so equal text shows that each result reached its own
    // entry.
    EXPECT_EQ(search->pdfContent().at(0)->text(), search->pdfContent().at(3)->text());
    EXPECT_TRUE(search->pdfContent().at(1)->text().isEmpty());
    EXPECT_EQ(search->pdfContent().at(2)->text(), QStringLiteral("kept words"));
    ASSERT_EQ(operation.failedPages().size(), 1);
    EXPECT_TRUE(operation.failedPages().first().startsWith(QStringLiteral("2: ")));
    // Page 3 is in neither count: it was not recognised in this run and did not fail.
    EXPECT_EQ(operation.recognisedPages(), 2);
    // Progress is reported for the three pages worked on, the failed one included, but not for
    // page 3. The largest share is checked, not the last, so the order in which the reports arrive
    // does not matter.
    EXPECT_EQ(shares.size(), 3);
    EXPECT_DOUBLE_EQ(shares.isEmpty() ? 0 : *std::max_element(shares.cbegin(), shares.cend()), 1.0);
    EXPECT_EQ(finishedID, operation.taskID());
}

TEST_F(OCRTest, CancelStopsEveryRunningProgram)
{
    OCR::setProgramPath(hangingProgram(m_folder));
    auto source = std::make_shared<FlashPageSource>();
    const QString image = QDir(m_folder).filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(TestFiles::write(image, "stand-in"));
    // Twelve pages on four threads means pages are still waiting when the cancel comes, so it has
    // to stop the queue as well as the running programs.
    for (int page = 1; page <= 12; ++page)
        source->pages() << FlashPage::pageForFile(image, page);
    OCROperation operation;
    operation.setFlashPageSource(source);
    operation.setPdfSearch(std::make_shared<PDFSearch>());
    operation.setThreads(4);
    // main() blocks until the work is over, so it needs a thread of its own for cancel() to be
    // called meanwhile.
    std::thread run([&] { operation.main(); });
    // Gives the first programs time to start, so that the cancel meets running ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QElapsedTimer timer;
    timer.start();
    operation.cancel();
    run.join();
    // The programs are stopped, not waited for: each would run a minute.
    EXPECT_LT(timer.elapsed(), 20000);
    // A page stopped by the cancel counts neither as failed nor as recognised.
    EXPECT_TRUE(operation.failedPages().isEmpty());
    EXPECT_EQ(operation.recognisedPages(), 0);
}

// The three texts test the excerpt's limit of 200 characters: 250 are cut and get "...", exactly
// 200 are shown whole, and a page without text shows nothing.
TEST_F(OCRTest, SearchTextListShowsExcerptsAndTakesCorrections)
{
    auto search = std::make_shared<PDFSearch>();
    const QList<QByteArray> texts = {QByteArray(250, 'a'), QByteArray(200, 'b'), QByteArray()};
    for (int i = 0; i < texts.size(); ++i) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(i + 1);
        if (!texts.at(i).isEmpty()) {
            entry->setPageTextFile(QDir(m_folder).filePath(QStringLiteral("t%1.txt").arg(i)));
            // Only the path is set and no such file is written: the test looks at whether the path
            // is kept or cleared, not at any boxes.
            entry->setPageRectFile(QDir(m_folder).filePath(QStringLiteral("r%1.xml").arg(i)));
            ASSERT_TRUE(TestFiles::write(entry->pageTextFile(), texts.at(i)));
        }
        search->pdfContent().append(entry);
    }
    SearchTextListModel model;
    // Attached before the model is filled, so the change from empty to three rows is checked too.
    // Fatal mode aborts as soon as the model breaks the rules for item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setPdfSearch(search);
    model.setWorkspace(TestEnvironment::makeScratchFolder(QStringLiteral("edits")));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model.searchText(0), QString(200, u'a') + QStringLiteral("..."));
    EXPECT_EQ(model.searchText(1), QString(200, u'b'));
    EXPECT_TRUE(model.searchText(2).isEmpty());

    // Read before the correction, because the entry points to another file afterwards.
    const QString oldFile = search->pdfContent().at(0)->pageTextFile();
    ASSERT_TRUE(model.setPageText(0, QStringLiteral("corrected text")));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("corrected text"));
    EXPECT_EQ(search->pdfContent().at(0)->text(), QStringLiteral("corrected text"));
    // The boxes belonged to the characters of the old text, so a corrected page no longer names a
    // rect file.
    EXPECT_TRUE(search->pdfContent().at(0)->pageRectFile().isEmpty());
    // The old file stays as it was: a kept copy of the list may point to it.
    EXPECT_EQ(TestFiles::read(oldFile), texts.at(0));
    // A page that never had a text file can be given text as well, while row 3 lies past the end
    // and is refused.
    EXPECT_TRUE(model.setPageText(2, QStringLiteral("page three")));
    EXPECT_FALSE(model.setPageText(3, QStringLiteral("no such row")));
}

namespace {
// The folder the OCR program reads its own language data from: the first
// line of its language list names it.
QString systemDataFolder()
{
    QProcess process;
    process.start(QStringLiteral("tesseract"), {QStringLiteral("--list-langs")});
    if (!process.waitForFinished(10000))
        return {};
    const QString first = QString::fromUtf8(process.readAllStandardOutput()).section(u'\n', 0, 0);
    // Takes what stands between the quotation marks. A list without a quoted folder, or a program
    // that does not finish in time, gives an empty path.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\"(.*)\"")).match(first);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The path is returned even if writing fails; the failed expectation is then what explains the
// trouble that follows.
QString zipOf(const QString &folder, const QList<ZipArchive::MemoryEntry> &entries)
{
    const QString path = QDir(folder).filePath(QStringLiteral("package.zip"));
    EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
    return path;
}
} // namespace

// Follows language data from the package to its use: install, listing, then a real recognition
// with the new code. Since the data is English under the code cym, the English page can be judged
// by the same nine tenths as with the system's own data.
TEST_F(OCRTest, DownloadedLanguageDataIsInstalledAndTheProgramReadsIt)
{
    ASSERT_TRUE(QFileInfo::exists(kOCRManual)) << "run scripts/setup-deps: libtasn1-doc is missing";
    // English data under another language's name: a language the system lacks.
    const QByteArray english = TestFiles::read(QDir(systemDataFolder()).filePath(QStringLiteral("eng.traineddata")));
    ASSERT_FALSE(english.isEmpty());
    // If the system had this language, the checks after the install would prove nothing.
    ASSERT_FALSE(OCR::installedLanguages().contains(QStringLiteral("cym")));
    const QString package = zipOf(m_folder, {{QStringLiteral("ocr-data/readme.txt"), "data"},
                                             {QStringLiteral("ocr-data/cym.traineddata"), english}});
    // An empty string means success; any other result is the reason for the failure.
    EXPECT_EQ(OCRLanguageData::install(package, QStringLiteral("cym")), QString());
    // The data lay in a subfolder of the package but is stored directly in the data folder, and
    // the readme is not taken along.
    EXPECT_EQ(QDir(OCRSettings::ocrDataPath()).entryList(QDir::Files), QStringList{QStringLiteral("cym.traineddata")});
    EXPECT_TRUE(OCR::installedLanguages().contains(QStringLiteral("cym")));
    EXPECT_TRUE(OCRLanguageData::isUserLanguage(QStringLiteral("cym")));
    EXPECT_FALSE(OCRLanguageData::isUserLanguage(QStringLiteral("eng+cym"))) << "English is the system's";

    OCR ocr;
    ocr.setLanguages(QStringLiteral("cym"));
    ocr.setInputFile(renderedPage(kManualPage, m_folder));
    ocr.setTextFile(QDir(m_folder).filePath(QStringLiteral("text.xml")));
    ocr.setRectFile(QDir(m_folder).filePath(QStringLiteral("rect.xml")));
    ASSERT_EQ(ocr.runOCR(), OCR::Result::Done) << ocr.errorText().toStdString();
    const QStringList theirs = pdftotextWords(kManualPage);
    const int shared = sharedWords(ocrWordsOf(QString::fromUtf8(TestFiles::read(ocr.textFile()))), theirs);
    EXPECT_GE(shared * 10, theirs.size() * 9) << shared << " of " << theirs.size();
}

// Each case makes the install fail for a different cause and checks the reason by a part of its
// wording, so the rest of the message can change freely. Nothing may count as installed
// afterwards.
TEST_F(OCRTest, ALanguagePackageThatCannotBeInstalledLeavesNothingAndSaysWhy)
{
    struct Case
    {
        const char *what;
        QList<ZipArchive::MemoryEntry> entries; // empty: not a zip at all
        QString code;
        QString reason;
    };
    const QList<Case> cases = {
        {"no data for the code", {{QStringLiteral("deu.traineddata"), "x"}}, QStringLiteral("cym"), "holds no cym.traineddata"},
        {"empty data", {{QStringLiteral("cym.traineddata"), QByteArray()}}, QStringLiteral("cym"), "damaged"},
        {"a code that climbs", {{QStringLiteral("cym.traineddata"), "x"}}, QStringLiteral("../cym"), "Not a language"},
        {"two codes", {{QStringLiteral("cym.traineddata"), "x"}}, QStringLiteral("cym+eng"), "Not a language"},
        {"not a zip", {}, QStringLiteral("cym"), "could not be read"},
    };
    for (const Case &test : cases) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("package"));
        QString package = QDir(folder).filePath(QStringLiteral("package.zip"));
        // An archive with no entries would still be a proper zip, so this case writes plain text
        // under the zip's name instead.
        if (test.entries.isEmpty())
            ASSERT_TRUE(TestFiles::write(package, "PK but not really"));
        else
            package = zipOf(folder, test.entries);
        const QString reason = OCRLanguageData::install(package, test.code);
        EXPECT_TRUE(reason.contains(test.reason)) << test.what << ": " << reason.toStdString();
        // The whole list must be empty, not just free of cym, so data left under another code it
        // reports would show as well.
        EXPECT_TRUE(OCRSettings::collectInstalledOCRData().isEmpty()) << test.what;
    }
}
