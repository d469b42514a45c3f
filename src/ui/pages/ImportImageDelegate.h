#pragma once

#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class DragFileImport;
class FlashPageSourceImg;
class ImageFileList;
class ImageListEditing;
class ImportImagesOperation;
class ImportQualityPopUp;
class Operation;
class PageImportRun;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class QWidget;

// The window in which the user gathers image files, puts them in order and
// makes them the pages of a new book. Files and folders come from file
// dialogs or are dropped on the window; what cannot become a page is named
// with the reason and left out. Rows are sorted (a click on the list's
// header, or the order pop-up), moved by buttons or by dragging, removed by
// buttons, the Delete key or by dragging them out of the window, and a
// double click opens a file in its own program.
//
// Import makes the pages on a worker (ImportImagesOperation) with progress
// and a Cancel that asks first; the list stays as it was after a cancel or
// a failure, and a failure names the files that could not be made. When all
// pages are made the window closes with 1 and holds the new book's pages
// and page size; closed without import it ends with 0.
class ImportImageDelegate : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    // The drag type of rows dragged inside the list.
    static const QString ImportImageDataType;
    static constexpr int kRowHeight = 48;

    explicit ImportImageDelegate(QWidget *parent = nullptr);
    ~ImportImageDelegate() override;

    // --- Results, after the window ended with 1
    int closeMode() const { return m_closeMode; }
    std::shared_ptr<FlashPageSourceImg> flashPageSource() const { return m_flashPageSource; }
    // The first page's image size; 1080 by 1440 when it cannot be read.
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }

    // --- The list and the settings the import takes
    QStringList fileList() const;
    ImageFileList *fileModel() const { return m_files; }
    int qualityLevel() const;
    // Keep the image files as they are (copied, not resized).
    bool keepsOriginalImages() const;
    int sortMode() const;
    bool isImporting() const { return m_importing; }

    // Adds files and folders as a drop or the file dialogs do.
    void doWithDragResult(const QStringList &paths);
    // What opens a file on a double click; tests give their own.
    void setFileOpener(std::function<void(const QString &)> opener) { m_fileOpener = std::move(opener); }

    // Actions of the window's controls.
    void onAdd();
    void onAddFolder();
    void onMoveUp();
    void onMoveDown();
    void onRemoveSelected();
    void onClearAll();
    void onStartImport();
    void onCancel();
    void onChangeOrginQuality();
    void onTableViewDoubleClick(const QModelIndex &index);

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    void reject() override;

    QTreeView *tableView() const { return m_tableView; }
    QPushButton *btnImport() const { return m_btnImport; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QLabel *messageLabel() const { return m_lblMessage; }
    QProgressBar *progressBar() const { return m_prgBar; }

signals:
    // An import ended without pages (cancelled or failed): the list is back
    // for editing.
    void importStopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildShortcuts();
    QPushButton *makeButton(const char *name, const char *english, const char *iconName, void (ImportImageDelegate::*action)());
    void checkButtonStatus();
    void setButtonEnabled(bool enabled);
    void checkTextCommentHidden();
    void showImportProcessInfoMSG(int pageIndex, int totalPage, const QString &type);
    void onImportEnded(const std::shared_ptr<Operation> &operation);
    void onExceptionOccur(const ImportImagesOperation &operation);
    void onFinishedImport(const std::shared_ptr<FlashPageSourceImg> &source);
    void selectSortMode(int mode);

    ImageFileList *m_files;
    ImageListEditing *m_editing = nullptr;
    PageImportRun *m_run;
    DragFileImport *m_dragFileImport = nullptr;
    std::function<void(const QString &)> m_fileOpener;

    QTreeView *m_tableView = nullptr;
    QLabel *m_txtComment = nullptr;
    QLabel *m_lblCount = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnAddFolder = nullptr;
    QPushButton *m_btnMoveUp = nullptr;
    QPushButton *m_btnMoveDown = nullptr;
    QPushButton *m_btnRemove = nullptr;
    QPushButton *m_btnClearAll = nullptr;
    QComboBox *m_sortOrder = nullptr;
    ImportQualityPopUp *m_imageQuality = nullptr;
    QCheckBox *m_btnOrginQuality = nullptr;
    QWidget *m_tipView = nullptr;
    QProgressBar *m_prgBar = nullptr;
    QLabel *m_lblMessage = nullptr;
    QPushButton *m_btnImport = nullptr;
    QPushButton *m_btnCancel = nullptr;

    bool m_importing = false;
    bool m_cancelAsked = false;
    int m_prgIndex = 0;
    int m_prgTotal = 0;
    QStringList m_importedFiles;
    int m_closeMode = 0;
    std::shared_ptr<FlashPageSourceImg> m_flashPageSource;
    int m_pageWidth = 1080;
    int m_pageHeight = 1440;
};
