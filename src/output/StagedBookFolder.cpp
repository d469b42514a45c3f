/*
 * Builds a book in a hidden work folder inside its target and swaps it in with the help of a
 * journal. prepare() has to succeed first; the caller then fills bookFolder(), and commit() adds
 * the manifest, syncs the disk, saves the journal and carries out the swap. The destructor clears
 * the work folder unless a journal is still in it. A record per target, kept in the user's
 * application folder, leads recoverPending() to the places where a run stopped.
 */
#include "output/StagedBookFolder.h"

#include "output/BookSwapJournal.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DiskSync.h"
#include "platform/FolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

namespace {
const QString kWorkFolderPrefix = QStringLiteral(".sorvane-book.");

// Where this user's runs note the folders they are writing a book into, so
// that any later run can finish or undo what a stopped one left there.
QString pendingFolder()
{
    return AppPaths::userAppFolderPath() + QStringLiteral("/pending-books");
}

QStringList workFoldersIn(const QString &target)
{
    QStringList folders;
    const QFileInfoList entries = QDir(target).entryInfoList({kWorkFolderPrefix + QLatin1Char('*')},
                                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Links are left out because recoverIn() deletes what is listed here.
        if (!entry.isSymLink())
            folders.append(entry.absoluteFilePath());
    }
    return folders;
}

} // namespace

// The path is made absolute and cleaned because pendingRecord() hashes it: "/tmp/a/../b/" and
// "/tmp/b" must lead to the same record.
StagedBookFolder::StagedBookFolder(const QString &target, const QString &indexName)
    : m_target(QDir::cleanPath(QFileInfo(target).absoluteFilePath()))
    , m_indexName(indexName)
{
}

StagedBookFolder::~StagedBookFolder()
{
    if (m_workFolder.isEmpty())
        return;
    // A swap that began and could not end is left for the next run to finish.
    if (!BookSwapJournal::load(m_workFolder))
        QDir(m_workFolder).removeRecursively();
    // The record has to outlive a work folder that stays, as recoverPending() finds the target
    // only through it.
    if (!QFileInfo::exists(m_workFolder))
        QFile::remove(pendingRecord());
}

bool StagedBookFolder::recoverIn(const QString &target, QString *problem)
{
    for (const QString &workFolder : workFoldersIn(target)) {
        if (const auto journal = BookSwapJournal::load(workFolder)) {
            QString failure;
            if (!journal->finish(&failure)) {
                if (problem)
                    *problem = failure;
                return false;
            }
        }
        // Reached only when there was no journal or its swap has finished; removing the folder
        // earlier would take the journal with it.
        QDir(workFolder).removeRecursively();
    }
    return true;
}

void StagedBookFolder::recoverPending()
{
    const QFileInfoList records = QDir(pendingFolder()).entryInfoList(QDir::Files);
    for (const QFileInfo &record : records) {
        QFile file(record.filePath());
        const QString target = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        file.close();
        // An unreadable record yields an empty target, which is no folder either, so it is dropped
        // just like one whose target is gone.
        if (!QFileInfo(target).isDir()) {
            QFile::remove(record.filePath());
            continue;
        }
        // When the lock is held elsewhere, a run may still be writing there, so both the folder
        // and its record are left for another time.
        const FolderLock lock(target);
        if (lock.isHeld() && recoverIn(target))
            QFile::remove(record.filePath());
    }
}

QString StagedBookFolder::refusal(const QString &target, const QString &indexName, const QStringList &names)
{
    const QString inTheWay =
        BookSwapJournal::entryInTheWay(target, names, BookManifest::readFrom(target, indexName));
    return inTheWay.isEmpty() ? QString() : BookSwapJournal::inTheWayText(inTheWay);
}

bool StagedBookFolder::prepare(const QStringList &names)
{
    // Recovery comes first because it can change what stands in the target, including the manifest
    // that the following steps read.
    if (!recoverIn(m_target, &m_problem))
        return false;
    m_problem = refusal(m_target, m_indexName, names);
    if (!m_problem.isEmpty())
        return false;
    m_earlier = BookManifest::readFrom(m_target, m_indexName);
    // mkdtemp() replaces the six X in the buffer with a unique ending and creates the folder, so
    // afterwards the pattern holds its real name.
    QByteArray pattern = QFile::encodeName(m_target + QLatin1Char('/') + kWorkFolderPrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        m_problem = QStringLiteral("cannot write in \"%1\": %2").arg(m_target, qt_error_string(errno));
        return false;
    }
    m_workFolder = QFile::decodeName(pattern);
    // The book sits one level below the work folder, which keeps it apart from the journal.
    if (!QDir().mkdir(bookFolder())) {
        m_problem = QStringLiteral("cannot write in \"%1\": %2").arg(m_target, qt_error_string(errno));
        return false;
    }
    QDir().mkpath(pendingFolder());
    // Noted before the caller writes any of the book, so that a run stopped halfway can be traced
    // to this target.
    AtomicFile::write(pendingRecord(), m_target.toUtf8());
    return true;
}

QString StagedBookFolder::bookFolder() const
{
    return m_workFolder + QLatin1Char('/') + BookSwapJournal::bookFolderName;
}

bool StagedBookFolder::commit(const BookSwapJournal::Rename &rename)
{
    // The list is taken from the folder as it stands, so the writer must be finished by now: a
    // file added later would be missing from the manifest.
    if (!BookManifest::listFolder(bookFolder()).write(bookFolder())) {
        m_problem = QStringLiteral("cannot write \"%1\"").arg(m_target + QLatin1Char('/') + BookManifest::fileName);
        return false;
    }
    // Every file of the book reaches the disk before the swap, so that a
    // power loss after it cannot leave the new names over empty data.
    if (const int error = DiskSync::syncFileSystemOf(bookFolder())) {
        m_problem = QStringLiteral("the disk could not keep the book in \"%1\": %2").arg(m_target, qt_error_string(error));
        return false;
    }
    const auto journal = BookSwapJournal::plan(m_workFolder, m_earlier, &m_problem);
    if (!journal)
        return false;
    // The journal is saved before the first rename, since its presence is what tells a later run
    // that a swap had begun.
    if (!journal->save()) {
        m_problem = QStringLiteral("cannot write in \"%1\"").arg(m_workFolder);
        return false;
    }
    // A swap that failed and was taken back leaves no journal: the work
    // folder goes with this object.
    if (journal->put(&m_problem, rename) != BookSwapJournal::Outcome::InPlace)
        return false;
    // The journal goes along with the folder; the destructor then finds the folder gone and
    // removes the pending record.
    QDir(m_workFolder).removeRecursively();
    return true;
}

QString StagedBookFolder::pendingRecord() const
{
    // The hash turns a path of any length, slashes included, into a plain name of 40 hex digits,
    // and the same target always gets the same one.
    return pendingFolder() + QLatin1Char('/')
           + QString::fromLatin1(QCryptographicHash::hash(m_target.toUtf8(), QCryptographicHash::Sha1).toHex());
}
