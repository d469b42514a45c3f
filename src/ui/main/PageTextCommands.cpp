/*
 * Runs three commands on the open book: the page editor, the search text editor and text
 * recognition. The two editors run modally on the book's live objects, so the page editor's
 * changes are undone by handing back copies taken first. Recognition runs on a worker thread:
 * onOCRPages() starts it, progress comes back through the notification centre, and onOCREnded()
 * clears up on the main thread. m_ocr is the shared state; while it is set, no editor opens and no
 * second run starts, since they would share the pages and search text with the worker.
 */
#include "ui/main/PageTextCommands.h"

#include "book/FlashTemplate.h"
#include "book/OCRSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "output/OpenBook.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/OCR.h"
#include "pages/OCROperation.h"
#include "pages/PageEditorConnector.h"
#include "pages/PDFSearch.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/pages/PDFSearchEditor.h"
#include "ui/pages/PageEditorWindowController.h"

#include <QTableView>
#include <QTimer>
#include <QtConcurrent>

namespace {
// The loading window of the recognition: a bar above the message.
constexpr int kBarMode = 3;

QString pageTextCommandsText(const char *key, const char *english)
{
    return loadAppString(QString::fromLatin1(key), QString::fromLatin1(english));
}
} // namespace

PageTextCommands::PageTextCommands(SorvaneAppDelegate &delegate, LoadingWindowProgress &loading, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_loading(loading)
{
    // The watcher delivers finished through the event loop of its own thread, not on the worker,
    // so onOCREnded() may close windows and change the book.
    connect(&m_ocrWatcher, &QFutureWatcher<void>::finished, this, &PageTextCommands::onOCREnded);
}

PageTextCommands::~PageTextCommands()
{
    // The worker has to stop before the members go. The progress observer captures this, so it is
    // taken off as well.
    cancelOCR();
    NotificationCenter::defaultCenter().removeObservers(this);
}

QString PageTextCommands::editorFolder()
{
    // Made on first use and then kept. If making it fails the member stays empty, so the next call
    // tries again; callers have to check for an empty path.
    if (m_editorFolder.isEmpty())
        m_editorFolder = AppUtility::forceTmpDiractory(AppPaths::appFolderName() + QStringLiteral("/page-editor"));
    return m_editorFolder;
}

bool PageTextCommands::hasPages() const
{
    return m_delegate.flashPageSource() && !m_delegate.flashPageSource()->pages().isEmpty();
}

void PageTextCommands::markBookChanged()
{
    m_delegate.markWholeBookChanged();
}

// Lets the editor work on the book's own pages, annotations and search text, and afterwards gives
// the book either the editor's parts or the copies. The copies must be taken before the editor
// gets the objects, or they would already hold the edits.
void PageTextCommands::onEditPage()
{
    if (!hasPages() || isOCRRunning())
        return;
    const QString folder = editorFolder();
    if (folder.isEmpty() || !PageEditorWindowController::copyEditorFiles(folder)) {
        LogAlert::showOKAlert(pageTextCommandsText("SorvaneAppD-Page editor resources are missing", "Page editor resources are missing"),
                              AppPaths::resourcePath(QStringLiteral("AppFiles/PageEditor")));
        return;
    }
    const OpenBook &book = m_delegate.openBook();
    std::shared_ptr<FlashPagesAnnotations> annotations = book.flashPagesAnnotations();
    // The editor needs an object to write into, and the book must hold the same one, so a missing
    // set is made and given to the book first.
    if (!annotations) {
        annotations = std::make_shared<FlashPagesAnnotations>();
        m_delegate.setBookAnnotations(annotations);
    }
    const FlashPageSourceRef pages = m_delegate.flashPageSource();
    const std::shared_ptr<PDFSearch> search = book.pdfSearch();
    // Copies to put back when the edits are not kept. Inserted pages make a
    // new outline; the book's own stays as it is.
    const FlashPagesAnnotationsRef annotationsBackup = annotations->deepCopy();
    // A book without search text has a null copy, and gets null back when the edits are dropped.
    const std::shared_ptr<PDFSearch> searchBackup = search ? std::shared_ptr<PDFSearch>(search->deepCopy()) : nullptr;
    const FlashPageSourceRef pagesBackup = pages->deepCopy();
    const BookPageParts backup{pagesBackup, annotationsBackup, searchBackup, book.flashOutline()};

    PageEditorWindowController editor(folder, annotations, m_delegate.mainWindow());
    editor.setFlashPageSource(pages);
    editor.setPdfSearch(search);
    editor.setFlashOutline(book.flashOutline());
    const FlashTemplate *flashTemplate = m_delegate.flashTemplate();
    if (flashTemplate) {
        editor.setPageSize(QSize(flashTemplate->valueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("1080")).toInt(),
                                 flashTemplate->valueOfProperty(QStringLiteral("pageHeight"), QStringLiteral("1440")).toInt()));
    }
    editor.setStartPage(m_delegate.shownPage());
    editor.load();
    if (m_windowShown)
        QTimer::singleShot(0, &editor, [this, &editor] { m_windowShown(&editor); });
    // The zero timer set just before fires only inside this nested event loop, so the hook sees
    // the window while it is running.
    editor.exec();

    // Close mode 1 keeps the edits without a question. With another mode the user is asked only if
    // something changed; mode 0 with change flag 0 goes straight to the copies.
    const bool keep = editor.closeMode() == 1
                      || (editor.changeFlag() != 0
                          && LogAlert::showOKCancelAlert(
                              pageTextCommandsText("Save settings", "Save settings"),
                              pageTextCommandsText("Press OK to save all modifications by Page Editor this time!",
                                   "Press OK to save all modifications by Page Editor this time!")));
    m_delegate.takePageParts(keep ? editor.connector()->bookPageParts() : backup);
    if (keep)
        markBookChanged();
    m_delegate.mainWindow()->activateWindow();
}

// Edits the book's search text in place; accepting the window only marks the book changed.
void PageTextCommands::onEditSearchText()
{
    if (!hasPages() || isOCRRunning())
        return;
    std::shared_ptr<PDFSearch> search = m_delegate.openBook().pdfSearch();
    if (!search) {
        search = std::make_shared<PDFSearch>();
        m_delegate.setBookSearch(search);
    }
    // One entry per page, so that every page can be given text.
    QList<PDFTextRef> &entries = search->pdfContent();
    // Entries are matched to pages by position, and page indexes count from 1. With 3 entries and
    // 5 pages, the loop adds entries for pages 4 and 5; those already there stay untouched.
    while (entries.size() < m_delegate.flashPageSource()->pages().size()) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(int(entries.size()) + 1);
        entry->setIsMAC(true);
        entries.append(entry);
    }
    PDFSearchEditor editor(m_delegate.mainWindow());
    editor.setFlashPageSource(m_delegate.flashPageSource());
    editor.setPdfSearch(search);
    // shownPage() counts from 1 and rows from 0: page 4 selects row 3, and a value of 0 still
    // selects the first row.
    editor.tableView()->selectRow(std::max(0, m_delegate.shownPage() - 1));
    if (m_windowShown)
        QTimer::singleShot(0, &editor, [this, &editor] { m_windowShown(&editor); });
    if (editor.exec() == QDialog::Accepted)
        markBookChanged();
}

bool PageTextCommands::isOCRRunning() const
{
    // Stays true after the worker has returned, until onOCREnded() has handled the result.
    return m_ocr != nullptr;
}

void PageTextCommands::cancelOCR()
{
    if (!m_ocr)
        return;
    m_ocr->cancel();
    // Blocks until the worker has returned. m_ocr is left set here; onOCREnded() resets it once
    // the finished signal is delivered.
    m_ocrWatcher.waitForFinished();
}

void PageTextCommands::onOCRPages()
{
    if (!hasPages() || isOCRRunning())
        return;
    const QStringList installed = OCR::installedLanguages();
    if (installed.isEmpty()) {
        LogAlert::showOKAlert(pageTextCommandsText("SorvaneAppD-OCR is not installed", "OCR is not installed"),
                              pageTextCommandsText("SorvaneAppD-Install the tesseract-ocr package and the data of your language.",
                                   "Install the tesseract-ocr package and the data of your language."));
        return;
    }
    QString language = OCRSettings::shareInstance().languages();
    // A chosen language that is not installed gives way to "eng", or else to the first one
    // installed; the list is known not to be empty here.
    if (!installed.contains(language))
        language = installed.contains(QStringLiteral("eng")) ? QStringLiteral("eng") : installed.first();
    std::shared_ptr<PDFSearch> search = m_delegate.openBook().pdfSearch();
    if (!search) {
        search = std::make_shared<PDFSearch>();
        m_delegate.setBookSearch(search);
    }
    auto operation = std::make_shared<OCROperation>();
    operation->setFlashPageSource(m_delegate.flashPageSource());
    operation->setPdfSearch(search);
    operation->setOcrLanguages(language);
    operation->setOcrMode(OCROperation::PagesWithoutText);
    // Asked once the pages, search text and mode are set, and before m_ocr is, so returning here
    // leaves no run behind.
    if (operation->pagesToRecognise() == 0) {
        LogAlert::showOKAlert(pageTextCommandsText("SorvaneAppD-There is no page to recognise", "There is no page to recognise"),
                              pageTextCommandsText("SorvaneAppD-Every page of the book has its text already.",
                                                   "Every page of the book has its text already."));
        return;
    }
    m_ocr = operation;
    const QString message = pageTextCommandsText("SorvaneAppD-Recognising the text of the pages...", "Recognising the text of the pages...");
    // Registered before the worker starts, so that no progress is missed, and only for this
    // operation as sender. Delivery on the main thread is needed because the handler updates a
    // window.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(OCROperation::OCRProcessNotification), m_ocr.get(),
        [this, message](const Notification &note) {
            m_loading.updateLoadingWindow({{QStringLiteral("message"), message},
                                           {QStringLiteral("index"), note.userInfo.value(QStringLiteral("done"))},
                                           {QStringLiteral("count"), note.userInfo.value(QStringLiteral("total"))}});
        },
        NotificationCenter::DeliveryMode::MainThread, this);
    m_loading.showLoadingTitle(pageTextCommandsText("SorvaneAppD-OCR", "OCR"), kBarMode, true, message);
    m_loading.setCancelHandler([this] { m_ocr->cancel(); });
    // The lambda holds its own shared pointer, which keeps the operation alive for as long as
    // main() runs.
    m_ocrWatcher.setFuture(QtConcurrent::run([operation] { operation->main(); }));
}

void PageTextCommands::onOCREnded()
{
    if (!m_ocr)
        return;
    // The observer and the cancel handler both lead to this run, and the handler uses m_ocr, so
    // they go before m_ocr is reset. The results are read before that too. With m_ocr empty by the
    // time ocrFinished() is emitted, a receiver can start another run.
    NotificationCenter::defaultCenter().removeObservers(this);
    m_loading.setCancelHandler({});
    m_loading.closeLoadingWindow();
    const int recognised = m_ocr->recognisedPages();
    const QStringList failed = m_ocr->failedPages();
    m_ocr.reset();
    // A cancelled run also counts: pages recognised before the cancel mark the book changed.
    if (recognised > 0)
        markBookChanged();
    if (!failed.isEmpty()) {
        LogAlert::showOKAlert(pageTextCommandsText("SorvaneAppD-Some pages could not be recognised", "Some pages could not be recognised"),
                              failed.join(u'\n'));
    }
    emit ocrFinished(recognised, failed);
}
