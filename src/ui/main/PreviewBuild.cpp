#include "ui/main/PreviewBuild.h"

#include "book/BookSecurity.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "output/FlashBookOutput.h"
#include "output/PageTextReuse.h"
#include "output/PreviewFilesCleaning.h"
#include "platform/AppPaths.h"
#include "platform/TempFolders.h"

#include <QFileInfo>

#include <utility>

namespace {
// The parts of the book that are page files, which protection enciphers.
constexpr quint32 kPageFileFlags = FlashBookOutput::NormalPagesFlag | FlashBookOutput::ZoomedPagesFlag
                                   | FlashBookOutput::ThumbPagesFlag | FlashBookOutput::PhonePagesFlag;
} // namespace

PreviewBuild::PreviewBuild(WriterFactory makeWriter, QObject *parent)
    : QObject(parent)
    , m_makeWriter(std::move(makeWriter))
    , m_pageTextReuse(std::make_shared<PageTextReuse>())
{
    connect(&m_writerThread, &BookWriterThread::finished, this,
            [this](bool written, const std::shared_ptr<FlashBookOutput> &writer) { onWritten(written, *writer); });
}

PreviewBuild::~PreviewBuild()
{
    stopAndWait();
    if (!m_folder.isEmpty())
        TempFolders::removeMade(m_folder);
}

void PreviewBuild::request(quint32 flags)
{
    m_pendingFlags |= flags;
    if (m_writerThread.isRunning()) {
        m_isPending = true;
        return;
    }
    start();
}

bool PreviewBuild::prepareFolder()
{
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        return true;
    // A folder that went away takes the whole book with it.
    m_folder = AppUtility::forceTmpDiractory(AppPaths::appFolderName() + QStringLiteral("/preview"));
    m_previewPagePath.clear();
    m_pageTextReuse->clear();
    m_pendingFlags = FlashBookOutput::AllFlags;
    return !m_folder.isEmpty();
}

void PreviewBuild::start()
{
    m_isPending = false;
    if (!prepareFolder()) {
        logSave(QStringLiteral("Preview: no preview folder could be made."));
        emit built(QString());
        return;
    }
    std::shared_ptr<FlashBookOutput> writer = m_makeWriter(m_folder);
    quint32 flags = std::exchange(m_pendingFlags, 0);
    // The page files are enciphered for the protection they were written
    // with: another page key or another set of open pages writes them again,
    // whatever else changed.
    const std::shared_ptr<const BookSecurity> security = writer->bookSecurity();
    const QString protection = security ? security->pageFilesDigest() : QString();
    if (std::exchange(m_pageProtection, protection) != protection)
        flags |= kPageFileFlags;
    PreviewFilesCleaning::clean(m_folder, flags, m_previewPagePath);
    // A change of the page texts is told by its flag, beside what the texts'
    // files show: what was made from them is made anew.
    if (flags & FlashBookOutput::SearchFlag)
        m_pageTextReuse->clear();

    writer->setIsPreviewMode(true);
    writer->setPreviewChangeFlag(flags);
    writer->setPageTextReuse(m_pageTextReuse);
    if ((flags & FlashBookOutput::NormalPagesFlag) == 0 && !m_previewPagePath.isEmpty())
        writer->setNormalPageFolder(m_previewPagePath);
    m_writerThread.start(std::move(writer), [](FlashBookOutput &running) { return running.generateBook(); });
}

void PreviewBuild::onWritten(bool written, const FlashBookOutput &writer)
{
    if (written) {
        m_previewPagePath = writer.normalPageFolder();
    } else {
        if (!writer.isStop())
            logSave(QStringLiteral("Preview: the book was not written: %1").arg(writer.failureText()));
        m_pendingFlags = FlashBookOutput::AllFlags; // a half-written book is redone whole next time
        m_pageTextReuse->clear();
    }
    emit built(written ? writer.outputFileName() : QString());
    if (m_isPending)
        start();
}

void PreviewBuild::stopAndWait()
{
    m_isPending = false;
    m_writerThread.stopAndWait();
}
