#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class MainTabHeaderView;
class MainTabView;
class PageThumbnailModel;
class QAction;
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

    // "<product name> - <version>".
    static QString windowTitleText();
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

private:
    QWidget *makeLeftPane();
    QWidget *makeRightPane();
    void makeActions();
    void makeMenus();
    void makeToolBar();

    QSplitter *m_split = nullptr;
    MainTabHeaderView *m_tabHeader = nullptr;
    MainTabView *m_tabView = nullptr;
    QWidget *m_designPage = nullptr;
    QPointer<QWidget> m_designArea;
    QStackedWidget *m_previewStack = nullptr;
    QWidget *m_noPagesPage = nullptr;
    QListView *m_pageStrip = nullptr;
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
};
