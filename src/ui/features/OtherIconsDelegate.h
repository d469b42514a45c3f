#pragma once

#include "ui/controls/DragDeleteController.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"

#include <QDialog>
#include <QString>

#include <optional>

class FlashTemplateProperty;
class OtherIconItem;
class OtherIconsListModel;
class QTableView;
class QToolButton;

// The extra toolbar icons of a book: a list file of icons, each a picture with
// a caption and one action, edited one at a time in the icon window. OK
// writes the list; a changed list gets a new file, so the file it came from
// never changes.
class OtherIconsDelegate : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    explicit OtherIconsDelegate(QWidget *parent = nullptr);

    // The list file's path in (before the window shows) and out (after OK).
    QString customIconsSettingFile() const { return m_customIconsSettingFile; }
    void setCustomIconsSettingFile(const QString &path);
    int closeMode() const { return m_closeMode; }

    // The outline's launcher: runs the editor on the property's value.
    static std::optional<QString> editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    // Runs the icon window (tests hand answers back through it).
    PropertyEditorRunner &sheetRunner() { return m_sheetRunner; }

    void onAddIcons();
    void onEditRow(int row);
    // Adds a link icon per picture, in order.
    void addDroppedFiles(const QStringList &paths);
    void onOK();

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    QSize sizeHint() const override { return {760, 440}; }

    OtherIconsListModel *model() const { return m_model; }
    ListEditing *listEditing() const { return m_listEditing; }
    QTableView *tableView() const { return m_tableView; }
    const ListEditing::Buttons &buttons() const { return m_buttons; }

private:
    void readIconFromFile();
    void checkButtonStatus();
    // Runs the icon window on `item`; true (and `item` changed) after its OK.
    bool runSettings(OtherIconItem &item);

    QString m_customIconsSettingFile;
    QString m_fileMD5;
    int m_closeMode = 0;
    PropertyEditorRunner m_sheetRunner;
    OtherIconsListModel *m_model;
    QTableView *m_tableView;
    ListEditing *m_listEditing;
    ListEditing::Buttons m_buttons;
};
