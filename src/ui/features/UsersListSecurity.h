#pragma once

#include "book/PasswordGenerator.h"

#include <QDialog>

class BookSecurity;
class PropertyEditorRunner;
class QPushButton;
class QTableWidget;

// The readers of a book protected by a user list, edited in place in the
// book's protection: new readers get generated names and passwords; rows are
// edited, moved and removed; the list is exported as a package for the author
// and imported again from its sealed list (the Import button, or a dropped
// ".scsd" file or exported package). A package that cannot be imported
// leaves the list as it is and says why.
//
// The generator's choices are kept in ".pgSettings" in the application folder.
class UsersListSecurity : public QDialog
{
    Q_OBJECT
public:
    // The runner runs the generator settings sheet; neither is owned.
    UsersListSecurity(BookSecurity &security, PropertyEditorRunner &runner, QWidget *parent = nullptr);
    ~UsersListSecurity() override;

    // "user0", or "user" and the smallest number no reader has.
    static QString generateUser(const BookSecurity &security);

    void onAdd();
    void onRemove();
    void onMoveUp();
    void onMoveDown();
    void openGeneratorSettings();
    // Writes the package; tells how it went.
    bool exportTo(const QString &path);
    // Replaces the list with a package's sealed list; false, with a message,
    // when the file holds none.
    bool importFrom(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void done(int result) override;

private:
    void buildLayout();
    void reloadTable();
    void checkButtonStatus();
    void onCellChanged(int row, int column);
    void moveSelection(int offset);
    void onExportUserList();
    void onImportUserList();

    BookSecurity &m_security;
    PropertyEditorRunner &m_runner;
    PasswordGenerator m_generator;
    QTableWidget *m_tableView;
    QPushButton *m_btnAdd;
    QPushButton *m_btnRemove;
    QPushButton *m_btnMoveUp;
    QPushButton *m_btnMoveDown;
    QPushButton *m_btnExport;
    QPushButton *m_btnImport;
    QPushButton *m_btnPGSeting;
    bool m_reloading = false;
};
