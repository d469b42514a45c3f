#pragma once

#include "pages/FlashPageSource.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class ApplyIconAnimation;
class FlashTemplate;
class LoadingWindowProgress;
class DesignArea;
class MainWindow;
class TemplateSettingsHistory;
class TemplateUndoButtons;

// The spine of the program: it holds the open book (template, pages, work
// folders), starts the program and shuts it down, keeps the main window's
// timers and keys, and decides what the main window's commands do. One
// instance lives from start-up until the program ends; everything here runs
// on the main thread unless a member says otherwise.
class SorvaneAppDelegate : public QObject
{
    Q_OBJECT
public:
    static constexpr int refreshIntervalMs = 330;
    // Preview parts to rebuild (previewChangeFlag): all of them, and the
    // template-dependent files.
    static constexpr quint32 allPreviewParts = 0xFFFFFFFFu;
    static constexpr quint32 templateFilesPart = 0x8u;
    // The longest wait at quit for a running project backup.
    static constexpr int backupWaitAtQuitMs = 121 * 500;

    explicit SorvaneAppDelegate(QObject *parent = nullptr);
    ~SorvaneAppDelegate() override;

    // Starts the program: settings, the main window shown, the demo book
    // opened, the timers running. Call once.
    void startUp();
    // The start-up steps in the order they ran; a step for something this
    // system does not have reads "skip <name>" (and left one log line).
    QStringList startUpSteps() const { return m_startUpSteps; }
    bool isApplicationRun() const { return m_isApplicationRun; }

    // Quits the program, unless a book is being written and the user keeps
    // it running. True when the program quits.
    bool requestQuit();
    // What the program does on its way out: saves the window layout and the
    // template settings, removes its work folders. Runs once (later calls do
    // nothing); connected to the application's aboutToQuit.
    void shutDown();
    // Shows the main window again after it was closed into hiding.
    void reopen();

    // --- The open book
    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    FlashTemplate *flashTemplate() const { return m_flashTemplate.get(); }
    FlashPageSourceRef flashPageSource() const { return m_flashPageSource; }
    void setFlashPageSource(FlashPageSourceRef source);
    // The folder of the last preview book; empty before the first preview.
    QString flashPreviewFolder() const { return m_flashPreviewFolder; }
    void setFlashPreviewFolder(const QString &folder) { m_flashPreviewFolder = folder; }
    QString downloadCfgWorkspace() const { return m_downloadCfgWorkspace; }
    QString changeIconWorkspace() const { return m_changeIconWorkspace; }
    LoadingWindowProgress &loadingProgress() const { return *m_loadingProgress; }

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
    // The views, the undo history and the backup steps point into the
    // template: they let go of it before it goes.
    void letGoOfTemplate();
    void makeBookSecurity();
    void observeNotifications();
    void requestPreviewRebuild();
    void onApplicationStateChanged(Qt::ApplicationState state);
    bool handleMainWindowClose();
    void saveLastTemplateSettings() const;
    void cleanUpBeforeQuit();

    std::unique_ptr<MainWindow> m_mainWindow;
    TemplateSettingsHistory *m_history = nullptr;
    DesignArea *m_designArea = nullptr;
    TemplateUndoButtons *m_undoButtons = nullptr;
    std::unique_ptr<LoadingWindowProgress> m_loadingProgress;
    ApplyIconAnimation *m_applyAnimation = nullptr;
    QTimer m_refreshTimer;
    QStringList m_startUpSteps;

    std::unique_ptr<FlashTemplate> m_flashTemplate;
    FlashPageSourceRef m_flashPageSource;
    QString m_flashPreviewFolder;
    QString m_downloadCfgWorkspace;
    QString m_changeIconWorkspace;

    bool m_isNeedChagePage = false;
    bool m_isNeedAutoSave = false;
    quint32 m_previewChangeFlag = 0;
    bool m_isLoadProject = false;
    bool m_isApplicationRun = false;
    bool m_isWritingBook = false;
    bool m_isQuitting = false;
    bool m_isShutDown = false;
    std::function<void()> m_stopBookWriting;
};
