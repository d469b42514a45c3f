#pragma once

#include "ui/controls/DragDeleteController.h"

#include <QDialog>

#include <memory>

class BatchListModel;
class BatchRowImport;
class BatchRowDialogs;
class BatchRun;
class DragDeleteDelegate;
class DragFileImport;
class ItemForBatchView;
class OutputNameFields;
class PropertyEditorRunner;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

// The batch window: PDFs listed as rows (added by file or folder, dropped on
// the window, reordered by dragging or Move Up/Down, removed, also by dragging
// them out of the list), the default settings that new rows take and Apply
// gives every row, each row's own scene, languages, template, output and
// import settings, and the run that converts the rows one after another
// (Start, Stop, the report), optionally merging all books into one.
class BatchDelegate : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    explicit BatchDelegate(QWidget *parent = nullptr);
    ~BatchDelegate() override;

    // Adds one row per PDF; a folder adds the PDFs inside it (sorted, at any
    // depth); any other file is left out. The rows are made in the background
    // and arrive one by one under the progress strip; rowsAdded() follows the
    // last. Answers how many rows are coming (0 while rows are still being
    // added).
    int addFiles(const QStringList &paths);
    void onBatchImport();
    void onAddFolder();
    void onRemove();
    void onClearAll();
    // Moves the selected rows one place up (-1) or down (1).
    void moveSelection(int step);
    void onOptions();
    // Every row takes the default row's settings.
    void onApplyDefaultSetting();
    void onBatchConvert();
    void QueueCancel();
    void onRowSetting(ItemForBatchView *row, int setting);
    // Rows dragged out of the list and let go where nothing took them go.
    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    // Widens the number, file, pages and range columns to the widest text
    // of their rows, the settings and status columns to their least widths.
    void autoSizeBatchColumn();

    ItemForBatchView &defaultItem() { return *m_defaultItem; }
    BatchListModel *model() const { return m_model; }
    BatchRun *run() const { return m_run; }
    PropertyEditorRunner &runner() { return *m_runner; }
    const BatchRowDialogs &dialogs() const { return *m_dialogs; }
    QTableView *outlineBatch() const { return m_outlineBatch; }
    DragDeleteDelegate *dragDeleteCtrl() const { return m_dragDeleteCtrl; }
    QPushButton *btnStartBatch() const { return m_btnStartBatch; }
    QCheckBox *btnBookMerger() const { return m_btnBookMerger; }
    QProgressBar *prgBar() const { return m_prgBar; }
    QLabel *lblInfo() const { return m_lblInfo; }
    QWidget *infoView() const { return m_infoView; }
    // The extension of the books the default settings write.
    QLabel *exFileName() const { return m_exFileName; }
    OutputNameFields *nameFields() const { return m_nameFields; }
    DragFileImport *dragFileImport() const { return m_dragFileImport; }
    // The text of the report of the last finished run.
    QString lastReport() const { return m_lastReport; }

signals:
    // The rows of the last addFiles() have all arrived.
    void rowsAdded(int added);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setButtonsStatus(bool enabled);
    void onRowMade(const std::shared_ptr<ItemForBatchView> &row, int made, int total);
    void onRowsAdded(int added);
    // While rows are made the default settings stay as they are, and nothing starts.
    void setImporting(bool importing);
    void showExtension();
    void checkOutlineViewStatus();
    void placeRowButtons();
    void onRowChanged(ItemForBatchView *row);
    void onProgress(int done, int total);
    void onFinished(int converted, int failed);
    void onAlertFinished(int converted, int failed);
    QList<int> selectedPositions() const;

    std::unique_ptr<PropertyEditorRunner> m_runner;
    std::unique_ptr<BatchRowDialogs> m_dialogs;
    std::unique_ptr<ItemForBatchView> m_defaultItem;
    BatchListModel *m_model;
    BatchRun *m_run;
    OutputNameFields *m_nameFields;
    QPushButton *m_btnApply;
    QTableView *m_outlineBatch;
    QPushButton *m_btnBatchImport;
    QPushButton *m_btnAddFolder;
    QPushButton *m_btnRemove;
    QPushButton *m_btnClearAll;
    QPushButton *m_btnMoveUp;
    QPushButton *m_btnMoveDown;
    QPushButton *m_btnOptions;
    QCheckBox *m_btnBookMerger;
    QWidget *m_infoView;
    QProgressBar *m_prgBar;
    QLabel *m_lblInfo;
    QPushButton *m_btnStartBatch;
    QPushButton *m_btnCancel;
    QLabel *m_exFileName;
    BatchRowImport *m_rowImport;
    QTimer *m_hideInfoView;
    DragFileImport *m_dragFileImport;
    DragDeleteDelegate *m_dragDeleteCtrl;
    QString m_lastReport;
};
