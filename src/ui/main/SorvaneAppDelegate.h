#pragma once

#include "output/DownloadPreparation.h"
#include "pages/FlashPageSource.h"
#include "pages/PageInsertionTarget.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ApplyIconAnimation;
class BackgroundItem;
class DisplayModeBar;
class MainTabViewItem;
class MobileFilesCheck;
class AssistantTab;
class ScenesTab;
struct Notification;
class PluginTab;
class MobileThemeTab;
class BookProject;
class OpenBook;
class FlashBookOutput;
class DemoServer;
class EarlierRunsCleaning;
class FilePermisionOper;
class OperationQueue;
class LanPreviewSwitch;
class PreviewBuild;
class PreviewPane;
class PreviewUnlock;
class ProjectBackupTask;
class ProjectCommands;
class OnlineCommands;
class PublishCommand;
class TemplateCommands;
class BackgroundThemeTabs;
class PageTextCommands;
class ProjectPanel;
class BookmarkOutlinePanel;
class BookmarkTabsPanel;
class FlashOutline;
class FlashPagesAnnotations;
class FlashTemplate;
class PDFSearch;
class LoadingWindowProgress;
class DesignArea;
class MainWindow;
class TemplateSettingsHistory;
class TemplateUndoButtons;
class UpdateNotice;

// The spine of the program: it holds the open book (template, pages, work
// folders), starts the program and shuts it down, keeps the main window's
// timers and keys, and decides what the main window's commands do. One
// instance lives from start-up until the program ends; everything here runs
// on the main thread unless a member says otherwise.
class SorvaneAppDelegate : public QObject, public PageInsertionTarget
{
    Q_OBJECT
public:
    static constexpr int refreshIntervalMs = 330;
    // Preview parts to rebuild (previewChangeFlag): all of them, and the
    // template-dependent files.
    static constexpr quint32 allPreviewParts = 0xFFFFFFFFu;
    static constexpr quint32 templateFilesPart = 0x8u;
    static constexpr quint32 phonePagesPart = 0x80u;
    static constexpr quint32 assistantPart = 0x100u;
    // The longest wait at quit for a running project backup.
    static constexpr int backupWaitAtQuitMs = 121 * 500;

    explicit SorvaneAppDelegate(QObject *parent = nullptr);
    ~SorvaneAppDelegate() override;

    // What start-up knows of a project handed over before it ended.
    static constexpr int handedOverProjectCode = 4;

    // Starts the program: settings, the start panel (when a runner is set),
    // the main window shown, the demo book or the start choice opened, the
    // timers running. Call once. False when the user quit at the start panel.
    bool startUp();
    // Shows the start panel and answers its close code; without one start-up
    // opens the demo book (tests, and the program when asked to skip it).
    void setStartPanelRunner(std::function<int(ProjectPanel &)> runner) { m_startPanelRunner = std::move(runner); }
    // A file handed to the program before start-up: a project among them
    // opens instead of the start panel.
    void setReceiveDropFile(const QString &path) { m_receiveDropFile = path; }
    // The start-up steps in the order they ran; a step for something this
    // system does not have reads "skip <name>" (and left one log line).
    QStringList startUpSteps() const { return m_startUpSteps; }
    bool isApplicationRun() const { return m_isApplicationRun; }

    // Quits the program, unless a book is being written and the user keeps
    // it running. True when the program quits.
    bool requestQuit();
    // Quits because the system asked (SIGTERM, SIGINT, SIGHUP): without a
    // question; a book being written and a backup being zipped stop where
    // they are. While the program still starts (the start panel up), the
    // start ends as a Quit on the panel ends it.
    void quitOnSignal();
    // A quit was asked and the program is on its way out.
    bool isQuitting() const { return m_isQuitting; }
    // What the program does on its way out: saves the window layout and the
    // template settings, stops its workers and removes every work folder it
    // made (and, as the last run, the shared ones). Runs once (later calls do
    // nothing); connected to the application's aboutToQuit.
    void shutDown();
    // Shows the main window again after it was closed into hiding.
    void reopen();
    // Quits so that the program starts again in the interface language just
    // chosen (the language menu's restart); false when the user keeps it running.
    bool quitForLanguage();
    // The program is quitting to start again in another language: whoever
    // runs the event loop starts the new process once this one let go of its
    // instance lock (AppLanguage::runAppWithLanguageDebug).
    bool isLanguageRelaunchAsked() const { return m_isLanguageRelaunchAsked; }

    // --- The open book
    // Takes the parts of a project read back into the open book; with
    // `importInformation` its title, keywords and description become the
    // output's.
    void loadProjectIntoEditor(BookProject &project, bool importInformation);
    // The parts an import made besides the pages; any may be missing.
    struct ImportedParts
    {
        std::shared_ptr<FlashOutline> outline;
        std::shared_ptr<FlashPagesAnnotations> annotations;
        std::shared_ptr<PDFSearch> search;
        // The document's page size; empty keeps the template's.
        QSizeF pageSize;
    };
    // A new book made by an import from `sourcePath` replaces the open one's
    // pages and parts; the template stays.
    void takeNewBook(FlashPageSourceRef pages, const ImportedParts &parts, const QString &sourcePath);
    // Pages inserted into the open book (the insertion sheet's target).
    BookPageParts bookPageParts() const override;
    QSize bookPageSize() const override;
    void takeInsertedPages(const BookPageParts &parts, int firstNewPage, int count) override;
    // The page the preview shows (from 1); 1 before there is a preview.
    int shownPage() const;
    // A template settings text, or a theme package, applied to the template.
    void applyTemplateSettingsText(const QString &path);
    void applyThemePackage(const QString &path);
    const OpenBook &openBook() const { return *m_openBook; }
    ProjectCommands *projectCommands() const { return m_projectCommands; }
    PublishCommand *publishCommand() const { return m_publishCommand; }
    OnlineCommands *onlineCommands() const { return m_onlineCommands; }
    UpdateNotice *updateNotice() const { return m_updateNotice; }
    TemplateCommands *templateCommands() const { return m_templateCommands; }
    BackgroundThemeTabs *backgroundThemeTabs() const { return m_backgroundThemeTabs; }
    // Loads another template (or style) into the book's template, keeping the
    // book's own values; the undo history starts again and the preview is
    // rebuilt. False (the template as it was) with the reason on failure.
    bool switchTemplate(const QString &name, const QString &stylePath, QString *errorText = nullptr);
    // The writer that publishes the open book into `folder` as `name`.
    std::unique_ptr<FlashBookOutput> makePublishWriter(const QString &folder, const QString &name, int kind);
    PageTextCommands *pageTextCommands() const { return m_pageTextCommands; }
    // The book's pages with their objects, search text and outline as the
    // page editor leaves them, or the copies it puts back; the narration
    // counts the pages again.
    void takePageParts(const BookPageParts &parts);
    // The page editor and the search text editor edit these in place, and
    // put copies back when their edits are not kept.
    void setBookAnnotations(std::shared_ptr<FlashPagesAnnotations> annotations);
    void setBookSearch(std::shared_ptr<PDFSearch> search);
    // The pages or their parts changed: the next tick rebuilds the whole
    // preview, and the project is backed up.
    void markWholeBookChanged();
    // The template's values changed: the preview is rebuilt with its files.
    void markTemplateChanged();
    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    // The design tab's settings of the edited template.
    DesignArea *designArea() const { return m_designArea; }
    BookmarkOutlinePanel *bookmarksPanel() const { return m_bookmarksPanel; }
    BookmarkTabsPanel *bookmarkTabsPanel() const { return m_bookmarkTabsPanel; }
    FlashTemplate *flashTemplate() const { return m_flashTemplate.get(); }
    FlashPageSourceRef flashPageSource() const { return m_flashPageSource; }
    void setFlashPageSource(FlashPageSourceRef source);
    // The folder of the last preview book; empty before the first preview.
    QString flashPreviewFolder() const { return m_flashPreviewFolder; }
    void setFlashPreviewFolder(const QString &folder) { m_flashPreviewFolder = folder; }
    PreviewBuild &previewBuild() const { return *m_previewBuild; }
    // The server of the preview book, and the pane that shows it (none
    // before the first preview was written).
    DemoServer &demoServer() const { return *m_demoServer; }
    PreviewPane *previewPane() const { return m_previewPane; }
    LanPreviewSwitch &lanPreviewSwitch() const { return *m_lanSwitch; }
    QString downloadCfgWorkspace() const { return m_downloadCfgWorkspace; }
    QString changeIconWorkspace() const { return m_changeIconWorkspace; }
    LoadingWindowProgress &loadingProgress() const { return *m_loadingProgress; }

    // --- Display mode: the desktop book (designed with flashTemplate()) or
    // the phone book (designed with mobileTemplate()). The preview follows
    // displayModeChanged.
    bool isHtml5Version() const { return m_isHtml5Version; }
    FlashTemplate *mobileTemplate() const { return m_mobileTemplate.get(); }
    // The template the design area and undo edit in the current mode.
    FlashTemplate *editedTemplate() const;
    // The mode bar's choice; choosing the current mode again does nothing.
    void onChangedDisplayMode(bool isHtml5Version);
    // Applies the current mode to the design area, the undo history and the
    // tabs: the phone book has its own theme tab and none of the desktop
    // book's scenes, backgrounds, themes, assistant or widgets.
    void changeTabView();
    // A mobile theme chosen by double click: its settings go into the mobile
    // template and start a new undo history.
    void applyMobileTheme(const BackgroundItem &theme);
    DisplayModeBar *displayModeBar() const { return m_displayModeBar; }
    MobileThemeTab *mobileThemeTab() const { return m_mobileThemeTab; }
    AssistantTab *assistantTab() const { return m_assistantTab; }
    ScenesTab *scenesTab() const { return m_scenesTab; }
    PluginTab *pluginTab() const { return m_pluginTab; }
    // The review of phone page images the phone view may start.
    MobileFilesCheck *mobileFilesCheck() const { return m_mobileFilesCheck; }

    // --- Preview requests: a set isNeedChagePage makes the next tick of the
    // refresh timer hand previewChangeFlag to previewRebuildRequested.
    bool isNeedChagePage() const { return m_isNeedChagePage; }
    void setIsNeedChagePage(bool need) { m_isNeedChagePage = need; }
    quint32 previewChangeFlag() const { return m_previewChangeFlag; }
    void setPreviewChangeFlag(quint32 flags) { m_previewChangeFlag = flags; }
    bool isNeedAutoSave() const { return m_isNeedAutoSave; }
    void setIsNeedAutoSave(bool need) { m_isNeedAutoSave = need; }
    bool isLoadProject() const { return m_isLoadProject; }
    void setIsLoadProject(bool loading) { m_isLoadProject = loading; }
    // Template changes wait for Apply (the Apply picture is animated).
    bool isApplyPending() const;
    bool isRefreshTimerRunning() const { return m_refreshTimer.isActive(); }

    // --- Writing a book: quitting meanwhile asks first and, on Quit, calls
    // the stop handler, which must stop the writer and wait for it.
    bool isWritingBook() const { return m_isWritingBook; }
    void setIsWritingBook(bool writing) { m_isWritingBook = writing; }
    void setStopBookWritingHandler(std::function<void()> stop) { m_stopBookWriting = std::move(stop); }

    // "tmpl_<product folder name>.cfg" in the application folder: the
    // template settings of the last run, written at quit.
    static QString lastTemplateSettingsPath();

public slots:
    // Apply (toolbar, Edit menu, F5): preview the book again at the next
    // tick, with the template files when template changes were waiting.
    void onApplyChange();
    // A template value changed: wait for Apply, record an undo step.
    void onTemplateSettingsChanged();
    // One tick of the refresh timer.
    void onRefreshTimer();
    // Ctrl+Shift+Q: closes the first drag-to-delete window that is open.
    void closeDragDeleteWindow();
    // The Preferences command: the window runs modally, then the program
    // takes the preferences into its settings.
    void onPreferences();

signals:
    // The preview should be rebuilt for `flags`, which the request takes
    // over (previewChangeFlag is 0 afterwards).
    void previewRebuildRequested(quint32 flags);
    // The display mode changed (the preview shows the phone book when true).
    void displayModeChanged(bool isHtml5Version);
    // Another template or style was loaded into the book's template.
    void templateSwitched(const QString &templateName);
    // A template change recorded an undo step.
    void undoStateChanged();
    // The program is about to quit.
    void quitting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(const char *name);
    void skipStep(const char *name, const char *reason);
    void loadSettings();
    void showMainWindow();
    void prepareBackupProject();
    void openDemoPages();
    void loadTemplate();
    void makeWorkFolders();
    // Copies the preferences into the settings and saves them when anything changed.
    void applyPreferences();
    void makeDesignArea();
    // The bookmarks tab: the book's outline.
    void makeBookmarksPanel();
    // The bookmarks tab edits the open book's own outline: call it whenever
    // the book's outline is replaced, or the tab's edits would go to the
    // outline it showed before.
    void showBookOutline();
    void makeBookmarkTabsPanel();
    // The book's source PDF for the download window: ".info" of the download
    // work folder, with the password from memory.
    DownloadPreparation::BookSource downloadBookSource() const;
    void initDisplayMode();
    void initMobileThemeSetting();
    void initAssistantSetting();
    // The scenes tab, and the panel notifications dispatched by their poster.
    void initScenesSetting();
    void onPanelItemApply(const Notification &note);
    void onPanelSelectionChange(const Notification &note);
    void initPluginPanel();
    // The mobile template's phone settings from the application settings.
    void applyMobileSettings();
    // The views, the undo history and the backup steps point into the
    // template: they let go of it before it goes.
    void letGoOfTemplate();
    // The same for the mobile template too, on the way out.
    void letGoOfMobileTemplate();
    void takeTemplate(std::unique_ptr<FlashTemplate> flashTemplate);
    // Hooks the undo history and the design area to the current template.
    void adoptTemplate();
    void connectProjectCommands();
    int runStartPanel();
    void autoSaveProject();
    // Rebuilds the preview at the timer's next tick, which comes at once.
    void rebuildPreviewSoon();
    std::unique_ptr<FlashBookOutput> makeBackupWriter(const QString &folder);
    std::unique_ptr<FlashBookOutput> makePreviewWriter(const QString &folder);
    // The mobile version's work folder and phone settings, as the user set them.
    void configureMobileOutput(FlashBookOutput &writer) const;
    void onPreviewRebuildRequested(quint32 flags);
    void onPreviewBuilt(const QString &startPage);
    struct PreviewFailure
    {
        QUrl url;
        QString reason;
    };
    void askAboutPreviewFailure(const PreviewFailure &failure);
    void onPreviewLoadFailed(const QUrl &url, const QString &reason);
    // Empties the download work folder but for its ".info".
    void emptyDownloadWorkspace();
    void onPhoneImagesReviewed(bool accepted, const QStringList &images);
    // Serves `folder`; the running server stays when it serves it already.
    bool restartServerWithFolder(const QString &folder);
    void openByStartPanelCode(int code);
    void showBookSummary();
    void makeBookSecurity();
    void observeNotifications();
    void requestPreviewRebuild();
    void onApplicationStateChanged(Qt::ApplicationState state);
    bool handleMainWindowClose();
    void saveLastTemplateSettings() const;
    // The temporary folders go at quit when no other run of the program goes on.
    void clearTemporaryFoldersWhenAlone();
    // The working areas are kept closed to listing from start-up until the
    // quit clears them.
    void startPermissionKeeper();
    void stopPermissionKeeper();
    // Lets the backup being written, and the one due, end (a user's quit).
    void finishBackups();
    void cleanUpBeforeQuit();
    void quitNow();

    // The open book's unlock, kept for the preview until another book opens;
    // it outlives the preview pane, which reads it.
    std::unique_ptr<PreviewUnlock> m_previewUnlock;
    std::unique_ptr<MainWindow> m_mainWindow;
    TemplateSettingsHistory *m_history = nullptr;
    DesignArea *m_designArea = nullptr;
    BookmarkOutlinePanel *m_bookmarksPanel = nullptr;
    BookmarkTabsPanel *m_bookmarkTabsPanel = nullptr;
    TemplateUndoButtons *m_undoButtons = nullptr;
    std::unique_ptr<LoadingWindowProgress> m_loadingProgress;
    ApplyIconAnimation *m_applyAnimation = nullptr;
    QTimer m_refreshTimer;
    QStringList m_startUpSteps;

    std::unique_ptr<FlashTemplate> m_flashTemplate;
    std::unique_ptr<FlashTemplate> m_mobileTemplate;
    bool m_isHtml5Version = false;
    DisplayModeBar *m_displayModeBar = nullptr;
    MobileThemeTab *m_mobileThemeTab = nullptr;
    AssistantTab *m_assistantTab = nullptr;
    ScenesTab *m_scenesTab = nullptr;
    PluginTab *m_pluginTab = nullptr;
    MobileFilesCheck *m_mobileFilesCheck = nullptr;
    FlashPageSourceRef m_flashPageSource;
    std::unique_ptr<OpenBook> m_openBook;
    ProjectCommands *m_projectCommands = nullptr;
    PublishCommand *m_publishCommand = nullptr;
    OnlineCommands *m_onlineCommands = nullptr;
    UpdateNotice *m_updateNotice = nullptr;
    TemplateCommands *m_templateCommands = nullptr;
    BackgroundThemeTabs *m_backgroundThemeTabs = nullptr;
    PageTextCommands *m_pageTextCommands = nullptr;
    ProjectBackupTask *m_backupTask = nullptr;
    PreviewBuild *m_previewBuild = nullptr;
    std::unique_ptr<EarlierRunsCleaning> m_earlierRunsCleaning;
    std::unique_ptr<OperationQueue> m_iQueue;
    std::shared_ptr<FilePermisionOper> m_permisionOper;
    std::unique_ptr<DemoServer> m_demoServer;
    PreviewPane *m_previewPane = nullptr;
    LanPreviewSwitch *m_lanSwitch = nullptr;
    // A file handed to the program before start-up ended: opened by start-up.
    QString m_receiveDropFile;
    QString m_bookTitle;
    std::function<int(ProjectPanel &)> m_startPanelRunner;
    std::unique_ptr<ProjectPanel> m_startPanel;
    QString m_flashPreviewFolder;
    QString m_downloadCfgWorkspace;
    QString m_changeIconWorkspace;

    bool m_isNeedChagePage = false;
    bool m_isAskingPreviewFailure = false;
    // A load that failed while a build rewrote the preview folder.
    std::optional<PreviewFailure> m_failureDuringBuild;
    bool m_isNeedAutoSave = false;
    quint32 m_previewChangeFlag = 0;
    bool m_isLoadProject = false;
    bool m_isApplicationRun = false;
    bool m_isWritingBook = false;
    bool m_isQuitting = false;
    bool m_isQuitBySignal = false;
    bool m_isShutDown = false;
    bool m_isLanguageRelaunchAsked = false;
    std::function<void()> m_stopBookWriting;
};
