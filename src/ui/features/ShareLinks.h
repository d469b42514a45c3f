#pragma once

#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QString>

#include <optional>

class FlashTemplateProperty;
class ListEditing;
class PropertyEditorRunner;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class ShareLinksListModel;

// The share-links editor: the user's whole library of share services, the
// links of the value ticked. Links are ticked, added, edited, removed and
// ordered; the macros the viewer fills in go into the address at the cursor.
// OK hands back the XML of the ticked links in list order. The library is
// saved on every close, Cancel included; Default reloads the shipped list.
class ShareLinks : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    // `libraryFile` is the user's library (shareLinksSettingFile()).
    explicit ShareLinks(const QString &libraryFile, QWidget *parent = nullptr);

    QString settingXmlString() const { return m_settingXmlString; }
    void setSettingXmlString(const QString &value);
    int closeMode() const { return m_closeMode; }

    // The outline's launcher for "setsocialsharelinks" properties.
    static std::optional<QString> editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    // The tokens the viewer replaces, in menu order.
    static const QStringList macros;

    void onAddIcons();
    void onEditInformation();
    void onAddMacro(const QString &macro);
    void onDefault();
    void onOK();
    // A chosen logo file: the logo field and the selected link take it.
    void browseLogoFinished(const QString &path);

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    // Room for the list and the fields; the runner sizes windows to this.
    QSize sizeHint() const override { return {800, 520}; }

    ShareLinksListModel *model() const { return m_model; }
    ListEditing *listEditing() const { return m_listEditing; }
    QTableView *tableView() const { return m_tableView; }
    QLineEdit *txtCaption() const { return m_txtCaption; }
    QLineEdit *txtUrlAddr() const { return m_txtUrlAddr; }
    QLineEdit *txtLogo() const { return m_txtLogo; }
    QToolButton *btnRemove() const { return m_btnRemove; }
    QToolButton *btnEdit() const { return m_btnEdit; }
    QMenu *macroMenu() const { return m_macroMenu; }

protected:
    void done(int result) override;

private:
    void loadSettings();
    void setEditStatus(bool editing);
    void checkButtonStatus();
    void updateDispItem();
    void onSelectionChanged();
    void onFieldChanged(QLineEdit *field);
    void onBrowseLogo();

    const QString m_libraryFile;
    QString m_settingXmlString;
    QString m_fileMD5;
    int m_closeMode = 0;

    ShareLinksListModel *m_model;
    QTableView *m_tableView;
    ListEditing *m_listEditing;
    QToolButton *m_btnAdd;
    QToolButton *m_btnRemove;
    QToolButton *m_btnClearAll;
    QToolButton *m_btnMoveUp;
    QToolButton *m_btnMoveDown;
    QToolButton *m_btnEdit;
    QPushButton *m_btnMacro;
    QPushButton *m_btnBrose;
    QPushButton *m_btnDefault;
    QMenu *m_macroMenu;
    QLineEdit *m_txtCaption;
    QLineEdit *m_txtUrlAddr;
    QLineEdit *m_txtLogo;
};
