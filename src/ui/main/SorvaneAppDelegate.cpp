/*
 * Owns the main window, the open book and the tasks that write previews and backups, and ties them
 * together with signals. Changes to the book are noted in m_isNeedChagePage, m_isNeedAutoSave and
 * the bits of m_previewChangeFlag; the refresh timer turns the notes into a preview request, and
 * the backup starts when that build reports back. startUp() reads the settings before the start
 * panel, and sets up window, demo pages and template before it opens the user's choice. shutDown()
 * finishes the backups while template and pages still exist, then lets go of both and removes the
 * temporary folders.
 */
#include "ui/main/SorvaneAppDelegate.h"

#include "ui/batch/BatchDelegate.h"

#include "book/AutoSaveProject.h"
#include "book/BackgroundItem.h"
#include "book/BackupProjectItem.h"
#include "book/FlashTemplateStyle.h"
#include "book/BackupSettings.h"
#include "book/BookSecurity.h"
#include "core/AppLanguage.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "book/FlashTemplateProperty.h"
#include "book/FlashTmplProValueChangedNotification.h"
#include "book/MobileSettingsTakeOver.h"
#include "book/OCRSettings.h"
#include "book/TemplateSettingsHistory.h"
#include "core/AppLanguageBundle.h"
#include "core/AppStrings.h"
#include "core/AppLog.h"
#include "core/AppSettings.h"
#include "core/AppUtility.h"
#include "core/PreferencesSettings.h"
#include "core/PreferencesToSettings.h"
#include "core/FilePermisionOper.h"
#include "core/WorkingFolders.h"
#include "online/OnlineUserInf.h"
#include "output/BookProject.h"
#include "output/FlashBookOutput.h"
#include "output/HTMLConfigInfo.h"
#include "output/OpenBook.h"
#include "output/PackagedOutputs.h"
#include "output/ProjectSaver.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/PDFToPageConverter.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunningInstances.h"
#include "platform/OperationQueue.h"
#include "platform/TempFolders.h"
#include "platform/TreeRemoval.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabHeaderView.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/features/BookSecurityDelegate.h"
#include "ui/features/BookmarkOutlinePanel.h"
#include "ui/features/BookmarkTabsPanel.h"
#include "ui/features/DownloadConfigDelegate.h"
#include "ui/main/AboutWindowController.h"
#include "ui/main/ApplyIconAnimation.h"
#include "ui/main/DesignArea.h"
#include "ui/main/DisplayModeBar.h"
#include "ui/main/EarlierRunsCleaning.h"
#include "ui/main/LanPreviewSwitch.h"
#include "ui/main/LanguageMenu.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainWindowFrame.h"
#include "ui/main/MobileFilesCheck.h"
#include "ui/main/MobileThemeSettingView.h"
#include "ui/main/AssistantTab.h"
#include "ui/main/ScenesTab.h"
#include "ui/main/PluginTab.h"
#include "ui/main/PluginBundleDelegate.h"
#include "ui/controls/AssistantSettingView.h"
#include "output/GenerateAssistant.h"
#include "ui/main/MobileThemeTab.h"
#include "ui/main/ProjectBackupTask.h"
#include "ui/main/PageTextCommands.h"
#include "ui/main/TemplateCommands.h"
#include "ui/design/FlashPreloaderDelegate.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "book/TemplatePropertyEditorKind.h"
#include "ui/main/BackgroundThemeTabs.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/ProjectPanel.h"
#include "ui/main/OnlineCommands.h"
#include "ui/main/PublishCommand.h"
#include "ui/main/PreferencesDelegate.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewConnector.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewUnlock.h"
#include "ui/main/UpdateNotice.h"
#include "server/DemoServer.h"
#include "ui/main/QuitWhileWritingQuestion.h"
#include "ui/main/TemplateUndoButtons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileOpenEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace {
using SorvaneAppDelegateItem = PreferencesSettings::Item;

// loadTemplate() falls back on this pair twice: when the preference does not name a template and a
// style, and when the named template cannot be loaded.
constexpr auto kDefaultTemplate = "Neat";
constexpr auto kDefaultStyle = "Black";
// The value of the template's "securitySetting" that makes makeBookSecurity() leave out
// resetSettings(). It is also passed as the default of that lookup.
constexpr auto kNoSecurity = "No Security";
// The page size every new book starts with.
constexpr auto kPageWidth = "1080";
constexpr auto kPageHeight = "1440";
// Octal: the owner may read, write and enter, others may read and enter. cleanUpBeforeQuit() sets
// it on the preview folder just before removing it.
constexpr unsigned kPreviewFolderMode = 0755;
// The tab's identifier, not its label. initMobileThemeSetting() creates the tab with it and
// changeTabView() compares against it to hide the tab in desktop mode, so both have to use the
// same text.
constexpr auto kMobileThemeTab = "mobile theme";
constexpr auto kMobileTemplateName = "Mobile template";
// The tabs of things only the desktop book has.
const QStringList kDesktopOnlyTabs = {QStringLiteral("scene"), QStringLiteral("background"), QStringLiteral("theme"),
                                      QStringLiteral("assistant"), QStringLiteral("plugin")};

// The image files that show the pages: the thumbnail of each page where
// there is one, else the page itself.
QStringList pageImageFiles(const FlashPageSource &source)
{
    // Gives one file per page, in page order. With three pages of which just the second has a
    // thumbnail, the list is page file, thumbnail file, page file.
    QStringList files;
    for (const FlashPageRef &page : source.pages()) {
        // Looked up by the page's own index rather than the loop position, and null when that page
        // has no thumbnail.
        const FlashPageRef thumb = source.thumbPageOfIndex(page->pageIndex());
        files.append(thumb ? thumb->pageFilePath() : page->pageFilePath());
    }
    return files;
}

// A stored value that is no number reads as 0, which the yes/no preferences in this class take as
// "off".
int preferenceNumber(SorvaneAppDelegateItem item)
{
    return PreferencesSettings::shareInstance().valueAtIndex(item).toInt();
}
} // namespace

// The order of the calls below counts. makeDesignArea() makes m_history, which initDisplayMode()
// needs to register the mobile template, and initMobileThemeSetting() needs that template in turn.
// The menu actions are connected near the end, when the command objects exist.
SorvaneAppDelegate::SorvaneAppDelegate(QObject *parent)
    : QObject(parent)
    , m_previewUnlock(std::make_unique<PreviewUnlock>())
    , m_mainWindow(std::make_unique<MainWindow>())
    , m_loadingProgress(std::make_unique<LoadingWindowProgress>(m_mainWindow.get()))
    , m_applyAnimation(new ApplyIconAnimation(m_mainWindow->applyAction(), this))
    , m_demoServer(std::make_unique<DemoServer>())
{
    // Just the interval is set here. The timer is started by startUp() once pages and template are
    // there, since its tick leads to a preview build.
    m_refreshTimer.setInterval(refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SorvaneAppDelegate::onRefreshTimer);

    MainWindow *window = m_mainWindow.get();
    connect(window->applyAction(), &QAction::triggered, this, &SorvaneAppDelegate::onApplyChange);
    connect(window->quitAction(), &QAction::triggered, this, &SorvaneAppDelegate::requestQuit);
    connect(window->closeDragDeleteAction(), &QAction::triggered, this, &SorvaneAppDelegate::closeDragDeleteWindow);
    connect(window, &MainWindow::preferencesRequested, this, &SorvaneAppDelegate::onPreferences);
    connect(window, &MainWindow::aboutRequested, this,
            [window] { AboutWindowController::OpenAboutWindow(true, window); });
    makeDesignArea();
    makeBookmarksPanel();
    initDisplayMode();
    initAssistantSetting();
    initPluginPanel();
    initMobileThemeSetting();
    // From here on the book must exist: the scenes and bookmark tabs panels hand parts to it while
    // they are being built. The panels made earlier reach it through callbacks that run later.
    m_openBook = std::make_unique<OpenBook>();
    initScenesSetting();
    makeBookmarkTabsPanel();
    m_projectCommands = new ProjectCommands(*this, *m_loadingProgress, this);
    m_publishCommand = new PublishCommand(*this, this);
    m_onlineCommands = new OnlineCommands(*this, this);
    window->menuBar()->insertMenu(window->helpMenu()->menuAction(),
                                  new LanguageMenu([this] { return quitForLanguage(); }, window));
    m_updateNotice = new UpdateNotice(window, AppPaths::userAppFolderPath(), this);
    connect(window->publishAction(), &QAction::triggered, m_publishCommand, &PublishCommand::onConvertToZideZido);
    connect(window->publishPackageAction(), &QAction::triggered, m_publishCommand,
            &PublishCommand::onPublishWebsitePackage);
    connect(window->batchAction(), &QAction::triggered, this, [window] {
        BatchDelegate batch(window);
        batch.exec();
    });
    m_pageTextCommands = new PageTextCommands(*this, *m_loadingProgress, this);
    m_templateCommands = new TemplateCommands(*this, this);
    m_backgroundThemeTabs = new BackgroundThemeTabs(*this, *m_templateCommands, this);
    m_backgroundThemeTabs->addTabs();
    // Both tasks are given a function instead of a writer. The writer is thus made from the
    // template, pages and book parts held at the moment of the call, not from those present while
    // this constructor runs.
    m_backupTask = new ProjectBackupTask([this](const QString &folder) { return makeBackupWriter(folder); }, this);
    m_previewBuild = new PreviewBuild([this](const QString &folder) { return makePreviewWriter(folder); }, this);
    m_earlierRunsCleaning = std::make_unique<EarlierRunsCleaning>();
    connect(this, &SorvaneAppDelegate::previewRebuildRequested, this, &SorvaneAppDelegate::onPreviewRebuildRequested);
    connect(m_previewBuild, &PreviewBuild::built, this, &SorvaneAppDelegate::onPreviewBuilt);
    m_lanSwitch = new LanPreviewSwitch(*m_demoServer, this);
    m_mobileFilesCheck = new MobileFilesCheck(window, this);
    connect(m_mobileFilesCheck, &MobileFilesCheck::finished, this, &SorvaneAppDelegate::onPhoneImagesReviewed);
    window->addToolBarActions({m_lanSwitch->switchAction(), m_lanSwitch->addressAction()});
    // Has to come after the project, page text and template commands are made, because it passes
    // their pointers straight to connect().
    connectProjectCommands();
    // This is how the window's close event gets to handleMainWindowClose(), which may refuse it.
    window->installEventFilter(this);
    // Files the desktop or a second start hands over arrive as file-open events.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &SorvaneAppDelegate::onApplicationStateChanged);
}

SorvaneAppDelegate::~SorvaneAppDelegate()
{
    // Comes first, so that no application event enters eventFilter() while the members it uses are
    // being taken down.
    qApp->removeEventFilter(this);
    // Work still running is ended before anything it was started with goes away: the open command
    // and the two writing tasks call back into this object and its book.
    m_projectCommands->waitForOpen();
    m_backupTask->stopAndWait();
    m_previewBuild->stopAndWait();
    // The design area, the history, the mobile tab and BackupSettings were given raw pointers to
    // the templates. They are cleared here, before the members that own the templates are
    // destroyed.
    letGoOfMobileTemplate();
    NotificationCenter::defaultCenter().removeObservers(this);
    m_refreshTimer.stop();
    m_mainWindow->removeEventFilter(this);
    // The loading window stands over the main window: it goes first.
    m_loadingProgress.reset();
}

void SorvaneAppDelegate::makeBookmarksPanel()
{
    m_bookmarksPanel = new BookmarkOutlinePanel;
    auto *item = new MainTabViewItem(QStringLiteral("bookmarks"), m_mainWindow->tabView());
    item->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Bookmarks"), QStringLiteral("Bookmarks")));
    item->setView(m_bookmarksPanel);
    m_mainWindow->tabView()->addItem(item);
    // Outline edits rebuild the preview, whose viewer shows the outline.
    connect(m_bookmarksPanel, &BookmarkOutlinePanel::outlineChanged, this, &SorvaneAppDelegate::markWholeBookChanged);
    // The panel may come up with a different outline object. The book has to take that one over,
    // or panel and book would hold two outlines and the panel's edits would miss the book.
    connect(m_bookmarksPanel, &BookmarkOutlinePanel::outlineReplaced, this,
            [this](std::shared_ptr<FlashOutline> outline) { m_openBook->setFlashOutline(std::move(outline)); });
}

// Call this whenever the book gets another outline object, since the panel shows the one it was
// last given. loadProjectIntoEditor(), takeNewBook() and takePageParts() do so.
void SorvaneAppDelegate::showBookOutline()
{
    m_bookmarksPanel->setFlashOutline(m_openBook->flashOutline());
}

void SorvaneAppDelegate::makeBookmarkTabsPanel()
{
    m_bookmarkTabsPanel = new BookmarkTabsPanel;
    auto *item = new MainTabViewItem(QStringLiteral("bookmarkTabs"), m_mainWindow->tabView());
    item->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Bookmark Tabs"), QStringLiteral("Bookmark Tabs")));
    item->setView(m_bookmarkTabsPanel);
    m_mainWindow->tabView()->addItem(item);
    m_bookmarkTabsPanel->runner().setOwner(m_mainWindow.get());
    // Counted at the time of the call, because the page source is replaced by each import. Without
    // a source the answer is 1, unlike the assistant tab's count, which is then 0.
    m_bookmarkTabsPanel->setPageCount(
        [this] { return m_flashPageSource ? int(m_flashPageSource->pages().size()) : 1; });
    // The book is given the panel's tabs, not the other way round. loadProjectIntoEditor() keeps
    // to this: it hands the loaded tabs to the panel first and then sets the book's from the panel
    // again.
    m_openBook->setBookmarkTabs(m_bookmarkTabsPanel->bookmarkTabs());
    // The viewer shows the tabs: their edits rebuild the preview.
    connect(m_bookmarkTabsPanel, &BookmarkTabsPanel::tabsChanged, this, &SorvaneAppDelegate::markWholeBookChanged);
}

// Builds the description of the source document from the ".info" file that makeWorkFolders()
// writes and emptyDownloadWorkspace() carries over.
DownloadPreparation::BookSource SorvaneAppDelegate::downloadBookSource() const
{
    const QVariantMap info
        = PropertyList::fromFile(QDir(m_downloadCfgWorkspace).filePath(QStringLiteral(".info"))).toMap();
    // What is absent from the map falls back: no "pdf" gives an empty path, no "range" gives
    // "ALL", and no "detect" gives 0, although makeWorkFolders() writes "detect" as 1.
    DownloadPreparation::BookSource source;
    source.pdfFile = info.value(QStringLiteral("pdf")).toString();
    source.pageRange = info.value(QStringLiteral("range"), QStringLiteral("ALL")).toString();
    source.detectWidePage = info.value(QStringLiteral("detect")).toInt();
    // The password comes from the pages now open, not from the "pwd" entry of ".info".
    if (m_flashPageSource)
        source.password = m_flashPageSource->password();
    return source;
}

void SorvaneAppDelegate::makeDesignArea()
{
    // Made before the undo buttons, which are built on a reference to it.
    m_history = new TemplateSettingsHistory(this);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_undoButtons = new TemplateUndoButtons(*m_history, page);
    m_designArea = new DesignArea(page);
    layout->addWidget(m_undoButtons, 0, Qt::AlignLeft);
    layout->addWidget(m_designArea, 1);
    m_mainWindow->setDesignArea(page);
    m_designArea->outline()->outlineDelegate()->setLauncher(
        TemplatePropertyEditorKind::Security, [](const FlashTemplateProperty &property, PropertyEditorRunner &runner) {
            return std::optional<QString>(BookSecurityDelegate::runForProperty(property.value(), runner));
        });
    m_designArea->outline()->outlineDelegate()->setLauncher(TemplatePropertyEditorKind::Preloader,
                                                             &FlashPreloaderDelegate::launch);
    // Folder and source are passed as functions because neither is known yet: makeWorkFolders()
    // sets the workspace during start-up, and the document changes with each import.
    m_designArea->outline()->outlineDelegate()->setLauncher(
        TemplatePropertyEditorKind::Downloads,
        DownloadConfigDelegate::launcher([this] { return m_downloadCfgWorkspace; },
                                         [this] { return downloadBookSource(); }));
    m_mainWindow->addEditMenuActions({m_undoButtons->undoAction(), m_undoButtons->redoAction()});

    // An undo or redo puts other values in the template: the editors show
    // them and the next tick previews the template files again.
    connect(m_history, &TemplateSettingsHistory::settingsRestored, m_designArea, &DesignArea::refreshValues);
    connect(m_history, &TemplateSettingsHistory::stateChanged, this, &SorvaneAppDelegate::undoStateChanged);
    // The buttons say which parts the undo touched. The bits are added to those already waiting,
    // so a change not yet previewed is not lost by an undo that follows it.
    connect(m_undoButtons, &TemplateUndoButtons::previewChangeRequested, this, [this](quint32 flags) {
        m_previewChangeFlag |= flags;
        m_isNeedChagePage = true;
    });
}

void SorvaneAppDelegate::initDisplayMode()
{
    m_displayModeBar = new DisplayModeBar(m_mainWindow.get());
    m_mainWindow->mainToolBar()->addWidget(m_displayModeBar);
    connect(m_displayModeBar, &DisplayModeBar::modeChosen, this, &SorvaneAppDelegate::onChangedDisplayMode);

    m_mobileTemplate = std::make_unique<FlashTemplate>();
    QString error;
    // A failed load is logged and nothing more. The object must stay, because the mobile tab, the
    // history and the writers use m_mobileTemplate without asking whether it is there.
    if (!m_mobileTemplate->loadTemplateXmlFile(BackgroundItem::mobileTemplateFile(), &error))
        logSave(QStringLiteral("The mobile template could not be loaded: %1").arg(error));
    // Set after the load, so that this name holds whatever the file brought with it.
    m_mobileTemplate->setTmplName(QString::fromLatin1(kMobileTemplateName));
    m_history->setMobileTemplate(m_mobileTemplate.get());
}

// Copies three phone settings into the mobile template. It runs from loadSettings(), while
// template and tab date from the constructor, so the tab has to be refreshed to show the values
// just read.
void SorvaneAppDelegate::applyMobileSettings()
{
    const AppSettings &settings = AppSettings::shareInstance();
    m_mobileTemplate->setValueOfProperty(QStringLiteral("mainColor"), settings.strMobileBGColor());
    m_mobileTemplate->setValueOfProperty(QStringLiteral("FlipStyle"), settings.strFlipStyle());
    m_mobileTemplate->setValueOfProperty(QStringLiteral("showDoublePage"), settings.strDoublePageSlide());
    m_mobileThemeTab->refreshValues();
}

void SorvaneAppDelegate::initMobileThemeSetting()
{
    m_mobileThemeTab = new MobileThemeTab;
    m_mobileThemeTab->setObjectName(QStringLiteral("mobileThemeTab"));
    m_mobileThemeTab->setMobileTemplate(m_mobileTemplate.get());
    connect(m_mobileThemeTab->mobileThemeSettingView(), &MobileThemeSettingView::themeActivated, this,
            &SorvaneAppDelegate::applyMobileTheme);
    connect(m_history, &TemplateSettingsHistory::settingsRestored, m_mobileThemeTab, &MobileThemeTab::refreshValues);

    MainTabView *tabs = m_mainWindow->tabView();
    auto *item = new MainTabViewItem(QString::fromLatin1(kMobileThemeTab), tabs);
    item->setLabel(loadAppString(QStringLiteral("SorvaneAppD-mobile theme1"), QStringLiteral("Mobile theme")));
    item->setView(m_mobileThemeTab);
    // Hidden until changeTabView() runs in phone mode, the mode in which this tab is let through.
    item->setIsHidden(true);
    tabs->addItem(item);
}

void SorvaneAppDelegate::initScenesSetting()
{
    m_scenesTab = new ScenesTab(
        [this] {
            // A change of scene adds its own bit alone, so the next build is told about the scene
            // without the rest of the book being marked.
            m_isNeedChagePage = true;
            m_isNeedAutoSave = true;
            m_previewChangeFlag |= FlashBookOutput::ScenesFlag;
        },
        this);
    // Book and tab share one model. onPanelItemApply() and onPanelSelectionChange() depend on it,
    // as they recognise the scenes tab by this very object.
    m_openBook->setFlashScenesDelegate(m_scenesTab->model());
    MainTabView *tabs = m_mainWindow->tabView();
    auto *item = new MainTabViewItem(QStringLiteral("scene"), tabs);
    item->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Scenes1"), QStringLiteral("Scenes")));
    item->setView(m_scenesTab->view());
    tabs->addItem(item);
    // The panels report double clicks and selection changes as notifications,
    // handed on by the object that posted them.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The text is the key by which posts are matched, so its spelling must stay the same as the
    // poster's. Passing `this` at the end is what lets removeObservers(this) find the entry later.
    center.addObserver(QStringLiteral("FlashBackgroundApplayNotification"), nullptr,
                       [this](const Notification &note) { onPanelItemApply(note); },
                       NotificationCenter::DeliveryMode::MainThread, this);
    center.addObserver(QStringLiteral("FlashBackgroundDidSelectNotification"), nullptr,
                       [this](const Notification &note) { onPanelSelectionChange(note); },
                       NotificationCenter::DeliveryMode::MainThread, this);
}

void SorvaneAppDelegate::onPanelItemApply(const Notification &note)
{
    // The observer was registered for no particular object, so posts from other senders under this
    // name arrive here too. Comparing addresses lets those pass without effect.
    if (note.object == m_scenesTab->model().get())
        m_scenesTab->onSceneApplied();
}

void SorvaneAppDelegate::onPanelSelectionChange(const Notification &note)
{
    // A note without "selectCount" reads as 0, as if nothing removable were selected.
    if (note.object == m_scenesTab->model().get())
        m_scenesTab->onSelectionCount(note.userInfo.value(QStringLiteral("selectCount")).toInt());
}

void SorvaneAppDelegate::initAssistantSetting()
{
    // Assistant and page count are fetched on each call instead of being stored: the open book is
    // made later in the constructor, and the page source changes with each import. No source
    // counts as 0 pages.
    m_assistantTab = new AssistantTab([this] { return m_openBook->generateAssistant(); },
                                      [this] { return m_flashPageSource ? int(m_flashPageSource->pages().size()) : 0; },
                                      [this] {
                                          m_isNeedChagePage = true;
                                          m_isNeedAutoSave = true;
                                          m_previewChangeFlag |= assistantPart;
                                      },
                                      this);
    MainTabView *tabs = m_mainWindow->tabView();
    auto *item = new MainTabViewItem(QStringLiteral("assistant"), tabs);
    item->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Assistant1"), QStringLiteral("Assistant")));
    item->setView(m_assistantTab->view());
    tabs->addItem(item);
}

void SorvaneAppDelegate::initPluginPanel()
{
    // Built before the open book: no book, no widget.
    m_pluginTab = new PluginTab([this] { return m_openBook ? m_openBook->pluginBundleName() : QString(); },
                                [this](const QString &name) {
                                    m_openBook->setPluginBundleName(name);
                                    m_isNeedChagePage = true;
                                    m_isNeedAutoSave = true;
                                    // Assigned rather than added, because a change of widget marks
                                    // the whole preview; whatever bits were waiting are contained
                                    // in it.
                                    m_previewChangeFlag = allPreviewParts;
                                },
                                this);
    MainTabView *tabs = m_mainWindow->tabView();
    auto *item = new MainTabViewItem(QStringLiteral("plugin"), tabs);
    item->setLabel(loadAppString(QStringLiteral("SorvaneAppD-Plugin1"), QStringLiteral("Plugin")));
    item->setView(m_pluginTab->view());
    tabs->addItem(item);
}

// The template the design area works on in the current mode. In desktop mode it is null until
// start-up has loaded a template, and again after shutDown() has released it; callers pass it on
// as it is.
FlashTemplate *SorvaneAppDelegate::editedTemplate() const
{
    return m_isHtml5Version ? m_mobileTemplate.get() : m_flashTemplate.get();
}

void SorvaneAppDelegate::onChangedDisplayMode(bool isHtml5Version)
{
    // Told before the comparison, so that the bar shows the right mode even when the method then
    // returns without a change.
    m_displayModeBar->setIsHtml5Version(isHtml5Version);
    if (isHtml5Version == m_isHtml5Version)
        return;
    m_isHtml5Version = isHtml5Version;
    changeTabView();
    emit displayModeChanged(m_isHtml5Version);
}

// Fits history, editors, tabs and preview pane to the current mode. It does not need a change of
// mode: loadProjectIntoEditor() calls it as well, to show a loaded book in the mode already
// chosen.
void SorvaneAppDelegate::changeTabView()
{
    m_displayModeBar->setIsHtml5Version(m_isHtml5Version);
    if (m_isHtml5Version) {
        m_previewChangeFlag |= phonePagesPart;
        // Has to run before the design area gets the mobile template below, so that the editors
        // open on whatever values this leaves in it.
        if (m_flashTemplate)
            MobileSettingsTakeOver::checkRefreashMobileSettings(*m_flashTemplate, *m_mobileTemplate,
                                                                BackgroundItem::mobileTemplateFile());
        // Needs pages as well as a template. The outcome arrives later in onPhoneImagesReviewed(),
        // which marks the phone pages again if the user accepted the images.
        if (m_flashTemplate && m_flashPageSource)
            m_mobileFilesCheck->start(*m_flashPageSource, *m_flashTemplate);
    }
    if (m_previewPane)
        m_previewPane->setPhoneView(m_isHtml5Version);
    // Each mode has an undo history of its own template.
    m_history->setIsHtml5Version(m_isHtml5Version);
    m_designArea->setFlashTemplate(editedTemplate());
    m_mobileThemeTab->refreshValues();

    MainTabView *tabs = m_mainWindow->tabView();
    for (int index = 0; index < tabs->itemCount(); ++index) {
        MainTabViewItem *item = tabs->item(index);
        const QString identifier = item->identifier();
        // Phone mode hides the five desktop tabs, desktop mode hides the mobile theme tab. A tab
        // named in neither place, such as "bookmarks", stays visible in both.
        item->setIsHidden(m_isHtml5Version ? kDesktopOnlyTabs.contains(identifier)
                                           : identifier == QLatin1String(kMobileThemeTab));
    }
    // The tab in front may be one that was just hidden: with "scene" selected, a change to phone
    // mode moves the selection to the first tab.
    if (const MainTabViewItem *selected = tabs->item(tabs->selectedIndex()); selected && selected->isHidden())
        tabs->selectItem(0);
    m_mainWindow->tabHeaderView()->resetLayout();

    // Placed after setIsHtml5Version(), so that the history hears of the change in the mode it has
    // just switched to.
    onTemplateSettingsChanged();
    m_isNeedChagePage = true;
}

// Puts a theme's settings into the mobile template, whichever mode is shown. The desktop template
// is not touched.
void SorvaneAppDelegate::applyMobileTheme(const BackgroundItem &theme)
{
    m_mobileTemplate->setStyleName(theme.bgName());
    const QString settingsFile = QDir(theme.bgPath()).filePath(FlashTemplate::styleSettingsFileName());
    // Each refused setting is logged with its reason and the method goes on, so a theme with one
    // bad entry still takes effect.
    for (const QString &reason : m_mobileTemplate->loadStyleSettingsFromFile(settingsFile))
        logSave(QStringLiteral("Mobile theme \"%1\": %2").arg(theme.bgName(), reason));
    // The theme is a new start: undo does not reach back behind it.
    m_history->resetHistory();
    m_designArea->refreshValues();
    m_mobileThemeTab->refreshValues();
    onTemplateSettingsChanged();
    m_isNeedChagePage = true;
    m_isNeedAutoSave = true;
    m_previewChangeFlag |= templateFilesPart;
}

void SorvaneAppDelegate::connectProjectCommands()
{
    MainWindow *window = m_mainWindow.get();
    ProjectCommands *commands = m_projectCommands;
    connect(window->importPdfAction(), &QAction::triggered, commands, [commands] { commands->importPdfWithChoices(); });
    connect(window->importImagesAction(), &QAction::triggered, commands, [commands] { commands->importImagesWithWindow(); });
    connect(window->insertPagesAction(), &QAction::triggered, commands, &ProjectCommands::insertPages);
    PageTextCommands *pageCommands = m_pageTextCommands;
    connect(window->editPageAction(), &QAction::triggered, pageCommands, &PageTextCommands::onEditPage);
    connect(window->searchTextAction(), &QAction::triggered, pageCommands, &PageTextCommands::onEditSearchText);
    connect(window->ocrPagesAction(), &QAction::triggered, pageCommands, &PageTextCommands::onOCRPages);
    TemplateCommands *templateCommands = m_templateCommands;
    connect(window->selectTemplateAction(), &QAction::triggered, templateCommands, &TemplateCommands::onSelectTemplate);
    connect(window->onlineTemplateAction(), &QAction::triggered, templateCommands, &TemplateCommands::onSelectOnlineTemplate);
    connect(window->importThemeAction(), &QAction::triggered, templateCommands, &TemplateCommands::onImportThem);
    connect(window->exportThemeAction(), &QAction::triggered, templateCommands, &TemplateCommands::onExportTheme);
    connect(window->exportTmplSettingsAction(), &QAction::triggered, templateCommands, &TemplateCommands::onExportTmplSettings);
    connect(window->importTmplSettingsAction(), &QAction::triggered, templateCommands, &TemplateCommands::onImportTmplSettings);
    connect(window->openProjectZipAction(), &QAction::triggered, commands, &ProjectCommands::openZipProject);
    connect(window->openProjectFolderAction(), &QAction::triggered, commands, &ProjectCommands::openProjectFromFolder);
    connect(window->saveProjectAction(), &QAction::triggered, commands, &ProjectCommands::saveProject);
    connect(window->saveProjectAsAction(), &QAction::triggered, commands, &ProjectCommands::saveZipProject);
    connect(window, &MainWindow::projectDropped, commands, &ProjectCommands::openDroppedProject);
    connect(window, &MainWindow::settingsFileDropped, commands, &ProjectCommands::applySettingsFile);
}

// Clears the pointers that the design area, the history and BackupSettings hold. Call it before
// m_flashTemplate is replaced, reloaded or freed; it does not free the template itself.
// adoptTemplate() sets the pointers again.
void SorvaneAppDelegate::letGoOfTemplate()
{
    m_designArea->setFlashTemplate(nullptr);
    m_history->setDesktopTemplate(nullptr);
    BackupSettings &backup = BackupSettings::shareInstance();
    // BackupSettings is shared and may be holding the mobile template just then, so it is emptied
    // only if it points to the desktop one.
    if (m_flashTemplate && backup.flashTemplate() == m_flashTemplate.get())
        backup.setFlashTemplate(nullptr);
}

// For the destructor alone, as there is no way back from it. letGoOfTemplate() is part of it
// because the design area may be showing either template, and that call empties it in both cases.
void SorvaneAppDelegate::letGoOfMobileTemplate()
{
    letGoOfTemplate();
    m_mobileThemeTab->setMobileTemplate(nullptr);
    m_history->setMobileTemplate(nullptr);
    BackupSettings &backup = BackupSettings::shareInstance();
    if (backup.flashTemplate() == m_mobileTemplate.get())
        backup.setFlashTemplate(nullptr);
}

void SorvaneAppDelegate::step(const char *name)
{
    m_startUpSteps.append(QString::fromLatin1(name));
}

void SorvaneAppDelegate::skipStep(const char *name, const char *reason)
{
    // Skipped steps stand in the same list as those carried out, told apart by the prefix: "flash
    // player" is recorded as "skip flash player".
    m_startUpSteps.append(QStringLiteral("skip ") + QString::fromLatin1(name));
    logSave(QStringLiteral("Start-up: %1 skipped: %2").arg(QLatin1String(name), QLatin1String(reason)));
}

// Returns true once the program is running. False means the user quit at the start panel or a
// signal came in while it was up; the main window was not shown then, and the folders made by this
// run are gone already.
bool SorvaneAppDelegate::startUp()
{
    step("security library");
    loadSvSecurityDylib();
    skipStep("flash player", "there is no Flash Player here; books open in the HTML5 viewer");

    // Stands before the OCR step, which copies its mode and languages out of AppSettings.
    loadSettings();

    step("interface language");
    logSave(QStringLiteral("Start-up: the interface language is \"%1\".").arg(AppLanguage::languageCodeOrEnglish()));
    AppLanguageBundle::installAppLanguage();
    step("ocr settings");
    OCRSettings::shareInstance().setOcrMode(AppSettings::shareInstance().ocrMode());
    OCRSettings::shareInstance().setLanguages(AppSettings::shareInstance().ocrLanguage());
    skipStep("ocr program", "OCR runs the system's tesseract, which is installed with the program's packages");
    skipStep("reader application", "there is no reader application to install on this system");
    skipStep("swf snapshot program", "there is no SWF snapshot program on this system");
    startPermissionKeeper();

    step("preferences");
    PreferencesSettings &preferences = PreferencesSettings::shareInstance();
    // The defaults go in first, so that the values loaded after them win.
    preferences.setDefaultValues();
    preferences.loadPreferences();
    step("leftovers of earlier runs");
    // Goes on while the start panel is up. Both ways out of the program wait for it: the early
    // return below and cleanUpBeforeQuit().
    m_earlierRunsCleaning->start();
    const int panelCode = runStartPanel();
    // The flag is checked beside the code because quitOnSignal() cannot end an event loop that has
    // not begun. It sets m_isQuitting and closes the panel, whose own code may then be something
    // else.
    if (panelCode == ProjectPanel::quitCode || m_isQuitting) {
        step("quit at the start panel");
        m_earlierRunsCleaning->wait();
        TempFolders::removeMadeByThisRun();
        clearTemporaryFoldersWhenAlone();
        return false;
    }

    showMainWindow();
    prepareBackupProject();
    openDemoPages();
    loadTemplate();
    makeWorkFolders();

    step("page size");
    // Set after loadTemplate(), since the values belong to the template object it has just put in
    // place.
    m_flashTemplate->setValueOfProperty(QStringLiteral("pageWidth"), QString::fromLatin1(kPageWidth));
    m_flashTemplate->setValueOfProperty(QStringLiteral("pageHeight"), QString::fromLatin1(kPageHeight));
    m_mainWindow->tabView()->selectItem(0);

    step("refresh timer");
    m_refreshTimer.start();
    step("resource data");
    AppUtility::unzipResourceData();

    makeBookSecurity();
    // Undo goes back to the book as it starts, its protection included.
    m_history->resetHistory();
    observeNotifications();

    step("preview requested");
    // Makes autoSaveProject() pass over the first backup. takeNewBook() takes the flag back,
    // because an imported document has not been saved as a book anywhere.
    m_isLoadProject = true;
    m_isNeedChagePage = true;
    m_previewChangeFlag = allPreviewParts;
    // Comes after the flags above are set, because opening the choice may change them: an import
    // clears m_isLoadProject, which would be undone if the order were turned round.
    openByStartPanelCode(panelCode);
    step("update check");
    m_updateNotice->start();

    step("running");
    // Until now eventFilter() has stored the path of a file handed over; from here on it opens
    // such files at once.
    m_isApplicationRun = true;
    // A file handed over while the start panel was up is opened now.
    if (!m_receiveDropFile.isEmpty())
        m_projectCommands->openFile(std::exchange(m_receiveDropFile, QString()));
    return true;
}

int SorvaneAppDelegate::runStartPanel()
{
    step("start panel");
    m_startPanel.reset();
    // The path stays in m_receiveDropFile in this case, and openByStartPanelCode() takes it out by
    // way of the returned code.
    if (!m_receiveDropFile.isEmpty() && AppUtility::isFlipProject(m_receiveDropFile))
        return handedOverProjectCode;
    // A PDF handed over is the user's choice already: its import follows the start.
    const bool isPdfHandedOver = m_receiveDropFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
        && QFileInfo(m_receiveDropFile).isFile();
    m_receiveDropFile.clear();
    // Three cases go straight to the demo book without a panel: a PDF was handed over, the
    // isOldStyle preference is set, or no runner was given to show the panel.
    if (isPdfHandedOver || preferenceNumber(SorvaneAppDelegateItem::isOldStyle) != 0 || !m_startPanelRunner)
        return ProjectPanel::demoCode;
    // Kept as a member beyond this method: openByStartPanelCode() still asks the panel for the
    // chosen files or the path of the chosen row.
    m_startPanel = std::make_unique<ProjectPanel>();
    return m_startPanelRunner(*m_startPanel);
}

void SorvaneAppDelegate::openByStartPanelCode(int code)
{
    step("open the start choice");
    // Moved into a local, so that the panel is gone after this method whichever return it takes.
    const std::unique_ptr<ProjectPanel> panel = std::move(m_startPanel);
    QString path;
    QString loadingMessage;
    ProjectCommands::Origin origin = ProjectCommands::Origin::User;
    if (code == ProjectPanel::backupCode) {
        const QList<BackupProjectItem> backups = AutoSaveProject::backupProjectList();
        if (backups.isEmpty())
            return;
        // The first entry of the list is taken. Its identifier, title and PDF go into the shared
        // AutoSaveProject, so the backups that follow carry on under the identifier of the one
        // being restored.
        const BackupProjectItem &newest = backups.first();
        AutoSaveProject &project = AutoSaveProject::shareInstance();
        project.setIdentifier(newest.identifier);
        project.setTitle(newest.title);
        project.setPdfFile(newest.pdfFile);
        path = QDir(AutoSaveProject::backupFolder()).filePath(newest.identifier + QStringLiteral(".zip"));
        origin = ProjectCommands::Origin::Backup;
        // The backup's file is named by a number: the book's title says which it is.
        loadingMessage = loadAppString(QStringLiteral("SorvaneAppD-loading the backup project \"%1\"..."),
                                       QStringLiteral("loading the backup project \"%1\"..."))
                             .arg(newest.title);
    } else if (code == ProjectPanel::newProjectCode && panel) {
        // An import has its own way into the editor, so this branch returns instead of setting a
        // path for openProjectAtPath().
        m_projectCommands->importNewBook(panel->importFiles(), panel->importKind() == ProjectPanel::ImportKind::Images);
        return;
    } else if (code == handedOverProjectCode) {
        // Taking the path out also empties the member. Otherwise the last step of startUp() would
        // find it there and open the same project a second time.
        path = std::exchange(m_receiveDropFile, QString());
    } else if (code >= ProjectPanel::recentProjectBase && panel) {
        // Codes from the base upwards carry the row in the recent list: base + 2 stands for row 2.
        path = panel->getSelectedPath(code - ProjectPanel::recentProjectBase);
        loadingMessage = loadAppString(QStringLiteral("SorvaneAppD-loading the selected project \"./%1\"..."),
                                       QStringLiteral("loading the selected project \"./%1\"..."))
                             .arg(QFileInfo(path).fileName());
    }
    // If no branch came up with a path, the demo book that startUp() opened before simply stays.
    if (path.isEmpty())
        return;
    // A start choice that does not open leaves the demo book, and says so.
    const ProjectCommands::FailureNote failure{
        loadAppString(QStringLiteral("SorvaneAppD-Failed to open project!"), QStringLiteral("Failed to open project!")),
        loadAppString(QStringLiteral("SorvaneAppD-The application will open a demo instead of."),
                      QStringLiteral("The application will open a demo instead of."))};
    m_projectCommands->openProjectAtPath(path, origin, failure, loadingMessage);
}

void SorvaneAppDelegate::loadSettings()
{
    step("settings");
    AppSettings &settings = AppSettings::shareInstance();
    settings.loadSettings();
    // Every run begins with online status 0 and no account type. The status is saved at once, so
    // the stored settings do not keep the one of the previous run.
    settings.setOnlineStatus(0);
    settings.saveSettings();
    setOnlineAccountType(std::nullopt);
    applyMobileSettings();
}

// Without a custom size in the preferences the window is shown maximized; with one it opens at the
// frame worked out from that size and the screen.
void SorvaneAppDelegate::showMainWindow()
{
    step("main window");
    // Closing the window may only hide it (preference item 0): the program
    // ends by Quit alone.
    QApplication::setQuitOnLastWindowClosed(false);
    m_mainWindow->restoreToolbarConfiguration();
    std::optional<QSize> customSize;
    if (preferenceNumber(SorvaneAppDelegateItem::isCustomSize) != 0)
        customSize = QSize(preferenceNumber(SorvaneAppDelegateItem::iWindowWidth), preferenceNumber(SorvaneAppDelegateItem::iWindowHeight));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen an empty rectangle goes in. An empty result leaves the window's geometry
    // alone.
    const QRect frame = mainWindowFrame(screen ? screen->availableGeometry() : QRect(), customSize);
    if (!frame.isEmpty())
        m_mainWindow->setGeometry(frame);
    if (customSize)
        m_mainWindow->show();
    else
        m_mainWindow->showMaximized();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

// Gives the demo book a new backup identifier with no PDF and no project folder, so that what
// AutoSaveProject held before does not stick to it.
void SorvaneAppDelegate::prepareBackupProject()
{
    step("backup project");
    m_flashPreviewFolder.clear();
    AutoSaveProject &project = AutoSaveProject::shareInstance();
    project.setIdentifier(AutoSaveProject::newBackupIdentifier());
    project.setTitle(QStringLiteral("Demo"));
    project.setPdfFile(QString());
    project.setProjectFolder(QString());
}

void SorvaneAppDelegate::openDemoPages()
{
    step("demo pages");
    auto source = std::make_shared<FlashPageSourceImg>();
    const QDir demoFolder(AppPaths::resourcePath(QStringLiteral("DemoImgs")));
    if (demoFolder.exists()) {
        // Sorted by name as text, which decides the page order: "10.jpg" would come before
        // "2.jpg", so numbered files need leading zeros.
        const QStringList names = demoFolder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        for (const QString &name : names)
            source->addImagePage(demoFolder.filePath(name));
    }
    // The three calls share one try, so a failure in the first leaves out the other two. The
    // source is used all the same, with what has been prepared so far.
    try {
        source->generateNormalPages();
        source->generatePhonePages();
        source->generateThumbPages();
    } catch (const ConvertFailure &failure) {
        logSave(QStringLiteral("Start-up: the demo pages could not all be prepared: %1").arg(QString::fromUtf8(failure.what())));
    }
    // Without the demo folder this is a source with no pages. onPreviewRebuildRequested() then
    // declines to build until a book with pages is opened.
    setFlashPageSource(source);
}

void SorvaneAppDelegate::loadTemplate()
{
    step("template");
    // Template and style are joined by "#": "Neat#Black" gives "Neat" and "Black". Text with no
    // "#", or with two, does not split into exactly two parts, and both defaults are used.
    const QStringList parts = PreferencesSettings::shareInstance().strFlashTheme().split(QLatin1Char('#'));
    const bool named = parts.size() == 2;
    const QString name = named ? parts.at(0) : QString::fromLatin1(kDefaultTemplate);
    const QString style = named ? parts.at(1) : QString::fromLatin1(kDefaultStyle);
    auto flashTemplate = std::make_unique<FlashTemplate>();
    QString error;
    if (!flashTemplate->loadTemplate(name, FlashTemplate::stylePathOfTemplate(name, style), &error)) {
        // A template that was removed since: the shipped one takes its place.
        logSave(QStringLiteral("Start-up: the template \"%1\" could not be loaded (%2); \"%3\" is used.")
                    .arg(name, error, QLatin1String(kDefaultTemplate)));
        const QString fallback = QString::fromLatin1(kDefaultTemplate);
        flashTemplate->loadTemplate(
            fallback, FlashTemplate::stylePathOfTemplate(fallback, QString::fromLatin1(kDefaultStyle)));
    }

    step("undo history");
    takeTemplate(std::move(flashTemplate));

    step("book language");
    m_flashTemplate->setValueOfProperty(QStringLiteral("languageSetting"),
                                        PreferencesSettings::shareInstance().strFlashLanguage());
    step("preferences to settings");
    applyPreferences();
}

// Puts another template object in place of the current one. The order is fixed: the pointers are
// cleared first, because the assignment deletes the old template they point to. switchTemplate()
// differs in that it keeps the object and loads into it.
void SorvaneAppDelegate::takeTemplate(std::unique_ptr<FlashTemplate> flashTemplate)
{
    letGoOfTemplate();
    m_flashTemplate = std::move(flashTemplate);
    adoptTemplate();
}

bool SorvaneAppDelegate::switchTemplate(const QString &name, const QString &stylePath, QString *errorText)
{
    // Loaded in place: the book's own values (page size, languages, preloader,
    // protection) go over to the new template.
    letGoOfTemplate();
    const bool loaded = m_flashTemplate->loadTemplate(name, stylePath, errorText);
    // Also done when the load failed, because letGoOfTemplate() has already emptied the design
    // area and the history. Only a successful load goes on to mark the preview and emit
    // templateSwitched().
    adoptTemplate();
    if (!loaded)
        return false;
    markTemplateChanged();
    emit templateSwitched(m_flashTemplate->tmplName());
    return true;
}

void SorvaneAppDelegate::adoptTemplate()
{
    BackupSettings::shareInstance().reset();
    // Set before resetHistory(), so that the history starts afresh with the new template and not
    // with the one let go of.
    m_history->setDesktopTemplate(m_flashTemplate.get());
    m_history->resetHistory();
    // In phone mode this is the mobile template, even though the desktop one has just been
    // adopted.
    m_designArea->setFlashTemplate(editedTemplate());
    onTemplateSettingsChanged();
    if (m_mainWindow)
        m_mainWindow->showTemplateName(m_flashTemplate->tmplName());
}

// Moves the parts of an opened project into the editor. What the project does not have leaves the
// current pages, protection or template in place. `project` has given its parts away afterwards
// and should not be used as a complete book.
void SorvaneAppDelegate::loadProjectIntoEditor(BookProject &project, bool importInformation)
{
    if (importInformation) {
        AppSettings &settings = AppSettings::shareInstance();
        // The three texts are looked at one by one, and a missing key keeps the value used last: a
        // project with a title but no keywords changes the title alone.
        const QVariantMap info = project.projectInfoDict();
        if (info.contains(QStringLiteral("title")))
            settings.setLastOutputFileTitle(info.value(QStringLiteral("title")).toString());
        if (info.contains(QStringLiteral("keywords")))
            settings.setLastOutputKeyWords(info.value(QStringLiteral("keywords")).toString());
        if (info.contains(QStringLiteral("description")))
            settings.setLastOutputDescription(info.value(QStringLiteral("description")).toString());
        settings.saveSettings();
    }
    if (std::unique_ptr<FlashPageSourceImg> pages = project.takeFlashPageSource())
        setFlashPageSource(std::move(pages));
    // The protection first: the template's undo history starts from both.
    if (std::shared_ptr<BookSecurity> security = project.bookSecurity())
        BookSecurity::setShareInstance(security);
    if (std::unique_ptr<FlashTemplate> flashTemplate = project.takeFlashTemplate())
        takeTemplate(std::move(flashTemplate));
    // The password the book was opened with opens its preview too.
    m_previewUnlock->forget();
    // Follows forget(), so a book opened without a login does not keep the one of the book before
    // it.
    if (const std::optional<BookPasswordPrompt::UserLogin> login = project.openedWith())
        m_previewUnlock->keep(login->user, login->password);
    // Has to come before the panels below are filled, as they read outline, scene, tabs, assistant
    // and widget from m_openBook.
    m_openBook->takePartsOf(project);
    showBookOutline();
    // The scenes tab keeps the one scene model: it takes the book's choice.
    m_scenesTab->takeChoiceOf(m_openBook->flashScenesDelegate().get());
    m_openBook->setFlashScenesDelegate(m_scenesTab->model());
    m_bookmarkTabsPanel->setBookmarkTabs(m_openBook->bookmarkTabs());
    m_openBook->setBookmarkTabs(m_bookmarkTabsPanel->bookmarkTabs());
    m_assistantTab->selectModelCharacter();
    m_pluginTab->selectCurrentPlugin();

    const QString downloads = project.downloadCfgWorkspace();
    // Replaces the contents of the workspace instead of taking over the project's folder, so the
    // path in m_downloadCfgWorkspace stays the same for the whole run. Emptying it first keeps
    // files of the previous book from staying among the new ones, and the project's own folder is
    // removed once copied.
    if (!downloads.isEmpty() && !m_downloadCfgWorkspace.isEmpty()) {
        QDir().mkpath(m_downloadCfgWorkspace);
        TreeRemoval::removeContents(m_downloadCfgWorkspace);
        AppUtility::copyFromPath(downloads, m_downloadCfgWorkspace, true);
        TempFolders::removeMade(downloads);
    }
    m_bookTitle = project.projectInfoDict().value(QStringLiteral("title")).toString();
    showBookSummary();

    m_mainWindow->activateWindow();
    changeTabView();
    m_isNeedAutoSave = true;
    // Set after changeTabView(), which adds at most the phone pages; a loaded book needs every
    // part written.
    m_previewChangeFlag = allPreviewParts;
    rebuildPreviewSoon();
}

// Starts a new book from imported pages. The template object stays and keeps its design; page
// size, downloads and, where it applies, the search button are adjusted to the document. Contrast
// takePageParts(), which changes the pages of the same book.
void SorvaneAppDelegate::takeNewBook(FlashPageSourceRef pages, const ImportedParts &parts, const QString &sourcePath)
{
    // The project file and the login belong to the previous book, so both are dropped before
    // anything of the new one is set.
    m_projectCommands->forgetProjectFile();
    m_previewUnlock->forget();
    setFlashPageSource(std::move(pages));
    const std::shared_ptr<GenerateAssistant> narration = m_openBook->generateAssistant();
    // The assistant object is kept and fitted to the new number of pages; its list of resources,
    // made for the old pages, is reset.
    narration->setTotalPage(int(m_flashPageSource->pages().size()));
    narration->resetResourceList();
    m_openBook->setFlashOutline(parts.outline);
    showBookOutline();
    m_openBook->setFlashPagesAnnotations(parts.annotations);
    m_openBook->setPdfSearch(parts.search);
    // A widget made for the old pages does not come along.
    m_openBook->dropPlugin();
    m_pluginTab->selectCurrentPlugin();

    // Skipped if the import gave no size, which leaves the template's values as they are. int()
    // cuts the fraction off: a width of 612.8 is stored as "612", a whole number that
    // bookPageSize() can read back.
    if (!parts.pageSize.isEmpty()) {
        m_flashTemplate->setValueOfProperty(QStringLiteral("pageWidth"), QString::number(int(parts.pageSize.width())));
        m_flashTemplate->setValueOfProperty(QStringLiteral("pageHeight"), QString::number(int(parts.pageSize.height())));
    }
    // The files offered for download were the old document's.
    m_flashTemplate->setValueOfProperty(QStringLiteral("downloadConfig"), QString());
    emptyDownloadWorkspace();
    AppSettings &settings = AppSettings::shareInstance();
    // A book with search text shows its search button.
    if (settings.importSearch() && parts.search)
        m_flashTemplate->setValueOfProperty(QStringLiteral("searchButtonVisible"), QStringLiteral("Show"));
    settings.setLastImportedFile(sourcePath);
    settings.saveSettings();
    AutoSaveProject &backup = AutoSaveProject::shareInstance();
    // A new identifier gives the import a backup of its own, so the backup of the book that was
    // open before is not carried on with different contents.
    backup.setIdentifier(AutoSaveProject::newBackupIdentifier());
    backup.setTitle(QFileInfo(sourcePath).fileName());
    backup.setPdfFile(sourcePath);
    backup.setProjectFolder(QString());

    // Drops just the last suffix: "report.final.pdf" is shown as "report.final", while the
    // backup's title above keeps the full file name.
    m_bookTitle = QFileInfo(sourcePath).completeBaseName();
    showBookSummary();
    onTemplateSettingsChanged();
    // Lets autoSaveProject() write the first backup of this book. With the flag still set from
    // start-up, that backup would be passed over.
    m_isLoadProject = false;
    m_isNeedChagePage = true;
    m_isNeedAutoSave = true;
    m_previewChangeFlag = allPreviewParts;
    m_mainWindow->activateWindow();
}

// Removes the files offered for download but carries ".info" over, which downloadBookSource()
// reads. Without a workspace there is nothing to do.
void SorvaneAppDelegate::emptyDownloadWorkspace()
{
    if (m_downloadCfgWorkspace.isEmpty())
        return;
    const QString infoPath = QDir(m_downloadCfgWorkspace).filePath(QStringLiteral(".info"));
    QFile info(infoPath);
    // Read into memory before the folder is emptied, since the file lies in that folder. If it
    // cannot be opened, its contents count as empty.
    const QByteArray kept = info.open(QIODevice::ReadOnly) ? info.readAll() : QByteArray();
    info.close();
    QDir().mkpath(m_downloadCfgWorkspace);
    TreeRemoval::removeContents(m_downloadCfgWorkspace);
    // The file appears under its name only when commit() succeeds, so a failed write leaves no
    // half-written ".info". Each of the three checks leads to the same log line.
    QSaveFile restored(infoPath);
    if (!restored.open(QIODevice::WriteOnly) || restored.write(kept) != kept.size() || !restored.commit())
        logSave(QStringLiteral("Import: the download settings of the book could not be kept."));
}

BookPageParts SorvaneAppDelegate::bookPageParts() const
{
    // The values fill BookPageParts by position: pages, annotations, search, outline.
    // takePageParts() is the way back.
    return {m_flashPageSource, m_openBook->flashPagesAnnotations(), m_openBook->pdfSearch(), m_openBook->flashOutline()};
}

QSize SorvaneAppDelegate::bookPageSize() const
{
    if (!m_flashTemplate)
        return {};
    // Text that is no whole number becomes 0. "1080" gives 1080 but "1080.5" would give 0, so
    // whoever sets these two properties has to store whole numbers.
    return {m_flashTemplate->valueOfProperty(QStringLiteral("pageWidth"), QString()).toInt(),
            m_flashTemplate->valueOfProperty(QStringLiteral("pageHeight"), QString()).toInt()};
}

void SorvaneAppDelegate::takeInsertedPages(const BookPageParts &parts, int firstNewPage, int count)
{
    takePageParts(parts);
    logSave(QStringLiteral("Pages: %1 new pages from page %2.").arg(count).arg(firstNewPage));
    markWholeBookChanged();
}

// Sets the four parts in one go, as they describe the same pages and must fit one another. It
// marks nothing as changed: takeInsertedPages() does that after calling it, and other callers have
// to see to it themselves.
void SorvaneAppDelegate::takePageParts(const BookPageParts &parts)
{
    setFlashPageSource(parts.pages);
    m_openBook->setFlashPagesAnnotations(parts.annotations);
    m_openBook->setPdfSearch(parts.search);
    m_openBook->setFlashOutline(parts.outline);
    showBookOutline();
    // One narration entry per spread: the spreads follow the pages.
    if (const std::shared_ptr<GenerateAssistant> narration = m_openBook->generateAssistant(); narration && m_flashPageSource)
        narration->setTotalPage(int(m_flashPageSource->pages().size()));
}

// Just exchanges the object. Preview and backup learn nothing of it, so the caller marks the book
// as changed; the same goes for setBookSearch().
void SorvaneAppDelegate::setBookAnnotations(std::shared_ptr<FlashPagesAnnotations> annotations)
{
    m_openBook->setFlashPagesAnnotations(std::move(annotations));
}

void SorvaneAppDelegate::setBookSearch(std::shared_ptr<PDFSearch> search)
{
    m_openBook->setPdfSearch(std::move(search));
}

// Adds the template files to the parts waiting. markWholeBookChanged() assigns the full set
// instead.
void SorvaneAppDelegate::markTemplateChanged()
{
    m_isNeedChagePage = true;
    m_isNeedAutoSave = true;
    m_previewChangeFlag |= templateFilesPart;
}

void SorvaneAppDelegate::markWholeBookChanged()
{
    m_previewChangeFlag = allPreviewParts;
    m_isNeedChagePage = true;
    m_isNeedAutoSave = true;
}

// Page 1 until the first successful build has made the preview pane.
int SorvaneAppDelegate::shownPage() const
{
    return m_previewPane ? m_previewPane->shownPage() : 1;
}

void SorvaneAppDelegate::showBookSummary()
{
    m_mainWindow->setBookSummary(m_bookTitle, m_flashPageSource ? int(m_flashPageSource->pages().size()) : 0);
}

void SorvaneAppDelegate::applyTemplateSettingsText(const QString &path)
{
    // Goes into the desktop template in either mode, unlike applyMobileTheme(). Settings that are
    // refused are logged, and the others take effect.
    const QStringList refused = m_flashTemplate->loadStyleSettingsFromFile(path);
    for (const QString &reason : refused)
        logSave(QStringLiteral("Template settings \"%1\": %2").arg(path, reason));
    m_designArea->refreshValues();
    onTemplateSettingsChanged();
    m_isNeedChagePage = true;
    m_previewChangeFlag |= templateFilesPart;
}

void SorvaneAppDelegate::applyThemePackage(const QString &path)
{
    FlashTemplateStyle style;
    const FlashTemplateStyle::ImportResult imported = style.importStyleFromFile(path);
    // Nothing has been loaded at this point, so the book keeps its template and the user is told
    // the reason.
    if (imported.outcome != FlashTemplateStyle::ImportOutcome::Installed) {
        LogAlert::showOKAlert(loadAppString(QStringLiteral("SorvaneAppD-The theme could not be imported."),
                                            QStringLiteral("The theme could not be imported.")),
                              imported.reason);
        return;
    }
    QString error;
    // The theme is installed by now. A failure here concerns loading it into the book, and
    // switchTemplate() gives the reason in `error`.
    if (!switchTemplate(style.templateName(), imported.styleFolder, &error))
        LogAlert::showOKAlert(loadAppString(QStringLiteral("SorvaneAppD-The theme could not be imported."),
                                            QStringLiteral("The theme could not be imported.")),
                              error);
}

void SorvaneAppDelegate::applyPreferences()
{
    AppSettings &settings = AppSettings::shareInstance();
    if (applyPreferencesToSettings(PreferencesSettings::shareInstance(), settings))
        settings.saveSettings();
}

void SorvaneAppDelegate::onPreferences()
{
    // The command cannot be chosen again while its window is open.
    QAction *command = m_mainWindow->preferencesAction();
    command->setEnabled(false);
    {
        // The inner block ends the window's life before applyPreferences() runs, so nothing the
        // window does while closing comes after its values were taken over.
        PreferencesDelegate preferences(m_mainWindow.get());
        preferences.exec();
    }
    applyPreferences();
    // Comes after applyPreferences(), so that the switch sees the settings just changed.
    m_lanSwitch->takeSetting();
    command->setEnabled(true);
}

void SorvaneAppDelegate::makeWorkFolders()
{
    step("work folders");
    const QString prefix = AppPaths::appFolderName();
    // An empty path means there is no workspace. Users of the member test for that, and shutDown()
    // empties it again when it removes the folder.
    m_downloadCfgWorkspace = AppUtility::forceTmpDiractory(prefix);
    if (!m_downloadCfgWorkspace.isEmpty()) {
        // What the import dialog fills in for the book's source document.
        const QVariantMap download{{QStringLiteral("pdf"), QString()},
                                   {QStringLiteral("pwd"), QString()},
                                   {QStringLiteral("range"), QStringLiteral("ALL")},
                                   {QStringLiteral("detect"), 1}};
        PropertyList::writeXmlFile(download, QDir(m_downloadCfgWorkspace).filePath(QStringLiteral(".info")));
    }
    m_changeIconWorkspace = AppUtility::forceTmpDiractory(prefix);
}

void SorvaneAppDelegate::makeBookSecurity()
{
    step("book security");
    const QString setting =
        m_flashTemplate->valueOfProperty(QStringLiteral("securitySetting"), QString::fromLatin1(kNoSecurity));
    // A new object is made and then set as the shared one, so settings of an earlier protection
    // cannot remain in it.
    auto security = std::make_shared<BookSecurity>();
    if (setting != QLatin1String(kNoSecurity))
        security->resetSettings();
    BookSecurity::setShareInstance(security);
}

void SorvaneAppDelegate::observeNotifications()
{
    step("notifications");
    // Registered late in start-up, so the property values set by the steps before do not come back
    // through here as edits of the user.
    NotificationCenter::defaultCenter().addObserver(
        FlashTmplProValueChangedNotification, nullptr, [this](const Notification &) { onTemplateSettingsChanged(); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

// The one place where m_flashPageSource is set, which keeps the page strip and the page count in
// the summary in step with it. Null is allowed and gives an empty strip and 0 pages; shutDown()
// uses that.
void SorvaneAppDelegate::setFlashPageSource(FlashPageSourceRef source)
{
    m_flashPageSource = std::move(source);
    m_mainWindow->setPreviewPages(m_flashPageSource ? pageImageFiles(*m_flashPageSource) : QStringList());
    showBookSummary();
}

// The animation doubles as the note that settings were edited but not yet previewed:
// onTemplateSettingsChanged() starts it and requestPreviewRebuild() stops it.
bool SorvaneAppDelegate::isApplyPending() const
{
    return m_applyAnimation->isRunning();
}

void SorvaneAppDelegate::onApplyChange()
{
    // Edits of template settings start the animation but set no preview bits. If it is running
    // there are such edits, and their part is added here; otherwise Apply rebuilds with the bits
    // that happen to wait.
    if (m_applyAnimation->isRunning())
        m_previewChangeFlag |= templateFilesPart;
    rebuildPreviewSoon();
}

// Should a regular tick come before the queued one, it takes the flag, and the queued call finds
// nothing left to rebuild. One request thus leads to one rebuild.
void SorvaneAppDelegate::rebuildPreviewSoon()
{
    m_isNeedChagePage = true;
    // The user waits for it: the timer's tick comes now rather than within its interval.
    QMetaObject::invokeMethod(this, &SorvaneAppDelegate::onRefreshTimer, Qt::QueuedConnection);
}

// m_isNeedChagePage is left alone on purpose of the Apply button: an edit shows up in the preview
// when Apply is pressed or when some other change asks for a rebuild.
void SorvaneAppDelegate::onTemplateSettingsChanged()
{
    m_applyAnimation->start();
    m_isNeedAutoSave = true;
    m_history->onTemplateSettingsChanged();
}

void SorvaneAppDelegate::onRefreshTimer()
{
    if (m_isNeedChagePage) {
        // Cleared before the request, so a change noted while the request is handled survives
        // until the next tick.
        m_isNeedChagePage = false;
        requestPreviewRebuild();
        return;
    }
    m_updateNotice->tick();
    m_loadingProgress->raiseIfVisible();
}

void SorvaneAppDelegate::requestPreviewRebuild()
{
    // The build takes the waiting changes over, the Apply picture included.
    m_applyAnimation->stop();
    // Reads and clears the bits in one step. Template and scene changes waiting together go out as
    // one value, and changes made after this point belong to the next request.
    emit previewRebuildRequested(std::exchange(m_previewChangeFlag, 0));
}

void SorvaneAppDelegate::autoSaveProject()
{
    if (!m_isNeedAutoSave)
        return;
    // Cleared even if the backup is then passed over because of m_isLoadProject. Both flags are
    // used up that way, and the next change is backed up as usual.
    m_isNeedAutoSave = false;
    // The book start-up opened is already safe where it came from.
    if (std::exchange(m_isLoadProject, false))
        return;
    m_backupTask->backUp();
}

// Called back by the backup task and needs both template and pages. The ways to backUp() see to
// that: one follows a finished preview build, the other is guarded in shutDown().
std::unique_ptr<FlashBookOutput> SorvaneAppDelegate::makeBackupWriter(const QString &folder)
{
    // Runs before the writer is made, because the writer is constructed from this template.
    ProjectSaver::prepareTemplate(*m_flashTemplate);
    auto writer = std::make_unique<FlashBookOutput>(*m_flashPageSource, *m_flashTemplate, folder, QString());
    ProjectSaver::configureWriter(*writer, *m_flashTemplate);
    m_openBook->configureWriter(*writer);
    return writer;
}

// Writes the mobile files and leaves out the basic HTML in both display modes. The mode decides
// just one thing, at the end: whether the writer also gets the mobile template.
std::unique_ptr<FlashBookOutput> SorvaneAppDelegate::makePreviewWriter(const QString &folder)
{
    ProjectSaver::prepareTemplate(*m_flashTemplate);
    auto writer = std::make_unique<FlashBookOutput>(*m_flashPageSource, *m_flashTemplate, folder,
                                                    QStringLiteral("index.html"));
    m_openBook->configureWriter(*writer);
    auto htmlConfig = std::make_shared<HTMLConfigInfo>();
    htmlConfig->setHTMLTitle(loadAppString(QStringLiteral("SorvaneAppD-Preview"), QStringLiteral("Preview")));
    htmlConfig->extendKeyDict().insert(QStringLiteral("loadType"), QString());
    htmlConfig->setOtherScript(m_flashTemplate->otherScript());
    htmlConfig->setHasBasicHtml(false);
    // The pane shows the HTML5 viewer, which is the mobile version's.
    htmlConfig->setHasMobileVersion(true);
    writer->setHTMLConfig(htmlConfig);
    writer->setOuputTheMobileFiles(true);
    writer->setIsHtml5Version(true);
    writer->setIsConverBasicHtml(false);
    writer->setNeedExtInterface(true);
    configureMobileOutput(*writer);
    // The phone view shows the phone book as the mobile theme designs it.
    if (m_isHtml5Version)
        writer->setMobileTemplate(m_mobileTemplate.get());
    return writer;
}

// `kind` and `name` choose the form of the output through PackagedOutputs. Unlike the preview, the
// published book is given the mobile template in both display modes.
std::unique_ptr<FlashBookOutput> SorvaneAppDelegate::makePublishWriter(const QString &folder, const QString &name,
                                                                      int kind)
{
    ProjectSaver::prepareTemplate(*m_flashTemplate);
    auto writer = PackagedOutputs::makeWriter(kind, *m_flashPageSource, *m_flashTemplate, folder, name);
    m_openBook->configureWriter(*writer);
    configureMobileOutput(*writer);
    writer->setMobileTemplate(m_mobileTemplate.get());
    return writer;
}

// Shared by preview and publishing, so that the phone settings and download files seen in the
// preview are the ones published.
void SorvaneAppDelegate::configureMobileOutput(FlashBookOutput &writer) const
{
    writer.setDownloadCfgWorkspace(m_downloadCfgWorkspace);
    const AppSettings &settings = AppSettings::shareInstance();
    writer.setStrMobileBGColor(settings.strMobileBGColor());
    writer.setStrFlipStyle(settings.strFlipStyle());
    writer.setStrDoublePageSlide(settings.strDoublePageSlide());
}

void SorvaneAppDelegate::onPreviewRebuildRequested(quint32 flags)
{
    // The bits passed in are dropped here. That loses nothing when a book follows, since
    // takeNewBook() and loadProjectIntoEditor() mark the whole preview again.
    if (!m_flashTemplate || !m_flashPageSource || m_flashPageSource->pages().isEmpty())
        return;
    m_previewBuild->request(flags);
}

void SorvaneAppDelegate::onPreviewBuilt(const QString &startPage)
{
    // The backup follows the preview, which it would only slow down.
    autoSaveProject();
    // A load that failed while the build was rewriting the folder was put aside here. If this
    // build brought a start page, the book is loaded again below and the old failure no longer
    // matters; if not, the user is asked about it now.
    const std::optional<PreviewFailure> failure = std::exchange(m_failureDuringBuild, std::nullopt);
    if (startPage.isEmpty()) {
        if (failure)
            askAboutPreviewFailure(*failure);
        return;
    }
    m_flashPreviewFolder = m_previewBuild->previewFolder();
    if (!restartServerWithFolder(m_flashPreviewFolder)) {
        // The pane loads nothing but the server's pages: the page strip stays.
        logSave(QStringLiteral("Preview: the preview server could not be started."));
        return;
    }
    // The pane is made once, by the first build that got this far. Later builds reuse it and just
    // load the new address.
    if (!m_previewPane) {
        // The page strip stays until the first preview has loaded: no empty pane meanwhile.
        m_previewPane = new PreviewPane(m_mainWindow.get());
        m_previewPane->hide();
        m_previewPane->setPhoneView(m_isHtml5Version);
        m_previewPane->setUnlock(m_previewUnlock.get());
        connect(m_previewPane, &PreviewPane::loadFailed, this, [this](const QUrl &url, const QString &reason) {
            // A build rewriting the folder meanwhile loads the book again when
            // it ends; only when it writes nothing is the failure told.
            if (m_previewBuild->isRunning()) {
                m_failureDuringBuild = PreviewFailure{url, reason};
                return;
            }
            askAboutPreviewFailure(PreviewFailure{url, reason});
        });
        // The shared pointer lets the handler disconnect itself. A load that fails leaves it
        // connected, so the page strip stays until one succeeds; after that the pane is placed and
        // later loads do not place it again.
        auto placed = std::make_shared<QMetaObject::Connection>();
        *placed = connect(m_previewPane, &PreviewPane::loadFinished, this, [this, placed](bool ok) {
            if (!ok)
                return;
            disconnect(*placed);
            m_mainWindow->setPreviewPane(m_previewPane);
        });
    }
    // The server's root is the preview folder, so the address needs the path below it: with the
    // folder /tmp/p, the file /tmp/p/index.html is asked for as "index.html".
    const QString page = QDir(m_flashPreviewFolder).relativeFilePath(startPage);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(m_demoServer->port()) + page);
    m_previewPane->connector()->setBookFolder(m_flashPreviewFolder);
    m_previewPane->showBook(url, m_demoServer->port());
}

void SorvaneAppDelegate::askAboutPreviewFailure(const PreviewFailure &failure)
{
    // The question waits in a loop of its own: not inside the signal that told the failure.
    QMetaObject::invokeMethod(this, [this, failure] { onPreviewLoadFailed(failure.url, failure.reason); },
                              Qt::QueuedConnection);
}

void SorvaneAppDelegate::onPreviewLoadFailed(const QUrl &url, const QString &reason)
{
    // The question does not say why; the run's output does, for a report.
    qWarning("preview: %s failed to load: %s", qPrintable(url.toDisplayString()), qPrintable(reason));
    // One question at a time, however many loads fail meanwhile.
    if (std::exchange(m_isAskingPreviewFailure, true))
        return;
    const bool inBrowser = LogAlert::showYesNoAlert(
        loadAppString(QStringLiteral("SorvaneAppD-Failed to preview book!"), QStringLiteral("Failed to preview book!")),
        loadAppString(QStringLiteral("SorvaneAppD-Press OK to preview this book on Safari,otherwise not!"),
                      QStringLiteral("Press YES to preview this book in your web browser, otherwise NO.")));
    // Taken back before the browser is opened, so that a failure coming in from now on may ask
    // again.
    m_isAskingPreviewFailure = false;
    if (inBrowser)
        m_lanSwitch->openPreviewInBrowser();
}

void SorvaneAppDelegate::onPhoneImagesReviewed(bool accepted, const QStringList &images)
{
    if (!accepted || !m_flashPageSource)
        return;
    // Running writers work on copies of the pages: the next build takes these.
    MobileFilesCheck::usePhoneImages(*m_flashPageSource, images);
    // Just the phone pages are marked for the preview. The backup is asked for too, as the images
    // now belong to the book's pages.
    m_previewChangeFlag |= phonePagesPart;
    m_isNeedAutoSave = true;
    m_isNeedChagePage = true;
}

bool SorvaneAppDelegate::restartServerWithFolder(const QString &folder)
{
    // A server already serving this folder is left running, so its port and the address shown for
    // it do not change with each rebuild.
    if (m_demoServer->status() && m_demoServer->documentRoot() == folder)
        return true;
    if (m_demoServer->status())
        m_demoServer->stop();
    m_demoServer->setDocumentRoot(folder);
    const bool started = m_demoServer->start();
    // Done after a failed start as well, so that the switch does not go on showing the address of
    // the server that was stopped.
    m_lanSwitch->refreshAddress();
    return started;
}

void SorvaneAppDelegate::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Coming back to the program works like an early timer tick, with the flag cleared before the
    // request as there. m_isApplicationRun keeps it out of start-up, when pages or template may
    // not be there yet.
    if (state == Qt::ApplicationActive && m_isApplicationRun && m_isNeedChagePage && m_mainWindow->isActiveWindow()) {
        m_isNeedChagePage = false;
        requestPreviewRebuild();
    }
}

void SorvaneAppDelegate::closeDragDeleteWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Found by class name, so this code needs no declaration of that window. It stops at the
        // first visible one: closing may delete widgets, and the list just fetched is not used
        // after that.
        if (window->isVisible() && window->inherits("DragDeleteWindow")) {
            window->close();
            return;
        }
    }
}

void SorvaneAppDelegate::reopen()
{
    if (!m_mainWindow->isVisible()) {
        m_mainWindow->show();
        // A window that was hidden gets a fresh preview on the next tick. One that was still
        // visible is merely brought to the front.
        m_isNeedChagePage = true;
    }
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

// False comes back in one case: a book is being written and the user chose to let it finish.
// Callers use that answer to keep the window open or to drop the change of language.
bool SorvaneAppDelegate::requestQuit()
{
    if (m_isWritingBook) {
        QuitWhileWritingQuestion question(m_mainWindow.get());
        if (!question.ask())
            return false;
    }
    quitNow();
    return true;
}

void SorvaneAppDelegate::quitOnSignal()
{
    // Read by shutDown(), which then skips finishBackups(), so that a quit by signal does not wait
    // for backups to be written.
    m_isQuitBySignal = true;
    AutoSaveProject::shareInstance().abortRunning();
    if (m_isApplicationRun) {
        quitNow();
        return;
    }
    // Still starting: the event loop a Quit ends has not begun, and the
    // start waits in the start panel (or another window it opened). Those
    // close as their Cancel closes them, and the start ends there.
    m_isQuitting = true;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Limited to visible modal dialogs, the ones whose loop holds up the start. startUp() then
        // sees m_isQuitting right after the start panel and returns false.
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            dialog->reject();
    }
}

void SorvaneAppDelegate::quitNow()
{
    if (m_isWritingBook) {
        // A copy: the writer's owner lets go of the handler as the writer stops.
        if (const std::function<void()> stop = m_stopBookWriting)
            stop();
        // Cleared so that a close event arriving afterwards does not lead to the question about
        // the running writer again.
        m_isWritingBook = false;
    }
    // Set before quit(), since handleMainWindowClose() lets the window close without further
    // questions once it sees this flag.
    m_isQuitting = true;
    emit quitting();
    QCoreApplication::quit();
}

bool SorvaneAppDelegate::quitForLanguage()
{
    // Set after requestQuit() has returned, which is early enough: quit() merely tells the event
    // loop to end, and control comes back here first. If the user declines, the flag is false and
    // no restart is noted.
    m_isLanguageRelaunchAsked = requestQuit();
    return m_isLanguageRelaunchAsked;
}

bool SorvaneAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::FileOpen) {
        const QString path = static_cast<QFileOpenEvent *>(event)->file();
        // Before the program runs, a second file takes the place of the first, so the last one
        // handed over is the one opened.
        if (!m_isApplicationRun)
            m_receiveDropFile = path;
        else if (!m_projectCommands->openFile(path))
            logSave(QStringLiteral("A file handed to the program is no book project: \"%1\"").arg(path));
        return true;
    }
    // A refused close is ignored and swallowed, which keeps the window open. An accepted one goes
    // on to the default handling below.
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close && !handleMainWindowClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// True lets the close event through, false holds it back. If closing means quitting, the answer is
// that of requestQuit(), so declining the question keeps the window open.
bool SorvaneAppDelegate::handleMainWindowClose()
{
    // Closing the window quits only when the user asked for that; otherwise it hides.
    if (m_isQuitting || m_isShutDown || preferenceNumber(SorvaneAppDelegateItem::isQuitDirect) == 0)
        return true;
    return requestQuit();
}

QString SorvaneAppDelegate::lastTemplateSettingsPath()
{
    // The name carries the application's folder name, so programs with different folder names do
    // not share the file.
    return QDir(WorkingFolders::applicationFolder())
        .filePath(QStringLiteral("tmpl_%1.cfg").arg(AppPaths::appFolderName()));
}

void SorvaneAppDelegate::shutDown()
{
    // A second call does nothing. The flag also lets the window close further down without
    // starting another quit.
    if (m_isShutDown)
        return;
    m_isShutDown = true;
    // Goes before the parts are released, so that no notification reaches a handler whose template
    // or panels are being taken down.
    NotificationCenter::defaultCenter().removeObservers(this);

    m_mainWindow->saveToolbarConfiguration();
    // The members are emptied along with the folders, so code that tests for an empty path sees
    // that there is no workspace any more.
    TempFolders::removeMade(std::exchange(m_downloadCfgWorkspace, QString()));
    TempFolders::removeMade(std::exchange(m_changeIconWorkspace, QString()));

    m_refreshTimer.stop();
    m_applyAnimation->stop();
    // While the book is still there to be written.
    if (!m_isQuitBySignal && m_flashTemplate && m_flashPageSource)
        finishBackups();

    if (m_flashTemplate) {
        saveLastTemplateSettings();
        AppSettings &settings = AppSettings::shareInstance();
        settings.setLastUsedTemplateName(m_flashTemplate->tmplName());
        settings.saveSettings();
    }
    // The template settings are saved by now. The pointers to the template are cleared before
    // reset() deletes it, and the null page source empties the page strip.
    letGoOfTemplate();
    m_flashTemplate.reset();
    setFlashPageSource(nullptr);

    cleanUpBeforeQuit();
    m_loadingProgress->releaseLoadingWindow();
    m_mainWindow->close();
    // Comes after cleanUpBeforeQuit() has stopped the writers and the server, so none of them is
    // still at work when the library goes.
    unloadSvSecurityDylib();
    // Nothing of this run works in its folders any more: they go, whatever
    // other runs go on.
    TempFolders::removeMadeByThisRun();
    clearTemporaryFoldersWhenAlone();
}

void SorvaneAppDelegate::startPermissionKeeper()
{
    step("permission keeper");
    m_permisionOper = std::make_shared<FilePermisionOper>();
    m_iQueue = std::make_unique<OperationQueue>();
    m_iQueue->addOperation(m_permisionOper);
}

// Safe to repeat in effect: with both pointers already empty, a second call changes nothing. The
// queue is waited for first, so the operation is not released while it runs.
void SorvaneAppDelegate::stopPermissionKeeper()
{
    if (m_iQueue)
        m_iQueue->waitUntilAllOperationsAreFinished();
    // Its watchers stop with it, so the clearing is not undone behind it.
    m_permisionOper.reset();
    m_iQueue.reset();
}

void SorvaneAppDelegate::clearTemporaryFoldersWhenAlone()
{
    // Has to be first, even if the folders stay in the end. A keeper still at work could touch the
    // folders while they are being cleared.
    stopPermissionKeeper();
    // Other runs of the program work in these folders: the last one to quit clears them.
    if (!RunningInstances::whenAlone(&WorkingFolders::clearTemporaryFolders))
        logSave(QStringLiteral("Quit: another run of the program goes on; the temporary folders stay."));
}

void SorvaneAppDelegate::saveLastTemplateSettings() const
{
    const QString path = lastTemplateSettingsPath();
    if (!m_flashTemplate->saveStyleSettingsToFile(path, true))
        logSave(QStringLiteral("Quit: the template settings could not be written to \"%1\".").arg(path));
}

void SorvaneAppDelegate::finishBackups()
{
    // Nothing asks about unsaved changes at a quit: the changes a preview
    // build has taken (or is taking) over reach the backups the start panel
    // restores, also when the quit comes before their backup was written.
    if (m_isNeedAutoSave && m_previewBuild->isRunning() && !m_isLoadProject) {
        // Does what autoSaveProject() would have done at the end of the build, whose signal may
        // come too late at a quit. A book merely opened at start-up is left out here too, through
        // m_isLoadProject.
        m_isNeedAutoSave = false;
        m_backupTask->backUp();
    }
    // Dividing by 1000.0 keeps fractions in the message: 2500 ms are reported as 2.5 s.
    if (!m_backupTask->finishAndWait(backupWaitAtQuitMs))
        logSave(QStringLiteral("Quit: a project backup was still being written after %1 s; it was stopped.")
                    .arg(backupWaitAtQuitMs / 1000.0));
}

void SorvaneAppDelegate::cleanUpBeforeQuit()
{
    // A book half written for a backup is let go of: the last backup stays.
    m_backupTask->stopAndWait();
    AutoSaveProject &backups = AutoSaveProject::shareInstance();
    // Waits, then aborts, then waits once more, so that the aborted work has a chance to end
    // before its folders are removed. At worst this takes twice the wait.
    if (!backups.waitUntilIdle(backupWaitAtQuitMs)) {
        logSave(QStringLiteral("Quit: a project backup was still running after %1 s; it was stopped.")
                    .arg(backupWaitAtQuitMs / 1000.0));
        backups.abortRunning();
        backups.waitUntilIdle(backupWaitAtQuitMs);
    }
    m_projectCommands->waitForOpen();
    m_earlierRunsCleaning->wait();
    // Build and server are both stopped before the preview folder is removed below, because one
    // writes into it and the other serves files from it.
    m_previewBuild->stopAndWait();
    m_demoServer->stop();
    // The member is emptied first, so the path of a folder about to disappear is not used again.
    // The check for a directory covers a folder that was never made or is gone already.
    const QString preview = std::exchange(m_flashPreviewFolder, QString());
    if (!preview.isEmpty() && QFileInfo(preview).isDir()) {
        WorkingFolders::setFilePermissions(preview, kPreviewFolderMode);
        TempFolders::removeMade(preview);
    }
    // Work folders of runs that ended without cleaning up; those of a
    // program still running are locked and stay.
    TempFolders::removeAbandoned();
}
