#include "output/BookSwapJournal.h"

#include "book/PlainName.h"
#include "platform/AtomicFile.h"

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

const QString BookSwapJournal::bookFolderName = QStringLiteral("book");
const QString BookSwapJournal::journalName = QStringLiteral("journal.json");

namespace {
std::optional<struct stat> statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

bool isRealFolder(const QString &path)
{
    const auto info = statOf(path);
    return info && S_ISDIR(info->st_mode);
}

// A rename's effect survives a power loss once its folder is synced.
void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

QString systemProblem(const QString &what, const QString &path, int error)
{
    return QStringLiteral("cannot %1 \"%2\": %3").arg(what, path, qt_error_string(error));
}

} // namespace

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
    return QStringLiteral("\"%1\" is not part of an earlier book: move it away or write the book into another folder")
        .arg(path);
}

std::optional<BookSwapJournal> BookSwapJournal::plan(const QString &workFolder, const BookManifest &earlier,
                                                     QString *problem)
{
    BookSwapJournal journal;
    journal.m_workFolder = QDir::cleanPath(QFileInfo(workFolder).absoluteFilePath());
    journal.m_earlier = earlier;
    const QString book = journal.stagedPath(QString());
    const QString target = journal.targetFolder();
    const QStringList names = QDir(book).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    if (const QString inTheWay = entryInTheWay(target, names, earlier); !inTheWay.isEmpty()) {
        *problem = inTheWayText(inTheWay);
        return std::nullopt;
    }
    for (const QString &name : names) {
        const QString current = target + QLatin1Char('/') + name;
        Entry entry{name, quint64(statOf(book + QLatin1Char('/') + name)->st_ino), bool(statOf(current))};
        // A file the user put inside the earlier book's folder moves on into
        // the new one, unless the new book has a file of that very name.
        if (entry.replaces && isRealFolder(current)) {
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
        entries.append(QJsonObject{{QStringLiteral("name"), entry.name},
                                   {QStringLiteral("inode"), QString::number(entry.inode)},
                                   {QStringLiteral("replaces"), entry.replaces}});
    }
    const QJsonObject root{{QStringLiteral("entries"), entries},
                           {QStringLiteral("earlier"), QJsonArray::fromStringList(m_earlier.files())}};
    if (!AtomicFile::write(m_workFolder + QLatin1Char('/') + journalName, QJsonDocument(root).toJson()))
        return false;
    syncFolder(m_workFolder);
    return true;
}

std::optional<BookSwapJournal> BookSwapJournal::load(const QString &workFolder)
{
    QFile file(workFolder + QLatin1Char('/') + journalName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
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

bool BookSwapJournal::finish(QString *problem, const std::function<void(int)> &beforeStep) const
{
    int step = 0;
    const auto nextStep = [&] {
        if (beforeStep)
            beforeStep(step);
        ++step;
    };
    if (!putEntries(problem, nextStep))
        return false;
    syncFolder(targetFolder());
    if (!carryUsersFiles(problem, nextStep))
        return false;
    removeRetiredEntries(nextStep);
    syncFolder(targetFolder());
    return true;
}

QString BookSwapJournal::targetFolder() const
{
    return QFileInfo(m_workFolder).path();
}

QString BookSwapJournal::stagedPath(const QString &relative) const
{
    const QString book = m_workFolder + QLatin1Char('/') + bookFolderName;
    return relative.isEmpty() ? book : book + QLatin1Char('/') + relative;
}

bool BookSwapJournal::putEntries(QString *problem, const std::function<void()> &step) const
{
    const QString target = targetFolder();
    for (const Entry &entry : m_entries) {
        const QString current = target + QLatin1Char('/') + entry.name;
        const auto there = statOf(current);
        if (there && quint64(there->st_ino) == entry.inode)
            continue; // in place already
        const QByteArray from = QFile::encodeName(stagedPath(entry.name));
        const QByteArray to = QFile::encodeName(current);
        step();
        // The earlier entry trades places with the new one in one step; where
        // there was none, nothing that appeared meanwhile is overwritten.
        const unsigned int flags = there ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags) != 0) {
            *problem = systemProblem(QStringLiteral("put the book's"), current, errno);
            return false;
        }
    }
    return true;
}

bool BookSwapJournal::carryUsersFiles(QString *problem, const std::function<void()> &step) const
{
    const QString target = targetFolder();
    for (const Entry &entry : m_entries) {
        // After the trade, the staged place holds the earlier entry.
        const QString earlier = stagedPath(entry.name);
        if (!entry.replaces || !isRealFolder(earlier))
            continue;
        for (const QString &file : BookManifest::filesBelow(stagedPath(QString()), earlier)) {
            if (m_earlier.containsFile(file))
                continue;
            const QString destination = target + QLatin1Char('/') + file;
            QDir().mkpath(QFileInfo(destination).path());
            step();
            if (::renameat2(AT_FDCWD, QFile::encodeName(stagedPath(file)).constData(), AT_FDCWD,
                            QFile::encodeName(destination).constData(), RENAME_NOREPLACE)
                != 0) {
                *problem = systemProblem(QStringLiteral("keep the user's file"), destination, errno);
                return false;
            }
        }
    }
    return true;
}

void BookSwapJournal::removeRetiredEntries(const std::function<void()> &step) const
{
    const QString target = targetFolder();
    QStringList retired = m_earlier.entries();
    for (const Entry &entry : m_entries)
        retired.removeAll(entry.name);
    if (retired.isEmpty())
        return;
    QStringList folders;
    for (const QString &file : m_earlier.files()) {
        if (!retired.contains(file.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QString path = target + QLatin1Char('/') + file;
        const auto info = statOf(path);
        if (!info || S_ISDIR(info->st_mode))
            continue;
        step();
        ::unlink(QFile::encodeName(path).constData());
        for (QString folder = QFileInfo(file).path(); folder != QLatin1String("."); folder = QFileInfo(folder).path())
            folders.append(folder);
    }
    // Deepest first; a folder that still holds the user's files stays.
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    folders.removeDuplicates();
    for (const QString &folder : folders)
        ::rmdir(QFile::encodeName(target + QLatin1Char('/') + folder).constData());
}
