#pragma once

#include <QObject>
#include <QString>

#include <memory>

class BookPasswordPrompt;
class BookImportTask;
class BookProject;
class ImportPDFOperation;
class ImportParament;
class LoadingWindowProgress;
class ProjectOpenTask;
class SorvaneAppDelegate;

// Where projects come in and go out: the File menu's Open and Save commands,
// books dropped on the pages, files handed to the program by the desktop or
// a second start, and the start panel's choices. Every open ends in one
// opener, which reads the book on a thread of its own behind the loading
// window and gives it to the application delegate; a book that cannot be
// read is named with its reason, one that lacks files opens with the list.
class ProjectCommands : public QObject
{
    Q_OBJECT
public:
    ProjectCommands(SorvaneAppDelegate &delegate, LoadingWindowProgress &loading, QObject *parent = nullptr);
    ~ProjectCommands() override;

    enum class Origin {
        User,    // the user opened it: its title and texts become the output's
        Backup,  // a backup restored at start-up
        Demo,    // the demo book
    };
    // What the user is told when an open fails; the reason follows the text.
    struct FailureNote
    {
        QString message;
        QString text;
    };
    // Opens the book folder, ".app" bundle, book page, zip or sealed package
    // at `path`. The end is told by projectOpenEnded(); a failure, unless the
    // user cancelled a prompt, by an alert with `failure` (by default "The
    // project could not be opened." and the path) and the reason. The
    // loading window says `loadingMessage`, by default "loading the project
    // "./<name>"...".
    void openProjectAtPath(const QString &path, Origin origin, const FailureNote &failure = {},
                           const QString &loadingMessage = {});
    bool isOpening() const;
    // A file given to the program while it runs: a theme package or settings
    // text goes to the template, a book is opened. False when it is neither.
    bool openFile(const QString &path);
    // A path dropped on the pages.
    void openDroppedProject(const QString &path);
    // A path dropped on the settings: a settings text or a theme package.
    void applySettingsFile(const QString &path);

    // Makes a new book of the start panel's choice: the pages of one PDF
    // (through the import dialog, which starts with it), or of images in the
    // order given.
    void importNewBook(const QStringList &files, bool areImages);
    // The import dialog, with `pdfPath` in it when given, then the import of
    // what the user confirmed into the open book.
    void importPdfWithChoices(const QString &pdfPath = QString());
    // The image import window, with `images` in its list when given; the
    // pages it makes become the open book's.
    void importImagesWithWindow(const QStringList &images = QStringList());
    // The sheet that inserts pages from a PDF or images into the open book,
    // at the page the preview shows.
    void insertPages();

    void openZipProject();
    void openProjectFromFolder();
    // Saves into the project file the book came from or was last saved
    // to; without one, asks where as saveZipProject() does.
    void saveProject();
    void saveZipProject();
    // The project zip the open book belongs to; empty when it has none.
    QString projectFile() const { return m_projectFile; }
    // A new book has no project file yet.
    void forgetProjectFile() { m_projectFile.clear(); }
    // Writes the open book as a project zip; the reason when it failed.
    QString saveProjectZip(const QString &fileName, const QString &folder);

    // Waits for a running open (at shut-down).
    void waitForOpen();
    // The password prompt reading protected books uses; tests give their own.
    void setPasswordPrompt(std::unique_ptr<BookPasswordPrompt> prompt);

signals:
    void projectOpenEnded(const QString &path, bool opened);

private:
    void onProjectRead(const QString &path, std::shared_ptr<BookProject> project, const QString &reason,
                       bool cancelled);
    bool settleSdappPassword(const QString &path);
    void showOpening(const QString &path, const QString &message = {});
    void importPdf(const ImportParament &parament, const QString &password);
    void onPdfImported(const ImportParament &parament, const QString &password,
                       const std::shared_ptr<ImportPDFOperation> &import);

    SorvaneAppDelegate &m_delegate;
    LoadingWindowProgress &m_loading;
    std::unique_ptr<BookPasswordPrompt> m_passwordPrompt;
    std::unique_ptr<ProjectOpenTask> m_task;
    std::unique_ptr<BookImportTask> m_import;
    Origin m_origin = Origin::User;
    FailureNote m_failure;
    // The key of the last sealed package that opened; kept for the next one.
    QString m_sdappPassword;
    QString m_projectFile;
};
