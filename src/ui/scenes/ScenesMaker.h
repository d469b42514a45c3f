#pragma once

#include "output/SceneObject.h"
#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QString>

#include <functional>

class ListEditing;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWebEngineView;
class SceneItemsModel;

// The scene maker: edits one scene package in a work folder. Items (pictures,
// or movies kept for Flash players) are added with a layer and a place,
// ordered, changed and removed; the preview shows them around a book; the
// scene's picture is a chosen picture or a snapshot of the preview (a click
// on it). Packages are imported from and exported to ".scp"/".zip" archives.
// OK refuses a name no user scene can take; it saves the package in the work
// folder and ends with closeMode() 1, for the caller to install it.
class ScenesMaker : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    explicit ScenesMaker(QWidget *parent = nullptr);

    // Before the window is shown: the work folder, read at once.
    void setWorkspace(const QString &folder);
    QString workspace() const { return m_workspace; }
    // The scene's caption; after OK the name the caller installs under.
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    int closeMode() const { return m_closeMode; }
    QList<SceneObject> items() const;

    // The file panels; tests answer them. `kind` is "item", "thumb",
    // "import" or "export"; an empty answer is a cancel.
    using FileChooser = std::function<QString(const QString &kind)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    void onAddIcons();
    void onEditInformation();
    void onBrowseItem();
    void onBrowseThumb();
    void onSnap();
    void onImport();
    void onExport();
    void onOK();
    // Ends of the panels, with the chosen path.
    void onEndBrowseItem(const QString &path);
    void onEndBrowseThumb(const QString &path);
    void onEndImport(const QString &path);
    bool onEndExport(const QString &path);
    // The preview page last loaded.
    QString previewHtml() const { return m_previewHtml; }

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    QSize sizeHint() const override { return {980, 620}; }

    QTableView *tableView() const { return m_tableView; }
    QLineEdit *txtCaption() const { return m_txtCaption; }
    QLineEdit *txtFile() const { return m_txtFile; }
    QLineEdit *txtThumbFile() const { return m_txtThumbFile; }
    QComboBox *popLayer() const { return m_popLayer; }
    QComboBox *popLayout() const { return m_popLayout; }
    QWebEngineView *webView() const { return m_webView; }
    ListEditing *listEditing() const { return m_listEditing; }

protected:
    void done(int result) override;

private:
    void loadSettings();
    void saveSettings();
    void loadWebFile();
    bool snapWebView();
    void loadThumbnail();
    void checkButtonStatus();
    void updateDispItem();
    void setEditStatus(bool editing);
    void onSelectionChanged();
    void onLayerChanged(int index);
    void onLayoutChanged(int index);
    QString choose(const QString &kind);

    QString m_workspace;
    QString m_title;
    int m_closeMode = 0;
    bool m_hasSnap = false;
    QString m_previewHtml;
    FileChooser m_fileChooser;

    SceneItemsModel *m_model;
    QTableView *m_tableView;
    ListEditing *m_listEditing;
    QToolButton *m_btnAdd, *m_btnRemove, *m_btnClearAll, *m_btnMoveUp, *m_btnMoveDown, *m_btnEdit;
    QLineEdit *m_txtCaption;
    QLineEdit *m_txtFile;
    QPushButton *m_btnBrowse;
    QComboBox *m_popLayer;
    QComboBox *m_popLayout;
    QLineEdit *m_txtThumbFile;
    QPushButton *m_btnLoadThumb1;
    QToolButton *m_btnLoadThumb2;
    QWebEngineView *m_webView;
    QPushButton *m_btnSnap;
    QPushButton *m_btnImport;
    QPushButton *m_btnExport;
};
