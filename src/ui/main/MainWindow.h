#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class DragFileImport;
class MainTabHeaderView;
class MainTabView;
class PageThumbnailModel;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;

// The main window: on the left the book's settings in tabs (a header of tab
// buttons over the tab pages, "Design" first), on the right the book's
// pages, a splitter between them; one toolbar and the menus. The window only
// shows and asks: what its commands do is decided by whoever listens to its
// actions and signals (the application delegate).
//
// The Apply (F5) and close-drag-to-delete-window (Ctrl+Shift+Q) keys are
// shortcuts of this window alone: they act only while it is the active window.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // The Design tab's content; the one before is deleted.
    void setDesignArea(QWidget *area);
    QWidget *designArea() const { return m_designArea; }
    // Appends actions to the toolbar, after Apply.
    void addToolBarActions(const QList<QAction *> &actions);
    // Puts actions at the top of the Edit menu.
    void addEditMenuActions(const QList<QAction *> &actions);

    // The page images shown in the right pane, in page order; none shows
    // that the book has no pages.
    void setPreviewPages(const QStringList &pageFiles);
    QStringList previewPages() const;
    bool isShowingPages() const;
    // The live preview of the book: once set, it stands in for the page
    // strip whenever the book has pages.
    void setPreviewPane(QWidget *pane);
    QWidget *previewPane() const { return m_previewPane; }
    // What the right pane shows the book with: the live preview once there
    // is one, else the page strip.
    QWidget *pagesPane() const;

    // "<product name> - <version>".
    static QString windowTitleText();
    // The open book's title before the program's in the title bar, and its
    // page count in the status bar.
    void setBookSummary(const QString &title, int pageCount);
    QString bookSummaryText() const;
    // The maker's contact page: "<company web site>/contact.html".
    static QUrl contactUsUrl();

    // The window's layout (toolbar, docks, splitter) as saved between runs.
    QVariantMap toolbarConfiguration() const;
    // Takes a layout from toolbarConfiguration(); false when it does not fit.
    bool applyToolbarConfiguration(const QVariantMap &configuration);
    // Writes the layout to the toolbar files of the application folder.
    void saveToolbarConfiguration() const;
    // Takes the layout saved there; false (the built-in layout stays) when
    // there is none that may be used.
    bool restoreToolbarConfiguration();

    QAction *applyAction() const { return m_applyAction; }
    QAction *quitAction() const { return m_quitAction; }
    QAction *preferencesAction() const { return m_preferencesAction; }
    QAction *aboutAction() const { return m_aboutAction; }
    QAction *contactUsAction() const { return m_contactUsAction; }
    QAction *closeDragDeleteAction() const { return m_closeDragDeleteAction; }
    QAction *importPdfAction() const { return m_importPdfAction; }
    QAction *importImagesAction() const { return m_importImagesAction; }
    QAction *insertPagesAction() const { return m_insertPagesAction; }
    QAction *editPageAction() const { return m_editPageAction; }
    QAction *searchTextAction() const { return m_searchTextAction; }
    QAction *ocrPagesAction() const { return m_ocrPagesAction; }
    QAction *openProjectFolderAction() const { return m_openProjectFolderAction; }
    QAction *openProjectZipAction() const { return m_openProjectZipAction; }
    QAction *saveProjectAction() const { return m_saveProjectAction; }
    QAction *saveProjectAsAction() const { return m_saveProjectAsAction; }
    QAction *publishAction() const { return m_publishAction; }
    QAction *publishPackageAction() const { return m_publishPackageAction; }
    // Opens the batch window (several PDFs into books).
    QAction *batchAction() const { return m_batchAction; }
    // The template picker; its toolbar button shows the book's template name.
    QAction *selectTemplateAction() const { return m_selectTemplateAction; }
    QAction *onlineTemplateAction() const { return m_onlineTemplateAction; }
    QAction *importThemeAction() const { return m_importThemeAction; }
    QAction *exportThemeAction() const { return m_exportThemeAction; }
    QAction *exportTmplSettingsAction() const { return m_exportTmplSettingsAction; }
    QAction *importTmplSettingsAction() const { return m_importTmplSettingsAction; }
    // The picker's toolbar button shows `name` with capitalised words.
    void showTemplateName(const QString &name);
    // Drop targets: books and projects on the pages (right), template
    // settings texts, theme packages and bookmark files on the settings (left).
    DragFileImport *projectDropTarget() const { return m_projectDrop; }
    DragFileImport *settingsDropTarget() const { return m_settingsDrop; }
    QToolBar *mainToolBar() const { return m_toolBar; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }
    QSplitter *mainSplit() const { return m_split; }
    MainTabView *tabView() const { return m_tabView; }
    MainTabHeaderView *tabHeaderView() const { return m_tabHeader; }
    QListView *pageStrip() const { return m_pageStrip; }

signals:
    void preferencesRequested();
    void aboutRequested();
    // The first path of a drop on the pages.
    void projectDropped(const QString &path);
    // The first path of a drop on the settings.
    void settingsFileDropped(const QString &path);

private:
    QWidget *makeLeftPane();
    QWidget *makeRightPane();
    void makeActions();
    void makeMenus();
    void makeToolBar();
    void makeDropTargets();

    QSplitter *m_split = nullptr;
    MainTabHeaderView *m_tabHeader = nullptr;
    MainTabView *m_tabView = nullptr;
    QWidget *m_designPage = nullptr;
    QPointer<QWidget> m_designArea;
    QStackedWidget *m_previewStack = nullptr;
    QWidget *m_noPagesPage = nullptr;
    QListView *m_pageStrip = nullptr;
    QWidget *m_previewPane = nullptr;
    PageThumbnailModel *m_pageModel = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_applyAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_preferencesAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_contactUsAction = nullptr;
    QAction *m_closeDragDeleteAction = nullptr;
    QAction *m_importPdfAction = nullptr;
    QAction *m_importImagesAction = nullptr;
    QAction *m_insertPagesAction = nullptr;
    QAction *m_editPageAction = nullptr;
    QAction *m_searchTextAction = nullptr;
    QAction *m_ocrPagesAction = nullptr;
    QAction *m_openProjectFolderAction = nullptr;
    QAction *m_openProjectZipAction = nullptr;
    QAction *m_saveProjectAction = nullptr;
    QAction *m_saveProjectAsAction = nullptr;
    QAction *m_publishAction = nullptr;
    QAction *m_publishPackageAction = nullptr;
    QAction *m_batchAction = nullptr;
    QAction *m_selectTemplateAction = nullptr;
    QAction *m_onlineTemplateAction = nullptr;
    QAction *m_importThemeAction = nullptr;
    QAction *m_exportThemeAction = nullptr;
    QAction *m_exportTmplSettingsAction = nullptr;
    QAction *m_importTmplSettingsAction = nullptr;
    QLabel *m_bookSummary = nullptr;
    DragFileImport *m_projectDrop = nullptr;
    DragFileImport *m_settingsDrop = nullptr;
};
