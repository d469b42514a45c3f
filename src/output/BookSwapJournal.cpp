/*
 * Moves a staged book into its target folder by renames, each recorded so that it can be undone. A
 * new run goes through plan(), save() and put(); a run that meets a leftover journal goes through
 * load() and finish(), and both ways take the same steps. The journal holds no progress: what is
 * done already is told from the disk, by inode numbers and by what still stands where. save() must
 * come before put(), or a stop halfway leaves nothing to finish from. After success the journal is
 * still in the work folder.
 */
#include "output/BookSwapJournal.h"

#include "book/PlainName.h"
#include "core/AppStrings.h"
#include "platform/AtomicFile.h"
#include "platform/DiskSync.h"
#include "platform/PathEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A later run finds the journal and the staged book by these names, so changing one cuts it off
// from work folders left by earlier runs.
const QString BookSwapJournal::bookFolderName = QStringLiteral("book");
const QString BookSwapJournal::retiredFolderName = QStringLiteral("retired");
const QString BookSwapJournal::journalName = QStringLiteral("journal.json");

namespace {
// Uses lstat, so a link is seen as itself and a dangling one still counts as an entry. Any error
// reads as nothing there.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// True when every folder on the way from `target` to `relative` in it is a
// real folder: a link there would take a step outside the target.
bool liesInside(const QString &target, const QString &relative)
{
    QString folder = target;
    const QStringList parts = relative.split(QLatin1Char('/'));
    // The last part is not checked, only the folders before it: for "a/b/c.png" these are "a" and
    // "a/b". A name without a slash has none and passes.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += QLatin1Char('/') + parts.at(i);
        if (!PathEntry::isRealFolder(folder))
            return false;
    }
    return true;
}

QString systemProblem(const QString &what, const QString &path, int error)
{
    return QStringLiteral("cannot %1 \"%2\": %3").arg(what, path, qt_error_string(error));
}

} // namespace

// The renames a swap took, so that they can be taken back. Each is between a
// path in the target and one in the work folder.
class BookSwapJournal::Moves
{
public:
    explicit Moves(const Rename &rename)
        : m_rename(rename)
    {
    }

    // Each gives 0 or the errno. The entry at `inTarget` trades places with
    // the one at `inWork`; or one moves to the other's path, where nothing
    // may stand.
    int trade(const QString &inTarget, const QString &inWork) { return take({Trade, inTarget, inWork}); }
    int moveIn(const QString &inTarget, const QString &inWork) { return take({In, inTarget, inWork}); }
    int moveOut(const QString &inTarget, const QString &inWork) { return take({Out, inTarget, inWork}); }

    // Takes the renames back, the last first. False with `problem` when one
    // fails; those before it stay taken.
    bool takeBack(QString *problem)
    {
        // The order matters: a user's file moved into the new "pages" folder must leave it before
        // that folder is traded back, or the recorded paths no longer lead to the file. An entry
        // is removed once undone, so the list holds what is still to undo.
        while (!m_taken.isEmpty()) {
            const Move &last = m_taken.constLast();
            // A trade is undone by trading again, a move by moving back.
            const Kind back = last.kind == In ? Out : last.kind == Out ? In : Trade;
            if (const int error = rename({back, last.inTarget, last.inWork})) {
                *problem = systemProblem(QStringLiteral("put back"), last.inTarget, error);
                return false;
            }
            m_taken.removeLast();
        }
        return true;
    }

private:
    enum Kind { Trade, In, Out };
    struct Move
    {
        Kind kind;
        QString inTarget;
        QString inWork;
    };

    int rename(const Move &move) const
    {
        if (move.kind == Out)
            return m_rename(move.inTarget, move.inWork, RENAME_NOREPLACE);
        // The two flags exclude each other: an exchange needs both paths to exist, while
        // RENAME_NOREPLACE fails when the destination does.
        return m_rename(move.inWork, move.inTarget, move.kind == Trade ? RENAME_EXCHANGE : RENAME_NOREPLACE);
    }

    // Records a rename only when it succeeded, so takeBack() does not try to undo one that did not
    // happen.
    int take(const Move &move)
    {
        const int error = rename(move);
        if (error == 0)
            m_taken.append(move);
        return error;
    }

    Rename m_rename;
    QList<Move> m_taken;
};

// A file system without support for the flag answers with an errno such as EINVAL, which the swap
// handles like any other failed step.
int BookSwapJournal::systemRename(const QString &from, const QString &to, unsigned int flags)
{
    const int result = ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                                   QFile::encodeName(to).constData(), flags);
    return result == 0 ? 0 : errno;
}

QString BookSwapJournal::entryInTheWay(const QString &target, const QStringList &names, const BookManifest &earlier)
{
    for (const QString &name : names) {
        const QString path = target + QLatin1Char('/') + name;
        if (statOf(path) && !earlier.ownsEntry(name))
            return path;
    }
    return QString();
}

QString BookSwapJournal::inTheWayText(const QString &path)
{
    // Shown in the publish window: in the interface language.
    return fillAppText(loadAppText("BookSwapJ-", "\"%@\" is not part of an earlier book: move it away or write the "
                                                 "book into another folder"),
                       {path});
}

std::optional<BookSwapJournal> BookSwapJournal::plan(const QString &workFolder, const BookManifest &earlier,
                                                     QString *problem)
{
    BookSwapJournal journal;
    journal.m_workFolder = QDir::cleanPath(QFileInfo(workFolder).absoluteFilePath());
    journal.m_earlier = earlier;
    const QString book = journal.stagedPath(QString());
    const QString target = journal.targetFolder();
    // Hidden and system entries are listed too: one missing from the plan would stay behind in the
    // work folder.
    const QStringList names = QDir(book).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    if (const QString inTheWay = entryInTheWay(target, names, earlier); !inTheWay.isEmpty()) {
        *problem = inTheWayText(inTheWay);
        return std::nullopt;
    }
    for (const QString &name : names) {
        const QString current = target + QLatin1Char('/') + name;
        // A rename keeps the inode number, so the staged entry's number, noted now, later shows
        // whether that very entry has reached the target. Whatever stands at `current` is the
        // earlier book's, since entryInTheWay() found nothing else.
        Entry entry{name, quint64(statOf(book + QLatin1Char('/') + name)->st_ino), bool(statOf(current))};
        // A file the user put inside the earlier book's folder moves on into
        // the new one, unless the new book has a file of that very name.
        if (entry.replaces && PathEntry::isRealFolder(current)) {
            // Paths are relative to the target, so the same "pages/note.txt" can be looked up in
            // the earlier manifest and in the staged book. Without this check carryUsersFiles()
            // would meet the clash after the trade, and its rename, which replaces nothing, would
            // fail.
            for (const QString &file : BookManifest::filesBelow(target, current)) {
                if (!earlier.containsFile(file) && statOf(book + QLatin1Char('/') + file)) {
                    *problem = QStringLiteral("\"%1\" is not part of the earlier book, and the new book has a file "
                                              "of that name: move it away or write the book into another folder")
                                   .arg(target + QLatin1Char('/') + file);
                    return std::nullopt;
                }
            }
        }
        journal.m_entries.append(entry);
    }
    return journal;
}

bool BookSwapJournal::save() const
{
    QJsonArray entries;
    for (const Entry &entry : m_entries) {
        // The inode is written as text because a JSON number is commonly read as a double, which
        // is exact only up to 2^53.
        entries.append(QJsonObject{{QStringLiteral("name"), entry.name},
                                   {QStringLiteral("inode"), QString::number(entry.inode)},
                                   {QStringLiteral("replaces"), entry.replaces}});
    }
    const QJsonObject root{{QStringLiteral("entries"), entries},
                           {QStringLiteral("earlier"), QJsonArray::fromStringList(m_earlier.files())}};
    if (!AtomicFile::write(m_workFolder + QLatin1Char('/') + journalName, QJsonDocument(root).toJson()))
        return false;
    DiskSync::syncFolder(m_workFolder);
    return true;
}

std::optional<BookSwapJournal> BookSwapJournal::load(const QString &workFolder)
{
    QFile file(workFolder + QLatin1Char('/') + journalName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    // A file that is not valid JSON ends here too, since it parses to an empty object.
    if (entries.isEmpty())
        return std::nullopt;
    BookSwapJournal journal;
    journal.m_workFolder = QDir::cleanPath(QFileInfo(workFolder).absoluteFilePath());
    QStringList earlier;
    for (const QJsonValue &value : root.value(QStringLiteral("earlier")).toArray())
        earlier.append(value.toString());
    journal.m_earlier = BookManifest::fromFiles(earlier);
    for (const QJsonValue &value : entries) {
        const QJsonObject object = value.toObject();
        // Text that is not a number converts to 0, which the check below refuses together with
        // names that are not plain. One bad entry rejects the whole journal.
        Entry entry{object.value(QStringLiteral("name")).toString(),
                    object.value(QStringLiteral("inode")).toString().toULongLong(),
                    object.value(QStringLiteral("replaces")).toBool()};
        // A journal names entries of one folder, never a path elsewhere.
        if (!PlainName::isPlain(entry.name) || entry.inode == 0)
            return std::nullopt;
        journal.m_entries.append(entry);
    }
    return journal;
}

BookSwapJournal::Outcome BookSwapJournal::put(QString *problem, const Rename &rename) const
{
    Moves moves(rename);
    if (takeSteps(moves, problem))
        return Outcome::InPlace;
    QString notBack;
    // The journal may go only after every rename is undone. If removing it fails, the earlier book
    // is back, yet a later run would still find the journal and put the new book in place, so the
    // outcome is Unfinished.
    if (moves.takeBack(&notBack) && drop(&notBack)) {
        *problem += QStringLiteral("; the earlier book in \"%1\" is as it was").arg(targetFolder());
        return Outcome::EarlierKept;
    }
    *problem += QStringLiteral("; %1; the next conversion into \"%2\" puts the new book in place")
                    .arg(notBack, targetFolder());
    return Outcome::Unfinished;
}

// Takes nothing back on failure: `moves` knows this run's renames but not those of the stopped
// run, so undoing them could leave a mix. What was done stands, and the next run goes on from
// there.
bool BookSwapJournal::finish(QString *problem) const
{
    Moves moves(systemRename);
    return takeSteps(moves, problem);
}

// The order is fixed: carryUsersFiles() looks for the earlier folders in the staged place, where
// they lie only after putEntries() has traded them.
bool BookSwapJournal::takeSteps(Moves &moves, QString *problem) const
{
    if (!putEntries(moves, problem))
        return false;
    DiskSync::syncFolder(targetFolder());
    if (!carryUsersFiles(moves, problem) || !retireEntries(moves, problem))
        return false;
    DiskSync::syncFolder(targetFolder());
    // Comes last because removing a folder is not recorded in `moves` and could not be taken back;
    // no step that can fail follows.
    removeEmptiedFolders();
    return true;
}

bool BookSwapJournal::drop(QString *problem) const
{
    // The renames back reach the disk before the journal goes: a power loss
    // then finds the earlier book, or a journal that finishes the new one.
    int error = DiskSync::syncFileSystemOf(m_workFolder);
    const QString journal = m_workFolder + QLatin1Char('/') + journalName;
    if (error == 0 && ::unlink(QFile::encodeName(journal).constData()) != 0)
        error = errno;
    if (error != 0) {
        *problem = systemProblem(QStringLiteral("remove"), journal, error);
        return false;
    }
    DiskSync::syncFolder(m_workFolder);
    return true;
}

QString BookSwapJournal::targetFolder() const
{
    // Relies on the cleaned path set by plan() and load(): for "/t/w" this gives "/t", but with a
    // trailing slash, "/t/w/", it would give "/t/w".
    return QFileInfo(m_workFolder).path();
}

QString BookSwapJournal::stagedPath(const QString &relative) const
{
    const QString book = m_workFolder + QLatin1Char('/') + bookFolderName;
    return relative.isEmpty() ? book : book + QLatin1Char('/') + relative;
}

bool BookSwapJournal::putEntries(Moves &moves, QString *problem) const
{
    const QString target = targetFolder();
    for (const Entry &entry : m_entries) {
        const QString current = target + QLatin1Char('/') + entry.name;
        const auto there = statOf(current);
        // Makes the step repeatable. If the staged "pages" has inode 71, the target's "pages"
        // shows 71 after the trade and is skipped; trading again would bring the earlier folder
        // back.
        if (there && quint64(there->st_ino) == entry.inode)
            continue; // in place already
        // The earlier entry trades places with the new one in one step; where
        // there was none, nothing that appeared meanwhile is overwritten.
        const QString staged = stagedPath(entry.name);
        // The choice follows what stands in the target now, not `entry.replaces`, which tells what
        // stood there when the plan was made.
        if (const int error = there ? moves.trade(current, staged) : moves.moveIn(current, staged)) {
            *problem = systemProblem(QStringLiteral("put the book's"), current, error);
            return false;
        }
    }
    return true;
}

bool BookSwapJournal::carryUsersFiles(Moves &moves, QString *problem) const
{
    const QString target = targetFolder();
    for (const Entry &entry : m_entries) {
        // After the trade, the staged place holds the earlier entry.
        const QString earlier = stagedPath(entry.name);
        if (!entry.replaces || !PathEntry::isRealFolder(earlier))
            continue;
        // A file carried over by a stopped run is no longer below the staged place, so it does not
        // come up again.
        for (const QString &file : BookManifest::filesBelow(stagedPath(QString()), earlier)) {
            if (m_earlier.containsFile(file))
                continue;
            const QString destination = target + QLatin1Char('/') + file;
            // The new book may lack the user's subfolder, and a rename does not create folders. If
            // making it fails, the rename below reports the error.
            QDir().mkpath(QFileInfo(destination).path());
            if (const int error = moves.moveIn(destination, stagedPath(file))) {
                *problem = systemProblem(QStringLiteral("keep the user's file"), destination, error);
                return false;
            }
        }
    }
    return true;
}

bool BookSwapJournal::retireEntries(Moves &moves, QString *problem) const
{
    const QString target = targetFolder();
    for (const QString &file : retiredFiles()) {
        const QString path = target + QLatin1Char('/') + file;
        const auto info = statOf(path);
        // Passes over a file that is gone, perhaps moved by a stopped run, a path where a folder
        // now stands, and a path that leads through a link.
        if (!info || S_ISDIR(info->st_mode) || !liesInside(target, file))
            continue;
        // The relative path is kept below "retired", so "a/x.js" and "b/x.js" do not collide
        // there.
        const QString aside = m_workFolder + QLatin1Char('/') + retiredFolderName + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(aside).path());
        if (const int error = moves.moveOut(path, aside)) {
            *problem = systemProblem(QStringLiteral("remove the earlier book's"), path, error);
            return false;
        }
    }
    return true;
}

// Works from the plan alone, not from the disk, so it gives the same list before and after the
// files have moved. With earlier files "index.html" and "mobile/a.js" and a new book that has only
// "index.html", the entry left over is "mobile" and the result is "mobile/a.js".
QStringList BookSwapJournal::retiredFiles() const
{
    QStringList retired = m_earlier.entries();
    for (const Entry &entry : m_entries)
        retired.removeAll(entry.name);
    QStringList files;
    for (const QString &file : m_earlier.files()) {
        if (retired.contains(file.section(QLatin1Char('/'), 0, 0)))
            files.append(file);
    }
    return files;
}

void BookSwapJournal::removeEmptiedFolders() const
{
    QStringList folders;
    for (const QString &file : retiredFiles()) {
        // Climbs from the file to the top: "a/b/c.js" adds "a/b" and "a", then stops at ".", so
        // the target folder itself is not listed.
        for (QString folder = QFileInfo(file).path(); folder != QLatin1String("."); folder = QFileInfo(folder).path())
            folders.append(folder);
    }
    // Deepest first; a folder that still holds the user's files stays.
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Keeps the first of equal paths, so the order stays. A folder's path is longer than its
    // parent's, which puts it ahead; rmdir then finds the parent already empty, and its refusal of
    // a folder still in use is ignored on purpose.
    folders.removeDuplicates();
    const QString target = targetFolder();
    for (const QString &folder : folders)
        ::rmdir(QFile::encodeName(target + QLatin1Char('/') + folder).constData());
}
