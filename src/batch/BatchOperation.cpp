/*
 * Runs one batch row through its own engine and turns the engine's progress notifications into a
 * percentage for that row. The constructor subscribes to import and writer progress. main() then
 * feeds the stored commands to the engine, runs it on the calling thread and posts a final
 * notification. Progress counts only while m_isStart is set, and the counters and m_progress are
 * shared between threads under m_countMutex.
 */
#include "batch/BatchOperation.h"

#include "batch/Batch.h"
#include "output/ConvertBookNotification.h"
#include "pages/ImportProgressNotification.h"


const QString BatchOperation::processChangeNotification = QStringLiteral("ProcessChangeNotification");

namespace {
// Four page lists per page, and the writer's sixteen steps.
constexpr int kStepsPerPage = 4;
constexpr int kWriterSteps = 16;

// 100 means written: while work remains, at most 99.
int percentOf(const ConversionProgress::Snapshot &progress)
{
    if (progress.phase == ConversionProgress::Phase::Done)
        return 100;
    // The fraction is truncated, so 0.456 gives 45, and a fraction of 1.0 before the Done phase
    // still gives 99.
    return std::min(99, int(progress.fraction * 100));
}

} // namespace

BatchOperation::BatchOperation() : m_batch(std::make_unique<Batch>())
{
    m_batch->setDocumentOpened([this](int pages) {
        std::lock_guard lock(m_countMutex);
        // Replaces the provisional total set in main(): 10 selected pages give 10 * 4 + 16 = 56
        // steps.
        m_statusCount = pages * kStepsPerPage + kWriterSteps;
    });
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_importObserver = center.addObserver(ImportProgressNotification::name(), nullptr, [this](const Notification &note) {
        // The lock ends with this block because countStep() takes the same non-recursive mutex
        // again.
        if (m_isStart) {
            std::lock_guard lock(m_countMutex);
            m_progress.takeImport(note.userInfo.value(QStringLiteral("type")).toString(),
                                  note.userInfo.value(QStringLiteral("pageIndex")).toInt(),
                                  note.userInfo.value(QStringLiteral("totalPage")).toInt());
        }
        countStep(note.userInfo, QStringLiteral("pageIndex"));
    });
    m_convertObserver = center.addObserver(ConvertBookNotification::name, nullptr, [this](const Notification &note) {
        if (m_isStart) {
            std::lock_guard lock(m_countMutex);
            m_progress.takeWriterStep(note.userInfo.value(QStringLiteral("index")).toInt(),
                                      note.userInfo.value(QStringLiteral("done")).toInt(),
                                      note.userInfo.value(QStringLiteral("total")).toInt());
        }
        countStep(note.userInfo, QStringLiteral("index"));
    });
}

BatchOperation::~BatchOperation()
{
    // The observers capture this, so they must be unregistered before the members they use are
    // destroyed.
    NotificationCenter::defaultCenter().removeObserver(m_importObserver);
    NotificationCenter::defaultCenter().removeObserver(m_convertObserver);
}

void BatchOperation::cancel()
{
    m_isStart = false;
    // Remembered so that a main() starting after the cancel leaves m_isStart false.
    m_isStop = true;
    m_batch->Stop();
}

int BatchOperation::StatusIndex() const
{
    std::lock_guard lock(m_countMutex);
    return m_statusIndex;
}

int BatchOperation::StatusCount() const
{
    std::lock_guard lock(m_countMutex);
    return m_statusCount;
}

int BatchOperation::ProcessIndex() const
{
    return percentOf(progress());
}

ConversionProgress::Snapshot BatchOperation::progress() const
{
    std::lock_guard lock(m_countMutex);
    return m_progress.snapshot();
}

void BatchOperation::sendChangeNotification()
{
    // One snapshot supplies all the progress texts, so they agree with each other. The mutex is
    // free again before the post, so a receiver may call the locking getters.
    const ConversionProgress::Snapshot now = progress();
    NotificationCenter::defaultCenter().post(
        processChangeNotification, this,
        {{QStringLiteral("index"), QString::number(percentOf(now))},
         {QStringLiteral("code"), QString::number(m_batch->returnCode())},
         {QStringLiteral("id"), m_idenfier},
         {QStringLiteral("row"), QString::number(m_row)},
         {QStringLiteral("phase"), ConversionProgress::phaseName(now.phase)},
         {QStringLiteral("done"), QString::number(now.done)},
         {QStringLiteral("total"), QString::number(now.total)},
         {QStringLiteral("unit"), now.countsPages ? QStringLiteral("pages") : QStringLiteral("steps")},
         {QStringLiteral("secondsLeft"), now.secondsLeft ? QString::number(*now.secondsLeft, 'f', 1) : QString()}});
}

void BatchOperation::countStep(const QVariantMap &userInfo, const QString &indexKey)
{
    if (!m_isStart)
        return;
    {
        const int index = userInfo.value(indexKey).toInt();
        const QString type = userInfo.value(QStringLiteral("type")).toString();
        std::lock_guard lock(m_countMutex);
        // Only a change from the last index or type counts: page 3 reported twice in a row under
        // one type adds one step, and page 3 under another type adds a second. The initial index
        // of -1 lets page 0 count.
        if (index != m_iPageIndex || type != m_strType) {
            m_iPageIndex = index;
            m_strType = type;
            ++m_statusIndex;
        }
    }
    // Must stay outside the locked block, since progress() locks m_countMutex and would deadlock.
    sendChangeNotification();
}

void BatchOperation::main()
{
    for (const Parament &command : std::as_const(m_parament))
        m_batch->commandSetting(command.code, command.parament);
    // The row's own choice reaches the engine as it is.
    m_batch->setIsConverBasicHtml(m_isConverBasicHtml);
    {
        // The pages count once the engine has opened the PDF (with its password).
        std::lock_guard lock(m_countMutex);
        m_statusCount = kWriterSteps;
        // Begins before m_isStart opens the observers, so no step reaches m_progress ahead of this
        // call.
        m_progress.begin(m_batch->importSearch());
    }
    m_isStart = !m_isStop;
    // A rejected command leaves a nonzero code, which skips the run but still reaches the final
    // notification.
    if (m_batch->returnCode() == 0 && m_parament.size() > 1) {
        m_batch->setProcess(true);
        m_batch->StartProject();
    }
    m_isStart = false;
    if (m_batch->returnCode() == 1) {
        std::lock_guard lock(m_countMutex);
        m_progress.finish();
    }
    sendChangeNotification();
}
