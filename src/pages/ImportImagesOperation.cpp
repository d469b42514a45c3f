/*
 * Makes one page per image file by one of three routes (plain copies, resized copies, or worker
 * threads), then derives the normal, phone and thumbnail pages from them. The page source is
 * published under the mutex before any page is made, so that a cancel from another thread can stop
 * it. Each route gathers its failed positions and throws them as one ConvertFailure, which main()
 * keeps while dropping the source. The settings are read without a lock, so they have to be set
 * before the run starts.
 */
#include "pages/ImportImagesOperation.h"

#include "core/AppLog.h"
#include "core/ImageUtility.h"
#include "core/PreferencesSettings.h"
#include "pages/FailedPageList.h"
#include "pages/FlashPageImage.h"
#include "pages/ImportProgressNotification.h"
#include "pages/ThreadedPageRun.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kCopyChunk = 1 << 20;
const QString kJpg = QStringLiteral("JPG");

// Numbers start at 1 and are unique within the process, even when operations are made on several
// threads.
qint64 nextOperationNumber()
{
    static std::atomic<qint64> last{0};
    return ++last;
}

// Copies the bytes of `source` into the existing file `destination`.
bool copyInto(const QString &source, const QString &destination)
{
    QFile in(source);
    QFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        // An empty chunk before the end means the read failed; without this test the loop would
        // never finish. An empty source skips the loop and counts as copied.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    // Writes are buffered, so a full disk may only show up when the rest is flushed.
    return out.flush();
}
} // namespace

ImportImagesOperation::ImportImagesOperation(const QStringList &imageFiles)
    : m_fileList(imageFiles),
      m_operationNumber(nextOperationNumber()),
      m_isMultThread(PreferencesSettings::shareInstance()
                         .valueAtIndex(PreferencesSettings::Item::isMultThread)
                         .toBool()),
      m_dpi(ImageUtility::getImageDPIByLevel(0)),
      m_quality(ImageUtility::getImageQualityByLevel(0)),
      m_multThreadLimit(
          PreferencesSettings::shareInstance().valueAtIndex(PreferencesSettings::Item::MultThreadLimit).toInt())
{
}

std::shared_ptr<FlashPageSourceImg> ImportImagesOperation::flashPageSource() const
{
    std::lock_guard lock(m_mutex);
    return m_source;
}

std::optional<ConvertFailure> ImportImagesOperation::lastException() const
{
    std::lock_guard lock(m_mutex);
    return m_lastException;
}

void ImportImagesOperation::cancel()
{
    // The flag is set before the source is looked for, while main() publishes the source before it
    // checks the flag. Whichever comes first, one of the two sees the other and the source is
    // stopped.
    m_cancel.set(true);
    {
        std::lock_guard lock(m_mutex);
        if (m_source)
            m_source->setStop(true);
    }
    Operation::cancel();
}

void ImportImagesOperation::postProgress(int page, int total, int pageClass)
{
    QString type = QStringLiteral("Generate page");
    if (pageClass == 1)
        type = QStringLiteral("Generate Zoomed Page");
    else if (pageClass == 2)
        type = QStringLiteral("Generate thumbnail page");
    const QVariant id = m_taskID.isEmpty() ? QVariant(m_operationNumber) : QVariant(m_taskID);
    // Workers take files in no fixed order, so pages 5, 2, 9 are reported as 1, 2, 3 and the
    // progress never jumps back.
    const int reported = pageClass == 0 && m_threadedRunActive.load() ? m_pageIndexForMultThread++ : page;
    ImportProgressNotification::post(reported, total, type, id);
}

void ImportImagesOperation::main()
{
    // Each cancelled exit below returns before the flag is turned on again.
    m_status.store(false);
    if (m_cancel.isSet())
        return;
    auto source = std::make_shared<FlashPageSourceImg>();
    {
        std::lock_guard lock(m_mutex);
        m_source = source;
    }
    // A cancel that came before the page source existed.
    if (m_cancel.isSet())
        source->setStop(true);
    try {
        makePages(*source);
        if (m_cancel.isSet())
            return;
        deriveCopies(*source);
        if (m_cancel.isSet())
            return;
    } catch (const ConvertFailure &failure) {
        // Once cancelled, a failure is neither logged nor kept.
        if (m_cancel.isSet())
            return;
        logSave(QStringLiteral("import image exception=") + failure.description());
        std::lock_guard lock(m_mutex);
        m_lastException = failure;
        m_source.reset();
    }
    // A failure arrives here too, as the catch block falls through; lastException() tells the two
    // endings apart.
    m_status.store(true);
}

void ImportImagesOperation::makePages(FlashPageSourceImg &source)
{
    // Keeping the originals wins over threading: with both set, the files are copied one after the
    // other.
    if (m_isShowOrginImage)
        copyOriginals(source);
    else if (m_isMultThread)
        generateMultThreadPages(source);
    else
        resizeEach(source);
}

// A file that fails does not stop the others, so the exception names every failed position,
// counted from 1. It also costs the pages that did succeed, because main() then drops the source.
void ImportImagesOperation::copyOriginals(FlashPageSourceImg &source)
{
    QList<int> failed;
    for (int j = 0; j < fileCount() && !m_cancel.isSet(); ++j) {
        // The call gets a variable of its own, so it cannot change the loop index.
        int counter = j;
        const QString copy = FlashPage::reservePageFile(counter);
        postProgress(j + 1, fileCount(), 0);
        if (!copy.isEmpty() && copyInto(m_fileList.at(j), copy)) {
            source.addImagePage(copy);
            continue;
        }
        // The reserved file may be empty or half written by now, so it is not left behind.
        if (!copy.isEmpty())
            QFile::remove(copy);
        failed.append(j + 1);
    }
    if (!failed.isEmpty())
        throw FailedPageList::failure(failed, kJpg);
}

void ImportImagesOperation::resizeEach(FlashPageSourceImg &source)
{
    QList<int> failed;
    for (int j = 0; j < fileCount() && !m_cancel.isSet(); ++j) {
        FlashPageImage image(m_fileList.at(j), j + 1);
        postProgress(j + 1, fileCount(), 0);
        // With m_dpi at 150 the page has to fit a box of 1500 pixels.
        if (const FlashPageRef copy = image.resizedCopyInBox(m_dpi * 10, m_quality))
            source.addImagePage(copy->pageFilePath());
        else
            failed.append(j + 1);
    }
    if (!failed.isEmpty())
        throw FailedPageList::failure(failed, kJpg);
}

void ImportImagesOperation::generateMultThreadPages(FlashPageSourceImg &source)
{
    // The count and the flag have to be set before the workers start, as postProgress() reads both
    // from their threads.
    m_pageIndexForMultThread.store(1);
    m_threadedRunActive.store(true);
    ThreadedPageRun run(fileCount(), m_multThreadLimit, m_idleTimeout);
    run.run(
        [this](int position) -> std::optional<QString> {
            const QString &file = m_fileList.at(position);
            // A path that is no file any more gives no page and posts no progress.
            if (!QFileInfo(file).isFile())
                return std::nullopt;
            postProgress(position + 1, fileCount(), 0);
            return file;
        },
        m_cancel, {});
    m_threadedRunActive.store(false);

    // Results are keyed by position from 0, and a QMap is walked in key order, so the pages follow
    // the file list however the workers finished. With 3 files and results for 0 and 2, page 2 is
    // reported missing.
    const QMap<int, QString> found = run.results();
    QList<int> missing;
    for (int position = 0; position < fileCount(); ++position) {
        if (!found.contains(position))
            missing.append(position + 1);
    }
    // After a cancel, gaps are expected and are no failure.
    if (!missing.isEmpty() && !m_cancel.isSet())
        throw FailedPageList::failure(missing, kJpg);
    for (const QString &file : found)
        source.addImagePage(file);
}

void ImportImagesOperation::deriveCopies(FlashPageSourceImg &source)
{
    const auto progressOf = [this](int pageClass) {
        // `pageClass` is captured by value because the returned callback outlives this call.
        return [this, pageClass](const FlashPage &page) { postProgress(page.pageIndex(), fileCount(), pageClass); };
    };
    const auto sameFile = [](FlashPage &page) { return page.pageCopyAs(); };
    source.derivePages(source.normalPages(), sameFile, progressOf(1));
    source.derivePages(source.phonePages(), sameFile, progressOf(3));
    // Only the thumbnails are scaled and encoded again; the other two kinds go through
    // pageCopyAs().
    source.derivePages(
        source.thumbPages(),
        [this](FlashPage &page) { return page.resizedCopyInBox(FlashPageSourceImg::kThumbBox, m_quality); },
        progressOf(2));
}
