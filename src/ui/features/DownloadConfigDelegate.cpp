/*
 * Lets the user set up a book's downloads and prepares the files for them. loadDownloadConfig
 * fills the controls, controlsConfig reads them back, and onOK hands that result to a worker
 * thread. The worker reaches the widgets just through calls queued to the window's thread, where
 * onRunFinished joins it and then closes the window or shows what went wrong. A joinable m_worker
 * is what counts as running, from its start in onOK until joinWorker, and handlers that could
 * disturb a run test for it.
 */
#include "ui/features/DownloadConfigDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "core/AppStrings.h"
#include "platform/TempFolders.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/NamedWidget.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/DownloadAttachmentsModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kDownloadConfigDelegateDragType = QStringLiteral("downloadConfigTableViewDataType");

// The English text is both the end of the lookup key and the fallback: "File:" is looked up as
// "DownloadConfigD-File:", so rewording a label here also changes its key.
QString downloadConfigDelegateText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("DownloadConfigD-") + word, word);
}

QString downloadConfigDelegateDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

DownloadConfigDelegate::DownloadConfigDelegate(QWidget *parent)
    : QDialog(parent)
    , m_tabView(named(new QTabWidget(this), "tabView"))
    , m_btnDownloadPDF(named(new QCheckBox(downloadConfigDelegateText("Offer the book as a PDF"), this), "btnDownloadPDF"))
    , m_mtxDownloadType(new QButtonGroup(this))
    , m_fileMode(named(new QRadioButton(downloadConfigDelegateText("PDF file"), this), "fileMode"))
    , m_urlMode(named(new QRadioButton(downloadConfigDelegateText("Web address"), this), "urlMode"))
    , m_txtFile(named(new QLineEdit(this), "txtFile"))
    , m_txtRange(named(new QLineEdit(this), "txtRange"))
    , m_txtURL(named(new QLineEdit(this), "txtURL"))
    , m_btnDefault(named(new QPushButton(downloadConfigDelegateText("Book's PDF"), this), "btnDefault"))
    , m_btnBrowse(named(new QPushButton(downloadConfigDelegateText("Browse..."), this), "btnBrowse"))
    , m_btnDownloadSingle(named(new QCheckBox(downloadConfigDelegateText("Offer every page as a PDF of its own"), this), "btnDownloadSingle"))
    , m_txtPrefix(named(new QLineEdit(this), "txtPrefix"))
    , m_model(new DownloadAttachmentsModel(this))
    , m_tableView(named(new QTableView(this), "tableView"))
    , m_prgBar(named(new QProgressBar(this), "prgBar"))
    , m_lblStatus(named(new QLabel(this), "lblStatus"))
{
    setObjectName(QStringLiteral("DownloadConfigDelegate"));
    setWindowTitle(downloadConfigDelegateText("Download Button"));
    m_mtxDownloadType->addButton(m_fileMode, 0);
    m_mtxDownloadType->addButton(m_urlMode, 1);
    // setModel gives the view its columns and a new selection model, so it comes before
    // buildLayout, which sets a resize mode per column, and before the selectionChanged
    // connection.
    m_tableView->setModel(m_model);
    m_listEditing = new ListEditing(m_tableView, kDownloadConfigDelegateDragType);
    const ListEditing::Buttons buttons = m_listEditing->makeButtons(QStringLiteral("DownloadConfigD-"), this);
    m_btnAdd = buttons.add;
    m_btnRemove = buttons.remove;
    m_btnMoveUp = buttons.up;
    m_btnMoveDown = buttons.down;
    buttons.clearAll->hide();
    buttons.edit->hide();
    buildLayout();

    connect(m_btnDownloadPDF, &QCheckBox::toggled, this, &DownloadConfigDelegate::onSelectDownloadPDF);
    connect(m_mtxDownloadType, &QButtonGroup::idToggled, this, &DownloadConfigDelegate::onSelectDownloadPDF);
    connect(m_btnDownloadSingle, &QCheckBox::toggled, this, &DownloadConfigDelegate::onSelectDownloadSingle);
    connect(m_btnDefault, &QPushButton::clicked, this, &DownloadConfigDelegate::onDefaultPDFFile);
    connect(m_btnBrowse, &QPushButton::clicked, this, &DownloadConfigDelegate::onBrowseFile);
    connect(m_btnAdd, &QToolButton::clicked, this, &DownloadConfigDelegate::onAdd);
    connect(m_listEditing, &ListEditing::listChanged, this, &DownloadConfigDelegate::checkButtonStatus);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DownloadConfigDelegate::checkButtonStatus);
    connect(m_btnOK, &QPushButton::clicked, this, &DownloadConfigDelegate::onOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &DownloadConfigDelegate::reject);

    m_prgBar->setRange(0, 1000);
    m_prgBar->hide();
    auto *drop = new DragFileImport(this);
    drop->setFilters({QStringLiteral("*")});
    connect(drop, &DragFileImport::filesDropped, this, &DownloadConfigDelegate::onFilesDropped);
    loadDownloadConfig();
}

void DownloadConfigDelegate::onFilesDropped(const QStringList &paths)
{
    if (isRunning())
        return;
    if (m_tabView->currentIndex() != 0) {
        addAttachments(paths);
        return;
    }
    // Each PDF overwrites the one before, so the last wins: dropping a.pdf, b.txt and C.PDF leaves
    // C.PDF in the field. A folder whose name ends in .pdf is passed over.
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir() && QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            m_txtFile->setText(path);
    }
}

// A std::thread destroyed while joinable ends the program, so the worker is told to stop and then
// waited for. The wait also keeps m_preparation alive while the worker uses it through a raw
// pointer.
DownloadConfigDelegate::~DownloadConfigDelegate()
{
    if (m_preparation)
        m_preparation->stop();
    joinWorker();
}

// Creates OK and Cancel, so the constructor can connect them only after this call. The order of
// the tabs matters: onFilesDropped and onRunFinished take index 0 for the PDF tab.
void DownloadConfigDelegate::buildLayout()
{
    auto *document = new QWidget;
    auto *pdfBox = new QGroupBox(document);
    auto *pdfForm = new QFormLayout(pdfBox);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_txtFile, 1);
    fileRow->addWidget(m_btnDefault);
    fileRow->addWidget(m_btnBrowse);
    m_txtFile->setPlaceholderText(downloadConfigDelegateText("The PDF to offer"));
    m_txtRange->setPlaceholderText(downloadConfigDelegateText("All pages, or pages such as 1-5,8"));
    // Limits typing to digits, commas, hyphens and spaces but not their order, so "5-" gets past
    // it and the preparation can still answer RangeFailed.
    m_txtRange->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\- ]*")), m_txtRange));
    m_txtURL->setPlaceholderText(QStringLiteral("https://"));
    pdfForm->addRow(m_btnDownloadPDF);
    pdfForm->addRow(m_fileMode);
    pdfForm->addRow(downloadConfigDelegateText("File:"), fileRow);
    pdfForm->addRow(downloadConfigDelegateText("Pages:"), m_txtRange);
    pdfForm->addRow(m_urlMode);
    pdfForm->addRow(downloadConfigDelegateText("Address:"), m_txtURL);
    auto *pagesBox = new QGroupBox(document);
    auto *pagesForm = new QFormLayout(pagesBox);
    m_txtPrefix->setPlaceholderText(downloadConfigDelegateText("none"));
    pagesForm->addRow(m_btnDownloadSingle);
    pagesForm->addRow(downloadConfigDelegateText("File name prefix:"), m_txtPrefix);
    auto *documentLayout = new QVBoxLayout(document);
    documentLayout->addWidget(pdfBox);
    documentLayout->addWidget(pagesBox);
    documentLayout->addStretch();
    m_tabView->addTab(document, downloadConfigDelegateText("PDF and pages"));

    auto *attach = new QWidget;
    auto *attachLayout = new QVBoxLayout(attach);
    m_tableView->horizontalHeader()->setSectionResizeMode(DownloadAttachmentsModel::FileColumn, QHeaderView::Stretch);
    m_tableView->horizontalHeader()->setSectionResizeMode(DownloadAttachmentsModel::SizeColumn,
                                                          QHeaderView::ResizeToContents);
    attachLayout->addWidget(m_tableView, 1);
    auto *listButtons = new QHBoxLayout;
    for (QToolButton *button : {m_btnAdd, m_btnRemove, m_btnMoveUp, m_btnMoveDown})
        listButtons->addWidget(button);
    listButtons->addStretch();
    attachLayout->addLayout(listButtons);
    m_tabView->addTab(attach, downloadConfigDelegateText("Attachments"));

    auto *box = new QDialogButtonBox(this);
    m_btnOK = named(box->addButton(loadAppString(QStringLiteral("OK"), QStringLiteral("OK")), QDialogButtonBox::AcceptRole), "btnOK");
    m_btnCancel = named(box->addButton(loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")),
                                       QDialogButtonBox::RejectRole),
                        "btnCancel");
    m_btnOK->setDefault(true);
    m_lblStatus->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_prgBar, 1);
    bottom->addWidget(m_lblStatus, 2);
    bottom->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabView, 1);
    layout->addLayout(bottom);
}

// The model gets the folder first, so that the sizes of the newly loaded rows are read from the
// right place. Loading overwrites whatever was entered in the controls before.
void DownloadConfigDelegate::setWorkspace(const QString &workspace)
{
    m_workspace = workspace;
    m_model->setWorkspace(workspace);
    loadDownloadConfig();
}

std::function<std::optional<QString>(const FlashTemplateProperty &, PropertyEditorRunner &)>
DownloadConfigDelegate::launcher(WorkspaceOf workspace, SourceOf source)
{
    return [workspace, source](const FlashTemplateProperty &, PropertyEditorRunner &runner) -> std::optional<QString> {
        DownloadConfigDelegate window(runner.owner());
        window.setWorkspace(workspace());
        window.setBookSource(source());
        // Either sign of success is enough: 1 from the runner, or the close mode that
        // onRunFinished sets. The folder is then read back from the window, because an empty one
        // given at the start is replaced by a temporary folder in onOK.
        if (runner.run(window) != 1 && window.closeMode() != 1)
            return std::nullopt;
        return xmlForWorkspace(window.workspace());
    };
}

// The page list has no control of its own, so it waits in m_pagesList until controlsConfig puts it
// back into a config.
void DownloadConfigDelegate::loadDownloadConfig()
{
    DownloadConfig config;
    DownloadConfig::load(m_workspace, config);
    m_txtFile->setText(config.file);
    m_txtRange->setText(config.range);
    m_txtURL->setText(config.url);
    m_txtPrefix->setText(config.prefix);
    m_pagesList = config.pages;
    m_btnDownloadPDF->setChecked(config.hasPDF);
    m_btnDownloadSingle->setChecked(config.hasPages);
    (config.fileType == 0 ? m_fileMode : m_urlMode)->setChecked(true);
    m_model->setItems(config.attachs);
    // setChecked sends toggled only when the state changes, so the dependent controls are updated
    // here directly and not left to the signals.
    onSelectDownloadPDF();
    onSelectDownloadSingle();
    checkButtonStatus();
}

DownloadConfig DownloadConfigDelegate::controlsConfig() const
{
    DownloadConfig config;
    config.file = m_txtFile->text().trimmed();
    // simplified turns tabs and line breaks into spaces, and remove then takes the spaces out: "1
    // - 5, 8" becomes "1-5,8".
    config.range = m_txtRange->text().simplified().remove(QLatin1Char(' '));
    config.url = m_txtURL->text().trimmed();
    config.prefix = m_txtPrefix->text();
    config.pages = m_pagesList;
    config.attachs = m_model->items();
    config.hasPDF = m_btnDownloadPDF->isChecked();
    config.hasPages = m_btnDownloadSingle->isChecked();
    config.fileType = m_mtxDownloadType->checkedId() == 1 ? 1 : 0;
    return config;
}

void DownloadConfigDelegate::saveDownloadConfig()
{
    if (m_workspace.isEmpty())
        m_workspace = TempFolders::makeUnique(QStringLiteral("downloads"));
    if (!controlsConfig().save(m_workspace))
        m_lblStatus->setText(downloadConfigDelegateText("The download settings could not be saved."));
}

// The enabled states follow from the tick, the mode and whether a run is on. With the offer ticked
// and the web address chosen, the address field is on and the file row and page range are off;
// during a run all of them are off.
void DownloadConfigDelegate::onSelectDownloadPDF()
{
    const bool offered = m_btnDownloadPDF->isChecked() && !isRunning();
    const bool file = m_mtxDownloadType->checkedId() != 1;
    m_fileMode->setEnabled(offered);
    m_urlMode->setEnabled(offered);
    for (QWidget *control : std::initializer_list<QWidget *>{m_txtFile, m_txtRange, m_btnDefault, m_btnBrowse})
        control->setEnabled(offered && file);
    m_txtURL->setEnabled(offered && !file);
}

void DownloadConfigDelegate::onSelectDownloadSingle()
{
    m_txtPrefix->setEnabled(m_btnDownloadSingle->isChecked() && !isRunning());
}

// Leaves the buttons alone during a run; otherwise a change in the list or selection could switch
// on what setControlsEnabled had switched off.
void DownloadConfigDelegate::checkButtonStatus()
{
    if (isRunning())
        return;
    m_listEditing->updateButtons(m_btnRemove, m_btnMoveUp, m_btnMoveDown);
}

void DownloadConfigDelegate::onDefaultPDFFile()
{
    m_txtFile->setText(m_source.pdfFile);
}

void DownloadConfigDelegate::onBrowseFile()
{
    const QString current = m_txtFile->text();
    const QString start = QFileInfo::exists(current) ? current : downloadConfigDelegateDocumentsFolder();
    const QString path = QFileDialog::getOpenFileName(this, downloadConfigDelegateText("Choose PDF file (*.pdf)"), start,
                                                      QStringLiteral("PDF (*.pdf *.PDF)"));
    if (!path.isEmpty())
        m_txtFile->setText(path);
}

void DownloadConfigDelegate::onAdd()
{
    const QStringList listed = m_model->items();
    const QString last = listed.isEmpty() ? QString() : listed.last();
    const QString start = !last.isEmpty() && QFileInfo::exists(last) ? QFileInfo(last).absolutePath() : downloadConfigDelegateDocumentsFolder();
    addAttachments(QFileDialog::getOpenFileNames(this, downloadConfigDelegateText("Choose Attachment files (*.*)"), start));
}

// Folders and paths already listed are skipped. The list is read again for each path, so one that
// occurs twice in a batch goes in once. Exact text is compared, so two spellings of one file count
// as two.
void DownloadConfigDelegate::addAttachments(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir() && !m_model->items().contains(path))
            m_model->append(path);
    }
    checkButtonStatus();
}

void DownloadConfigDelegate::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    delegate.removeDroppedRows();
    checkButtonStatus();
}

// The worker must be started or joined before this call, because the methods called below go by
// isRunning and not by the argument. Cancel is not in the list, as it has to stay usable to stop a
// run.
void DownloadConfigDelegate::setControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnOK, m_btnDownloadPDF, m_btnDownloadSingle, m_tableView,
                                                             m_btnAdd, m_btnRemove, m_btnMoveUp, m_btnMoveDown})
        control->setEnabled(enabled);
    // A field whose box is unticked must stay off even when the rest is switched on, so these two
    // decide. In the same way checkButtonStatus corrects remove and the move buttons, which the
    // loop switched on whatever the selection.
    onSelectDownloadPDF();
    onSelectDownloadSingle();
    if (enabled) {
        m_prgBar->hide();
        checkButtonStatus();
    } else {
        m_prgBar->setRange(0, 0); // busy until the first step
        m_prgBar->show();
    }
}

// Starts the run and returns at once; the window closes later, from onRunFinished. With the PDF
// offer unticked neither check applies, so the run starts even with both fields empty.
void DownloadConfigDelegate::onOK()
{
    if (isRunning())
        return;
    const DownloadConfig config = controlsConfig();
    if (config.hasPDF && config.fileType == 1 && config.url.isEmpty()) {
        m_lblStatus->setText(downloadConfigDelegateText("Type the web address of the PDF."));
        m_txtURL->setFocus();
        return;
    }
    if (config.hasPDF && config.fileType == 0 && config.file.isEmpty()) {
        m_lblStatus->setText(downloadConfigDelegateText("Choose the PDF to offer."));
        m_txtFile->setFocus();
        return;
    }
    if (m_workspace.isEmpty())
        m_workspace = TempFolders::makeUnique(QStringLiteral("downloads"));
    m_lblStatus->setText(downloadConfigDelegateText("Preparing the download files..."));
    // Made before the worker and reset only after the join, so it exists whenever isRunning is
    // true; reject relies on that.
    m_preparation = std::make_unique<DownloadPreparation>(m_source, m_workspace);
    m_preparation->setProgress([this](int index, int count) {
        QMetaObject::invokeMethod(this, [this, index, count] { onProgress(index, count); }, Qt::QueuedConnection);
    });
    // The worker exists before the controls are disabled, so they all read "running".
    DownloadPreparation *preparation = m_preparation.get();
    // The worker has its own changeable copy of the settings, which run can fill in and which
    // travels back to onRunFinished. The error text is fetched before the result is posted,
    // because the preparation is destroyed there.
    m_worker = std::thread([this, preparation, settings = DownloadConfig(config)]() mutable {
        const DownloadPreparation::Outcome outcome = preparation->run(settings);
        const QString error = preparation->errorString();
        QMetaObject::invokeMethod(
            this, [this, outcome, prepared = settings, error] { onRunFinished(outcome, prepared, error); },
            Qt::QueuedConnection);
    });
    setControlsEnabled(false);
}

void DownloadConfigDelegate::onProgress(int index, int count)
{
    // Progress still queued when the run is joined arrives late and is dropped. The test of count
    // also guards the division below.
    if (!isRunning() || count <= 0)
        return;
    // Replaces the busy range. Step 3 of 8 gives 3 * 1000 / 8 = 375 in integer division, and a
    // result above 1000 is capped.
    m_prgBar->setRange(0, 1000);
    m_prgBar->setValue(std::min(1000, index * 1000 / count));
    m_lblStatus->setText(downloadConfigDelegateText("Preparing the download files: %1 of %2").arg(index).arg(count));
}

// join throws on a thread that is not joinable; the test lets the destructor call this with or
// without a run. Afterwards isRunning is false.
void DownloadConfigDelegate::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// The join comes first because it makes isRunning false: without it setControlsEnabled would leave
// the fields off and done would refuse to close. The preparation is destroyed only once the worker
// can no longer use it.
void DownloadConfigDelegate::onRunFinished(DownloadPreparation::Outcome outcome, const DownloadConfig &config,
                                           const QString &error)
{
    using Outcome = DownloadPreparation::Outcome;
    joinWorker();
    m_preparation.reset();
    // done saves what controlsConfig returns, and that takes the pages from m_pagesList, so the
    // new list must be in place before done(1).
    if (outcome == Outcome::Done)
        m_pagesList = config.pages;
    setControlsEnabled(true);
    emit preparationFinished(outcome);
    switch (outcome) {
    case Outcome::Done:
        m_lblStatus->clear();
        m_closeMode = 1;
        done(1);
        return;
    case Outcome::Stopped:
        m_lblStatus->setText(downloadConfigDelegateText("Stopped: the download files were not changed."));
        return;
    case Outcome::SplitFailed:
        m_lblStatus->setText(error);
        LogAlert::showOKAlert(downloadConfigDelegateText("Error"), downloadConfigDelegateText("Generate single page from PDF file failed!") + QLatin1Char('\n') + error);
        return;
    case Outcome::RangeFailed:
        m_lblStatus->setText(error);
        m_tabView->setCurrentIndex(0);
        m_txtRange->setFocus();
        LogAlert::showOKAlert(downloadConfigDelegateText("Copy file failed!"), error);
        return;
    case Outcome::FileMissing:
        m_lblStatus->setText(error);
        LogAlert::showOKAlert(downloadConfigDelegateText("Copy file failed!"), downloadConfigDelegateText("The source file have been removed!") + QLatin1Char('\n') + error);
        return;
    }
}

// Escape and the window's close button arrive here too. During a run the stop is only requested
// and the window stays open; once idle, QDialog::reject goes on to done, so the settings are saved
// on Cancel as well.
void DownloadConfigDelegate::reject()
{
    if (isRunning()) {
        // The run ends after the pages in work and reports Stopped.
        m_preparation->stop();
        m_lblStatus->setText(downloadConfigDelegateText("Stopping..."));
        return;
    }
    m_closeMode = 0;
    QDialog::reject();
}

// Refusing during a run keeps the settings from being written while the worker prepares the same
// folder, and keeps the window open for the result.
void DownloadConfigDelegate::done(int result)
{
    if (isRunning())
        return;
    saveDownloadConfig();
    QDialog::done(result);
}
