#include "ui/main/SorvaneAppDelegate.h"

#include "book/AutoSaveProject.h"
#include "book/BackupSettings.h"
#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "book/FlashTmplProValueChangedNotification.h"
#include "book/OCRSettings.h"
#include "book/TemplateSettingsHistory.h"
#include "core/AppLanguageBundle.h"
#include "core/AppLog.h"
#include "core/AppSettings.h"
#include "core/AppUtility.h"
#include "core/PreferencesSettings.h"
#include "core/PreferencesToSettings.h"
#include "core/WorkingFolders.h"
#include "pages/FlashPageSourceImg.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/TempFolders.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/MainTabView.h"
#include "ui/main/ApplyIconAnimation.h"
#include "ui/main/DesignArea.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainWindowFrame.h"
#include "ui/main/PreferencesDelegate.h"
#include "ui/main/QuitWhileWritingQuestion.h"
#include "ui/main/TemplateUndoButtons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {
using Item = PreferencesSettings::Item;

constexpr auto kDefaultTemplate = "Neat";
constexpr auto kDefaultStyle = "Black";
constexpr auto kNoSecurity = "No Security";
// The page size every new book starts with.
constexpr auto kPageWidth = "1080";
constexpr auto kPageHeight = "1440";
constexpr unsigned kPreviewFolderMode = 0755;

// The image files that show the pages: the thumbnail of each page where
// there is one, else the page itself.
QStringList pageImageFiles(const FlashPageSource &source)
{
    QStringList files;
    for (const FlashPageRef &page : source.pages()) {
        const FlashPageRef thumb = source.thumbPageOfIndex(page->pageIndex());
        files.append(thumb ? thumb->pageFilePath() : page->pageFilePath());
    }
    return files;
}

int preferenceNumber(Item item)
{
    return PreferencesSettings::shareInstance().valueAtIndex(item).toInt();
}
} // namespace

SorvaneAppDelegate::SorvaneAppDelegate(QObject *parent)
    : QObject(parent)
    , m_mainWindow(std::make_unique<MainWindow>())
    , m_loadingProgress(std::make_unique<LoadingWindowProgress>(m_mainWindow.get()))
    , m_applyAnimation(new ApplyIconAnimation(m_mainWindow->applyAction(), this))
{
    m_refreshTimer.setInterval(refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SorvaneAppDelegate::onRefreshTimer);

    MainWindow *window = m_mainWindow.get();
    connect(window->applyAction(), &QAction::triggered, this, &SorvaneAppDelegate::onApplyChange);
    connect(window->quitAction(), &QAction::triggered, this, &SorvaneAppDelegate::requestQuit);
    connect(window->closeDragDeleteAction(), &QAction::triggered, this, &SorvaneAppDelegate::closeDragDeleteWindow);
    connect(window, &MainWindow::preferencesRequested, this, &SorvaneAppDelegate::onPreferences);
    makeDesignArea();
    window->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &SorvaneAppDelegate::onApplicationStateChanged);
}

SorvaneAppDelegate::~SorvaneAppDelegate()
{
    letGoOfTemplate();
    NotificationCenter::defaultCenter().removeObservers(this);
    m_refreshTimer.stop();
    m_mainWindow->removeEventFilter(this);
    // The loading window stands over the main window: it goes first.
    m_loadingProgress.reset();
}

void SorvaneAppDelegate::makeDesignArea()
{
    m_history = new TemplateSettingsHistory(this);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_undoButtons = new TemplateUndoButtons(*m_history, page);
    m_designArea = new DesignArea(page);
    layout->addWidget(m_undoButtons, 0, Qt::AlignLeft);
    layout->addWidget(m_designArea, 1);
    m_mainWindow->setDesignArea(page);
    m_mainWindow->addEditMenuActions({m_undoButtons->undoAction(), m_undoButtons->redoAction()});

    // An undo or redo puts other values in the template: the editors show
    // them and the next tick previews the template files again.
    connect(m_history, &TemplateSettingsHistory::settingsRestored, m_designArea, &DesignArea::refreshValues);
    connect(m_history, &TemplateSettingsHistory::stateChanged, this, &SorvaneAppDelegate::undoStateChanged);
    connect(m_undoButtons, &TemplateUndoButtons::previewChangeRequested, this, [this](quint32 flags) {
        m_previewChangeFlag |= flags;
        m_isNeedChagePage = true;
    });
}

void SorvaneAppDelegate::letGoOfTemplate()
{
    m_designArea->setFlashTemplate(nullptr);
    m_history->setDesktopTemplate(nullptr);
    BackupSettings &backup = BackupSettings::shareInstance();
    if (m_flashTemplate && backup.flashTemplate() == m_flashTemplate.get())
        backup.setFlashTemplate(nullptr);
}

void SorvaneAppDelegate::step(const char *name)
{
    m_startUpSteps.append(QString::fromLatin1(name));
}

void SorvaneAppDelegate::skipStep(const char *name, const char *reason)
{
    m_startUpSteps.append(QStringLiteral("skip ") + QString::fromLatin1(name));
    logSave(QStringLiteral("Start-up: %1 skipped: %2").arg(QLatin1String(name), QLatin1String(reason)));
}

void SorvaneAppDelegate::startUp()
{
    step("security library");
    loadSvSecurityDylib();
    skipStep("flash player", "there is no Flash Player here; books open in the HTML5 viewer");

    loadSettings();

    step("interface language");
    AppLanguageBundle::installAppLanguage();
    step("ocr settings");
    OCRSettings::shareInstance().setOcrMode(AppSettings::shareInstance().ocrMode());
    OCRSettings::shareInstance().setLanguages(AppSettings::shareInstance().ocrLanguage());
    skipStep("ocr program", "OCR runs the system's tesseract, which is installed with the program's packages");
    skipStep("reader application", "there is no reader application to install on this system");
    skipStep("swf snapshot program", "there is no SWF snapshot program on this system");
    skipStep("online account", "the online service is not part of this version");

    step("preferences");
    PreferencesSettings &preferences = PreferencesSettings::shareInstance();
    preferences.setDefaultValues();
    preferences.loadPreferences();
    skipStep("start panel", "the program opens with the demo book");

    showMainWindow();
    prepareBackupProject();
    openDemoPages();
    loadTemplate();
    makeWorkFolders();

    step("page size");
    m_flashTemplate->setValueOfProperty(QStringLiteral("pageWidth"), QString::fromLatin1(kPageWidth));
    m_flashTemplate->setValueOfProperty(QStringLiteral("pageHeight"), QString::fromLatin1(kPageHeight));
    m_mainWindow->tabView()->selectItem(0);

    step("refresh timer");
    m_refreshTimer.start();
    step("resource data");
    AppUtility::unzipResourceData();

    makeBookSecurity();
    observeNotifications();

    step("preview requested");
    m_isLoadProject = true;
    m_isNeedChagePage = true;
    m_previewChangeFlag = allPreviewParts;
    skipStep("update check", "updates come with the system's packages");

    step("running");
    m_isApplicationRun = true;
}

void SorvaneAppDelegate::loadSettings()
{
    step("settings");
    AppSettings &settings = AppSettings::shareInstance();
    settings.loadSettings();
    settings.setOnlineStatus(0);
    settings.saveSettings();
}

void SorvaneAppDelegate::showMainWindow()
{
    step("main window");
    // Closing the window may only hide it (preference item 0): the program
    // ends by Quit alone.
    QApplication::setQuitOnLastWindowClosed(false);
    m_mainWindow->restoreToolbarConfiguration();
    std::optional<QSize> customSize;
    if (preferenceNumber(Item::isCustomSize) != 0)
        customSize = QSize(preferenceNumber(Item::iWindowWidth), preferenceNumber(Item::iWindowHeight));
    const QScreen *screen = QGuiApplication::primaryScreen();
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
        const QStringList names = demoFolder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        for (const QString &name : names)
            source->addImagePage(demoFolder.filePath(name));
    }
    try {
        source->generateNormalPages();
        source->generatePhonePages();
        source->generateThumbPages();
    } catch (const ConvertFailure &failure) {
        logSave(QStringLiteral("Start-up: the demo pages could not all be prepared: %1").arg(QString::fromUtf8(failure.what())));
    }
    setFlashPageSource(source);
}

void SorvaneAppDelegate::loadTemplate()
{
    step("template");
    const QStringList parts = PreferencesSettings::shareInstance().strFlashTheme().split(QLatin1Char('#'));
    const bool named = parts.size() == 2;
    const QString name = named ? parts.at(0) : QString::fromLatin1(kDefaultTemplate);
    const QString style = named ? parts.at(1) : QString::fromLatin1(kDefaultStyle);
    m_flashTemplate = std::make_unique<FlashTemplate>();
    QString error;
    if (!m_flashTemplate->loadTemplate(name, FlashTemplate::stylePathOfTemplate(name, style), &error)) {
        // A template that was removed since: the shipped one takes its place.
        logSave(QStringLiteral("Start-up: the template \"%1\" could not be loaded (%2); \"%3\" is used.")
                    .arg(name, error, QLatin1String(kDefaultTemplate)));
        const QString fallback = QString::fromLatin1(kDefaultTemplate);
        m_flashTemplate->loadTemplate(
            fallback, FlashTemplate::stylePathOfTemplate(fallback, QString::fromLatin1(kDefaultStyle)));
    }

    step("undo history");
    m_history->setDesktopTemplate(m_flashTemplate.get());
    m_history->resetHistory();
    m_designArea->setFlashTemplate(m_flashTemplate.get());
    onTemplateSettingsChanged();

    step("book language");
    m_flashTemplate->setValueOfProperty(QStringLiteral("languageSetting"),
                                        PreferencesSettings::shareInstance().strFlashLanguage());
    step("preferences to settings");
    applyPreferences();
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
        PreferencesDelegate preferences(m_mainWindow.get());
        preferences.exec();
    }
    applyPreferences();
    command->setEnabled(true);
}

void SorvaneAppDelegate::makeWorkFolders()
{
    step("work folders");
    const QString prefix = AppPaths::appFolderName();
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
    auto security = std::make_shared<BookSecurity>();
    if (setting != QLatin1String(kNoSecurity))
        security->resetSettings();
    BookSecurity::setShareInstance(security);
}

void SorvaneAppDelegate::observeNotifications()
{
    step("notifications");
    NotificationCenter::defaultCenter().addObserver(
        FlashTmplProValueChangedNotification, nullptr, [this](const Notification &) { onTemplateSettingsChanged(); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

void SorvaneAppDelegate::setFlashPageSource(FlashPageSourceRef source)
{
    m_flashPageSource = std::move(source);
    m_mainWindow->setPreviewPages(m_flashPageSource ? pageImageFiles(*m_flashPageSource) : QStringList());
}

bool SorvaneAppDelegate::isApplyPending() const
{
    return m_applyAnimation->isRunning();
}

void SorvaneAppDelegate::onApplyChange()
{
    if (m_applyAnimation->isRunning())
        m_previewChangeFlag |= templateFilesPart;
    m_isNeedChagePage = true;
}

void SorvaneAppDelegate::onTemplateSettingsChanged()
{
    m_applyAnimation->start();
    m_isNeedAutoSave = true;
    m_history->onTemplateSettingsChanged();
}

void SorvaneAppDelegate::onRefreshTimer()
{
    if (m_isNeedChagePage) {
        m_isNeedChagePage = false;
        requestPreviewRebuild();
        return;
    }
    m_loadingProgress->raiseIfVisible();
}

void SorvaneAppDelegate::requestPreviewRebuild()
{
    // The build takes the waiting changes over, the Apply picture included.
    m_applyAnimation->stop();
    emit previewRebuildRequested(std::exchange(m_previewChangeFlag, 0));
}

void SorvaneAppDelegate::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive && m_isApplicationRun && m_isNeedChagePage && m_mainWindow->isActiveWindow()) {
        m_isNeedChagePage = false;
        requestPreviewRebuild();
    }
}

void SorvaneAppDelegate::closeDragDeleteWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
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
        m_isNeedChagePage = true;
    }
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

bool SorvaneAppDelegate::requestQuit()
{
    if (m_isWritingBook) {
        QuitWhileWritingQuestion question(m_mainWindow.get());
        if (!question.ask())
            return false;
        if (m_stopBookWriting)
            m_stopBookWriting();
        m_isWritingBook = false;
    }
    m_isQuitting = true;
    emit quitting();
    QCoreApplication::quit();
    return true;
}

bool SorvaneAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close && !handleMainWindowClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool SorvaneAppDelegate::handleMainWindowClose()
{
    // Closing the window quits only when the user asked for that; otherwise it hides.
    if (m_isQuitting || m_isShutDown || preferenceNumber(Item::isQuitDirect) == 0)
        return true;
    return requestQuit();
}

QString SorvaneAppDelegate::lastTemplateSettingsPath()
{
    return QDir(WorkingFolders::applicationFolder())
        .filePath(QStringLiteral("tmpl_%1.cfg").arg(AppPaths::appFolderName()));
}

void SorvaneAppDelegate::shutDown()
{
    if (m_isShutDown)
        return;
    m_isShutDown = true;
    NotificationCenter::defaultCenter().removeObservers(this);

    m_mainWindow->saveToolbarConfiguration();
    TempFolders::removeMade(std::exchange(m_downloadCfgWorkspace, QString()));
    TempFolders::removeMade(std::exchange(m_changeIconWorkspace, QString()));

    m_refreshTimer.stop();
    m_applyAnimation->stop();

    if (m_flashTemplate) {
        saveLastTemplateSettings();
        AppSettings &settings = AppSettings::shareInstance();
        settings.setLastUsedTemplateName(m_flashTemplate->tmplName());
        settings.saveSettings();
    }
    letGoOfTemplate();
    m_flashTemplate.reset();
    setFlashPageSource(nullptr);

    cleanUpBeforeQuit();
    m_loadingProgress->releaseLoadingWindow();
    m_mainWindow->close();
    unloadSvSecurityDylib();
}

void SorvaneAppDelegate::saveLastTemplateSettings() const
{
    const QString path = lastTemplateSettingsPath();
    if (!m_flashTemplate->saveStyleSettingsToFile(path, true))
        logSave(QStringLiteral("Quit: the template settings could not be written to \"%1\".").arg(path));
}

void SorvaneAppDelegate::cleanUpBeforeQuit()
{
    if (!AutoSaveProject::shareInstance().waitUntilIdle(backupWaitAtQuitMs))
        logSave(QStringLiteral("Quit: a project backup was still running after %1 s.").arg(backupWaitAtQuitMs / 1000.0));
    const QString preview = std::exchange(m_flashPreviewFolder, QString());
    if (!preview.isEmpty() && QFileInfo(preview).isDir()) {
        WorkingFolders::setFilePermissions(preview, kPreviewFolderMode);
        TempFolders::removeMade(preview);
    }
    // Work folders of runs that ended without cleaning up; those of a
    // program still running are locked and stay.
    TempFolders::removeAbandoned();
}
