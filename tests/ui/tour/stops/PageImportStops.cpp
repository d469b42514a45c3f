// The windows that make pages from images: the image import window with the
// pages of a real manual as photos, and the sheet that inserts pages into an
// open book.
#include "TourStop.h"

#include "core/AppStrings.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/ImageFileList.h"
#include "pages/PageInsertion.h"
#include "pages/PageInsertionTarget.h"
#include "ui/pages/ImportImageDelegate.h"
#include "ui/pages/SelectInsertPage.h"

#include "TourSamples.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Pages `first` to `first + count - 1` of the manual as image files.
QStringList manualImages(int first, int count)
{
    // Both callers and the insertion stop pass through the one scratch folder name, and files are
    // named by page number, so a page has the same file name whichever range asked for it.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-images"));
    // The manual is asked for from page 1 up to the last page wanted, because there is no starting
    // page to pass; the loop then skips the ones before `first`. For manualImages(9, 6) that is 14
    // pages, with the loop starting at index 8, which gives pages 9 to 14. If fewer pages come
    // back, the list is simply shorter.
    const QList<QImage> pages = TourSamples::manualPages(first + count - 1, 700);
    QStringList files;
    for (int index = first - 1; index < pages.size(); ++index) {
        // Numbers are padded to two digits so that the names sort in page order. Every third file
        // is a PNG and the rest are JPEGs: index 0 gives "libtasn1 page 01.png", index 8 gives
        // "libtasn1 page 09.jpg".
        const QString file = QDir(folder).filePath(QStringLiteral("libtasn1 page %1.%2")
                                                       .arg(index + 1, 2, 10, QLatin1Char('0'))
                                                       .arg(index % 3 == 0 ? QStringLiteral("png") : QStringLiteral("jpg")));
        // No format is named, so Qt takes it from the suffix chosen above.
        pages.at(index).save(file);
        files.append(file);
    }
    return files;
}

// Blocks while events go on running, first until the window is exposed and then until the list
// stops reading. A timeout only logs a warning, so the stop still hands over its window.
void waitForThumbnails(QWidget *window, const ImageFileList &list)
{
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the window was not shown in time");
    // A list that has not begun reading also reports that it is not reading, and the wait below
    // would end at once; this pause gives the reading time to start.
    QTest::qWait(200);
    if (!QTest::qWaitFor([&] { return !list.isReadingThumbnails(); }, 20000))
        qWarning("the thumbnails were not read in time");
}

const TourStopRegistration imageImport(QStringLiteral("image-import-window"), [] {
    auto window = std::make_unique<ImportImageDelegate>();
    window->doWithDragResult(manualImages(1, 10));
    window->move(0, 0);
    window->show();
    waitForThumbnails(window.get(), *window->fileModel());
    QTreeView *list = window->tableView();
    // Indexes 3 and 4 are the fourth and fifth images. The Rows flag widens the selection from the
    // first column to whole rows, and ClearAndSelect drops whatever was selected before.
    list->selectionModel()->select(QItemSelection(window->fileModel()->index(3), window->fileModel()->index(4)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setFocus();
    return window;
});

// The open book, as the main window hands it to the sheet.
class TourBook : public QWidget, public PageInsertionTarget
{
public:
    TourBook()
    {
        auto pages = std::make_shared<FlashPageSourceImg>();
        // The label below states 12 as a number of its own, so the two must be changed together.
        for (const QString &file : manualImages(1, 12))
            pages->addImagePage(file);
        m_parts.pages = pages;
        setWindowTitle(QStringLiteral("Sorvane Studio"));
        auto *layout = new QVBoxLayout(this);
        // What the main window's status bar says of the book.
        auto *note = new QLabel(QStringLiteral("libtasn1: ") + loadAppText("SorvaneAppD-", "%1 pages").arg(12), this);
        note->setAlignment(Qt::AlignCenter);
        layout->addWidget(note);
        resize(1000, 700);
        move(0, 0);
    }
    BookPageParts bookPageParts() const override { return m_parts; }
    QSize bookPageSize() const override { return QSize(700, 906); }
    // The new parts replace the old ones whole and the two numbers are ignored; the label keeps
    // its text.
    void takeInsertedPages(const BookPageParts &parts, int, int) override { m_parts = parts; }

private:
    BookPageParts m_parts;
};

const TourStopRegistration insertionSheet(QStringLiteral("page-insertion-sheet"), [] {
    auto book = std::make_unique<TourBook>();
    book->show();
    // The book serves twice, as the target the sheet works on and as its parent widget. Returning
    // the book is therefore enough to keep the sheet alive.
    auto *sheet = new SelectInsertPage(*book, book.get());
    sheet->setSelectType(SelectInsertPage::ImagesTag);
    // These are pages 9 to 14 of the manual, while the book itself holds pages 1 to 12.
    sheet->addImages(manualImages(9, 6));
    sheet->setPlacement(PageInsertion::AfterChosenPage);
    sheet->setChosenPage(3);
    // The sheet opens without blocking, so the wait below can run while it is on screen.
    sheet->open();
    waitForThumbnails(sheet, *sheet->imageModel());
    return book;
});
} // namespace
