/*
 * Runs one PDF import at a time on a worker thread and reports back through signals. Progress
 * comes from the notification center, filtered by task ID, and the end is posted to this object's
 * thread, which joins the worker before announcing the result. A non-null thread pointer marks a
 * running import.
 */
#include "ui/main/BookImportTask.h"

#include "book/ImportParament.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/ImportPDFOperation.h"
#include "pages/ImportProgressNotification.h"
#include "platform/NotificationCenter.h"

#include <QDateTime>
#include <QThread>

namespace {
// The quality level new books start with (0 is the best).
constexpr int kQualityLevel = 1;
} // namespace

BookImportTask::BookImportTask(QObject *parent)
    : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(
        ImportProgressNotification::name(), nullptr,
        [this](const Notification &note) {
            // The notification is shared by all imports, so others' IDs are ignored, as is news
            // arriving after the thread was cleared.
            const QVariantMap info = note.userInfo;
            if (!m_thread || info.value(QStringLiteral("id")).toString() != m_taskID)
                return;
            emit progress(info.value(QStringLiteral("pageIndex")).toInt(), info.value(QStringLiteral("totalPage")).toInt(),
                          info.value(QStringLiteral("type")).toString());
        },
        NotificationCenter::DeliveryMode::MainThread, this);
}

BookImportTask::~BookImportTask()
{
    // Observing stops first; then the worker is cancelled and joined, because its function still
    // uses this object.
    NotificationCenter::defaultCenter().removeObservers(this);
    cancel();
    wait();
}

bool BookImportTask::start(const QString &pdfPath, const QString &password)
{
    ImportParament parament;
    parament.setStrImportFile(pdfPath);
    parament.setIPageFormatIndex(FlashPageSourcePDF::RenderJPG);
    parament.setIQualityIndex(kQualityLevel);
    parament.setDetectWidePage(0);
    return start(parament, password);
}

bool BookImportTask::start(const ImportParament &parament, const QString &password)
{
    if (m_thread)
        return false;
    // The ID is the time in seconds with six decimals: 1700000000123 ms becomes
    // "1700000000.123000".
    m_taskID = QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6);
    m_import = ImportPDFOperation::fromImportParament(parament, password);
    m_import->setIsMultThread(true);
    m_import->setMultThreadLimit(QThread::idealThreadCount());
    m_import->setTaskID(m_taskID);
    // This extra owner keeps the results alive after wait() resets m_import.
    std::shared_ptr<ImportPDFOperation> import = m_import;
    m_thread = QThread::create([this, import] {
        import->start();
        QMetaObject::invokeMethod(
            this,
            [this, import] {
                // Joining before the signal clears the running state, so a receiver may start the
                // next import at once.
                wait();
                emit finished(import);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void BookImportTask::cancel()
{
    // This only asks the import to stop; wait() is what blocks until the thread ends.
    if (m_import && m_thread)
        m_import->cancel();
}

void BookImportTask::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
    m_import.reset();
}
