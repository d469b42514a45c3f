/*
 * Opens, imports and saves the book of the main window, which it reads from and hands to
 * m_delegate. An open runs in a ProjectOpenTask and ends in onProjectRead; a PDF import runs in a
 * BookImportTask and ends in onPdfImported; a save runs on a thread of its own while a nested
 * event loop keeps the windows drawing. m_projectFile, set by a zip the user opens and by a
 * successful save, decides whether saveProject writes at once or asks for a name. m_sdappPassword
 * carries a typed password from settleSdappPassword to the open.
 */
#include "ui/main/ProjectCommands.h"

#include "book/RecentProjectItem.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "book/FlashTemplate.h"
#include "output/BookProject.h"
#include "output/FlashBookOutput.h"
#include "output/OpenBook.h"
#include "output/ProjectSaver.h"
#include "pages/ConvertFailure.h"
#include "pages/FlashOutlinePDF.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/ImportPDFOperation.h"
#include "pages/PDFSearch.h"
#include "pages/PDFToPageConverter.h"
#include "ui/main/BookImportTask.h"
#include "platform/BuiltInKeys.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/UserInputBlock.h"
#include "ui/main/DialogBookPasswordPrompt.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectOpenTask.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/pages/ImportImageDelegate.h"
#include "ui/pages/ImportWindowDelegate.h"
#include "ui/pages/SelectInsertPage.h"
#include "ui/pages/PDFPassword.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QThread>
#include <QFileInfo>

namespace {
// The loading window of an open: a spinner without percentage; of an import
// and a save: a bar above the message.
constexpr int kSpinnerMode = 2;
constexpr int kProjectCommandsBarMode = 3;
// The bar's steps for a save's fraction.
constexpr int kSaveSteps = 1000;

QString projectCommandsText(const char *english)
{
    return loadAppText("SorvaneAppD-", english);
}

// Compares what follows the last dot, in any case: "Book.ZIP" has the suffix "zip", "book.zip.bak"
// has not.
bool hasSuffix(const QString &path, const char *suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}
} // namespace

ProjectCommands::ProjectCommands(SorvaneAppDelegate &delegate, LoadingWindowProgress &loading, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_loading(loading)
    , m_passwordPrompt(std::make_unique<DialogBookPasswordPrompt>(delegate.mainWindow(), &loading))
{
}

ProjectCommands::~ProjectCommands()
{
    // The open task works with a bare pointer to m_passwordPrompt, so a running open must end
    // before the members go.
    waitForOpen();
}

void ProjectCommands::setPasswordPrompt(std::unique_ptr<BookPasswordPrompt> prompt)
{
    // The old prompt may be in use by a running open, so that open ends first. The task is then
    // dropped because it still points to the old prompt; the next openProjectAtPath makes one with
    // the new prompt.
    waitForOpen();
    m_passwordPrompt = std::move(prompt);
    m_task.reset();
}

bool ProjectCommands::isOpening() const
{
    // There is no task before the first open.
    return m_task && m_task->isRunning();
}

void ProjectCommands::waitForOpen()
{
    if (m_task)
        m_task->wait();
}

void ProjectCommands::showOpening(const QString &path, const QString &message)
{
    m_loading.showLoadingTitle(projectCommandsText("open project"), kSpinnerMode, false,
                               message.isEmpty() ? projectCommandsText("loading the project \"./%1\"...").arg(QFileInfo(path).fileName())
                                                 : message);
}

// Returns before the project is read; the result arrives in onProjectRead. One task serves one
// open after another, and a request made while it runs is dropped without a message.
void ProjectCommands::openProjectAtPath(const QString &path, Origin origin, const FailureNote &failure,
                                        const QString &loadingMessage)
{
    if (!m_task) {
        m_task = std::make_unique<ProjectOpenTask>(m_passwordPrompt.get());
        connect(m_task.get(), &ProjectOpenTask::finished, this, &ProjectCommands::onProjectRead);
    }
    // Must come before m_origin and m_failure are set: onProjectRead reads both for the open still
    // under way.
    if (m_task->isRunning())
        return;
    m_origin = origin;
    // A note without a message is replaced as a whole, its text too, by the general message and
    // the path.
    m_failure = failure.message.isEmpty()
                    ? FailureNote{projectCommandsText("The project could not be opened."), QDir::toNativeSeparators(path)}
                    : failure;
    showOpening(path, loadingMessage);
    ProjectOpenTask::Options options;
    options.sdappPassword = m_sdappPassword;
    options.isLoadProject = origin == Origin::Backup;
    m_task->start(path, options);
}

// A null project means the open failed or was cancelled; only a failure is told to the user. Every
// way out emits projectOpenEnded once, after any alert has been closed.
void ProjectCommands::onProjectRead(const QString &path, std::shared_ptr<BookProject> project, const QString &reason,
                                    bool cancelled)
{
    m_loading.closeLoadingWindow();
    if (!project) {
        if (!cancelled)
            LogAlert::showOKAlert(m_failure.message, QStringLiteral("%1\n\n%2").arg(m_failure.text, reason));
        // Left before the editor and m_projectFile are touched, so after a failed open Save still
        // writes where it did before.
        emit projectOpenEnded(path, false);
        return;
    }
    // Asked for before the project goes to the editor; the alert about missing files waits until
    // the book is loaded and the recent list is written.
    const QStringList missing = project->missingParts();
    m_delegate.loadProjectIntoEditor(*project, m_origin == Origin::User);
    // Save writes back into a project zip the user opened; a book folder,
    // a backup or the demo is saved as a new project file.
    m_projectFile = m_origin == Origin::User && hasSuffix(path, "zip") ? path : QString();
    // Backups and the demo are not the user's projects: the recent list
    // keeps what the user opened.
    if (m_origin == Origin::User && !m_delegate.isLoadProject()) {
        RecentProjectItem item;
        item.setPath(path);
        item.saveToFile();
    }
    if (!missing.isEmpty()) {
        LogAlert::showOKAlert(projectCommandsText("The project was opened, but some of its files are missing."),
                              missing.join(QLatin1Char('\n')));
    }
    emit projectOpenEnded(path, true);
}

// Tries the built-in key, then the password typed for an earlier project, and only then asks. The
// first case clears m_sdappPassword, so the open gets an empty one. True means that the open may
// be tried, not that a typed password fits; false means that the user dismissed the prompt.
bool ProjectCommands::settleSdappPassword(const QString &path)
{
    if (securityVerifySealedFile(path, BuiltInKeys::productOwer())) {
        m_sdappPassword.clear();
        return true;
    }
    if (!m_sdappPassword.isEmpty() && securityVerifySealedFile(path, m_sdappPassword))
        return true;
    PDFPassword prompt(m_delegate.mainWindow());
    prompt.setPdfName(QStringLiteral("Project"));
    if (prompt.exec() != 1)
        return false;
    m_sdappPassword = prompt.password();
    return true;
}

// The result says whether the path is of a kind handled here, not whether it was opened: it is
// also true when the user cancels the import or the password prompt.
bool ProjectCommands::openFile(const QString &path)
{
    if (hasSuffix(path, "thm") || hasSuffix(path, "txt")) {
        applySettingsFile(path);
        return true;
    }
    // A folder whose name ends in ".pdf" is no PDF and goes on to the project test below.
    if (hasSuffix(path, "pdf") && QFileInfo(path).isFile()) {
        importNewBook({path}, false);
        return true;
    }
    if (!AppUtility::isFlipProject(path))
        return false;
    openDroppedProject(path);
    return true;
}

void ProjectCommands::openDroppedProject(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // The password is settled before the open starts, because openProjectAtPath copies it into the
    // task's options.
    if (hasSuffix(path, "sdapp") && !settleSdappPassword(path))
        return;
    // An HTML page stands for the book folder around it: "/books/a/index.html" opens "/books/a".
    // Folders are tested first, so one named "a.html" opens as itself.
    if (info.isDir() || hasSuffix(path, "zip") || hasSuffix(path, "sdapp") || hasSuffix(path, "svapp"))
        openProjectAtPath(path, Origin::User);
    else if (hasSuffix(path, "html"))
        openProjectAtPath(info.path(), Origin::User);
}

void ProjectCommands::applySettingsFile(const QString &path)
{
    if (hasSuffix(path, "txt"))
        m_delegate.applyTemplateSettingsText(path);
    else if (hasSuffix(path, "thm"))
        m_delegate.applyThemePackage(path);
}

// Images go into one book together; of several PDFs only the first is imported.
void ProjectCommands::importNewBook(const QStringList &files, bool areImages)
{
    if (files.isEmpty())
        return;
    if (areImages)
        importImagesWithWindow(files);
    else
        importPdfWithChoices(files.first());
}

void ProjectCommands::importPdfWithChoices(const QString &pdfPath)
{
    // Asked before the window opens, so that nobody makes choices for an import that importPdf
    // would then drop. importPdf checks again because a retry with a new password calls it
    // directly.
    if (m_import && m_import->isRunning())
        return;
    if (const std::optional<ImportWindowDelegate::Choice> choice
        = ImportWindowDelegate::run(m_delegate.mainWindow(), pdfPath, m_delegate.downloadCfgWorkspace()))
        importPdf(choice->parament, choice->password);
}

void ProjectCommands::importImagesWithWindow(const QStringList &images)
{
    ImportImageDelegate window(m_delegate.mainWindow());
    if (!images.isEmpty())
        window.doWithDragResult(images);
    if (window.exec() != 1 || !window.flashPageSource())
        return;
    // Images bring only a page size; the outline, annotations and search parts keep their
    // defaults. The first image's path goes along with the book, as the PDF's path does in
    // onPdfImported.
    SorvaneAppDelegate::ImportedParts parts;
    parts.pageSize = QSizeF(window.pageWidth(), window.pageHeight());
    m_delegate.takeNewBook(window.flashPageSource(), parts, window.fileList().first());
}

void ProjectCommands::insertPages()
{
    if (!m_delegate.flashPageSource() || m_delegate.flashPageSource()->pages().isEmpty())
        return;
    // open() returns at once, so the sheet is made on the heap and deletes itself when it closes.
    auto *sheet = new SelectInsertPage(m_delegate, m_delegate.mainWindow());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setChosenPage(m_delegate.shownPage());
    sheet->open();
}

void ProjectCommands::importPdf(const ImportParament &parament, const QString &password)
{
    const QString pdfPath = parament.strImportFile();
    if (!m_import) {
        m_import = std::make_unique<BookImportTask>();
        connect(m_import.get(), &BookImportTask::progress, this, [this](int page, int count, const QString &step) {
            m_loading.updateLoadingWindow({{QStringLiteral("message"), step},
                                           {QStringLiteral("index"), page},
                                           {QStringLiteral("count"), count}});
        });
    }
    if (m_import->isRunning())
        return;
    // The handler carries this run's choices and password, so it is replaced for each import.
    // Without the disconnect, a second import would call onPdfImported twice, once with the
    // choices of the first. The progress handler carries nothing of a run and is connected once.
    disconnect(m_import.get(), &BookImportTask::finished, this, nullptr);
    connect(m_import.get(), &BookImportTask::finished, this,
            [this, parament, password](const std::shared_ptr<ImportPDFOperation> &import) {
                onPdfImported(parament, password, import);
            });
    m_loading.showLoadingTitle(projectCommandsText("Import"), kProjectCommandsBarMode, true,
                               projectCommandsText("making the pages of \"%1\"...").arg(QFileInfo(pdfPath).fileName()));
    // Cancelling only tells the task; the loading window is closed in onPdfImported.
    m_loading.setCancelHandler([this] { m_import->cancel(); });
    m_import->start(parament, password);
}

void ProjectCommands::onPdfImported(const ImportParament &parament, const QString &password,
                                    const std::shared_ptr<ImportPDFOperation> &import)
{
    const QString pdfPath = parament.strImportFile();
    // Opens and saves use the same loading window, so the import's cancel handler must not stay in
    // it.
    m_loading.setCancelHandler({});
    m_loading.closeLoadingWindow();
    if (import->isCancelled())
        return;
    if (!import->flashPageSource()) {
        const std::optional<ConvertFailure> failure = import->lastException();
        // A locked PDF is told by the failure's name, so this text must match the one the import
        // sets. The import starts again with the same choices and the typed password; a wrong one
        // leads back here until the user dismisses the prompt.
        if (failure && failure->name() == QLatin1String("unlock PDF failed!")) {
            PDFPassword prompt(m_delegate.mainWindow());
            prompt.setPdfName(QStringLiteral("PDF \"%1\"").arg(QFileInfo(pdfPath).fileName()));
            if (prompt.exec() == 1)
                importPdf(parament, prompt.password());
            return;
        }
        LogAlert::showOKAlert(projectCommandsText("Failed to import!"), failure ? failure->reason() : QString());
        return;
    }
    SorvaneAppDelegate::ImportedParts parts;
    parts.outline = import->flashOutline();
    parts.annotations = import->importedAnnotations();
    parts.search = import->pdfSearch();
    // The PDF is read again for its page size, with the password this import ran with.
    parts.pageSize = PDFToPageConverter::pageSizeOfPDF(pdfPath, password);
    m_delegate.takeNewBook(import->flashPageSource(), parts, pdfPath);
}

void ProjectCommands::openZipProject()
{
    const QString path = QFileDialog::getOpenFileName(m_delegate.mainWindow(), projectCommandsText("Open Project (*.zip)"),
                                                      QString(), projectCommandsText("Project (*.zip)") + QStringLiteral(" (*.zip *.ZIP)"));
    // The path is empty when the user dismisses the dialog.
    if (!path.isEmpty())
        openProjectAtPath(path, Origin::User);
}

void ProjectCommands::openProjectFromFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_delegate.mainWindow(), projectCommandsText("open project"));
    if (!folder.isEmpty())
        openProjectAtPath(folder, Origin::User);
}

void ProjectCommands::saveProject()
{
    // A book without a project file asks for a name the first time; a successful save sets
    // m_projectFile, and later saves write there without asking.
    if (m_projectFile.isEmpty()) {
        saveZipProject();
        return;
    }
    // The saver takes name and folder apart: "/books/a.zip" becomes "a.zip" and "/books".
    const QFileInfo target(m_projectFile);
    const QString reason = saveProjectZip(target.fileName(), target.path());
    if (!reason.isEmpty())
        LogAlert::showOKAlert(projectCommandsText("The application can't export the project to the selected folder!"), reason);
}

void ProjectCommands::saveZipProject()
{
    QString path = QFileDialog::getSaveFileName(m_delegate.mainWindow(), projectCommandsText("Save Project (*.zip)"), QString(),
                                                projectCommandsText("Project (*.zip)") + QStringLiteral(" (*.zip *.ZIP)"));
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    const QString reason = saveProjectZip(chosen.fileName(), chosen.path());
    if (!reason.isEmpty())
        LogAlert::showOKAlert(projectCommandsText("The application can't export the project to the selected folder!"), reason);
}

// Returns the reason of a failure, or an empty text once the project is saved. The caller waits
// until the end, though events are still handled meanwhile.
QString ProjectCommands::saveProjectZip(const QString &fileName, const QString &folder)
{
    const FlashPageSourceRef pages = m_delegate.flashPageSource();
    FlashTemplate *flashTemplate = m_delegate.flashTemplate();
    if (!pages || !flashTemplate)
        return projectCommandsText("There is no book to save.");
    m_loading.showLoadingTitle(projectCommandsText("Save Project (*.zip)"), kProjectCommandsBarMode, true,
                               projectCommandsText("saving the project \"%1\"...").arg(ProjectSaver::projectFileName(fileName)));
    ProjectSaver saver(*pages, *flashTemplate);
    const OpenBook &book = m_delegate.openBook();
    saver.setBookParts([&book](FlashBookOutput &writer) { book.configureWriter(writer); });
    saver.setProgress([this](double fraction, const QString &step) {
        // The save reports from its own thread, while widgets belong to this object's thread, so
        // the update is queued there. A fraction of 0.25 shows as step 250 of 1000.
        QMetaObject::invokeMethod(this, [this, fraction, step] {
            // A late word from the save after its window closed opens no new one.
            if (m_loading.isLoadingWindowSet())
                m_loading.updateLoadingWindow({{QStringLiteral("message"), step},
                                               {QStringLiteral("index"), qRound(fraction * kSaveSteps)},
                                               {QStringLiteral("count"), kSaveSteps}});
        }, Qt::QueuedConnection);
    });
    // The windows wait while the book is written, as under a modal window,
    // but keep drawing, and the loading window shows how far it is.
    bool saved = false;
    {
        // The saving thread reads the pages and the template that the editor also uses, so user
        // input is held back until it ends. The inner scope ends the block before a caller shows
        // an alert.
        const UserInputBlock block;
        QThread *thread = QThread::create([&] { saved = saver.saveProjectZip(fileName, folder); });
        QEventLoop loop;
        // Connected before the start, so even a save that ends at once leaves its quit queued for
        // the loop.
        connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        loop.exec();
        // finished is emitted shortly before the thread has really ended. The wait makes it valid
        // to delete the thread and to read "saved", which the thread writes by reference.
        thread->wait();
        delete thread;
    }
    m_loading.closeLoadingWindow();
    // A failed save leaves m_projectFile and the recent list as they were.
    if (!saved)
        return saver.errorString();
    // The path comes from the saver, not from the name asked for, and is where the next Save
    // writes.
    m_projectFile = saver.savedFilePath();
    RecentProjectItem item;
    item.setPath(saver.savedFilePath());
    item.saveToFile();
    return QString();
}
