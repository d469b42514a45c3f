/*
 * Tests the sheet that inserts images, pages of a PDF or a blank page into an open book. The sheet
 * reads the book's pages through a PageInsertionTarget and hands back a new set when the work
 * succeeds; BookTarget plays that book and records each hand-over. Image widths tell the pages
 * apart: the book's start at 200 and the images to insert at 400. An insertion runs on after
 * onImportAction() returns, so tests wait for finished on success or insertionStopped on failure
 * or cancelling. Questions and messages go through LogAlert, which takes prepared answers and
 * keeps the alerts for checking.
 */
#include "ui/pages/SelectInsertPage.h"

#include "core/AppSettings.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/ImageFileList.h"
#include "pages/PageInsertion.h"
#include "pages/PageInsertionTarget.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"

#include "support/ConvertedBook.h"
#include "support/DesktopDrop.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDrag>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <poppler-qt6.h>

namespace {
// The open book as the main window would hand it over: pages whose images
// have widths 200, 210, 220 ... and the insertions it was given.
class BookTarget : public PageInsertionTarget
{
public:
    // Writes real image files, since the widths are read back from disk later. Page 1 is 190 + 10
    // = 200 wide, page 3 is 220. The folder must exist and outlast the book.
    BookTarget(const QString &folder, int pageCount, QSize pageSize)
        : m_pageSize(pageSize)
    {
        auto pages = std::make_shared<FlashPageSourceImg>();
        for (int page = 1; page <= pageCount; ++page) {
            const QString path = QDir(folder).filePath(QStringLiteral("book%1.png").arg(page));
            QImage picture(190 + 10 * page, 300, QImage::Format_RGB32);
            picture.fill(Qt::white);
            picture.save(path);
            pages->addImagePage(path);
        }
        // The lists for the other page sizes start with the same entries as the main list, so a
        // test can check that an insertion reaches them too.
        pages->normalPages() = pages->pages();
        pages->thumbPages() = pages->pages();
        pages->phonePages() = pages->pages();
        m_parts.pages = pages;
    }

    BookPageParts bookPageParts() const override { return m_parts; }
    QSize bookPageSize() const override { return m_pageSize; }
    // Called by the sheet with the complete new set of pages, not just the added ones. Tests take
    // an empty insertions list as proof that the book was left alone.
    void takeInsertedPages(const BookPageParts &parts, int firstNewPage, int count) override
    {
        m_parts = parts;
        insertions.append({firstNewPage, count});
    }

    int pageCount() const { return int(m_parts.pages->pages().size()); }
    // The width of each page's image, in page order.
    QList<int> pageWidths() const
    {
        QList<int> widths;
        // QImageReader::size() usually gets the size from the file's header without decoding the
        // picture. An unreadable file gives an invalid size, which shows up as width -1 in the
        // comparison.
        for (const FlashPageRef &page : m_parts.pages->pages())
            widths.append(QImageReader(page->pageFilePath()).size().width());
        return widths;
    }
    // One pair for each hand-over: the number of the first new page, counted from 1, and how many
    // pages were added.
    QList<std::pair<int, int>> insertions;

private:
    BookPageParts m_parts;
    QSize m_pageSize;
};

class SelectInsertPageTest : public ::testing::Test
{
protected:
    // The settings are one shared instance that the sheet also writes to, as later checks on
    // placement, range and last file show. Without this reset, a test would start with what the
    // one before it left behind.
    void SetUp() override
    {
        m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("insert"));
        LogAlert::setTestAnswers({});
        AppSettings &settings = AppSettings::shareInstance();
        settings.setSelectType(SelectInsertPage::ImagesTag);
        settings.setInsertImagePos(0);
        settings.setInsertPDFPos(0);
        settings.setImportQualityLevel(0);
        settings.setRenderEngineType(1);
        settings.setImportLinks(1);
        settings.setImportSearch(0);
        settings.setDetectWidePage(0);
        settings.setImportPageRangeType(0);
        settings.setLastImportedFile(QString());
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // An image 400 + 10 * tag wide.
    QString image(const QString &name, int tag)
    {
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        QImage picture(400 + 10 * tag, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Returns at once when nothing is running. Otherwise it keeps the event loop going, which the
    // import needs to report its end, and gives false after two minutes.
    static bool runUntilEnd(SelectInsertPage &sheet)
    {
        return QTest::qWaitFor([&] { return !sheet.isImporting(); }, 120000);
    }

    QString m_folder;
};
} // namespace

TEST_F(SelectInsertPageTest, ImagesGoBeforeOrAfterTheChosenPageOrAtEitherEnd)
{
    struct Case
    {
        const char *name;
        int placement;
        int chosenPage;
        QList<int> widths;
        int firstNewPage;
    };
    // The book's pages are 200, 210, 220 wide; the new ones 410 and 420.
    const QList<Case> cases{
        {"before the chosen page", PageInsertion::BeforeChosenPage, 2, {200, 410, 420, 210, 220}, 2},
        {"after the chosen page", PageInsertion::AfterChosenPage, 2, {200, 210, 410, 420, 220}, 3},
        {"before the first page", PageInsertion::BeforeFirstPage, 2, {410, 420, 200, 210, 220}, 1},
        {"after the last page", PageInsertion::AfterLastPage, 1, {200, 210, 220, 410, 420}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each row, so insertions do not add up. The same files are written again
        // with the same widths.
        BookTarget book(m_folder, 3, QSize(600, 800));
        SelectInsertPage sheet(book);
        sheet.show();
        sheet.setSelectType(SelectInsertPage::ImagesTag);
        sheet.addImages({image(QStringLiteral("new1"), 1), image(QStringLiteral("new2"), 2)});
        sheet.setPlacement(c.placement);
        sheet.setChosenPage(c.chosenPage);
        // Set up before the click so that the signal cannot be missed.
        QSignalSpy finished(&sheet, &QDialog::finished);

        sheet.btnOK()->click();
        ASSERT_TRUE(finished.wait(120000));

        EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
        EXPECT_EQ(sheet.closeMode(), 1);
        EXPECT_EQ(book.pageWidths(), c.widths);
        ASSERT_EQ(book.insertions.size(), 1);
        EXPECT_EQ(book.insertions.at(0), std::make_pair(c.firstNewPage, 2));
        EXPECT_EQ(sheet.firstInsertedPage(), c.firstNewPage);
        EXPECT_EQ(sheet.insertedPageCount(), 2);
        // Every size of page follows the same order.
        const BookPageParts parts = book.bookPageParts();
        ASSERT_EQ(parts.pages->thumbPages().size(), 5);
        // The list counts from 0 and pageIndex() from 1. The new page must carry the number of its
        // place, so pages are renumbered after an insertion.
        EXPECT_EQ(parts.pages->thumbPages().at(c.firstNewPage - 1)->pageIndex(), c.firstNewPage);
        // The images are used up by a successful insertion, whereas the tests for failure and
        // cancelling expect them to stay.
        EXPECT_TRUE(sheet.imageModel()->isEmpty());
        // The placement is remembered for the next time the sheet opens.
        EXPECT_EQ(AppSettings::shareInstance().insertImagePos(), c.placement);
        EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    }
}

TEST_F(SelectInsertPageTest, PagesOfAPdfRangeGoAfterTheLastPage)
{
    const QString manual = ConvertedBook::manualPath();
    if (!QFileInfo::exists(manual))
        GTEST_SKIP() << "the sample manual is not installed";
    BookTarget book(m_folder, 2, QSize(600, 800));
    SelectInsertPage sheet(book);
    sheet.show();
    sheet.setSelectType(SelectInsertPage::PDFTag);
    sheet.setPdfPath(manual);
    sheet.setPageRange(QStringLiteral("2-3"));
    sheet.setPlacement(PageInsertion::AfterLastPage);
    QSignalSpy finished(&sheet, &QDialog::finished);

    sheet.btnOK()->click();
    // If nothing finishes, the first alert is printed as the likely reason; value(0) gives an
    // empty request when there was none.
    ASSERT_TRUE(finished.wait(120000)) << LogAlert::askedAlerts().value(0).text.toStdString();

    EXPECT_EQ(sheet.closeMode(), 1);
    ASSERT_EQ(book.pageCount(), 4);
    // The book's own two pages stay in front, untouched.
    EXPECT_EQ(book.pageWidths().mid(0, 2), (QList<int>{200, 210}));
    const BookPageParts parts = book.bookPageParts();
    // Positions 2 and 3 hold the new pages, numbered 3 and 4. Their width depends on the manual,
    // so they are checked for being readable instead.
    for (int position = 2; position < 4; ++position) {
        const FlashPageRef page = parts.pages->pages().at(position);
        EXPECT_EQ(page->pageIndex(), position + 1);
        EXPECT_TRUE(QImageReader(page->pageFilePath()).canRead()) << page->pageFilePath().toStdString();
    }
    EXPECT_EQ(book.insertions, (QList<std::pair<int, int>>{{3, 2}}));
    const AppSettings &settings = AppSettings::shareInstance();
    // The file, the range and the kind of insertion are stored after success.
    EXPECT_EQ(settings.lastImportedFile(), manual);
    EXPECT_EQ(settings.importPageRange(), QStringLiteral("2-3"));
    EXPECT_EQ(settings.SelectType(), int(SelectInsertPage::PDFTag));
}

TEST_F(SelectInsertPageTest, NothingToInsertOffersABlankPageOfTheBookSize)
{
    struct Case
    {
        const char *name;
        int selectType;
        QString question;
        bool answer;
    };
    const QList<Case> cases{
        {"a missing PDF, declined", SelectInsertPage::PDFTag, "The import PDF file path isn't existed!", false},
        {"no images, declined", SelectInsertPage::ImagesTag, "No any image file ready to insert!", false},
        {"a missing PDF, accepted", SelectInsertPage::PDFTag, "The import PDF file path isn't existed!", true},
        {"no images, accepted", SelectInsertPage::ImagesTag, "No any image file ready to insert!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BookTarget book(m_folder, 2, QSize(600, 800));
        SelectInsertPage sheet(book);
        sheet.show();
        sheet.setSelectType(c.selectType);
        // No file of this name is written, so the path is missing in the PDF rows. The image rows
        // set it as well, but there the question must be about images.
        sheet.setPdfPath(QDir(m_folder).filePath(QStringLiteral("moved-away.pdf")));
        sheet.setPlacement(PageInsertion::BeforeFirstPage);
        // Gives the reply to the blank page question in advance. The check for a single alert
        // below relies on each row starting with a fresh record.
        LogAlert::setTestAnswers({c.answer});

        sheet.onImportAction();
        ASSERT_TRUE(runUntilEnd(sheet));

        const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.at(0).message, QStringLiteral("Add a blank page?"));
        EXPECT_EQ(alerts.at(0).text, c.question);
        // Declining leaves the sheet open and the book unchanged, so the user can still choose
        // something. The remaining checks are for the accepted rows.
        if (!c.answer) {
            EXPECT_TRUE(book.insertions.isEmpty());
            EXPECT_TRUE(sheet.isVisible());
            continue;
        }
        EXPECT_EQ(sheet.closeMode(), 1);
        ASSERT_EQ(book.pageCount(), 3);
        // Placed before the first page, so the blank page is at position 0 and the old pages move
        // back by one.
        const QImage blank(book.bookPageParts().pages->pages().at(0)->pageFilePath());
        EXPECT_EQ(blank.size(), QSize(600, 800));
        // The middle of a 600 by 800 page. A limit slightly below 255 accepts a paper colour that
        // is not pure white.
        EXPECT_GE(qGray(blank.pixel(300, 400)), 250);
        EXPECT_EQ(book.pageWidths().mid(1), (QList<int>{200, 210}));
    }
}

TEST_F(SelectInsertPageTest, AFailedInsertionNamesTheFileAndLeavesTheBookAsItWas)
{
    BookTarget book(m_folder, 3, QSize(600, 800));
    // Holds on to the page source from before, to be compared by identity further down.
    const BookPageParts before = book.bookPageParts();
    SelectInsertPage sheet(book);
    sheet.show();
    const QString good = image(QStringLiteral("good"), 1);
    const QString spoiled = image(QStringLiteral("spoiled"), 2);
    sheet.addImages({good, spoiled});
    // Spoiled after it was added, so the list has accepted it as a picture and the failure comes
    // during the insertion, with a good image ahead of it.
    TestFiles::write(spoiled, "no longer a picture");
    QSignalSpy stopped(&sheet, &SelectInsertPage::insertionStopped);

    sheet.onImportAction();
    ASSERT_TRUE(stopped.wait(120000));

    EXPECT_TRUE(book.insertions.isEmpty());
    // The very same page source must still be in place. The good image before the spoiled one must
    // not have slipped in either: an insertion goes in whole or not at all.
    EXPECT_EQ(book.bookPageParts().pages, before.pages);
    EXPECT_EQ(book.pageWidths(), (QList<int>{200, 210, 220}));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.closeMode(), 0);
    // Both images stay listed and OK works again, so the user can try once more without adding
    // them anew.
    EXPECT_EQ(sheet.imageModel()->rowCount(), 2);
    const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).message, QStringLiteral("Failed to import!"));
    // The text begins with the bare file name, without its folder, and the reason follows.
    EXPECT_TRUE(alerts.at(0).text.startsWith(QLatin1String("spoiled.png: "))) << alerts.at(0).text.toStdString();
    EXPECT_TRUE(sheet.btnOK()->isEnabled());
}

TEST_F(SelectInsertPageTest, APdfThatCannotBeUsedIsNamedWithTheReasonBeforeAnythingRuns)
{
    const QString manual = ConvertedBook::manualPath();
    const QString notPdf = QDir(m_folder).filePath(QStringLiteral("letter.pdf"));
    TestFiles::write(notPdf, "Dear reader,");
    struct Case
    {
        const char *name;
        QString path;
        QString range;
        const char *reasonPart;
    };
    // This row needs no manual, so the test has something to check even where the manual is not
    // installed.
    QList<Case> cases{{"not a PDF", notPdf, QStringLiteral("ALL"), "is not a PDF"}};
    if (QFileInfo::exists(manual))
        cases.append({"a range past the end", manual, QStringLiteral("900-950"), "names no page"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BookTarget book(m_folder, 1, QSize(600, 800));
        SelectInsertPage sheet(book);
        sheet.setSelectType(SelectInsertPage::PDFTag);
        sheet.setPdfPath(c.path);
        sheet.setPageRange(c.range);
        LogAlert::setTestAnswers({});
        sheet.onImportAction();
        // Checked straight after the call, without running the event loop: the PDF and its range
        // are examined before any import begins.
        EXPECT_FALSE(sheet.isImporting());
        const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.at(0).message, QStringLiteral("The PDF can't be inserted"));
        EXPECT_TRUE(alerts.at(0).text.contains(QLatin1String(c.reasonPart))) << alerts.at(0).text.toStdString();
        EXPECT_TRUE(book.insertions.isEmpty());
    }
}

TEST_F(SelectInsertPageTest, ALockedPdfAsksForItsPasswordByName)
{
    const QString manual = ConvertedBook::manualPath();
    if (!QFileInfo::exists(manual))
        GTEST_SKIP() << "the sample manual is not installed";
    const QString locked = QDir(m_folder).filePath(QStringLiteral("locked.pdf"));
    QProcess qpdf;
    // The arguments are the password to open the file, the owner's password and the key length in
    // bits; the double dash ends the encryption options, and the source and target files follow.
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                                        QStringLiteral("256"), QStringLiteral("--"), manual, locked});
    // waitForFinished() also gives false when qpdf cannot be started, so a missing tool fails here
    // and not later in the sheet.
    ASSERT_TRUE(qpdf.waitForFinished(60000) && qpdf.exitCode() == 0);

    BookTarget book(m_folder, 1, QSize(600, 800));
    SelectInsertPage sheet(book);
    sheet.show();
    sheet.setSelectType(SelectInsertPage::PDFTag);
    sheet.setPdfPath(locked);
    sheet.setPageRange(QStringLiteral("1"));
    QStringList asked;
    // One answer for each attempt, in order: none, which stands for Cancel, then a wrong one, then
    // the right one. takeFirst() needs an entry left, so the sheet may ask three times at most.
    QList<std::optional<QString>> answers{std::nullopt, QStringLiteral("wrong"), QStringLiteral("secret")};
    // Replaces the dialog that would otherwise wait for a user. The lambda holds references to the
    // two lists above, so it may run only while they are in scope.
    sheet.setPasswordPrompt([&](const QString &name) {
        asked.append(name);
        return answers.takeFirst();
    });

    // Cancelled: nothing starts and nothing is said.
    sheet.onImportAction();
    EXPECT_FALSE(sheet.isImporting());
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    // Wrong: said so, nothing starts.
    sheet.onImportAction();
    EXPECT_FALSE(sheet.isImporting());
    // The count covers both attempts so far, which confirms that cancelling added no alert.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).message, QStringLiteral("The input password is invalid!"));
    // Right: the page goes in.
    QSignalSpy finished(&sheet, &QDialog::finished);
    sheet.onImportAction();
    ASSERT_TRUE(finished.wait(120000));
    // Three questions, one for each attempt: a wrong password is not asked for again within the
    // same attempt, and it is not kept for the next one. The name has the form the password dialog
    // puts into its text.
    EXPECT_EQ(asked, QStringList(3, QStringLiteral("PDF \"locked.pdf\"")));
    EXPECT_EQ(book.pageCount(), 2);
}

TEST_F(SelectInsertPageTest, CancelStopsAnInsertionAndKeepsTheSheetWhileIdleItClosesAndEmptiesTheImages)
{
    BookTarget book(m_folder, 2, QSize(600, 800));
    SelectInsertPage sheet(book);
    sheet.show();
    QStringList images;
    for (int i = 0; i < 10; ++i)
        images.append(image(QStringLiteral("image%1").arg(i), i));
    sheet.addImages(images);
    QSignalSpy stopped(&sheet, &SelectInsertPage::insertionStopped);

    sheet.onImportAction();
    EXPECT_TRUE(sheet.isImporting());
    EXPECT_FALSE(sheet.btnOK()->isEnabled());
    // Clicked before the event loop has run again, while the insertion is under way. Cancel here
    // asks the work to stop and leaves the sheet open; the end is reported later by
    // insertionStopped.
    sheet.btnCancel()->click();
    // Off until the work has really stopped, so a second click cannot land in between.
    EXPECT_FALSE(sheet.btnCancel()->isEnabled());
    ASSERT_TRUE(stopped.wait(60000));

    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(book.insertions.isEmpty());
    EXPECT_EQ(book.pageWidths(), (QList<int>{200, 210}));
    // The images survive a cancelled insertion, unlike the closing further down.
    EXPECT_EQ(sheet.imageModel()->rowCount(), 10);
    EXPECT_TRUE(sheet.btnCancel()->isEnabled());
    EXPECT_TRUE(sheet.btnOK()->isEnabled());

    QSignalSpy finished(&sheet, &QDialog::finished);
    // With nothing running, the same wish to cancel closes the sheet. finished is checked without
    // a wait because the key is handled within this call.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
    EXPECT_EQ(sheet.closeMode(), 0);
    EXPECT_TRUE(sheet.imageModel()->isEmpty());
    EXPECT_TRUE(book.insertions.isEmpty());
}

TEST_F(SelectInsertPageTest, DropsFollowTheModeAndImagesAreOrderedByDragging)
{
    BookTarget book(m_folder, 1, QSize(600, 800));
    SelectInsertPage sheet(book);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    auto *dropTarget = sheet.findChild<DragFileImport *>();
    const QString pdf = QDir(m_folder).filePath(QStringLiteral("dropped.pdf"));
    // Just a header and no pages. The drop is taken all the same, so accepting it does not depend
    // on the document being readable.
    TestFiles::write(pdf, "%PDF-1.4");

    sheet.setSelectType(SelectInsertPage::PDFTag);
    EXPECT_TRUE(DesktopDrop::drop(dropTarget, {pdf}));
    EXPECT_EQ(sheet.pdfPath(), pdf);
    // Each mode refuses the other's files: an image here, and the PDF once the sheet is in image
    // mode.
    EXPECT_FALSE(DesktopDrop::drop(dropTarget, {image(QStringLiteral("not-for-pdf"), 0)}));

    sheet.setSelectType(SelectInsertPage::ImagesTag);
    EXPECT_FALSE(DesktopDrop::drop(dropTarget, {pdf}));
    QStringList five;
    for (const char *name : {"a", "b", "c", "d", "e"})
        five.append(image(QLatin1String(name), 1));
    EXPECT_TRUE(DesktopDrop::drop(dropTarget, five));
    // Has to hold before going on, because the drag below addresses rows 0, 1 and 4.
    ASSERT_EQ(sheet.imageModel()->files(), five);

    // The first two dragged onto the fifth land before it.
    QListView *browser = sheet.imageBrowser();
    browser->selectionModel()->select(QItemSelection(sheet.imageModel()->index(0), sheet.imageModel()->index(1)),
                                      QItemSelectionModel::ClearAndSelect);
    auto *delegate = browser->findChild<DragDeleteDelegate *>();
    // Stands in for the system's drag loop, which needs a real mouse. It sends the list an enter
    // event and then a drop with the drag's own data, as a move within the list would, and reports
    // where and how it ended.
    delegate->setDragRunner([&](QDrag &drag) {
        // The area for dropped files must be out of the way while rows are dragged, or it would
        // cover the list. The last line of the test checks that it comes back.
        EXPECT_FALSE(dropTarget->isVisible());
        const QRect fifth = browser->visualRect(sheet.imageModel()->index(4));
        // Two pixels inside the left edge of the fifth image, which means before it; the vertical
        // centre keeps the point clearly in its row.
        const QPoint at(fifth.left() + 2, fifth.center().y());
        QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(browser->viewport(), &enter);
        QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(browser->viewport(), &drop);
        return DragDeleteEnd{browser->viewport()->mapToGlobal(at), drop.dropAction(), false};
    });
    delegate->startDrag();
    // From a, b, c, d, e to c, d, a, b, e: the dragged pair keeps its own order and lands in front
    // of e. Rows 0 and 1 are taken out of their old place, so the list still has five files.
    EXPECT_EQ(sheet.imageModel()->files(), (QStringList{five.at(2), five.at(3), five.at(0), five.at(1), five.at(4)}));
    EXPECT_TRUE(dropTarget->isVisible());
}
