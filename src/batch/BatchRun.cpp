/*
 * Drives a batch list through the conversion engine one row at a time, as a chain of events on the
 * main thread. startNext queues an operation, progress reports and its finished signal lead to
 * endRow, and checkAllFinished decides whether the run is over or, for a merger, whether the books
 * are now joined on a second worker thread. m_isProcess says that a run is wanted, while m_current
 * says that an engine still exists; after a stop the second can outlive the first. m_generation
 * tells late news of an earlier run from news of the present one.
 */
#include "batch/BatchRun.h"

#include "platform/MainThreadCall.h"

#include "batch/Batch.h"
#include "batch/BatchOperation.h"
#include "batch/BatchRowCommands.h"
#include "batch/BookMerger.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/ImportParament.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/TempFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {
// The values of a row's options. A row still at kWaiting keeps the run open, so each row has to
// leave that state exactly once.
constexpr int kWaiting = 0;
constexpr int kConverted = 1;
constexpr int kFailed = 2;
} // namespace

BatchRun::BatchRun(QObject *parent) : QObject(parent), m_queue(std::make_unique<OperationQueue>())
{
    m_queue->setMaxConcurrentOperationCount(1);
    // Reports are delivered on the main thread, where the rows are changed, so no lock is needed
    // around them. The last argument is the key by which the destructor removes the observer.
    m_observer = NotificationCenter::defaultCenter().addObserver(
        BatchOperation::processChangeNotification, nullptr,
        [this](const Notification &note) { onProgress(note.userInfo); }, NotificationCenter::DeliveryMode::MainThread,
        this);
}

BatchRun::~BatchRun()
{
    // The observer goes first, so that no report reaches a half-destroyed object. Cancelling comes
    // before waiting, or the wait would last for the whole conversion.
    NotificationCenter::defaultCenter().removeObservers(this);
    m_isProcess = false;
    m_queue->cancelAllOperations();
    if (m_current)
        m_current->cancel();
    m_queue->waitUntilAllOperationsAreFinished();
    // The merger reads the work folder: it ends before the folder goes.
    if (m_mergerThread)
        m_mergerThread->wait();
    if (!m_mergerTempPath.isEmpty())
        TempFolders::removeMade(m_mergerTempPath);
}

void BatchRun::start(const Rows &rows, bool merger)
{
    // m_merging is tested as well because stop() does not end a merger: its thread may still be
    // reading the work folder after m_isProcess has become false.
    if (m_isProcess || m_merging)
        return;
    m_rows = rows;
    // Without a default row there are no settings to merge with, and the run is an ordinary one.
    m_isBookMerger = merger && m_defaultItem;
    m_mergedBookPath.clear();
    m_mergerError.clear();
    QStringList pdfs;
    for (const auto &row : m_rows)
        pdfs.append(row->inputFile());
    // Parallel to m_rows: startNext and runMerger both look a name up by row position, so both
    // arrive at the same folder.
    m_folderNames = BatchRowCommands::distinctFolderNames(pdfs);
    if (m_isBookMerger) {
        // A merger that was stopped while converting, or abandoned, has left its folder behind.
        if (!m_mergerTempPath.isEmpty())
            TempFolders::removeMade(m_mergerTempPath);
        m_mergerTempPath = TempFolders::makeUnique(QStringLiteral("batchMerger"));
    }
    m_pending.clear();
    for (int position = 0; position < m_rows.size(); ++position) {
        ItemForBatchView &row = *m_rows.at(position);
        row.setOptions(kWaiting);
        row.setStatus(0);
        row.setReturnCode(0);
        row.setFailureDetail(QString());
        m_pending.append(position);
        emit rowChanged(&row);
    }
    // Raised before anything starts, so that an engine left over from a stopped run cannot end a
    // row of this one.
    ++m_generation;
    m_isProcess = true;
    m_barIndex = 0;
    // Joining the books counts as one more step: three rows make a bar of 4 in a merger and of 3
    // otherwise.
    m_barCount = int(m_rows.size()) + (m_isBookMerger ? 1 : 0);
    emit progressChanged(m_barIndex, m_barCount);
    // An engine still ending after a stop finishes first; its end starts the next row.
    if (!m_current)
        startNext();
    // With no rows no engine will ever end, so the end of the run has to be triggered here.
    if (m_rows.isEmpty())
        checkAllFinished();
}

void BatchRun::stop()
{
    if (!m_isProcess)
        return;
    // m_current stays set until the engine's finished signal arrives. That is what keeps a quick
    // new start from running two engines side by side.
    m_isProcess = false;
    m_pending.clear();
    if (m_current)
        m_current->cancel();
}

void BatchRun::startNext()
{
    // Callers need not check the state themselves: after a stop, with an engine still alive, or
    // with nothing left to do, the call has no effect.
    if (!m_isProcess || m_current || m_pending.isEmpty())
        return;
    const int position = m_pending.takeFirst();
    m_currentRow = m_rows.at(position);
    ItemForBatchView &row = *m_currentRow;
    row.setOptions(kWaiting);

    auto operation = std::make_shared<BatchOperation>();
    QList<BatchOperation::Parament> commands;
    const ItemForBatchView *settings = &row;
    std::unique_ptr<ItemForBatchView> converted;
    if (m_isBookMerger) {
        // Every book of a merger is an HTML book made with the default settings in the work folder.
        converted = std::make_unique<ItemForBatchView>(row.inputFile(), row.index(), m_defaultItem->pageRange(),
                                                       m_defaultItem);
        converted->convertPara().setStrOutputFolder(m_mergerTempPath);
        converted->convertPara().setIOutputType(ConvertParament::HtmlFolder);
        settings = converted.get();
    }
    for (const BatchOperation::Parament &command :
         BatchRowCommands::commandsFor(*settings, m_folderNames.value(position), m_isBookMerger))
        operation->addParament(command.code, command.parament);
    const ConvertParament &output = settings->convertPara();
    operation->setIsConverBasicHtml(output.isConvertBasicHtml() != 0);
    operation->batch().setStrMobileBGColor(output.strMobileBGColor());
    operation->batch().setStrFlipStyle(output.strFlipStyle());
    operation->batch().setStrDoublePageSlide(output.strDoublePageSlide());
    operation->batch().setMobileTemplate(settings->mobileTemplateCopy());
    operation->batch().setPasswordPrompt(m_passwordPrompt);
    operation->setIdenfier(row.identifer());
    operation->setRow(position);
    m_current = operation;
    // Kept twice: the closure below carries it to onOperationFinished, and m_currentGeneration
    // lets onProgress test reports, which bring no generation with them.
    const int generation = m_generation;
    m_currentGeneration = generation;
    // Queued, so the handler runs on this object's thread and not inside the engine's.
    connect(operation.get(), &Operation::finished, this,
            [this, operation, generation] { onOperationFinished(operation, generation); }, Qt::QueuedConnection);
    m_queue->addOperation(operation);
}

void BatchRun::onProgress(const QVariantMap &info)
{
    // A report of an engine still ending after a stop belongs to no row of this run.
    if (!m_isProcess || !m_currentRow || m_currentGeneration != m_generation || info.value(QStringLiteral("id")).toString() != m_currentRow->identifer())
        return;
    ItemForBatchView &row = *m_currentRow;
    // A row that has ended ignores further reports; ending it again would advance the bar twice.
    if (row.options() != kWaiting)
        return;
    row.setStatus(info.value(QStringLiteral("index")).toInt());
    const int code = info.value(QStringLiteral("code")).toInt();
    // Code 0 means the engine is still at work; any other code is the row's outcome.
    if (code != 0)
        endRow(row, code);
    else
        emit rowChanged(&row);
}

void BatchRun::onOperationFinished(const std::shared_ptr<BatchOperation> &operation, int generation)
{
    if (operation != m_current)
        return;
    // Held locally because endRow can lead to finished(), and a listener that starts a new run
    // there makes startNext refill m_currentRow. The members are cleared first for the same
    // reason: startNext refuses to work while m_current is set.
    const std::shared_ptr<ItemForBatchView> row = m_currentRow;
    m_current.reset();
    m_currentRow.reset();
    // The last report may have been lost to a stop: the engine's own code decides.
    if (generation == m_generation && m_isProcess && row && row->options() == kWaiting)
        endRow(*row, operation->batch().returnCode() == 0 ? 32 : operation->batch().returnCode());
    // Told only once the engine has ended: its reports carry the code alone.
    if (generation == m_generation && row && row->returnCode() != 1 && !operation->batch().failureDetail().isEmpty()) {
        // This may come after finished() was sent, because the last report can end the run before
        // the engine itself has ended. A listener therefore has to accept a rowChanged that late.
        row->setFailureDetail(operation->batch().failureDetail());
        emit rowChanged(row.get());
    }
    startNext();
}

void BatchRun::endRow(ItemForBatchView &row, int code)
{
    row.setReturnCode(code);
    // Only success forces the status to 100; a failed row keeps the progress it had reached.
    if (code == 1) {
        row.setStatus(100);
        row.setOptions(kConverted);
    } else {
        row.setOptions(kFailed);
    }
    emit rowChanged(&row);
    checkAllFinished();
}

void BatchRun::checkAllFinished()
{
    // Called once for each ended row and once more when the merger is done, which fills the extra
    // step. For an empty list the index becomes 1 with a count of 0, and the limit below keeps the
    // report at 0 of 0.
    ++m_barIndex;
    emit progressChanged(std::min(m_barIndex, m_barCount), m_barCount);
    for (const auto &row : m_rows) {
        if (row->options() == kWaiting)
            return;
    }
    if (m_isBookMerger && !m_merging) {
        runMerger();
        return;
    }
    finish();
}

void BatchRun::runMerger()
{
    int failed = 0;
    QStringList folders;
    for (int position = 0; position < m_rows.size(); ++position) {
        // Only converted rows contribute a folder, in list order, which becomes the order of the
        // pages in the joined book.
        if (m_rows.at(position)->options() == kConverted)
            folders.append(m_mergerTempPath + QLatin1Char('/') + m_folderNames.value(position));
        else
            ++failed;
    }
    // With no question set, a single failed row is enough to abandon the merger.
    if (failed > 0 && (!m_mergerQuestion || !m_mergerQuestion(failed))) {
        m_mergerError = QStringLiteral("The merger was abandoned.");
        finish();
        return;
    }
    // The destination comes from the default row, its PDF macros from the first row.
    const ItemForBatchView &settings = *m_defaultItem;
    const QString firstPdf = m_rows.isEmpty() ? QString() : m_rows.first()->inputFile();
    QString folder = settings.iToSourceFolder() ? QFileInfo(firstPdf).absolutePath()
                                                : ItemForBatchView::replaceMacroString(
                                                      settings.convertPara().strOutputFolder(), firstPdf);
    QString name = settings.iNameFromPDF()
                       ? QFileInfo(firstPdf).completeBaseName()
                       : ItemForBatchView::replaceMacroString(settings.convertPara().strOutputName(), firstPdf);
    QString title = ItemForBatchView::replaceMacroString(settings.convertPara().strTitle(), firstPdf);
    if (settings.iTitleFromPDF()) {
        if (const QString own = BatchRowCommands::pdfTitle(firstPdf); !own.isEmpty())
            title = own;
    }
    // The worker gets an object of its own and does not reach into the default row, which belongs
    // to the main thread.
    auto output = std::make_shared<ConvertParament>();
    settings.convertPara().copyFrom(*output);
    m_merging = true;
    // The result is posted to the main thread and may arrive after this object is gone; the
    // pointer is null then and the result is dropped.
    QPointer<BatchRun> self(this);
    QThread *worker = QThread::create([self, folders, output, folder, name, title] {
        BookMerger merger;
        for (const QString &book : folders)
            merger.appendBook(book);
        const bool written = merger.writeBook(*output, folder, name, title);
        const QString path = merger.bookPath();
        const QString error = merger.errorString();
        MainThreadCall::post([self, written, path, error] {
                if (!self)
                    return;
                // Both flags have to be down before checkAllFinished runs. With m_isBookMerger
                // still true it would start the merger again instead of finishing.
                self->m_merging = false;
                self->m_isBookMerger = false;
                self->m_mergedBookPath = written ? path : QString();
                self->m_mergerError = written ? QString() : error;
                TempFolders::removeMade(self->m_mergerTempPath);
                self->m_mergerTempPath.clear();
                self->checkAllFinished();
            });
    });
    // The thread object deletes itself, and m_mergerThread, being a QPointer, then turns null, so
    // the destructor does not wait on a dead pointer.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_mergerThread = worker;
    worker->start();
}

void BatchRun::finish()
{
    // After a stop the run ends without a signal, and a second call does nothing.
    if (!m_isProcess)
        return;
    m_isProcess = false;
    int failed = 0;
    for (const auto &row : m_rows) {
        if (row->options() != kConverted)
            ++failed;
    }
    // Five rows of which two failed give finished(3, 2). The counts concern the rows alone: a
    // merger that failed shows in mergerError().
    emit finished(int(m_rows.size()) - failed, failed);
}
