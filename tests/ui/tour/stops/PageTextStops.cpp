// The page editor on pages of a manual with a link and a text box placed,
// and the search text editor with the manual's page texts, idle and while
// Auto OCR runs.
#include "TourStop.h"

#include "TourSamples.h"
#include "pages/FlashPage.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"
#include "pages/PageEditorConnector.h"
#include "support/TestEnvironment.h"
#include "ui/pages/PDFSearchEditor.h"
#include "ui/pages/PageEditorWebPage.h"
#include "ui/pages/PageEditorWindowController.h"
#include "ui/pages/SelectInsertPage.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTimer>

namespace {
// Shared by the page images and the search texts, so that the search editor gets exactly one text
// entry for each page asked for.
constexpr int kPages = 6;

// The manual's first pages as the page images of a book.
FlashPageSourceRef samplePages()
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-editor-pages"));
    auto source = std::make_shared<FlashPageSource>();
    const QList<QImage> images = TourSamples::manualPages(kPages, 900);
    // Files and pages count from 1 while the list counts from 0: index 0 is saved as "1.jpg" and
    // becomes page 1.
    for (int index = 0; index < images.size(); ++index) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1.jpg").arg(index + 1));
        images.at(index).save(path, "jpg", 90);
        source->pages().append(FlashPage::pageForFile(path, index + 1));
    }
    return source;
}

// Runs a nested event loop instead of sleeping, so painting, timers and the web page's replies go
// on while the caller is held.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The editor over the manual's pages, a link and a text box placed (the
// link chosen, its target shown beside it).
std::unique_ptr<PageEditorWindowController> openPageEditor()
{
    auto editor = std::make_unique<PageEditorWindowController>(
        TestEnvironment::makeScratchFolder(QStringLiteral("tour-editor")), std::make_shared<FlashPagesAnnotations>());
    // The editor's files go into the connector's base folder, and the pages and size are set,
    // before load() is called further down.
    PageEditorWindowController::copyEditorFiles(editor->connector()->baseFolder());
    editor->setFlashPageSource(samplePages());
    // The width repeats the 900 that samplePages() passes to manualPages(); change them together.
    editor->setPageSize(QSize(900, 1165));
    editor->setGeometry(0, 0, 1280, 800);
    editor->show();
    // The signal is connected before load(), so it cannot slip by between loading and waiting. The
    // timer ends the wait after 30 seconds if the signal does not come, and the function then
    // carries on without a warning.
    QEventLoop ready;
    QObject::connect(editor.get(), &PageEditorWindowController::editorReady, &ready, &QEventLoop::quit);
    QTimer::singleShot(30000, &ready, &QEventLoop::quit);
    editor->load();
    ready.exec();
    // The string pieces join into one script, so each call needs its own semicolon, and the text
    // box is added before the link. runJavaScript() returns before the script has run, which is
    // why a wait follows.
    editor->page()->runJavaScript(QStringLiteral(
        "addAnnotation('text', 0.12, 0.62, 0.7, 0.08, {text: 'Read the ASN.1 chapter first', color: '0x993300', size: 0.035});"
        "addAnnotation('url', 0.2, 0.3, 0.6, 0.05, {url: 'https://www.gnu.org/software/libtasn1/'});"));
    wait(800);
    return editor;
}

const TourStopRegistration pageEditor(QStringLiteral("page-editor"), [] { return openPageEditor(); });

// The editor's Insert Pages button pressed: the insertion sheet over it.
const TourStopRegistration pageEditorInsert(QStringLiteral("page-editor-insert"), [] {
    std::unique_ptr<PageEditorWindowController> editor = openPageEditor();
    // Both clicks are in one script, so the move to the next page is asked for before the
    // insertion sheet.
    editor->page()->runJavaScript(QStringLiteral("document.getElementById('nextPage').click();"
                                                 "document.getElementById('insertPages').click();"));
    // Polls every 100 ms for at most 10 seconds, that is 100 rounds. The sheet pointer is tested
    // before isVisible(), since it may still be null in the early rounds.
    for (int waited = 0; waited < 10000 && !(editor->selectInsertPage() && editor->selectInsertPage()->isVisible()); waited += 100)
        wait(100);
    // Being visible does not mean being fully drawn, so the sheet gets a little longer.
    wait(400);
    return editor;
});

// The search text editor over the manual's pages and their PDF text.
std::unique_ptr<PDFSearchEditor> openSearchEditor(bool withText)
{
    const FlashPageSourceRef pages = samplePages();
    auto search = std::make_shared<PDFSearch>();
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-search"));
    // Page numbers start at 1 here, as pdftotext counts them and as samplePages() numbers its
    // pages.
    for (int page = 1; page <= kPages; ++page) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(page);
        // Without text an entry has its page number and no text file, which is the state the Auto
        // OCR stop starts from.
        if (withText) {
            QProcess pdftotext;
            // The same number as first and last page limits the output to that page, and the final
            // "-" sends it to standard output: page 3 runs with "-f 3 -l 3".
            pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                          QString::number(page), TourSamples::manualPdf(), QStringLiteral("-")});
            // The output is read only after the program has ended, or it could be cut short. If
            // pdftotext cannot be started, the wait returns at once and the page's text file is
            // left empty.
            pdftotext.waitForFinished(30000);
            QFile file(QDir(folder).filePath(QStringLiteral("%1.txt").arg(page)));
            if (file.open(QIODevice::WriteOnly))
                file.write(pdftotext.readAllStandardOutput());
            entry->setPageTextFile(file.fileName());
        }
        search->pdfContent().append(entry);
    }
    auto editor = std::make_unique<PDFSearchEditor>();
    editor->setFlashPageSource(pages);
    editor->setPdfSearch(search);
    // Rows count from 0, so the stop with texts selects the third row and the one without selects
    // the first.
    editor->tableView()->selectRow(withText ? 2 : 0);
    editor->show();
    return editor;
}

const TourStopRegistration searchTextEditor(QStringLiteral("search-text-editor"), [] { return openSearchEditor(true); });
const TourStopRegistration searchTextAutoOCR(QStringLiteral("search-text-auto-ocr"), [] {
    std::unique_ptr<PDFSearchEditor> editor = openSearchEditor(false);
    // The editor is returned after a short wait and not at the end of the recognition, so that the
    // picture shows it under way.
    editor->onAutoOCR();
    wait(300);
    return editor;
});
} // namespace
