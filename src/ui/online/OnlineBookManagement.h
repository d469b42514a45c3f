#pragma once

#include "online/OnlineBook.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class BookManagement;
class DownloadProjectDelegate;
class ManagerButton;
class ProjectDownload;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeView;

// The window in which a user looks after the books the hosting service
// holds for the account: the account strip, a toolbar (Refresh, Hide,
// Remove, To Group, Purview, search), the group tree with its buttons and
// the book list with a check box, cover, title, status, a row of per-book
// buttons and the address per book. The requests and lists are those of
// BookManagement; this window asks the questions, runs the dialogs and
// shows the outcome. A project it downloads becomes a package whose path
// openProjectPath() gives after the window has closed.
class OnlineBookManagement : public QDialog
{
    Q_OBJECT
public:
    explicit OnlineBookManagement(QWidget *parent = nullptr);
    ~OnlineBookManagement() override;

    BookManagement &management() const { return *m_management; }
    QStringList recentSearches() const { return m_recentSearches; }
    QString openProjectPath() const { return m_openProjectPath; }
    // Starts with a refresh (or a login) once shown.
    void start();
    // Fills the account strip from the logged-in account.
    void displayUserInfo();
    DownloadProjectDelegate *downloadSheet() const { return m_sheet; }
    QTreeView *bookList() const { return m_books; }
    QTreeView *groupTree() const { return m_groups; }

    // The per-book actions (the row buttons and the context menu).
    void onShareBook(const OnlineBook &book);
    void onEditBook(const OnlineBook &book);
    void onDisplayBook(const OnlineBook &book);
    void onHideBook(const OnlineBook &book);
    void onDeleteBook(const OnlineBook &book);
    void onDownloadBook(const OnlineBook &book);
    // The toolbar's batch actions on the checked books.
    void onHideBatch();
    void onBatchRemoveFromGroup();
    void onBatchRemoveBooks();
    void onAddBooksToMyGroup(const QString &groupID);
    void onAddGroupWithBooks();
    void onSetPurview();
    // Group actions on the selected group row.
    void onAddNewGroup();
    void onRenameGroup();
    void onDeleteGroup();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void setBusy(bool busy);
    void checkManageButtonEnabled();
    void rebuildRowButtons();
    void autoSizeBookList();
    void reloadToGroupMenu();
    void onGroupSelected();
    void onSearch();
    void showBookMenu(const QPoint &at);
    void showGroupMenu(const QPoint &at);
    const BookGroup *selectedUserGroup() const;
    bool bookOfRow(int row, OnlineBook &book) const;
    void onUrlActivated(const QModelIndex &index);
    void onLoginNeeded();
    void endProjectDownload(bool succeeded);

    BookManagement *m_management = nullptr;
    ProjectDownload *m_download = nullptr;
    DownloadProjectDelegate *m_sheet = nullptr;
    QString m_openProjectPath;
    QStringList m_recentSearches; // newest first
    // The book of the current or last download, for Try again.
    std::optional<OnlineBook> m_downloadBook;
    // The order before a drag began, put back when the service refuses the new one.
    QString m_dragOrder;

    QPushButton *m_userName = nullptr;
    QLabel *m_infoLeft = nullptr;
    QLabel *m_infoMiddle = nullptr;
    QLabel *m_infoRight = nullptr;
    ManagerButton *m_refresh = nullptr;
    ManagerButton *m_hide = nullptr;
    ManagerButton *m_remove = nullptr;
    ManagerButton *m_toGroup = nullptr;
    ManagerButton *m_purview = nullptr;
    ManagerButton *m_addExternal = nullptr;
    QLineEdit *m_search = nullptr;
    QSplitter *m_split = nullptr;
    QTreeView *m_groups = nullptr;
    QTreeView *m_books = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QToolButton *m_addGroup = nullptr;
    QToolButton *m_editGroup = nullptr;
    QToolButton *m_deleteGroup = nullptr;
    QProgressBar *m_busy = nullptr;
    QMenu *m_removeMenu = nullptr;
    QMenu *m_groupMenu = nullptr;
    QMenu *m_myGroupsMenu = nullptr;
};
