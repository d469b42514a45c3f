/*
 * Runs the batch conversion window: PDF files are gathered into a list, given settings and
 * converted row by row, with an optional merger at the end. `m_defaultItem` holds the settings for
 * new rows; addFiles() hands it to `m_rowImport`, whose finished rows come back one at a time into
 * `m_model`, and onBatchConvert() passes the rows of the model to `m_run`. Both report back by
 * signals that drive the shared progress bar. Controls are locked while either works, and
 * checkOutlineViewStatus() then decides from the rows and the selection which buttons come back.
 */
#include "ui/batch/BatchDelegate.h"

#include "batch/BatchRowImport.h"
#include "batch/BatchRun.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/ImportParament.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "output/OutputOperation.h"
#include "ui/batch/BatchListModel.h"
#include "ui/batch/BatchRowButtons.h"
#include "ui/batch/BatchRowDialogs.h"
#include "ui/batch/BatchSettings.h"
#include "ui/batch/BatchStatusCell.h"
#include "ui/batch/DialogBatchPasswordPrompt.h"
#include "ui/batch/OutputNameFields.h"
#include "ui/batch/SwitchCell.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/ListRowMove.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString batchDelegateText(const char *english)
{
    return loadAppText("batchD-", english);
}

// Goes by the name alone, not the content: "Book.v2.PDF" passes, as only the text after the last
// dot counts and its case does not. A folder called "x.pdf" or a path that does not exist fails
// the isFile() test.
bool isPdf(const QString &path)
{
    return QFileInfo(path).isFile() && QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QList<QImage> indexImages()
{
    // A new QImage has undefined pixels, so the blank picture has to be filled before it is used.
    QImage shown(16, 16, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    return {shown, AppIcon::named(QStringLiteral("bkHide")).pixmap(16, 16).toImage()};
}
} // namespace

// `m_dialogs` is built from `*m_runner`, so the runner must be declared before it in the class:
// members are initialised in the order of declaration, not of this list. The widgets made here
// without a parent get one when their layouts are attached to the window.
BatchDelegate::BatchDelegate(QWidget *parent)
    : QDialog(parent), m_runner(std::make_unique<PropertyEditorRunner>()),
      m_dialogs(std::make_unique<BatchRowDialogs>(*m_runner)), m_defaultItem(std::make_unique<ItemForBatchView>()),
      m_model(new BatchListModel(this)), m_run(new BatchRun(this)), m_nameFields(new OutputNameFields),
      m_btnApply(new QPushButton(batchDelegateText("Apply to All"))), m_outlineBatch(new QTableView),
      m_btnBatchImport(new QPushButton(batchDelegateText("Add Files..."))),
      m_btnAddFolder(new QPushButton(batchDelegateText("Add Folder..."))),
      m_btnRemove(new QPushButton(batchDelegateText("Remove"))),
      m_btnClearAll(new QPushButton(batchDelegateText("Clear All"))),
      m_btnMoveUp(new QPushButton(batchDelegateText("Move Up"))),
      m_btnMoveDown(new QPushButton(batchDelegateText("Move Down"))),
      m_btnOptions(new QPushButton(batchDelegateText("Settings..."))),
      m_btnBookMerger(new QCheckBox(batchDelegateText("Merge all books into one book"))), m_infoView(new QWidget),
      m_prgBar(new QProgressBar), m_lblInfo(new QLabel), m_btnStartBatch(new QPushButton(batchDelegateText("Start"))),
      m_btnCancel(new QPushButton(batchDelegateText("Close"))), m_exFileName(new QLabel),
      m_rowImport(new BatchRowImport(this)), m_hideInfoView(new QTimer(this))
{
    setWindowTitle(batchDelegateText("Batch Conversion"));
    setObjectName(QStringLiteral("batchDelegate"));
    setMinimumSize(722, 500);
    resize(1000, 620);
    m_runner->setOwner(this);

    // New rows start from the default row: its scene list and mobile look come from the program's.
    m_defaultItem->flashScenesDelegate().loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    const AppSettings &settings = AppSettings::shareInstance();
    m_defaultItem->convertPara().setStrMobileBGColor(settings.strMobileBGColor());
    m_defaultItem->convertPara().setStrFlipStyle(settings.strFlipStyle());
    m_defaultItem->convertPara().setStrDoublePageSlide(settings.strDoublePageSlide());
    m_run->setDefaultItem(m_defaultItem.get());
    m_run->setPasswordPrompt(std::make_shared<DialogBatchPasswordPrompt>(this));
    // Asked with the number of failed files; the answer to the alert decides whether the merger
    // goes on without them.
    m_run->setMergerQuestion([](int failed) {
        return LogAlert::showOKCancelAlert(
            fillAppText(batchDelegateText("%i PDF file(s) failed to convert!"), {QString::number(failed)}),
            batchDelegateText("Press OK to ignore the failed files and continue merger, otherwise,abandon merger!"));
    });

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_nameFields, 1);
    // The book name is followed by the extension the default output kind gives it.
    m_exFileName->setObjectName(QStringLiteral("ExFileName"));
    m_exFileName->setToolTip(batchDelegateText("The extension of the books written"));
    top->addWidget(m_exFileName, 0, Qt::AlignBottom);
    top->addWidget(m_btnApply, 0, Qt::AlignBottom);
    layout->addLayout(top);

    m_outlineBatch->setObjectName(QStringLiteral("outlineBatch"));
    m_btnOptions->setObjectName(QStringLiteral("btnOptions"));
    m_outlineBatch->setModel(m_model);
    m_outlineBatch->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_outlineBatch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outlineBatch->setShowGrid(true);
    m_outlineBatch->verticalHeader()->hide();
    m_outlineBatch->verticalHeader()->setDefaultSectionSize(26);
    m_outlineBatch->setItemDelegateForColumn(BatchListModel::IndexColumn,
                                             new SwitchCell(indexImages(), BatchListModel::SwitchIndexRole, this));
    m_outlineBatch->setItemDelegateForColumn(BatchListModel::StatusColumn,
                                             new BatchStatusCell(BatchListModel::ProgressRole, this));
    QHeaderView *header = m_outlineBatch->horizontalHeader();
    header->setStretchLastSection(true);
    header->resizeSection(BatchListModel::IndexColumn, 44);
    header->resizeSection(BatchListModel::FileColumn, 260);
    header->resizeSection(BatchListModel::PagesColumn, 56);
    header->resizeSection(BatchListModel::RangeColumn, 70);
    header->resizeSection(BatchListModel::OptionsColumn, 120);
    header->resizeSection(BatchListModel::StatusColumn, 134);
    header->resizeSection(BatchListModel::ResultColumn, 220);
    layout->addWidget(m_outlineBatch, 1);

    // The buttons wrap where the window is too narrow for their texts.
    auto *buttonFlow = new FlowLayout;
    for (QPushButton *button : {m_btnBatchImport, m_btnAddFolder, m_btnRemove, m_btnClearAll, m_btnMoveUp,
                                m_btnMoveDown, m_btnOptions})
        buttonFlow->addWidget(button);
    auto *rows = new QHBoxLayout;
    rows->addLayout(buttonFlow, 1);
    rows->addWidget(m_btnBookMerger, 0, Qt::AlignTop);
    layout->addLayout(rows);

    auto *info = new QHBoxLayout(m_infoView);
    info->setContentsMargins(0, 0, 0, 0);
    // Progress is shown in thousandths, for rows being added as well as for rows being converted;
    // onRowMade() and onProgress() scale to this range.
    m_prgBar->setRange(0, 1000);
    info->addWidget(m_prgBar, 1);
    info->addWidget(m_lblInfo);
    layout->addWidget(m_infoView);
    m_infoView->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(batchDelegateText("Drop PDF files or folders here to add them.")));
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnStartBatch);
    m_btnStartBatch->setDefault(true);
    layout->addLayout(buttons);

    m_dragFileImport = new DragFileImport(this);
    m_dragFileImport->setFilters({QStringLiteral("pdf")});
    m_dragFileImport->setAllowDirectory(true);
    connect(m_dragFileImport, &DragFileImport::filesDropped, this, [this](const QStringList &paths) { addFiles(paths); });
    // The file drop target lies over the whole window: it stands aside while rows are dragged.
    m_dragDeleteCtrl = new DragDeleteDelegate(BatchListModel::rowMimeType, m_outlineBatch);
    connect(m_dragDeleteCtrl, &DragDeleteDelegate::dragStarted, m_dragFileImport, &QWidget::hide);
    connect(m_dragDeleteCtrl, &DragDeleteDelegate::dragEnded, m_dragFileImport, &QWidget::show);

    // Filled before `changed` is connected below, so that loading the fields cannot write
    // half-filled values back into the default row.
    m_nameFields->load(*m_defaultItem);
    showExtension();
    m_hideInfoView->setSingleShot(true);
    m_hideInfoView->setInterval(1000);
    connect(m_hideInfoView, &QTimer::timeout, m_infoView, &QWidget::hide);
    connect(m_rowImport, &BatchRowImport::rowMade, this, &BatchDelegate::onRowMade);
    connect(m_rowImport, &BatchRowImport::finished, this, &BatchDelegate::onRowsAdded);
    connect(m_nameFields, &OutputNameFields::changed, this, [this] { m_nameFields->save(*m_defaultItem); });
    connect(m_btnApply, &QPushButton::clicked, this, &BatchDelegate::onApplyDefaultSetting);
    connect(m_btnBatchImport, &QPushButton::clicked, this, &BatchDelegate::onBatchImport);
    connect(m_btnAddFolder, &QPushButton::clicked, this, &BatchDelegate::onAddFolder);
    connect(m_btnRemove, &QPushButton::clicked, this, &BatchDelegate::onRemove);
    connect(m_btnClearAll, &QPushButton::clicked, this, &BatchDelegate::onClearAll);
    connect(m_btnMoveUp, &QPushButton::clicked, this, [this] { moveSelection(-1); });
    connect(m_btnMoveDown, &QPushButton::clicked, this, [this] { moveSelection(1); });
    connect(m_btnOptions, &QPushButton::clicked, this, &BatchDelegate::onOptions);
    // One button starts and stops: setButtonsStatus() changes its text, but what a click does
    // depends on the run itself.
    connect(m_btnStartBatch, &QPushButton::clicked, this, [this] {
        if (m_run->isProcess())
            QueueCancel();
        else
            onBatchConvert();
    });
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto *removeKey = new QAction(this);
    removeKey->setShortcut(QKeySequence::Delete);
    // The key works only while the list has the focus, so Delete pressed in a name field does not
    // remove rows. As an action it is not covered by the disabled Remove button, hence the check
    // for a running conversion below.
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    m_outlineBatch->addAction(removeKey);
    connect(removeKey, &QAction::triggered, this, [this] {
        if (!m_run->isProcess())
            onRemove();
    });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_outlineBatch->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BatchDelegate::checkOutlineViewStatus);
    // These two signals have the same signature and can share a loop; rowsMoved and modelReset
    // differ and are connected one by one.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &BatchDelegate::placeRowButtons);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &BatchDelegate::placeRowButtons);
    connect(m_model, &QAbstractItemModel::modelReset, this, &BatchDelegate::placeRowButtons);
    connect(m_run, &BatchRun::rowChanged, this, &BatchDelegate::onRowChanged);
    connect(m_run, &BatchRun::progressChanged, this, &BatchDelegate::onProgress);
    connect(m_run, &BatchRun::finished, this, &BatchDelegate::onFinished);
    // Comes last because it reads the model and its selection: with the list still empty, Start,
    // Clear All and the buttons that need a selection begin disabled.
    setButtonsStatus(true);
}

BatchDelegate::~BatchDelegate() = default;

// Returns how many files were handed to the import, not how many rows exist by then: the rows
// arrive later through onRowMade(), and rowsAdded() tells the final number. The result is 0, with
// nothing changed, when no PDF is among the paths or an import is still running. A file named
// twice, say by itself and through its folder, is handed over twice.
int BatchDelegate::addFiles(const QStringList &paths)
{
    QStringList pdfs;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir()) {
            QStringList inside;
            QDirIterator found(path, QDir::Files, QDirIterator::Subdirectories);
            while (found.hasNext()) {
                const QString file = found.next();
                if (isPdf(file))
                    inside.append(file);
            }
            // QDirIterator promises no order. Each folder is sorted by itself, so the given paths
            // keep their own order; the comparison is by character code, which puts "10.pdf"
            // before "2.pdf" and "B.pdf" before "a.pdf".
            std::sort(inside.begin(), inside.end());
            pdfs.append(inside);
        } else if (isPdf(path)) {
            pdfs.append(path);
        }
    }
    if (pdfs.isEmpty())
        return 0;
    if (m_rowImport->isRunning())
        return 0;
    const ImportParament &defaults = m_defaultItem->importPara();
    // The default range counts only if its type is not 0 and its text is not empty; otherwise the
    // new rows take all pages.
    const QString range = defaults.iPageRangeType() != 0 && !defaults.strPageRange().isEmpty()
                              ? defaults.strPageRange()
                              : QStringLiteral("ALL");
    // Numbers go on from the highest given so far: removing rows renumbers none.
    int next = 0;
    // With rows 1, 2 and 5 in the list the new ones start at 6; an empty list leaves 0 here and
    // they start at 1.
    for (const auto &row : m_model->rows())
        next = std::max(next, row->index());
    // The timer may still be running from an import that ended less than a second ago, and would
    // hide the bar in the middle of this one.
    m_hideInfoView->stop();
    m_infoView->show();
    m_prgBar->setValue(0);
    m_lblInfo->setText(batchDelegateText("Adding %1 PDF file(s)...").arg(pdfs.size()));
    // The rows read the default settings as they are made: those stay as they are till the end.
    setImporting(true);
    m_rowImport->start(pdfs, next + 1, range, m_defaultItem.get());
    return int(pdfs.size());
}

void BatchDelegate::onRowMade(const std::shared_ptr<ItemForBatchView> &row, int made, int total)
{
    m_model->appendRow(row);
    // The 1000.0 makes the division a floating-point one: 3 rows of 8 give 375, where whole
    // numbers could lose the fraction too early.
    m_prgBar->setValue(int(1000.0 * made / total));
}

void BatchDelegate::onRowsAdded(int added)
{
    setImporting(false);
    m_lblInfo->clear();
    autoSizeBatchColumn();
    checkOutlineViewStatus();
    // The full bar stays a moment, so that a short import is seen to end.
    m_hideInfoView->start();
    emit rowsAdded(added);
}

// Locks what could change the list or the default settings during an import. On release everything
// is enabled first and checkOutlineViewStatus() then takes back what the list does not allow, such
// as Remove without a selection; the other way round its decisions would be overwritten.
void BatchDelegate::setImporting(bool importing)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnBatchImport, m_btnAddFolder, m_btnOptions,
                                                            m_btnApply, m_nameFields, m_btnStartBatch, m_btnClearAll,
                                                            m_btnRemove})
        control->setEnabled(!importing);
    m_dragFileImport->setEnabled(!importing);
    if (!importing) {
        m_nameFields->followChoices();
        checkOutlineViewStatus();
    }
}

// The label does not follow the settings by itself: this has to be called after the output kind or
// the zip choice of the default row has changed, as onOptions() does.
void BatchDelegate::showExtension()
{
    const ConvertParament &para = m_defaultItem->convertPara();
    m_exFileName->setText(QLatin1Char('.')
                          + OutputOperation::outputExtension(para.iOutputType(), para.compressToZip() != 0));
}

void BatchDelegate::autoSizeBatchColumn()
{
    QHeaderView *header = m_outlineBatch->horizontalHeader();
    // Each text measured as a plain text cell of the list shows it.
    const QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    option.initFrom(m_outlineBatch);
    option.font = m_outlineBatch->font();
    option.widget = m_outlineBatch;
    for (const int column : {BatchListModel::IndexColumn, BatchListModel::FileColumn, BatchListModel::PagesColumn,
                             BatchListModel::RangeColumn}) {
        // Starting from the present width means a column only grows: at 260 a text of 310 widens
        // it to 310, while one of 180 leaves it, so a width the user has enlarged is kept.
        int widest = header->sectionSize(column);
        for (int position = 0; position < m_model->rowCount(); ++position)
            widest = std::max(widest, plain.sizeHint(option, m_model->index(position, column)).width());
        header->resizeSection(column, widest);
    }
    // The cells of these two columns hold buttons and a progress display rather than plain text,
    // so they get a least width instead of a measured one.
    header->resizeSection(BatchListModel::OptionsColumn, std::max(header->sectionSize(BatchListModel::OptionsColumn), 100));
    header->resizeSection(BatchListModel::StatusColumn, std::max(header->sectionSize(BatchListModel::StatusColumn), 134));
}

void BatchDelegate::onBatchImport()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, batchDelegateText("Select PDF files"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        batchDelegateText("PDF files (*.pdf *.PDF)"));
    // A cancelled dialog gives an empty list, for which addFiles() does nothing.
    addFiles(files);
}

void BatchDelegate::onAddFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, batchDelegateText("Select a folder of PDF files"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // An empty name means the dialog was cancelled, which calls for no message.
    if (!folder.isEmpty() && addFiles({folder}) == 0)
        LogAlert::showOKAlert(batchDelegateText("No PDF files were added."),
                              batchDelegateText("The folder \"%1\" holds no PDF file.").arg(folder));
}

// The selection model lists rows in no useful order, while moveSelection() relies on the first and
// last entries being the topmost and lowest rows. Only rows selected across all their columns are
// counted.
QList<int> BatchDelegate::selectedPositions() const
{
    QList<int> positions;
    for (const QModelIndex &index : m_outlineBatch->selectionModel()->selectedRows())
        positions.append(index.row());
    std::sort(positions.begin(), positions.end());
    return positions;
}

void BatchDelegate::onRemove()
{
    m_model->removePositions(selectedPositions());
    checkOutlineViewStatus();
}

void BatchDelegate::onClearAll()
{
    m_model->clear();
    checkOutlineViewStatus();
}

// Moves the selected rows one place; only the sign of `step` matters. The rows are remembered by
// pointer because their positions are different after the move, and the selection is rebuilt from
// those pointers so that repeated clicks keep moving the same rows.
void BatchDelegate::moveSelection(int step)
{
    const QList<int> positions = selectedPositions();
    if (positions.isEmpty())
        return;
    QList<const ItemForBatchView *> moved;
    for (const int position : positions)
        moved.append(m_model->row(position));
    // This is the position, counted before the move, in front of which the rows go. With rows 1
    // and 2 of five selected, up gives 0 and down gives 4, as row 3 has to end up above them. Row
    // 0 going up gives -1 and row 4 going down gives 6, both outside the list, so nothing moves.
    const int destination = step < 0 ? positions.first() - 1 : positions.last() + 2;
    if (destination < 0 || destination > m_model->rowCount())
        return;
    moveRowsBefore(*m_model, positions, destination);
    QItemSelection selection;
    for (const ItemForBatchView *row : moved) {
        const int position = m_model->positionOf(row);
        // The range spans all columns because selectedPositions() ignores partly selected rows;
        // with the first column alone the next click would find nothing to move.
        selection.select(m_model->index(position, 0), m_model->index(position, BatchListModel::ColumnCount - 1));
    }
    m_outlineBatch->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void BatchDelegate::onOptions()
{
    // What is typed in the window goes into the default row first, so the dialog opens with it.
    m_nameFields->save(*m_defaultItem);
    BatchSettings dialog(*m_defaultItem, *m_dialogs, this);
    // Both the result of the run and the close mode of the dialog must be 1; any other way of
    // leaving it gives the rows nothing.
    if (m_runner->run(dialog) != 1 || dialog.closeMode() != 1)
        return;
    // The window's fields show the dialog's choices before they are given to the rows.
    m_nameFields->load(*m_defaultItem);
    showExtension();
    onApplyDefaultSetting();
}

void BatchDelegate::onApplyDefaultSetting()
{
    m_nameFields->save(*m_defaultItem);
    for (const auto &row : m_model->rows()) {
        m_defaultItem->copySettingsTo(*row);
        // Has to follow the copy, since it reads the import settings the row has just received.
        // The row keeps its range text apart from them, and type 0 stands for all pages there.
        row->setPageRange(row->importPara().iPageRangeType() != 0 ? row->importPara().strPageRange()
                                                                   : QStringLiteral("ALL"));
    }
    m_model->refreshAll();
}

// Opens the dialog for one button of a row and redraws the row afterwards, whether or not the
// dialog changed anything. A row that has left the list, or a click during a conversion, is
// ignored.
void BatchDelegate::onRowSetting(ItemForBatchView *row, int setting)
{
    if (!row || m_run->isProcess() || m_model->positionOf(row) < 0)
        return;
    switch (setting) {
    case BatchRowButtons::Scene:
        m_dialogs->chooseScene(row->flashScenesDelegate());
        break;
    case BatchRowButtons::Language:
        m_dialogs->chooseLanguages(row->flashLanguage());
        break;
    case BatchRowButtons::Template:
        m_dialogs->chooseTemplate(row->flashTemplate());
        break;
    case BatchRowButtons::Output:
        m_dialogs->editOutput(*row);
        break;
    case BatchRowButtons::Import:
        m_dialogs->editImport(*row);
        break;
    default:
        return;
    }
    m_model->refreshRow(row);
}

void BatchDelegate::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    // Only drags from this window's own list may take rows out of it.
    if (&delegate != m_dragDeleteCtrl)
        return;
    delegate.removeDroppedRows();
    checkOutlineViewStatus();
}

// Starts the conversion of all rows, selected or not. The fields are saved first because `m_run`
// was given the default row in the constructor and would otherwise work beside settings older than
// those on screen.
void BatchDelegate::onBatchConvert()
{
    if (m_model->rowCount() == 0 || m_run->isProcess() || m_rowImport->isRunning())
        return;
    m_nameFields->save(*m_defaultItem);
    m_lastReport.clear();
    m_model->setIsProcess(true);
    // A start within a second of an import would otherwise lose the bar to the pending timer.
    m_hideInfoView->stop();
    m_infoView->show();
    m_lblInfo->setText(batchDelegateText("Converting..."));
    setButtonsStatus(false);
    // The window is switched over before the run starts, so that should the run end within this
    // call, onFinished() has the last word on the controls.
    m_run->start(m_model->rows(), m_btnBookMerger->isChecked());
}

// Stops the run without composing a report, so `m_lastReport` stays as empty as onBatchConvert()
// left it. The stop has to come first: checkOutlineViewStatus(), reached through
// setButtonsStatus(), does nothing while the run is in process.
void BatchDelegate::QueueCancel()
{
    m_run->stop();
    m_model->setIsProcess(false);
    m_infoView->hide();
    setButtonsStatus(true);
}

void BatchDelegate::onRowChanged(ItemForBatchView *row)
{
    m_model->refreshRow(row);
}

void BatchDelegate::onProgress(int done, int total)
{
    // A total of 0 shows an empty bar instead of dividing by zero; 1 of 3 gives 333.
    m_prgBar->setValue(total > 0 ? int(1000.0 * done / total) : 0);
    m_lblInfo->setText(batchDelegateText("%1 of %2").arg(done).arg(total));
}

void BatchDelegate::onFinished(int converted, int failed)
{
    m_model->setIsProcess(false);
    setButtonsStatus(true);
    // Queued, so the alert opens from the event loop after the run has returned from emitting its
    // signal, rather than holding it up inside. If the window is destroyed before that, the call
    // is dropped.
    QMetaObject::invokeMethod(this, [this, converted, failed] { onAlertFinished(converted, failed); },
                              Qt::QueuedConnection);
}

// Builds the report from the counts and the outcome of the merger. With 5 converted and 2 failed
// both numbers are given; with no failure the first sentence stays the same even if the merger
// went wrong, and the reason follows on a line of its own. Without a merged book or an error
// nothing is added.
void BatchDelegate::onAlertFinished(int converted, int failed)
{
    QString text = failed == 0
                       ? batchDelegateText("Congratulation! All the files have been converted successfully!")
                       : fillAppText(batchDelegateText("Have Converted: %i\nConvert Failed:%i\n"),
                                     {QString::number(converted), QString::number(failed)});
    if (!m_run->mergedBookPath().isEmpty())
        text += QLatin1Char('\n') + batchDelegateText("The merged book: %1").arg(m_run->mergedBookPath());
    else if (!m_run->mergerError().isEmpty())
        text += QLatin1Char('\n') + batchDelegateText("No merged book was written: %1").arg(m_run->mergerError());
    m_lastReport = text;
    m_infoView->hide();
    LogAlert::showOKAlert(batchDelegateText("The batch process has finished!"), text);
}

// Switches the window between editing, when true, and converting. The Start button is left out of
// the list because it must stay usable as Stop.
void BatchDelegate::setButtonsStatus(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_btnBookMerger, m_btnBatchImport, m_btnAddFolder, m_btnOptions, m_btnRemove, m_btnClearAll,
             m_btnMoveUp, m_btnMoveDown, m_nameFields, m_btnApply})
        control->setEnabled(enabled);
    m_outlineBatch->setDragEnabled(enabled);
    m_dragFileImport->setEnabled(enabled);
    // The buttons inside the rows belong to the list, which itself stays enabled for scrolling, so
    // they are switched one by one. A cell may have no widget, hence the test.
    for (int position = 0; position < m_model->rowCount(); ++position) {
        if (QWidget *buttons = m_outlineBatch->indexWidget(m_model->index(position, BatchListModel::OptionsColumn)))
            buttons->setEnabled(enabled);
    }
    m_btnStartBatch->setText(enabled ? batchDelegateText("Start") : batchDelegateText("Stop"));
    // While rows convert, Start has become Stop: a second Stop would only confuse.
    m_btnCancel->setVisible(enabled);
    // Only after everything has been enabled can the buttons without rows or a selection to work
    // on be switched off again.
    if (enabled) {
        m_nameFields->followChoices();
        checkOutlineViewStatus();
    }
}

void BatchDelegate::checkOutlineViewStatus()
{
    // The selection can still change during a conversion, and without this return a click on a row
    // would enable Remove and the move buttons again.
    if (m_run->isProcess())
        return;
    const bool hasRows = m_model->rowCount() > 0;
    const bool selected = !selectedPositions().isEmpty();
    m_btnClearAll->setEnabled(hasRows);
    m_btnStartBatch->setEnabled(hasRows);
    m_btnRemove->setEnabled(selected);
    m_btnMoveUp->setEnabled(selected);
    m_btnMoveDown->setEnabled(selected);
}

// Gives each row its own buttons after the list has changed. Buttons that already belong to the
// row at their position are kept; otherwise new ones are made, and setIndexWidget() deletes those
// they replace. Running it again without a change therefore does nothing.
void BatchDelegate::placeRowButtons()
{
    for (int position = 0; position < m_model->rowCount(); ++position) {
        const QModelIndex cell = m_model->index(position, BatchListModel::OptionsColumn);
        auto *buttons = qobject_cast<BatchRowButtons *>(m_outlineBatch->indexWidget(cell));
        if (buttons && buttons->row() == m_model->row(position))
            continue;
        buttons = new BatchRowButtons(m_model->row(position));
        // setButtonsStatus() reaches only buttons that exist when it is called, so new ones take
        // their state from the run.
        buttons->setEnabled(!m_run->isProcess());
        connect(buttons, &BatchRowButtons::settingClicked, this, &BatchDelegate::onRowSetting);
        m_outlineBatch->setIndexWidget(cell, buttons);
    }
}

// QDialog::closeEvent() calls reject() on a visible dialog. With the run still in process that
// would only cancel it and leave the window open, so the run is stopped beforehand.
void BatchDelegate::closeEvent(QCloseEvent *event)
{
    m_run->stop();
    QDialog::closeEvent(event);
}

// Escape during a conversion stops it and keeps the window; pressed again once nothing is running,
// it closes the window.
void BatchDelegate::reject()
{
    if (m_run->isProcess()) {
        QueueCancel();
        return;
    }
    QDialog::reject();
}
