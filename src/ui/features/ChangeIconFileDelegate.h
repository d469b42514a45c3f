#pragma once

#include "book/ToolbarIconSet.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <optional>

class FlashTemplateProperty;
class PropertyEditorRunner;
class QLabel;
class QPushButton;
class QTableView;
class ToolbarIconListModel;

// The toolbar's pictures replaced one by one: each icon of the viewer's bar
// with its default picture and the user's own, a preview with its size,
// Change, Default, and the set's import and export as a zip. The state lives
// in a work folder that outlives the window; OK hands back a zip of the
// replaced pictures only (or the empty text when none is replaced).
class ChangeIconFileDelegate : public QDialog
{
    Q_OBJECT
public:
    // `workSpace` keeps the replacements between openings.
    explicit ChangeIconFileDelegate(const QString &workSpace, QWidget *parent = nullptr);

    // The property value in (before the window shows) and out (after OK).
    QString inputFile() const { return m_inputFile; }
    void setInputFile(const QString &path);
    int closeMode() const { return m_closeMode; }

    // The maker's page on replacing toolbar pictures, which Help opens in the
    // browser ("features/toolbarIconsHelp", a setting).
    static QUrl helpPage();
    // The work folder of this run of the program, removed when it quits.
    static QString sessionWorkSpace();
    // The outline's launcher: runs the editor on the property's value.
    static std::optional<QString> editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    int selectedRow() const { return m_selectedRow; }
    void selectRow(int row);
    // Replaces the current icon's picture; false (with a message naming the
    // file) when it is no picture, or without a current icon.
    bool changeIcon(const QString &path);
    void onDefault();
    // Takes the pictures of an icon-set zip; false (with a message) when the
    // zip cannot be read.
    bool importFrom(const QString &zipPath);
    // Writes the replaced pictures as a zip to `path`; false (with a message)
    // when nothing is replaced.
    bool exportTo(const QString &path);
    // Dropped files: a zip is imported, a picture replaces the current icon's.
    void filesDropped(const QStringList &paths);
    void onOK();
    void done(int result) override;

    QSize sizeHint() const override { return {860, 560}; }

    const ToolbarIconSet &iconSet() const { return m_iconSet; }
    QTableView *tableView() const { return m_tableView; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *lblWidth() const { return m_lblWidth; }
    QLabel *lblHeight() const { return m_lblHeight; }
    QPushButton *btnChangeIcon() const { return m_btnChangeIcon; }
    QPushButton *btnDefaultIcon() const { return m_btnDefaultIcon; }

private:
    void onChangeIcon();
    void onImport();
    void onExport();
    void onSelectionChanged();
    void showSelectedRow();

    ToolbarIconSet m_iconSet;
    QString m_inputFile;
    int m_closeMode = 0;
    int m_selectedRow = -1;
    ToolbarIconListModel *m_model;
    QTableView *m_tableView;
    QLabel *m_imageView;
    QLabel *m_lblWidth;
    QLabel *m_lblHeight;
    QPushButton *m_btnChangeIcon;
    QPushButton *m_btnDefaultIcon;
    QPushButton *m_btnImport;
    QPushButton *m_btnExport;
    QPushButton *m_btnHelp;
};
