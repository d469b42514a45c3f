#pragma once

#include "output/DownloadConfig.h"
#include "output/DownloadPreparation.h"
#include "ui/controls/DragDeleteController.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <thread>

class DownloadAttachmentsModel;
class FlashTemplateProperty;
class ListEditing;
class PropertyEditorRunner;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

// The download button's window: the book as one PDF (a file, all of its pages
// or a page range, or a web address), the book's pages one by one, and
// attachments. Its settings live in the book's download work folder (".cfg",
// written whenever the window closes). OK prepares the folder on a worker
// thread (copies, the page range, the page split) with progress; Cancel
// stops a preparation, and the window closes with 1 once one succeeded.
class DownloadConfigDelegate : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    explicit DownloadConfigDelegate(QWidget *parent = nullptr);
    ~DownloadConfigDelegate() override;

    // The work folder (read at once) and the book's source PDF.
    void setWorkspace(const QString &workspace);
    QString workspace() const { return m_workspace; }
    void setBookSource(const DownloadPreparation::BookSource &source) { m_source = source; }
    int closeMode() const { return m_closeMode; }
    bool isRunning() const { return m_worker.joinable(); }

    // The property value for a work folder: its "downloadconfig" XML.
    static QString xmlForWorkspace(const QString &workspace) { return DownloadConfig::xmlForWorkspace(workspace); }
    // The outline's launcher for "downloads" properties: the folder and the
    // book's source come from the open book when the row's button is pressed.
    using SourceOf = std::function<DownloadPreparation::BookSource()>;
    using WorkspaceOf = std::function<QString()>;
    static std::function<std::optional<QString>(const FlashTemplateProperty &, PropertyEditorRunner &)>
    launcher(WorkspaceOf workspace, SourceOf source);

    // The settings the controls show.
    DownloadConfig controlsConfig() const;
    void onOK();
    void onDefaultPDFFile();
    void addAttachments(const QStringList &paths);
    // Files dropped on the window: a PDF into the file field on the first
    // tab, attachments on the second.
    void onFilesDropped(const QStringList &paths);
    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    QSize sizeHint() const override { return {640, 480}; }

    QTabWidget *tabView() const { return m_tabView; }
    QCheckBox *btnDownloadPDF() const { return m_btnDownloadPDF; }
    QRadioButton *fileMode() const { return m_fileMode; }
    QRadioButton *urlMode() const { return m_urlMode; }
    QLineEdit *txtFile() const { return m_txtFile; }
    QLineEdit *txtRange() const { return m_txtRange; }
    QLineEdit *txtURL() const { return m_txtURL; }
    QPushButton *btnDefault() const { return m_btnDefault; }
    QPushButton *btnBrowse() const { return m_btnBrowse; }
    QCheckBox *btnDownloadSingle() const { return m_btnDownloadSingle; }
    QLineEdit *txtPrefix() const { return m_txtPrefix; }
    QTableView *tableView() const { return m_tableView; }
    DownloadAttachmentsModel *attachments() const { return m_model; }
    QProgressBar *prgBar() const { return m_prgBar; }
    QLabel *lblStatus() const { return m_lblStatus; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

signals:
    // The preparation ended (on the main thread).
    void preparationFinished(DownloadPreparation::Outcome outcome);

protected:
    void reject() override;
    void done(int result) override;

private:
    void buildLayout();
    void loadDownloadConfig();
    void saveDownloadConfig();
    void onSelectDownloadPDF();
    void onSelectDownloadSingle();
    void checkButtonStatus();
    void onBrowseFile();
    void onAdd();
    void setControlsEnabled(bool enabled);
    void onProgress(int index, int count);
    void onRunFinished(DownloadPreparation::Outcome outcome, const DownloadConfig &config, const QString &error);
    void joinWorker();

    QString m_workspace;
    DownloadPreparation::BookSource m_source;
    QStringList m_pagesList;
    int m_closeMode = 0;
    std::unique_ptr<DownloadPreparation> m_preparation;
    std::thread m_worker;

    QTabWidget *m_tabView;
    QCheckBox *m_btnDownloadPDF;
    QButtonGroup *m_mtxDownloadType;
    QRadioButton *m_fileMode;
    QRadioButton *m_urlMode;
    QLineEdit *m_txtFile;
    QLineEdit *m_txtRange;
    QLineEdit *m_txtURL;
    QPushButton *m_btnDefault;
    QPushButton *m_btnBrowse;
    QCheckBox *m_btnDownloadSingle;
    QLineEdit *m_txtPrefix;
    DownloadAttachmentsModel *m_model;
    QTableView *m_tableView;
    ListEditing *m_listEditing;
    QToolButton *m_btnAdd;
    QToolButton *m_btnRemove;
    QToolButton *m_btnMoveUp;
    QToolButton *m_btnMoveDown;
    QProgressBar *m_prgBar;
    QLabel *m_lblStatus;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
};
