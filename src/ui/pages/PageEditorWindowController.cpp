/*
 * Hosts an HTML page editor in a web view and links it to the book through a connector object.
 * load() opens the page from the base folder, so copyEditorFiles() must have filled that folder,
 * and onLoadFinished() then hands over the book. Requests from the page arrive as connector
 * signals, and the answers go back through sendCommand(). Closing takes two passes: the first asks
 * the page for unsaved edits and keeps the window open, the second ends the dialog with
 * closeMode() as its result.
 */
#include "ui/pages/PageEditorWindowController.h"

#include "core/AppStrings.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PageEditorConnector.h"
#include "platform/AppPaths.h"
#include "ui/pages/ConnectorChannel.h"
#include "ui/pages/PageEditorWebPage.h"
#include "ui/pages/SelectInsertPage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
QString pageEditorWindowControllerText(const char *key, const char *english)
{
    return loadAppString(QString::fromLatin1(key), QString::fromLatin1(english));
}

// How long the closing window waits for the page to tell its unsaved edits.
constexpr int kPageAnswerMs = 3000;

const QStringList kEditorFiles = {QStringLiteral("pageEditor.html"), QStringLiteral("pageEditor.js"),
                                  QStringLiteral("pageEditor.css")};
} // namespace

// sendCommand() calls only the names in this list and silently drops any other, so a new page
// function has to be added here. askPageForUnsavedEdits() runs NotChange directly.
const QStringList &PageEditorWindowController::pageFunctions()
{
    static const QStringList functions = {QStringLiteral("initBookXML"), QStringLiteral("onMutilFilesSelected"),
                                          QStringLiteral("hasSelectedReplaceFile"), QStringLiteral("NotChange")};
    return functions;
}

PageEditorWindowController::PageEditorWindowController(const QString &baseFolder,
                                                       std::shared_ptr<FlashPagesAnnotations> annotations,
                                                       QWidget *parent)
    : QDialog(parent)
    , m_baseFolder(baseFolder)
    , m_htmlPath(QDir(baseFolder).filePath(QStringLiteral("pageEditor.html")))
    , m_connector(new PageEditorConnector(baseFolder, std::move(annotations), this))
{
    setObjectName(QStringLiteral("PageEditorWindow"));
    setWindowTitle(pageEditorWindowControllerText("PageEditorWindowC-Page Editor - loading editor...", "Page Editor - loading editor..."));
    // Our own private profile: nothing the editor does stays in a shared cache.
    auto *profile = new QWebEngineProfile(this);
    m_page = new PageEditorWebPage(profile, QUrl::fromLocalFile(m_htmlPath), this);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The page pictures lie in the program's work folders.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    installBridge();
    connect(m_page, &QWebEnginePage::loadFinished, this, &PageEditorWindowController::onLoadFinished);
    connect(m_connector, &PageEditorConnector::filesRequested, this, &PageEditorWindowController::onFilesRequested);
    connect(m_connector, &PageEditorConnector::replaceFileRequested, this,
            &PageEditorWindowController::onReplaceFileRequested);
    // The sheet opens after the page's call has returned.
    connect(m_connector, &PageEditorConnector::insertRequested, this, &PageEditorWindowController::openSelectInsertPage,
            Qt::QueuedConnection);
    connect(m_connector, &PageEditorConnector::pagesInserted, this, &PageEditorWindowController::onPagesInserted);
    // The page's call returns before the window goes.
    connect(m_connector, &PageEditorConnector::closeRequested, this, &PageEditorWindowController::myEditorClose,
            Qt::QueuedConnection);
    // This report and loadFinished may come in either order. Each handler sets its own flag and
    // checks the other's, so editorReady is sent once both have happened.
    connect(m_connector, &PageEditorConnector::editorLoaded, this, [this] {
        setWindowTitle(pageEditorWindowControllerText("PageEditorWindowC-Page Editor", "Page Editor"));
        m_isEditorLoaded = true;
        if (m_isBookHandedOver)
            emit editorReady();
    });
    // The window takes nine tenths of the free screen area; the fallback of 1280 by 800 gives 1152
    // by 720.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(screen.size() * 0.9);
    m_connector->setPageSize(m_pageSize);
}

PageEditorWindowController::~PageEditorWindowController()
{
    // The view and its page go before the profile they use.
    delete m_view;
    delete m_page;
}

bool PageEditorWindowController::copyEditorFiles(const QString &baseFolder)
{
    const QString source = AppPaths::resourcePath(QStringLiteral("AppFiles/PageEditor"));
    QDir().mkpath(baseFolder);
    for (const QString &name : kEditorFiles) {
        const QString target = QDir(baseFolder).filePath(name);
        // QFile::copy() does not overwrite, so an older copy has to go first or the copy would
        // fail.
        QFile::remove(target);
        if (!QFile::copy(QDir(source).filePath(name), target))
            return false;
    }
    return true;
}

void PageEditorWindowController::setFlashPageSource(FlashPageSourceRef source)
{
    m_connector->setFlashPageSource(std::move(source));
}

void PageEditorWindowController::setPdfSearch(std::shared_ptr<PDFSearch> search)
{
    m_connector->setPdfSearch(std::move(search));
}

void PageEditorWindowController::setFlashOutline(std::shared_ptr<FlashOutline> outline)
{
    m_connector->setFlashOutline(std::move(outline));
}

void PageEditorWindowController::setPageSize(const QSize &size)
{
    // QSize counts as empty when either side is zero or less, so 800 by 0 is replaced as a whole
    // by 1080 by 1440, not just in its height.
    m_pageSize = size.isEmpty() ? QSize(1080, 1440) : size;
    m_connector->setPageSize(m_pageSize);
}

int PageEditorWindowController::closeMode() const
{
    return m_connector->closeMode();
}

int PageEditorWindowController::changeFlag() const
{
    return m_connector->changeFlag();
}

void PageEditorWindowController::installBridge()
{
    // The page's own script is there by the time the document is ready.
    ConnectorChannel::install(m_page, m_connector,
                              QStringLiteral("    if (typeof window.onConnectorReady === 'function') window.onConnectorReady(connector);"),
                              QWebEngineScript::DocumentReady);
}

// Both flags go back to false, so a second load sends editorReady only after its own two steps.
void PageEditorWindowController::load()
{
    m_isBookHandedOver = false;
    m_isEditorLoaded = false;
    m_page->load(QUrl::fromLocalFile(m_htmlPath));
}

// A failed load leaves m_isBookHandedOver false, so editorReady is not sent for it. The book is
// described with the page size and start page held at this moment, so set them before the load
// ends.
void PageEditorWindowController::onLoadFinished(bool ok)
{
    if (!ok)
        return;
    sendCommand(QStringLiteral("initBookXML"),
                {m_connector->bookXML(m_pageSize, m_startPage), QStringLiteral("false"), QString(), QString()});
    m_isBookHandedOver = true;
    if (m_isEditorLoaded)
        emit editorReady();
}

// The arguments become a JSON array that apply() spreads over the parameters: {"a;;b"} gives
// window.onMutilFilesSelected.apply(null, ["a;;b"]). JSON quoting keeps quotes and line breaks in
// a value from breaking the script. Name and values go through one arg() call, so a %1 inside a
// value is not replaced. If the page lacks the function, nothing is called.
void PageEditorWindowController::sendCommand(const QString &name, const QVariantList &arguments)
{
    if (!pageFunctions().contains(name))
        return;
    const QString values = QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact));
    m_page->runJavaScript(QStringLiteral("window.%1 && window.%1.apply(null, %2);").arg(name, values));
}

void PageEditorWindowController::onFilesRequested(const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types)
        patterns.append(QStringLiteral("*.") + type);
    // The types jpg and png give the filter "*.jpg *.png". A chooser set in m_fileChooser replaces
    // the dialog and gets the bare types. When no address comes back, the page is told nothing.
    const QStringList files = m_fileChooser
                                  ? m_fileChooser(types)
                                  : QFileDialog::getOpenFileNames(this, pageEditorWindowControllerText("PageEditorWindowC-Add Pictures", "Add Pictures"),
                                                                  QString(), patterns.join(u' '));
    const QStringList addresses = m_connector->addFiles(files);
    if (!addresses.isEmpty())
        sendCommand(QStringLiteral("onMutilFilesSelected"), {addresses.join(QStringLiteral(";;"))});
}

void PageEditorWindowController::onReplaceFileRequested(const QStringList &types)
{
    QStringList patterns;
    for (const QString &type : types)
        patterns.append(QStringLiteral("*.") + type);
    // A cancelled dialog yields a list holding one empty name, not an empty list, so
    // takeReplacementFile() is then called with an empty string. The isEmpty() test below covers a
    // chooser that returns no entry.
    const QStringList chosen = m_fileChooser ? m_fileChooser(types)
                                             : QStringList{QFileDialog::getOpenFileName(
                                                   this, pageEditorWindowControllerText("PageEditorWindowC-Replace Page", "Replace Page"), QString(),
                                                   patterns.join(u' '))};
    const QString copy = chosen.isEmpty() ? QString() : m_connector->takeReplacementFile(chosen.first());
    if (!copy.isEmpty())
        sendCommand(QStringLiteral("hasSelectedReplaceFile"), {copy});
}

// The sheet is built on first use and then kept, with the connector passed by reference. A request
// that comes while it is showing is ignored, so its chosen page does not change under the user.
void PageEditorWindowController::openSelectInsertPage(int shownPage)
{
    if (!m_selectInsertPage) {
        m_selectInsertPage = new SelectInsertPage(*m_connector, this);
        m_selectInsertPage->setWindowModality(Qt::WindowModal);
    }
    if (m_selectInsertPage->isVisible())
        return;
    m_selectInsertPage->setChosenPage(shownPage);
    m_selectInsertPage->open();
}

void PageEditorWindowController::onPagesInserted(int firstNewPage, int count)
{
    // The page takes the new pages, and the objects they brought, without
    // losing what it has not saved yet.
    sendCommand(QStringLiteral("onMutilFilesSelected"),
                {m_connector->insertedPagesList(firstNewPage, count),
                 m_connector->insertedPagesAnnotations(firstNewPage, count)});
}

void PageEditorWindowController::myEditorClose()
{
    close();
}

// runJavaScript() answers later, so the window stays open and each path ends in another close().
// The flag is set first to let that second close event through. An answer of 0, or one that
// toInt() reads as 0 such as false, means unsaved edits; an undefined result arrives invalid and
// just closes. The QPointer covers a window deleted before the answer comes.
void PageEditorWindowController::askPageForUnsavedEdits()
{
    m_isPageAsked = true;
    const QPointer<PageEditorWindowController> window(this);
    m_page->runJavaScript(QStringLiteral("NotChange('A');"), [window](const QVariant &answer) {
        if (!window)
            return;
        if (answer.isValid() && answer.toInt() == 0)
            window->takeUnsavedEdits();
        else
            window->close();
    });
    // A page that no longer answers does not keep the window open.
    QTimer::singleShot(kPageAnswerMs, this, [window] {
        // The wait covers the second question in takeUnsavedEdits() as well, as only m_isClose
        // stops this close.
        if (window && !window->m_isClose)
            window->close();
    });
}

// The change is noted before the text is asked for, so that happens even if no text comes back. A
// page without pendingSaveText yields an empty string, which is passed on like any other text.
void PageEditorWindowController::takeUnsavedEdits()
{
    m_connector->notePageChanges();
    const QPointer<PageEditorWindowController> window(this);
    m_page->runJavaScript(QStringLiteral("window.pendingSaveText ? pendingSaveText() : '';"),
                          [window](const QVariant &saveText) {
                              if (!window)
                                  return;
                              // Refused edits leave the annotations as they were saved.
                              window->m_connector->saveFlipPageEditorXML_(saveText.toString());
                              window->close();
                          });
}

// With a loaded editor and a closeMode() other than 1, the first event is ignored and the page is
// asked. The next event finds m_isPageAsked set and ends the dialog. An editor that has not loaded
// has no edits to ask for and closes at once.
void PageEditorWindowController::closeEvent(QCloseEvent *event)
{
    // Leaving without saving: what the page still holds counts as a change.
    if (m_isEditorLoaded && !m_isPageAsked && closeMode() != 1) {
        event->ignore();
        askPageForUnsavedEdits();
        return;
    }
    if (m_isClose) {
        event->accept();
        return;
    }
    m_page->triggerAction(QWebEnginePage::Stop);
    // Set before done(), whose finished signal may lead to another close(); that event is then
    // accepted above without a second done().
    m_isClose = true;
    event->accept();
    done(closeMode());
}
