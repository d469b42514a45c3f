#pragma once

#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QString>

#include <optional>

class FlashMenuListModel;
class FlashTemplateProperty;
class ListEditing;
class PropertyEditorRunner;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

// The pasteboard type of the book menu's row drags.
extern const QString FlashMenuDataType;

// The book menu editor: the list of the menu's entries (caption, action and
// its page or address) with Add, Remove, Clear All, Up, Down, Edit and the
// list's import and export. With no row selected the fields below the list
// describe a new entry; a selected row shows in them read-only until Edit,
// after which typing changes the row. OK hands back the book-menu XML.
class FlashMenuDelegate : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    explicit FlashMenuDelegate(QWidget *parent = nullptr);

    // The property value in (before the window shows) and out (after OK).
    QString settingXmlString() const { return m_settingXmlString; }
    void setSettingXmlString(const QString &value);
    int closeMode() const { return m_closeMode; }

    // The outline's launcher: runs the editor on the property's value.
    static std::optional<QString> editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    void onAddIcons();
    void onEditInformation();
    void onMenuTypesChanged(int type);
    void onImport();
    void onExport();
    void onOK();
    // Imports from / exports to `path`; false (with a message) when it fails.
    bool importFrom(const QString &path);
    bool exportTo(const QString &path);

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    // Room for the list and the fields; the runner sizes windows to this.
    QSize sizeHint() const override { return {760, 480}; }

    FlashMenuListModel *model() const { return m_model; }
    ListEditing *listEditing() const { return m_listEditing; }
    QTableView *tableView() const { return m_tableView; }
    QComboBox *popTypes() const { return m_popTypes; }
    QLineEdit *txtCaption() const { return m_txtCaption; }
    QLineEdit *txtPageIndex() const { return m_txtPageIndex; }
    QLineEdit *txtUrlAddr() const { return m_txtUrlAddr; }
    QStackedWidget *tabView() const { return m_tabView; }
    QToolButton *btnAdd() const { return m_btnAdd; }
    QToolButton *btnRemove() const { return m_btnRemove; }
    QToolButton *btnClearAll() const { return m_btnClearAll; }
    QToolButton *btnMoveUp() const { return m_btnMoveUp; }
    QToolButton *btnMoveDown() const { return m_btnMoveDown; }
    QToolButton *btnEdit() const { return m_btnEdit; }

private:
    void loadSettings();
    void setEditStatus(bool editing);
    void checkButtonStatus();
    void updateDispItem();
    void onSelectionChanged();
    void onFieldChanged(QLineEdit *field);
    void showContentPage(int type);

    QString m_settingXmlString;
    QString m_fileMD5;
    int m_closeMode = 0;

    FlashMenuListModel *m_model;
    QTableView *m_tableView;
    ListEditing *m_listEditing;
    QToolButton *m_btnAdd;
    QToolButton *m_btnRemove;
    QToolButton *m_btnClearAll;
    QToolButton *m_btnMoveUp;
    QToolButton *m_btnMoveDown;
    QToolButton *m_btnEdit;
    QPushButton *m_btnImport;
    QPushButton *m_btnExport;
    QComboBox *m_popTypes;
    QLineEdit *m_txtCaption;
    QStackedWidget *m_tabView;
    QLineEdit *m_txtPageIndex;
    QLineEdit *m_txtUrlAddr;
};
