/*
 * Fills the download work folder from the chosen settings: the offered PDF, the attachments and
 * one PDF per book page. run() decides whether pages must be split, copies the work folder to a
 * snapshot, takes relative sources from there, and splits last. Each part reports through step(),
 * and the first problem found in the PDF takes precedence over one in the attachments. stop() may
 * come from another thread; it reaches the running PDFSeparate through m_separate, which is
 * guarded by a lock, and otherwise leaves the m_stopped flag for splitPages() to see.
 */
#include "output/DownloadPreparation.h"

#include "core/AppUtility.h"
#include "pages/PDFSeparate.h"
#include "pages/PDFWidePage.h"
#include "platform/TempFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kPages = QStringLiteral("pages");
const QString kAttachments = QStringLiteral("attachments");

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// A "./" path is read inside `base` with every "./" taken out.
QString resolvedIn(const QString &base, const QString &path, const QString &marker)
{
    // The marker decides whether the path is relative at all. For attachments,
    // "./attachments/a.zip" with the base "/tmp/x" becomes "/tmp/x/attachments/a.zip".
    if (!path.contains(marker))
        return path;
    QString inside = path;
    inside.remove(QLatin1String("./"));
    return QDir(base).filePath(inside);
}

int pdfFilesIn(const QString &folder)
{
    return int(QDir(folder).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files).size());
}
} // namespace

DownloadPreparation::DownloadPreparation(BookSource source, QString workspace)
    : m_source(std::move(source))
    , m_workspace(std::move(workspace))
{
}

DownloadPreparation::~DownloadPreparation() = default;

void DownloadPreparation::stop()
{
    // The flag is raised before the lock is taken, so a split that has not yet registered its
    // PDFSeparate still finds it set when it checks.
    m_stopped = true;
    const std::lock_guard lock(m_separateLock);
    if (m_separate)
        m_separate->stop();
}

bool DownloadPreparation::copyFromFile(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return false;
    // Equal contents count as success and leave the target's file untouched.
    if (QFileInfo(target).isFile() && digestOf(source) == digestOf(target))
        return true;
    // Written beside the target and renamed, so a reader never sees half a file.
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy() does not overwrite, so a partial file left by an interrupted run would make
    // the copy fail.
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    // QFile::rename() refuses an existing target, so the old file goes first, once the new one is
    // complete.
    QFile::remove(target);
    return QFile::rename(partial, target);
}

int DownloadPreparation::bookPageCount(const BookSource &source)
{
    if (!QFileInfo(source.pdfFile).isFile())
        return 0;
    PDFWidePage widePage(source.pdfFile, source.password, source.pageRange);
    // For any other mode the page order is rebuilt after the mode is set and before the count is
    // read.
    if (source.detectWidePage != PDFWidePage::DetectedWidePages) {
        widePage.setDetectWidePage(source.detectWidePage);
        widePage.buildLeftPageOrderList();
    }
    return widePage.newPDFPageCount();
}

void DownloadPreparation::step()
{
    ++m_index;
    // The index is capped, so with a count of 5 a sixth call still reports 5 of 5.
    if (m_progress)
        m_progress(std::min(m_index, m_count), m_count);
}

bool DownloadPreparation::pagesNeedSplit(const DownloadConfig &config, int &pageCount) const
{
    const QString pages = QDir(m_workspace).filePath(kPages);
    // With no pages folder yet, a split is needed exactly when single pages are offered.
    if (!QFileInfo(pages).isDir())
        return config.hasPages;
    const int files = pdfFilesIn(pages);
    // When the source gives no page count, the PDFs already in the folder stand in for it. The
    // caller's pageCount is changed, so run() can list those files.
    if (pageCount == 0) {
        pageCount = files;
        return false;
    }
    if (files == pageCount)
        return false;
    QDir(pages).removeRecursively();
    return true;
}

DownloadPreparation::Outcome DownloadPreparation::copyOfferedPdf(const DownloadConfig &config,
                                                                  const QString &snapshot)
{
    // A web address or an empty file name leaves nothing to copy, which is not an error.
    if (config.fileType != 0 || config.file.isEmpty())
        return Outcome::Done;
    const QString source = resolvedIn(snapshot, config.file, QStringLiteral("./"));
    const QString target = QDir(m_workspace).filePath(QFileInfo(config.file).fileName());
    if (!QFileInfo(source).isFile()) {
        m_error = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(config.file));
        return Outcome::FileMissing;
    }
    if (config.range.trimmed().isEmpty())
        return copyFromFile(source, target) ? Outcome::Done : Outcome::FileMissing;
    // The book's own PDF opens with the import's password; another must open without one.
    const QString password = QFileInfo(source) == QFileInfo(m_source.pdfFile) ? m_source.password : QString();
    PDFWidePage range(source, password, config.range);
    range.setDetectWidePage(PDFWidePage::NoWidePages);
    range.buildLeftPageOrderList();
    const QString partial = target + QStringLiteral(".part");
    // An empty selection skips the split. On either failure the existing target stays, since it is
    // removed only after the new file is written.
    if (range.newPDFPageCount() == 0 || !range.PDFSplit(partial)) {
        QFile::remove(partial);
        m_error = QStringLiteral("the pages \"%1\" of %2 could not be written")
                      .arg(config.range, QDir::toNativeSeparators(config.file));
        return Outcome::RangeFailed;
    }
    QFile::remove(target);
    return QFile::rename(partial, target) ? Outcome::Done : Outcome::FileMissing;
}

bool DownloadPreparation::copyAttachments(const DownloadConfig &config, const QString &snapshot)
{
    if (config.attachs.isEmpty())
        return true;
    const QString folder = QDir(m_workspace).filePath(kAttachments);
    // Emptying the folder does not lose attachments given as "./attachments/", as these are read
    // from the snapshot.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    bool allThere = true;
    for (const QString &path : config.attachs) {
        const QString source = resolvedIn(snapshot, path, QStringLiteral("./attachments/"));
        // A missing file is noted and the loop goes on, so the others are still copied; the error
        // names the last one missing. An empty entry copies nothing and is not an error.
        if (!QFileInfo(source).isFile() && !path.isEmpty()) {
            allThere = false;
            m_error = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(path));
        } else {
            copyFromFile(source, QDir(folder).filePath(QFileInfo(path).fileName()));
        }
        // Missing files are counted too, because run() put the whole list into the total.
        step();
    }
    return allThere;
}

DownloadPreparation::Outcome DownloadPreparation::splitPages(DownloadConfig &config)
{
    const QString scratch = TempFolders::makeUnique(QStringLiteral("downloadPages"));
    PDFSeparate separate(m_source.pdfFile, m_source.password, m_source.pageRange, m_source.detectWidePage);
    separate.setWorkspace(scratch);
    separate.setProgress([this](int, int) { step(); });
    {
        // The lock covers just the change of the pointer. Held during start(), it would keep
        // stop() waiting until the split had ended.
        const std::lock_guard lock(m_separateLock);
        m_separate = &separate;
    }
    // A stop that came earlier skips the work. Otherwise 0 means all pages were written, a
    // positive number how many are missing, and a negative one a failure described by
    // errorString().
    const int missing = m_stopped ? -1 : separate.start();
    {
        // The pointer is cleared before the local object it refers to goes out of scope.
        const std::lock_guard lock(m_separateLock);
        m_separate = nullptr;
    }
    const auto dropScratch = [&] { TempFolders::removeMade(scratch); };
    // The stop is checked before the result, so pages missing because of it are reported as
    // Stopped and not as SplitFailed.
    if (m_stopped) {
        dropScratch();
        m_error = QStringLiteral("stopped");
        return Outcome::Stopped;
    }
    if (missing != 0) {
        m_error = missing < 0 ? separate.errorString()
                              : QStringLiteral("%1 of %2 pages of %3 could not be written")
                                    .arg(missing)
                                    .arg(separate.PDFPageCount())
                                    .arg(QDir::toNativeSeparators(m_source.pdfFile));
        dropScratch();
        return Outcome::SplitFailed;
    }
    const QString pages = QDir(m_workspace).filePath(kPages);
    QDir(pages).removeRecursively();
    QDir().mkpath(pages);
    QStringList list;
    for (int page = 1; page <= separate.PDFPageCount(); ++page) {
        const QString name = QStringLiteral("%1.pdf").arg(page);
        const QString target = QDir(pages).filePath(name);
        // If the move fails the page is copied instead, and the one left in the scratch folder
        // goes with it.
        QFile::rename(QDir(scratch).filePath(name), target) || QFile::copy(QDir(scratch).filePath(name), target);
        list.append(target);
    }
    dropScratch();
    config.pages = list;
    return Outcome::Done;
}

DownloadPreparation::Outcome DownloadPreparation::run(DownloadConfig &config)
{
    m_error.clear();
    QDir().mkpath(m_workspace);
    // The count must come first, because pagesNeedSplit() compares it with the files present and
    // may replace it.
    int pageCount = bookPageCount(m_source);
    const bool split = pagesNeedSplit(config, pageCount) && QFileInfo(m_source.pdfFile).isFile();
    m_index = 0;
    // An offered PDF, a split into 12 pages and 2 attachments make 15 steps; without the split it
    // is 3.
    m_count = (config.hasPDF ? 1 : 0) + (split ? pageCount : 0) + int(config.attachs.size());

    // Relative paths are read from a copy, as the copies below replace the originals.
    const QString snapshot = TempFolders::makeUnique(QStringLiteral("downloadCopy"));
    AppUtility::copyFromPath(m_workspace, snapshot, true);

    Outcome outcome = Outcome::Done;
    if (config.hasPDF) {
        outcome = copyOfferedPdf(config, snapshot);
        step();
    }
    // The attachments may overwrite m_error, so the PDF's message is kept and put back unless the
    // attachments are the first failure.
    const QString pdfError = m_error;
    if (!copyAttachments(config, snapshot) && outcome == Outcome::Done)
        outcome = Outcome::FileMissing;
    else
        m_error = pdfError.isEmpty() ? m_error : pdfError;
    TempFolders::removeMade(snapshot);

    if (split) {
        const QString copyError = m_error;
        // A failed or stopped split overrides an earlier missing file. After a good split, the
        // earlier outcome and its message are what the caller gets.
        const Outcome pages = splitPages(config);
        if (pages != Outcome::Done)
            return pages;
        m_error = copyError;
    } else if (config.hasPages && pageCount > 0) {
        // The pages folder already holds the book's pages.
        config.pages.clear();
        for (int page = 1; page <= pageCount; ++page)
            config.pages.append(QDir(m_workspace).filePath(kPages + QStringLiteral("/%1.pdf").arg(page)));
    }
    return outcome;
}
