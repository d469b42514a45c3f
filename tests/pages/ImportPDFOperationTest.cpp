/*
 * Runs whole PDF imports through ImportPDFOperation and checks the pages, links, outline and
 * search text left on the operation. For the real manual the expected results come from pdfinfo,
 * qpdf and pdftotext, and small helpers bring both sides into the same flat lists or sets before
 * comparing. The fixture puts a copy of the manual in a scratch folder; a test then builds an
 * operation directly or from an ImportParament, and where it starts one, reads the results as soon
 * as start() returns. The closing test also counts the child processes that imports share and
 * leave running.
 */
#include "book/FlashOutlineItem.h"
#include "book/ImportParament.h"
#include "pages/FlashOutlinePDF.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/ImportPDFOperation.h"
#include "pages/PDFSearch.h"
#include "pages/PDFToSWFPageConverter.h"
#include "pages/ToolWorkerThreads.h"
#include "support/ChildProcesses.h"
#include "support/NodeRunner.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// A small manual with an outline and web links, from a Debian documentation
// package that the set-up script installs.
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
const QString kImportPDFOperationPassword = QStringLiteral("u");
// The checks count pages and compare text but look at no pixels, so a resolution this coarse is
// enough and keeps the drawn pages small.
constexpr int kDpi = 10;
constexpr int kQuality = 60;

// Gives back only standard output. A program that cannot start or runs past two minutes is
// recorded as a failure here, but the caller still gets whatever was read, possibly nothing, and
// carries on.
QByteArray runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, so they do not compile
    // in a function that returns one.
    EXPECT_TRUE(process.waitForFinished(120000)) << qPrintable(program);
    return process.readAllStandardOutput();
}

// A set drops order and repeats, so two extractors that lay out the same page differently can
// still be compared word by word.
QSet<QString> wordsOf(const QString &text)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

// Walks depth first and adds a parent before its children. flattenOutline uses the same order,
// which is what lets the two lists be compared entry by entry.
void flattenQpdfOutline(const QJsonArray &entries, QStringList &titles)
{
    for (const QJsonValue &entry : entries) {
        titles.append(entry.toObject().value(QStringLiteral("title")).toString());
        // An entry without "kids" gives an empty array, which ends the recursion.
        flattenQpdfOutline(entry.toObject().value(QStringLiteral("kids")).toArray(), titles);
    }
}

// The counterpart of flattenQpdfOutline for the imported outline: parent first, then its children,
// in list order.
void flattenOutline(const QList<FlashOutlineItemRef> &items, QStringList &captions)
{
    for (const FlashOutlineItemRef &item : items) {
        captions.append(item->caption());
        flattenOutline(item->childItems(), captions);
    }
}

// "page url" for every web link `pdfinfo -url` lists.
QSet<QString> pdfinfoUrls(const QString &pdf)
{
    QSet<QString> urls;
    const QStringList lines = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-url"), pdf}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line is the column header, not a link.
    for (const QString &line : lines.mid(1)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A link line has three fields: page, kind and address. "3 Annotation X" becomes "3 X"; a
        // line with any other number of fields is left out.
        if (parts.size() == 3)
            urls.insert(parts[0] + QLatin1Char(' ') + parts[2]);
    }
    return urls;
}

// Builds the same "page url" strings as pdfinfoUrls, so the two sets can be compared directly. The
// tree is read as pages, then annotations, then each one's "action" element, whose first child
// holds the address.
QSet<QString> annotationUrls(const FlashPagesAnnotations &annotations)
{
    QSet<QString> urls;
    const QDomElement tree = annotations.pagesAnnotationsNode();
    for (QDomElement page = tree.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
        for (QDomElement anno = page.firstChildElement(); !anno.isNull(); anno = anno.nextSiblingElement()) {
            const QDomElement action = anno.firstChildElement(QStringLiteral("action"));
            // An annotation without an action gives a null element with an empty attribute, so it
            // is passed over like one with another kind of action.
            if (action.attribute(QStringLiteral("actionType")) == QLatin1String(FlashPagesAnnotations::kOpenURLAction))
                urls.insert(page.attribute(QStringLiteral("pageIndex")) + QLatin1Char(' ')
                            + action.firstChildElement().text());
        }
    }
    return urls;
}

// Starts an import with links, bookmarks and search text all switched on and up to four workers.
// The callers read the results straight away, so they depend on start() not returning before the
// import has ended, whether it succeeded or failed.
std::shared_ptr<ImportPDFOperation> importOf(const QString &pdf, const QString &range, const QString &password)
{
    auto operation = std::make_shared<ImportPDFOperation>(pdf, range, kDpi, kQuality, password);
    operation->setRenderEngineType(FlashPageSourcePDF::RenderJPG);
    operation->setImportLinks(true);
    operation->setImportBookmarks(true);
    operation->setImportSearch(true);
    operation->setIsMultThread(true);
    // The process counts in the last test rest on this limit: three pages need three page tools, a
    // longer book gets four.
    operation->setMultThreadLimit(4);
    operation->setTaskID(QStringLiteral("1765700000.000000"));
    operation->start();
    return operation;
}

class ImportPDFOperationTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can take m_pdf as
    // present.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kManual)) << "run scripts/setup-deps: libtasn1-doc is missing";
        m_folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("import")));
        m_pdf = m_folder.filePath(QStringLiteral("manual.pdf"));
        // The tests import this copy, so files they derive from it, such as the encrypted one, sit
        // beside it in the scratch folder and the installed manual is only read.
        ASSERT_TRUE(QFile::copy(kManual, m_pdf));
    }

    QDir m_folder;
    QString m_pdf;
};
} // namespace

TEST_F(ImportPDFOperationTest, ImportsPagesLinksOutlineAndSearchTextOfARealManual)
{
    const auto operation = importOf(m_pdf, QStringLiteral("ALL"), QString());
    // The streamed text is evaluated only when the check fails, and then lastException() is set,
    // so reading its description is valid.
    ASSERT_FALSE(operation->lastException()) << qPrintable(operation->lastException()->description());
    const auto source = operation->flashPageSource();
    ASSERT_TRUE(source);
    const int pageCount = PdfFixtures::pdfinfoPageCount(m_pdf);
    // Guards the comparisons below: a page count of zero from a failed pdfinfo would otherwise let
    // an empty import pass.
    ASSERT_GT(pageCount, 10);
    EXPECT_EQ(source->pages().size(), pageCount);
    EXPECT_EQ(source->thumbPages().size(), pageCount);

    const auto outline = operation->flashOutline();
    ASSERT_TRUE(outline);
    QStringList captions;
    // The nesting is lost on both sides, so the comparison covers the number, order and wording of
    // the entries but not their depth.
    flattenOutline(outline->items(), captions);
    QStringList titles;
    const QJsonObject qpdf =
        QJsonDocument::fromJson(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json"),
                                                                    QStringLiteral("--json-key=outlines"), m_pdf}))
            .object();
    flattenQpdfOutline(qpdf.value(QStringLiteral("outlines")).toArray(), titles);
    // Two empty lists would be equal, so the tool has to have found an outline before the
    // comparison means anything.
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(captions, titles);

    const auto annotations = operation->importedAnnotations();
    ASSERT_TRUE(annotations);
    const QSet<QString> urls = pdfinfoUrls(m_pdf);
    ASSERT_FALSE(urls.isEmpty());
    // Both sides are sets, so the same address linked twice on one page counts once. The page
    // number is part of each string, so a link on the wrong page fails.
    EXPECT_EQ(annotationUrls(*annotations), urls);

    const auto search = operation->pdfSearch();
    ASSERT_TRUE(search);
    // Fatal, because the loop below indexes pdfContent() up to pageCount - 1.
    ASSERT_EQ(search->pdfContent().size(), pageCount);
    for (int page = 1; page <= pageCount; ++page) {
        // The same number for -f and -l limits pdftotext to one page, and "-" sends the text to
        // standard output, where runProgram reads it.
        const QSet<QString> theirs = wordsOf(QString::fromUtf8(runProgram(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), m_pdf, QStringLiteral("-")})));
        // pdftotext counts pages from 1 and the list from 0, so page 1 is entry 0.
        const QSet<QString> ours = wordsOf(search->pdfContent().at(page - 1)->text());
        // Checked in one direction only: the import may hold extra words, but may not lack one
        // that pdftotext finds. The message lists the missing words.
        EXPECT_TRUE(ours.contains(theirs)) << "page " << page << " lacks "
                                           << qPrintable(QStringList((theirs - ours).values()).join(u' '));
    }

    ASSERT_TRUE(NodeRunner::isAvailable());
    // The three generated scripts are joined and run as one program, which shows that they parse
    // and can stand together. The last line prints the lengths of ols and textForPages as a JSON
    // array. If textForPagesJS gives no value, an empty string takes its place and the script has
    // no search text to count.
    const QString script = annotations->pagesAnnotationsJS() + QLatin1Char('\n') +
                           FlashOutline::scriptFromOutline(outline.get()) + QLatin1Char('\n') +
                           PDFSearch::textForPagesJS(search.get()).value_or(QString()) +
                           QStringLiteral("\nprocess.stdout.write(JSON.stringify([ols.length, textForPages.length]));");
    const NodeRunner::Result run = NodeRunner::run(script);
    ASSERT_TRUE(run.ok) << qPrintable(run.errorText);
    const QJsonArray lengths = QJsonDocument::fromJson(run.output).array();
    // ols is compared with the top-level entries only, not with the flattened captions.
    EXPECT_EQ(lengths.at(0).toInt(), outline->items().size());
    EXPECT_EQ(lengths.at(1).toInt(), pageCount);
}

// The right password must give pages, search text and links, and a wrong one must give an
// exception and none of the four results. Both runs use the same locked file and range, so the
// password is the only difference.
TEST_F(ImportPDFOperationTest, AnEncryptedCopyImportsOnlyWithItsPassword)
{
    const QString locked = m_folder.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(m_pdf, locked, kImportPDFOperationPassword));

    const auto right = importOf(locked, QStringLiteral("1-3"), kImportPDFOperationPassword);
    ASSERT_FALSE(right->lastException());
    ASSERT_TRUE(right->flashPageSource());
    EXPECT_EQ(right->flashPageSource()->pages().size(), 3);
    ASSERT_TRUE(right->pdfSearch());
    ASSERT_EQ(right->pdfSearch()->pdfContent().size(), 3);
    EXPECT_FALSE(right->pdfSearch()->pdfContent().at(0)->text().isEmpty());
    ASSERT_TRUE(right->importedAnnotations());
    // This needs at least one web link within the manual's first three pages; a shorter range
    // could lose it.
    EXPECT_FALSE(annotationUrls(*right->importedAnnotations()).isEmpty());

    const auto wrong = importOf(locked, QStringLiteral("1-3"), QStringLiteral("wrong"));
    ASSERT_TRUE(wrong->lastException());
    // Name and reason are compared as exact text, so rewording either in the operation means
    // changing it here too. The dialog password test below repeats the name.
    EXPECT_EQ(wrong->lastException()->name(), QStringLiteral("unlock PDF failed!"));
    EXPECT_EQ(wrong->lastException()->reason(), QStringLiteral("the input PDF password is wrong."));
    EXPECT_FALSE(wrong->flashPageSource());
    EXPECT_FALSE(wrong->importedAnnotations());
    EXPECT_FALSE(wrong->flashOutline());
    EXPECT_FALSE(wrong->pdfSearch());
}

// In mode 2 each source page becomes two book pages, so the range 2-3 gives four pages and four
// search entries. A difference between the two counts would put search hits on the wrong page.
TEST_F(ImportPDFOperationTest, CutsEveryPageInModeTwoForPagesAndSearchAlike)
{
    auto operation = std::make_shared<ImportPDFOperation>(m_pdf, QStringLiteral("2-3"), kDpi, kQuality, QString());
    operation->setRenderEngineType(FlashPageSourcePDF::RenderJPG);
    operation->setDetectWidePage(2);
    operation->setImportSearch(true);
    operation->start();
    ASSERT_FALSE(operation->lastException());
    ASSERT_TRUE(operation->flashPageSource());
    EXPECT_EQ(operation->flashPageSource()->pages().size(), 4);
    ASSERT_TRUE(operation->pdfSearch());
    ASSERT_EQ(operation->pdfSearch()->pdfContent().size(), 4);
    // The entries are numbered by book page from 1, not by source page: the halves of source pages
    // 2 and 3 become 1, 2, 3 and 4.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(operation->pdfSearch()->pdfContent().at(i)->pageIndex(), i + 1);
    // The split copy is gone once the import has ended.
    EXPECT_FALSE(operation->flashPageSource()->sourceFile().isEmpty());
    // The source still names the file it was drawn from, but that file no longer exists, so the
    // path must not be opened after the import.
    EXPECT_FALSE(QFile::exists(operation->flashPageSource()->sourceFile()));
}

// Cancelling before start() makes the outcome independent of timing. A cancelled import leaves no
// pages and no search text, and it is not an error, so no exception is set either.
TEST_F(ImportPDFOperationTest, ACancelledImportKeepsNothing)
{
    auto operation = std::make_shared<ImportPDFOperation>(m_pdf, QStringLiteral("ALL"), kDpi, kQuality, QString());
    operation->setImportSearch(true);
    operation->cancel();
    operation->start();
    EXPECT_FALSE(operation->flashPageSource());
    EXPECT_FALSE(operation->pdfSearch());
    EXPECT_FALSE(operation->lastException());
}

TEST_F(ImportPDFOperationTest, AnImportMadeFromTheDialogsChoicesCarriesThemOut)
{
    // A spread between two single pages: found in mode 1, every page cut in mode 2.
    const QString spreads = m_folder.filePath(QStringLiteral("spreads.pdf"));
    ASSERT_TRUE(PdfFixtures::writePdf(spreads, {QSizeF(300, 420), QSizeF(600, 420), QSizeF(300, 420)}));
    // Range type 0 takes the whole book and ignores the range text, which is why "2" still gives 3
    // pages; type 1 follows the text. Mode 0 cuts nothing, mode 1 cuts only the spread (1 + 2 + 1
    // = 4) and mode 2 cuts every page (3 × 2 = 6). For "2-3" in mode 1 the spread gives two pages
    // and the single page one, so 3.
    const struct
    {
        int rangeType;
        const char *range;
        int detectWidePage;
        int bookPages;
    } cases[] = {
        {0, "2", 0, 3},
        {0, "", 1, 4},
        {0, "", 2, 6},
        {1, "2-3", 1, 3},
        {1, "3", 0, 1},
        // Beyond the choices: the last one.
        {0, "", 7, 6},
    };
    for (const auto &c : cases) {
        // Adds the case's values to any failure below, since the line number alone does not tell
        // which row was running.
        SCOPED_TRACE(testing::Message() << c.rangeType << " \"" << c.range << "\" mode " << c.detectWidePage);
        ImportParament parament;
        parament.setStrImportFile(spreads);
        parament.setIPageRangeType(c.rangeType);
        parament.setStrPageRange(QString::fromUtf8(c.range));
        parament.setIQualityIndex(4);
        parament.setIsImportLinks(0);
        parament.setIsImportSearch(0);
        parament.setDetectWidePage(c.detectWidePage);
        const auto operation = ImportPDFOperation::fromImportParament(parament, QString());
        // Values above 2 are brought down to 2 when the operation is built, so the 7 in the last
        // row behaves as mode 2.
        EXPECT_EQ(operation->detectWidePage(), std::min(c.detectWidePage, 2));
        operation->start();
        ASSERT_FALSE(operation->lastException()) << qPrintable(operation->lastException()->description());
        ASSERT_TRUE(operation->flashPageSource());
        EXPECT_EQ(operation->flashPageSource()->pages().size(), c.bookPages);
    }
}

// Checks only how the dialog's values reach the operation's settings, so nothing is started. Each
// of the three tick boxes is tried both on and off across the two halves.
TEST_F(ImportPDFOperationTest, AnImportMadeFromTheDialogsChoicesTakesWhatWasTicked)
{
    ImportParament parament;
    parament.setStrImportFile(m_pdf);
    // The SWF engine is chosen but no converter is installed here: JPG pages.
    ASSERT_FALSE(PDFToSWFPageConverter::isSWFEngineAvailable());
    parament.setIPageFormatIndex(FlashPageSourcePDF::RenderSWF);
    parament.setIsImportBookMark(0);
    parament.setIsImportLinks(1);
    parament.setIsImportSearch(0);
    auto operation = ImportPDFOperation::fromImportParament(parament, QString());
    EXPECT_EQ(operation->renderEngineType(), FlashPageSourcePDF::RenderJPG);
    EXPECT_FALSE(operation->importBookmarks());
    EXPECT_TRUE(operation->importLinks());
    EXPECT_FALSE(operation->importSearch());

    // Every tick is reversed and a new operation built, so a setting that was fixed or mixed up
    // with another would show in one of the halves.
    parament.setIsImportBookMark(1);
    parament.setIsImportLinks(0);
    parament.setIsImportSearch(1);
    operation = ImportPDFOperation::fromImportParament(parament, QString());
    EXPECT_TRUE(operation->importBookmarks());
    EXPECT_FALSE(operation->importLinks());
    EXPECT_TRUE(operation->importSearch());
}

// The password is not part of ImportParament but a separate argument of fromImportParament. Page
// range "2" under range type 1 gives a single page, which also shows that the range is kept for a
// locked file.
TEST_F(ImportPDFOperationTest, AnImportMadeFromTheDialogsChoicesUnlocksWithThePasswordGiven)
{
    const QString locked = m_folder.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(m_pdf, locked, kImportPDFOperationPassword));
    ImportParament parament;
    parament.setStrImportFile(locked);
    parament.setIPageRangeType(1);
    parament.setStrPageRange(QStringLiteral("2"));
    parament.setIQualityIndex(4);
    parament.setIsImportSearch(0);
    const auto right = ImportPDFOperation::fromImportParament(parament, kImportPDFOperationPassword);
    right->start();
    ASSERT_TRUE(right->flashPageSource());
    EXPECT_EQ(right->flashPageSource()->pages().size(), 1);
    const auto wrong = ImportPDFOperation::fromImportParament(parament, QStringLiteral("wrong"));
    wrong->start();
    EXPECT_FALSE(wrong->flashPageSource());
    ASSERT_TRUE(wrong->lastException());
    EXPECT_EQ(wrong->lastException()->name(), QStringLiteral("unlock PDF failed!"));
}

// Follows the tool processes across two imports. The number of page tools is the smaller of the
// worker limit and the page count, and tools started for one book are still there for the next.
TEST_F(ImportPDFOperationTest, PageToolsAreAsManyAsPagesReadTheTextTooAndStayForTheNextBook)
{
    // What earlier tests in this process left running is not counted.
    ToolWorkerThreads::shared().endAll();
    // Taken after endAll() and subtracted later, so a process that is still listed at this point
    // is not mistaken for one the import started.
    const QSet<qint64> pageToolsBefore = ChildProcesses::running(QStringLiteral("Tollvane"));
    const QSet<qint64> textToolsBefore = ChildProcesses::running(QStringLiteral("Ervantix"));
    const auto started = [](const QString &name, const QSet<qint64> &before) {
        return ChildProcesses::running(name) - before;
    };
    const QString threePages = m_folder.filePath(QStringLiteral("three.pdf"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), m_pdf,
                                                        QStringLiteral("1-3"), QStringLiteral("--"), threePages}),
              0);
    const auto small = importOf(threePages, QStringLiteral("ALL"), QString());
    ASSERT_FALSE(small->lastException());
    ASSERT_EQ(small->flashPageSource()->pages().size(), 3);
    // Process ids are kept, not just a count, so the second import can be shown to use the very
    // same processes.
    const QSet<qint64> first = started(QStringLiteral("Tollvane"), pageToolsBefore);
    // Four workers allowed, three pages to draw.
    EXPECT_EQ(first.size(), 3);
    // The page tools wrote the search text as they drew: no text extractor ran.
    EXPECT_TRUE(started(QStringLiteral("Ervantix"), textToolsBefore).isEmpty());
    ASSERT_EQ(small->pdfSearch()->pdfContent().size(), 3);
    EXPECT_FALSE(small->pdfSearch()->pdfContent().at(0)->text().trimmed().isEmpty());

    // The next book reuses them and starts only the one more it may have.
    const auto whole = importOf(m_pdf, QStringLiteral("ALL"), QString());
    ASSERT_FALSE(whole->lastException());
    const QSet<qint64> second = started(QStringLiteral("Tollvane"), pageToolsBefore);
    EXPECT_EQ(second.size(), 4);
    // The count of 4 alone would also fit four fresh processes; holding the first three ids proves
    // they were kept.
    EXPECT_TRUE(second.contains(first));
    EXPECT_TRUE(started(QStringLiteral("Ervantix"), textToolsBefore).isEmpty());
}
