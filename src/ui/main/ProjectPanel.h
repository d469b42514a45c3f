#pragma once

#include "book/RecentProjectItem.h"
#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class CellButton;
class DragDeleteDelegate;
class DragFileImport;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class RecentProjectListModel;

// The start panel: the first window of the program. Run modally, it ends
// with a close code that tells start-up what to open (exec() returns it,
// closeMode() keeps it): the demo book, a new import, the newest backup, one
// of the recent projects, or nothing (quit). It also keeps the list of recent
// projects: rows are reordered by dragging them or with Alt+Up/Alt+Down,
// removed by dragging them out of the list or with Delete, and a published
// book dropped on the panel joins the list and opens at once.
class ProjectPanel : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    // The close codes; a recent project closes with recentProjectBase + its row.
    enum CloseCode {
        quitCode = 0,
        demoCode = 1,
        newProjectCode = 2,
        backupCode = 3,
        recentProjectBase = 64,
    };
    // What "Create a new project" chose to import.
    enum class ImportKind { None, Pdf, Images };

    explicit ProjectPanel(QWidget *parent = nullptr);
    ~ProjectPanel() override;

    int closeMode() const { return m_closeMode; }
    // The recent-list row the panel closed with (recentProjectBase + row).
    int selectedIndex() const { return m_selectedIndex; }
    // The path of the recent project at `row`; empty for a row outside the list.
    QString getSelectedPath(int row) const;
    QList<RecentProjectItem> recentList() const;

    // After newProjectCode: the chosen files (one PDF, or images in the
    // chooser's order) and their kind.
    QStringList importFiles() const { return m_importFiles; }
    ImportKind importKind() const { return m_importKind; }

    // Rows dragged out of the list go; every drag of rows is stored.
    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;

public slots:
    // Escape and the window's close button: quit.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QLayout *buildHeader();
    QLayout *buildButtons();
    QLayout *buildRecentList();
    CellButton *makeBigButton(const char *objectName, const QString &picture, const QString &title,
                              const QString &comment, const QString &toolTip, bool topMark);
    void buildListActions();
    void setTabOrderAll();

    // Sets the close code and ends the modal run with it.
    void finish(int code);
    void onOK();
    void onRecentProjectDoubleClick(const QModelIndex &index);
    void onPurchase();
    void onOpenBackup();
    void onMenuSelected(int backupIndex);
    void chooseImport(ImportKind kind);
    void takeImport(ImportKind kind, const QStringList &files);
    void chooseProject(bool folder);
    // A book chosen with "Open a project...": opened, or refused with a message.
    void takeChosenProject(const QString &path);
    void onImportDragEnd(const QStringList &paths);
    // Puts the book at `path` at the head of the list, stores it and opens it.
    void addAndOpenBook(const QString &path);

    void rebuildBackupMenu();
    void popUpBackupMenu(const QPoint &globalPos);
    void removeSelectedRow();
    void moveSelectedRow(int by);
    int selectedRow() const;
    void selectRow(int row);
    void storeRecentList();
    void updateButtons();
    void showMessage(const QString &message);

    RecentProjectListModel *m_model;
    DragFileImport *m_dragFileImport = nullptr;
    DragDeleteDelegate *m_dragDeleteCtrl = nullptr;
    QListView *m_prjTableView = nullptr;
    CellButton *m_btnDemo = nullptr;
    CellButton *m_btnNew = nullptr;
    CellButton *m_btnOpenProject = nullptr;
    CellButton *m_btnLastProject = nullptr;
    CellButton *m_btnPurchase = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnOK = nullptr;
    QLabel *m_lblMessage = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_openMenu = nullptr;
    QMenu *m_backupMenu = nullptr;

    int m_closeMode = quitCode;
    int m_selectedIndex = -1;
    QStringList m_importFiles;
    ImportKind m_importKind = ImportKind::None;
};
