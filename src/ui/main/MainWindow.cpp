/*
 * Builds the program's main window once, in the constructor, and afterwards swaps what it shows.
 * Settings stand in a splitter beside a stack of page views; actions are made first, then placed
 * in menus and toolbar. Callers later hand in the design area, the preview pane, the page files
 * and extra actions, and the setters replace widgets or switch the stack to match. User input
 * leaves through the actions and signals, with Contact Us alone handled on the spot. The layout
 * goes out and comes back as a map of two saved states, stored by ToolbarConfigurationFile.
 */
#include "ui/main/MainWindow.h"

#include "core/AppStrings.h"
#include "core/PageThumbnailModel.h"
#include "core/ProductIdentity.h"
#include "core/ToolbarConfigurationFile.h"
#include "platform/AppPaths.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/MainTabHeaderView.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QStatusBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Starting widths of the two panes, 1280 together. The splitter treats them as proportions when
// the window has another width.
constexpr int kLeftPaneWidth = 380;
constexpr int kRightPaneWidth = 900;
// Side of the square that each page image fits in. The model and the strip both take it, so images
// are made at the size they are drawn.
constexpr int kThumbnailBox = 180;
// Neither side of the main split gets narrower than this, and the window
// never smaller than the minimum size, so the settings and the pages stay usable.
constexpr int kPaneMinimumWidth = 300;
// Leaves room for both panes at their 300 minimum, 600 together, plus the splitter handle.
constexpr QSize kWindowMinimumSize(900, 600);
// Keys of the saved layout map, used for writing and for reading. After a rename, layouts saved
// earlier yield empty bytes under the new key, and restoring them fails.
const QString kStateKey = QStringLiteral("windowState");
const QString kSplitKey = QStringLiteral("mainSplit");

// Looks up a text of the interface by its key and passes the English wording along. Both arguments
// are read as Latin-1, so the literals must stay within it. Placeholders such as %1 are filled by
// the caller after the lookup, so a translated text has to keep them.
QString mainWindowText(const char *key, const char *english)
{
    return loadAppString(QString::fromLatin1(key), QString::fromLatin1(english));
}

// The owner deletes the action. With an empty icon name the action stays without an icon and
// AppIcon is not asked.
QAction *makeAction(QObject *owner, const QString &title, const QString &iconName = QString())
{
    auto *action = new QAction(title, owner);
    if (!iconName.isEmpty())
        action->setIcon(AppIcon::named(iconName));
    return action;
}
} // namespace

// The order of the steps matters: the panes create the stack and the splitter children that
// makeDropTargets needs, and makeActions creates what makeMenus and makeToolBar place. makeMenus
// also creates the toolbar that makeToolBar fills.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(windowTitleText());
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("mainSplit"));
    // Without this a pane could be dragged shut to zero width despite its minimum.
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(makeLeftPane());
    m_split->addWidget(makeRightPane());
    // A wider window gives its room to the pages.
    m_split->setStretchFactor(0, 0);
    // Going from 1280 to 1480 wide, for example, the extra 200 goes to the right pane and the
    // settings keep their width.
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({kLeftPaneWidth, kRightPaneWidth});
    for (int pane = 0; pane < m_split->count(); ++pane)
        m_split->widget(pane)->setMinimumWidth(kPaneMinimumWidth);
    setCentralWidget(m_split);
    // A screen smaller than that still shows the whole window.
    setMinimumSize(screen() ? kWindowMinimumSize.boundedTo(screen()->availableSize()) : kWindowMinimumSize);
    makeActions();
    makeMenus();
    makeToolBar();
    makeDropTargets();
    // Stays empty until setBookSummary is first called. As an ordinary status bar widget it can be
    // covered for a while by a temporary message.
    m_bookSummary = new QLabel(this);
    m_bookSummary->setObjectName(QStringLiteral("bookSummary"));
    statusBar()->addWidget(m_bookSummary);
}

// Title bar and status bar change together. For the title "Atlas" and 12 pages the status bar
// reads "Atlas: 12 pages"; with an empty title it reads "12 pages" and the title bar falls back to
// the program's name and version.
void MainWindow::setBookSummary(const QString &title, int pageCount)
{
    setWindowTitle(title.isEmpty() ? windowTitleText() : title + QStringLiteral(" \u2014 ") + windowTitleText());
    // The singular has its own text. Zero takes the plural, "0 pages".
    const QString pages = pageCount == 1 ? mainWindowText("SorvaneAppD-1 page", "1 page")
                                         : mainWindowText("SorvaneAppD-%1 pages", "%1 pages").arg(pageCount);
    m_bookSummary->setText(title.isEmpty() ? pages : title + QStringLiteral(": ") + pages);
}

QString MainWindow::bookSummaryText() const
{
    return m_bookSummary->text();
}

// Each side gets its own target with its own file types, so the place of the drop decides which
// signal goes out. Needs both panes to be in the splitter already.
void MainWindow::makeDropTargets()
{
    // Built on the stack, which lives as long as the window, and not on a page in it, since
    // setPreviewPane deletes the pane it replaces.
    m_projectDrop = new DragFileImport(m_previewStack);
    m_projectDrop->setObjectName(QStringLiteral("projectDropTarget"));
    m_projectDrop->setFilters({QStringLiteral("zip"), QStringLiteral("html"), QStringLiteral("sdapp"), QStringLiteral("app")});
    // An unpacked project is a folder, so this side takes folders besides the listed file types.
    m_projectDrop->setAllowDirectory(true);
    // Of several files dropped at once only the first is passed on. The handler relies on the list
    // holding at least one path.
    connect(m_projectDrop, &DragFileImport::filesDropped, this,
            [this](const QStringList &paths) { emit projectDropped(paths.first()); });

    // Index 0 is the settings pane because the constructor adds it to the splitter first.
    m_settingsDrop = new DragFileImport(m_split->widget(0));
    m_settingsDrop->setObjectName(QStringLiteral("settingsDropTarget"));
    m_settingsDrop->setFilters({QStringLiteral("txt"), QStringLiteral("thm"), QStringLiteral("xml")});
    connect(m_settingsDrop, &DragFileImport::filesDropped, this,
            [this](const QStringList &paths) { emit settingsFileDropped(paths.first()); });
}

// Returns the pane without a parent; adding it to the splitter gives it one. The tab view and its
// header are kept as members so that others can reach them.
QWidget *MainWindow::makeLeftPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("viewLeft"));
    m_tabView = new MainTabView(pane);
    m_tabHeader = new MainTabHeaderView(pane);
    m_tabHeader->setTabView(m_tabView);

    // The name given here is fixed, while the label shown to the user goes through the text lookup
    // and may differ by language.
    auto *design = new MainTabViewItem(QStringLiteral("Design"), m_tabView);
    design->setLabel(mainWindowText("SorvaneAppD-Design", "Design"));
    // A lasting, empty host for the design area. setDesignArea swaps the content through this
    // page's layout, so the tab itself is never rebuilt and the layout must exist from the start.
    m_designPage = new QWidget;
    m_designPage->setObjectName(QStringLiteral("designPage"));
    auto *designLayout = new QVBoxLayout(m_designPage);
    designLayout->setContentsMargins(0, 0, 0, 0);
    design->setView(m_designPage);
    m_tabView->addItem(design);

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabHeader);
    // The stretch of 1 gives spare height to the tab pages and leaves the header at its natural
    // height.
    layout->addWidget(m_tabView, 1);
    return pane;
}

// Builds the stack with its first two pages, the notice and the page strip. A live preview pane
// may join them later through setPreviewPane.
QWidget *MainWindow::makeRightPane()
{
    m_previewStack = new QStackedWidget;
    m_previewStack->setObjectName(QStringLiteral("viewRight"));

    auto *noPages = new QLabel(mainWindowText("SorvaneAppD-This book has no pages yet.", "This book has no pages yet.")
                               + QLatin1Char('\n')
                               + mainWindowText("SorvaneAppD-Import a PDF or images from the File menu.",
                                      "Import a PDF or images from the File menu."));
    noPages->setAlignment(Qt::AlignCenter);
    // Disabling the label only greys the text; it takes no input anyway.
    noPages->setEnabled(false);
    m_noPagesPage = noPages;
    // The first page added to a stack becomes the current one, so a new window starts with this
    // notice until setPreviewPages gets files.
    m_previewStack->addWidget(m_noPagesPage);

    // The model stays the window's record of the page files even when a live preview stands in for
    // the strip; previewPages reads it back.
    m_pageModel = new PageThumbnailModel(this);
    m_pageModel->setThumbnailSize({kThumbnailBox, kThumbnailBox});
    m_pageStrip = new QListView;
    m_pageStrip->setObjectName(QStringLiteral("pageStrip"));
    m_pageStrip->setAccessibleName(mainWindowText("SorvaneAppD-Pages", "Pages"));
    m_pageStrip->setModel(m_pageModel);
    m_pageStrip->setViewMode(QListView::IconMode);
    // Icon mode by default lets items be moved about freely. Static movement, with dragging
    // switched off below, keeps the pages in book order.
    m_pageStrip->setMovement(QListView::Static);
    // Lays the rows out again whenever the pane changes width. The default would keep the old
    // number of columns.
    m_pageStrip->setResizeMode(QListView::Adjust);
    m_pageStrip->setWrapping(true);
    // Lets the view measure one item and reuse that size for the rest, which keeps long books
    // quick. It holds only as long as the items really have one size.
    m_pageStrip->setUniformItemSizes(true);
    m_pageStrip->setIconSize({kThumbnailBox, kThumbnailBox});
    m_pageStrip->setSpacing(12);
    m_pageStrip->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pageStrip->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pageStrip->setDragEnabled(false);
    // White pages stand out on a backdrop a shade darker, in light and dark palettes alike.
    m_pageStrip->viewport()->setBackgroundRole(QPalette::Mid);
    m_previewStack->addWidget(m_pageStrip);
    return m_previewStack;
}

// Creates the window's commands, leaving out the toolbar's own show and hide action. Preferences
// and About are turned into signals of the window and Contact Us opens a page; the others do
// nothing until someone connects to them through their getters. The object names let code find an
// action whatever the language.
void MainWindow::makeActions()
{
    m_applyAction = makeAction(this, mainWindowText("SorvaneAppD-Apply", "Apply"), QStringLiteral("apply"));
    m_applyAction->setObjectName(QStringLiteral("applyAction"));
    m_applyAction->setShortcut(Qt::Key_F5);
    // The tooltip spells out the key, so a change of the shortcut has to be made here too. The
    // same goes for the publish and template tooltips below.
    m_applyAction->setToolTip(mainWindowText("SorvaneAppD-Preview the changed settings (F5)", "Preview the changed settings (F5)"));

    m_quitAction = makeAction(this, mainWindowText("SorvaneAppD-Quit", "Quit"));
    m_quitAction->setObjectName(QStringLiteral("quitAction"));
    m_quitAction->setShortcut(QKeySequence::Quit);
    // On macOS the role moves the entry to the application menu, whichever menu it was added to.
    // Preferences and About have roles for the same reason.
    m_quitAction->setMenuRole(QAction::QuitRole);

    m_preferencesAction = makeAction(this, mainWindowText("SorvaneAppD-Preferences...", "Preferences..."),
                                     QStringLiteral("preferences-system"));
    m_preferencesAction->setObjectName(QStringLiteral("preferencesAction"));
    m_preferencesAction->setShortcut(QKeySequence::Preferences);
    m_preferencesAction->setMenuRole(QAction::PreferencesRole);
    connect(m_preferencesAction, &QAction::triggered, this, &MainWindow::preferencesRequested);

    // The product name is put in after the lookup, so one translated text serves whatever the name
    // is.
    m_aboutAction = makeAction(this, mainWindowText("SorvaneAppD-About %1", "About %1").arg(AppPaths::appName().trimmed()),
                               QStringLiteral("help-about"));
    m_aboutAction->setObjectName(QStringLiteral("aboutAction"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::aboutRequested);

    m_contactUsAction = makeAction(this, mainWindowText("SorvaneAppD-Contact Us", "Contact Us"));
    m_contactUsAction->setObjectName(QStringLiteral("contactUsAction"));
    // Nothing needs capturing because contactUsUrl is static. The address is worked out at each
    // click.
    connect(m_contactUsAction, &QAction::triggered, this, [] { QDesktopServices::openUrl(contactUsUrl()); });

    m_importPdfAction = makeAction(this, mainWindowText("SorvaneAppD-Import PDF...", "Import PDF..."), QStringLiteral("import"));
    m_importPdfAction->setObjectName(QStringLiteral("importPdfAction"));
    // The toolbar button shows this short text while the menu keeps the full one. Left unset, Qt
    // would derive "Import PDF" from the menu text.
    m_importPdfAction->setIconText(mainWindowText("SorvaneAppD-Import", "Import"));
    m_importPdfAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_importImagesAction = makeAction(this, mainWindowText("SorvaneAppD-Import Images...", "Import Images..."), QStringLiteral("insert-image"));
    m_importImagesAction->setObjectName(QStringLiteral("importImagesAction"));
    m_importImagesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    m_insertPagesAction = makeAction(this, mainWindowText("SorvaneAppD-Insert Pages...", "Insert Pages..."));
    m_insertPagesAction->setObjectName(QStringLiteral("insertPagesAction"));
    m_insertPagesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    m_editPageAction = makeAction(this, mainWindowText("SorvaneAppD-Page Editor...", "Page Editor..."));
    m_editPageAction->setObjectName(QStringLiteral("editPageAction"));
    m_editPageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    m_searchTextAction = makeAction(this, mainWindowText("SorvaneAppD-Search Text...", "Search Text..."));
    m_searchTextAction->setObjectName(QStringLiteral("searchTextAction"));
    m_searchTextAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    m_ocrPagesAction = makeAction(this, mainWindowText("SorvaneAppD-Recognise Text of Pages (OCR)", "Recognise Text of Pages (OCR)"));
    m_ocrPagesAction->setObjectName(QStringLiteral("ocrPagesAction"));
    m_ocrPagesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    m_openProjectFolderAction = makeAction(this, mainWindowText("SorvaneAppD-Open Project Folder...", "Open Project Folder..."));
    m_openProjectFolderAction->setObjectName(QStringLiteral("openProjectFolderAction"));
    m_openProjectFolderAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_openProjectZipAction = makeAction(this, mainWindowText("SorvaneAppD-Open Project (*.zip)...", "Open Project (*.zip)..."),
                                        QStringLiteral("document-open"));
    m_openProjectZipAction->setObjectName(QStringLiteral("openProjectZipAction"));
    m_openProjectZipAction->setShortcut(QKeySequence::Open);
    m_saveProjectAction = makeAction(this, mainWindowText("SorvaneAppD-Save Project", "Save Project"), QStringLiteral("document-save"));
    m_saveProjectAction->setObjectName(QStringLiteral("saveProjectAction"));
    m_saveProjectAction->setShortcut(QKeySequence::Save);
    m_saveProjectAsAction = makeAction(this, mainWindowText("SorvaneAppD-Save Project (*.zip)...", "Save Project (*.zip)..."),
                                       QStringLiteral("document-save-as"));
    m_saveProjectAsAction->setObjectName(QStringLiteral("saveProjectAsAction"));
    m_saveProjectAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_publishAction = makeAction(this, mainWindowText("SorvaneAppD-Publish...", "Publish..."), QStringLiteral("publish"));
    m_publishAction->setObjectName(QStringLiteral("publishAction"));
    m_publishAction->setIconText(mainWindowText("SorvaneAppD-Publish", "Publish"));
    m_publishAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_publishAction->setToolTip(mainWindowText("SorvaneAppD-Write the book for readers (Ctrl+P)", "Write the book for readers (Ctrl+P)"));
    m_publishPackageAction = makeAction(this, mainWindowText("SorvaneAppD-Publish plugin", "Publish plugin"),
                                        QStringLiteral("websitePackage"));
    m_publishPackageAction->setObjectName(QStringLiteral("publishPackageAction"));
    m_publishPackageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_publishPackageAction->setToolTip(
        mainWindowText("SorvaneAppD-Write the book as a WordPress, Joomla or Drupal package (Ctrl+Shift+P)",
                       "Write the book as a WordPress, Joomla or Drupal package (Ctrl+Shift+P)"));
    m_batchAction = makeAction(this, mainWindowText("SorvaneAppD-Batch Conversion...", "Batch Conversion..."), QString());
    m_batchAction->setObjectName(QStringLiteral("batchAction"));
    m_batchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

    m_selectTemplateAction = makeAction(this, mainWindowText("SorvaneAppD-Templates and Themes...", "Templates and Themes..."),
                                        QStringLiteral("templates"));
    m_selectTemplateAction->setObjectName(QStringLiteral("selectTemplateAction"));
    m_selectTemplateAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_selectTemplateAction->setToolTip(mainWindowText("SorvaneAppD-Choose the book's template and theme (Ctrl+T)",
                                            "Choose the book's template and theme (Ctrl+T)"));
    m_onlineTemplateAction = makeAction(this, mainWindowText("SorvaneAppD-Online Templates...", "Online Templates..."));
    m_onlineTemplateAction->setObjectName(QStringLiteral("onlineTemplateAction"));
    m_importThemeAction = makeAction(this, mainWindowText("SorvaneAppD-Import Theme...", "Import Theme..."));
    m_importThemeAction->setObjectName(QStringLiteral("importThemeAction"));
    m_exportThemeAction = makeAction(this, mainWindowText("SorvaneAppD-Export Theme...", "Export Theme..."));
    m_exportThemeAction->setObjectName(QStringLiteral("exportThemeAction"));
    m_exportTmplSettingsAction = makeAction(this, mainWindowText("SorvaneAppD-Export Template Settings...", "Export Template Settings..."));
    m_exportTmplSettingsAction->setObjectName(QStringLiteral("exportTmplSettingsAction"));
    m_importTmplSettingsAction = makeAction(this, mainWindowText("SorvaneAppD-Import Template Settings...", "Import Template Settings..."));
    m_importTmplSettingsAction->setObjectName(QStringLiteral("importTmplSettingsAction"));

    // No menu shows it: it only gives the key to this window.
    m_closeDragDeleteAction = new QAction(this);
    m_closeDragDeleteAction->setObjectName(QStringLiteral("closeDragDeleteAction"));
    m_closeDragDeleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    // A shortcut works only while its action sits on a widget, so without this call the key would
    // do nothing.
    addAction(m_closeDragDeleteAction);
}

// Places the actions in the menus, which also brings their shortcuts to life in this window. Must
// run after makeActions and before makeToolBar.
void MainWindow::makeMenus()
{
    QMenu *file = menuBar()->addMenu(mainWindowText("SorvaneAppD-&File", "&File"));
    file->addAction(m_importPdfAction);
    file->addAction(m_importImagesAction);
    file->addAction(m_insertPagesAction);
    file->addSeparator();
    file->addAction(m_openProjectZipAction);
    file->addAction(m_openProjectFolderAction);
    file->addSeparator();
    file->addAction(m_saveProjectAction);
    file->addAction(m_saveProjectAsAction);
    file->addSeparator();
    file->addAction(m_publishAction);
    file->addAction(m_publishPackageAction);
    file->addAction(m_batchAction);
    file->addSeparator();
    file->addAction(m_quitAction);

    // Kept as a member because addEditMenuActions later inserts above its first entry.
    m_editMenu = menuBar()->addMenu(mainWindowText("SorvaneAppD-&Edit", "&Edit"));
    m_editMenu->addAction(m_applyAction);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_preferencesAction);

    QMenu *design = menuBar()->addMenu(mainWindowText("SorvaneAppD-&Design", "&Design"));
    design->addAction(m_selectTemplateAction);
    design->addAction(m_onlineTemplateAction);
    design->addSeparator();
    design->addAction(m_importThemeAction);
    design->addAction(m_exportThemeAction);
    design->addSeparator();
    design->addAction(m_importTmplSettingsAction);
    design->addAction(m_exportTmplSettingsAction);

    QMenu *pages = menuBar()->addMenu(mainWindowText("SorvaneAppD-&Pages", "&Pages"));
    pages->addAction(m_editPageAction);
    pages->addSeparator();
    pages->addAction(m_searchTextAction);
    pages->addAction(m_ocrPagesAction);

    // Created here, ahead of being filled, because the View menu needs its show and hide action.
    m_toolBar = new QToolBar(mainWindowText("SorvaneAppD-Toolbar", "Toolbar"), this);
    // Qt finds toolbars in a saved window state by object name. With another name, or none, the
    // saved place and visibility would no longer reach this toolbar.
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    QMenu *view = menuBar()->addMenu(mainWindowText("SorvaneAppD-&View", "&View"));
    // Qt keeps this checkable action in step with the toolbar's visibility, so no code here has to
    // track it. Its text would otherwise be the toolbar's title.
    QAction *showToolBar = m_toolBar->toggleViewAction();
    showToolBar->setText(mainWindowText("SorvaneAppD-Show Toolbar", "Show Toolbar"));
    view->addAction(showToolBar);

    m_helpMenu = menuBar()->addMenu(mainWindowText("SorvaneAppD-&Help", "&Help"));
    m_helpMenu->addAction(m_contactUsAction);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_aboutAction);
}

// Uses the same action objects as the menus, so disabling or renaming one shows in both places.
void MainWindow::makeToolBar()
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->addAction(m_importPdfAction);
    m_toolBar->addAction(m_selectTemplateAction);
    m_toolBar->addAction(m_applyAction);
    m_toolBar->addAction(m_publishAction);
    m_toolBar->addAction(m_publishPackageAction);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

// Raises the first letter of each word and leaves the rest alone: "dark blue" becomes "Dark Blue".
// Splitting keeps empty parts, so double spaces survive the join. Only the icon text changes; the
// menu entry keeps its wording. With an empty name Qt falls back to a text derived from that
// entry.
void MainWindow::showTemplateName(const QString &name)
{
    QStringList words = name.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1);
    }
    m_selectTemplateAction->setIconText(words.join(QLatin1Char(' ')));
}

void MainWindow::setDesignArea(QWidget *area)
{
    // Handing in the current area again must do nothing, since the next step would delete the very
    // widget being set.
    if (area == m_designArea)
        return;
    // The guarded pointer is null if the old area has already been destroyed elsewhere, and
    // deleting null is harmless.
    delete m_designArea;
    m_designArea = area;
    // Adding to the layout makes the design page the parent, and so the owner, of the area. A null
    // area just leaves the tab empty.
    if (area)
        m_designPage->layout()->addWidget(area);
}

void MainWindow::addToolBarActions(const QList<QAction *> &actions)
{
    // New actions go to the end, after the two publish buttons; a later call appends behind an
    // earlier one.
    m_toolBar->addActions(actions);
}

// Each call puts its actions above everything already in the menu, in the order given. A first
// call with Undo and Redo gives Undo, Redo, separator, Apply; a second call with Cut puts Cut
// above Undo.
void MainWindow::addEditMenuActions(const QList<QAction *> &actions)
{
    if (actions.isEmpty())
        return;
    // Relies on the menu having an entry, which makeMenus sees to.
    QAction *first = m_editMenu->actions().constFirst();
    m_editMenu->insertActions(first, actions);
    // True only while Apply still heads the menu, so the separator is added once and later calls
    // join the group above it.
    if (first == m_applyAction)
        m_editMenu->insertSeparator(m_applyAction);
}

// The model is filled whichever view is in use, then the stack is switched. An empty list brings
// back the notice, so the strip or the preview is never shown without pages.
void MainWindow::setPreviewPages(const QStringList &pageFiles)
{
    m_pageModel->setPageFiles(pageFiles);
    QWidget *pages = pagesPane();
    m_previewStack->setCurrentWidget(pageFiles.isEmpty() ? m_noPagesPage : pages);
}

// The one place that chooses between live preview and strip; setPreviewPages follows it.
QWidget *MainWindow::pagesPane() const
{
    return m_previewPane ? m_previewPane : m_pageStrip;
}

// The stack becomes the owner of the pane. The strip is kept in the stack, merely no longer chosen
// by pagesPane.
void MainWindow::setPreviewPane(QWidget *pane)
{
    if (pane == m_previewPane)
        return;
    // Deleting the pane also takes it out of the stack. If it was the one shown, the stack falls
    // back to its neighbour, the strip, and the test below then brings up the new pane.
    delete m_previewPane;
    m_previewPane = pane;
    m_previewStack->addWidget(pane);
    // Switches only when pages were on show. If the notice is up, it stays until setPreviewPages
    // gets files.
    if (m_previewStack->currentWidget() == m_pageStrip)
        m_previewStack->setCurrentWidget(pane);
}

QStringList MainWindow::previewPages() const
{
    return m_pageModel->pageFiles();
}

bool MainWindow::isShowingPages() const
{
    QWidget *shown = m_previewStack->currentWidget();
    // The check for null matters: without it, a stack showing nothing would match a preview pane
    // that was never set and count as showing pages.
    return shown == m_pageStrip || (shown && shown == m_previewPane);
}

QString MainWindow::windowTitleText()
{
    return QStringLiteral("%1 - %2").arg(AppPaths::appName().trimmed(), AppPaths::version());
}

// Drops one slash at the end of the site before joining, so "site/" and "site" both give
// "site/contact.html".
QUrl MainWindow::contactUsUrl()
{
    QString site = ProductIdentity::companyWebsite();
    if (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QUrl(site + QStringLiteral("/contact.html"));
}

// The state is stamped with the file format's version. Qt refuses a state whose version differs on
// restoring, so raising the number makes earlier layouts unusable.
QVariantMap MainWindow::toolbarConfiguration() const
{
    return {{kStateKey, saveState(ToolbarConfigurationFile::currentVersion)}, {kSplitKey, m_split->saveState()}};
}

// Both parts are tried even if the first fails, so a false result can still leave the splitter
// moved. A missing key gives empty bytes, which both restore calls refuse.
bool MainWindow::applyToolbarConfiguration(const QVariantMap &configuration)
{
    const bool stateTaken =
        restoreState(configuration.value(kStateKey).toByteArray(), ToolbarConfigurationFile::currentVersion);
    const bool splitTaken = m_split->restoreState(configuration.value(kSplitKey).toByteArray());
    return stateTaken && splitTaken;
}

void MainWindow::saveToolbarConfiguration() const
{
    ToolbarConfigurationFile::inApplicationFolder().save(toolbarConfiguration());
}

// With nothing usable saved, the layout is not touched and the constructor's sizes remain. Needs
// the toolbar and splitter in place, so it can run only on a finished window.
bool MainWindow::restoreToolbarConfiguration()
{
    const std::optional<QVariantMap> saved = ToolbarConfigurationFile::inApplicationFolder().restore();
    return saved && applyToolbarConfiguration(*saved);
}
