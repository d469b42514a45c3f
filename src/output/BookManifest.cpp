/*
 * Builds, reads and writes the sorted list of paths that make up a book. A scan of the folder and
 * the text of an earlier list both end in fromFiles, which drops unsuitable and repeated paths and
 * fills the list, the set and the top-level names together, so the three agree. A written list is
 * preferred; without a readable one the book is recognised by its index page and configuration.
 * listFolder records what is on disk at that moment, so the book's other files have to be in place
 * before it runs.
 */
#include "output/BookManifest.h"

#include "output/BookFolderNames.h"
#include "platform/AtomicFile.h"
#include "platform/PathEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

const QString BookManifest::fileName = QStringLiteral("files/manifest.txt");

namespace {
bool staysInside(const QString &relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return false;
    // "files/../a" splits into "files", ".." and "a" and is refused; "files//a" is refused for its
    // empty middle part.
    const QStringList parts = relative.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}
} // namespace

QStringList BookManifest::filesBelow(const QString &base, const QString &path)
{
    QStringList files;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink()) {
        // exists() follows a link and is false for a dangling one, so the link test keeps such a
        // link in the list.
        if (info.exists() || info.isSymLink())
            files.append(QDir(base).relativeFilePath(path));
        return files;
    }
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(base);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (!entry.isDir() || entry.isSymLink())
            files.append(root.relativeFilePath(entry.filePath()));
    }
    return files;
}

BookManifest BookManifest::listFolder(const QString &bookFolder)
{
    QStringList files = filesBelow(bookFolder, bookFolder);
    // The list may not be written yet. When the scan has already found one, fromFiles drops the
    // repeat.
    files.append(fileName);
    return fromFiles(files);
}

BookManifest BookManifest::readFrom(const QString &folder, const QString &indexName)
{
    QFile list(folder + QLatin1Char('/') + fileName);
    // A list that opens but names nothing usable gives an empty manifest; the recognition below is
    // only for a folder whose list can't be read.
    if (PathEntry::isRegularFile(list.fileName()) && list.open(QIODevice::ReadOnly)) {
        QStringList files;
        QStringList pages;
        for (const QByteArray &line : list.readAll().split('\n')) {
            const QString file = QString::fromUtf8(line);
            if (BookFolderNames::isIndexPage(file))
                pages.append(file);
            else if (!file.isEmpty())
                files.append(file);
        }
        // A book has one index page: of several listed, only the one this
        // book writes is taken for the earlier book's.
        pages.removeDuplicates();
        // A single listed page is kept even when its name differs from indexName. With "a.html"
        // and "b.html" listed and indexName "b.html", only "b.html" is kept; if indexName is
        // neither, both are dropped.
        if (pages.size() == 1)
            files += pages;
        else if (pages.contains(indexName))
            files.append(indexName);
        return fromFiles(files);
    }
    const QDir dir(folder);
    const bool indexPage = PathEntry::isRegularFile(dir.filePath(indexName)) || PathEntry::isRegularFile(dir.filePath(QStringLiteral("index.html")));
    const bool configuration = PathEntry::isRegularFile(dir.filePath(QStringLiteral("files/book.bin")))
                               || PathEntry::isRegularFile(dir.filePath(QStringLiteral("files/config.xml")));
    if (!indexPage || !configuration)
        return {};
    QStringList files;
    for (const QString &name : {indexName, QStringLiteral("index.html")}) {
        if (PathEntry::isRegularFile(dir.filePath(name)) && !files.contains(name))
            files.append(name);
    }
    for (const QString &name : {BookFolderNames::resourceFolder(), BookFolderNames::phoneFolder()}) {
        const QFileInfo info(dir.filePath(name));
        if (info.isDir() && !info.isSymLink())
            files += filesBelow(folder, info.filePath());
    }
    return fromFiles(files);
}

BookManifest BookManifest::fromFiles(const QStringList &files)
{
    BookManifest manifest;
    for (const QString &file : files) {
        if (!staysInside(file) || !BookFolderNames::isBookFile(file) || manifest.m_fileSet.contains(file))
            continue;
        manifest.m_fileSet.insert(file);
        manifest.m_files.append(file);
        // "files/thumb/1.jpg" records "files", while "book.html" records itself.
        manifest.m_entries.insert(file.section(QLatin1Char('/'), 0, 0));
    }
    manifest.m_files.sort();
    return manifest;
}

bool BookManifest::write(const QString &bookFolder) const
{
    QByteArray text;
    for (const QString &file : m_files)
        text += file.toUtf8() + '\n';
    return AtomicFile::write(bookFolder + QLatin1Char('/') + fileName, text);
}

QStringList BookManifest::entries() const
{
    QStringList names(m_entries.cbegin(), m_entries.cend());
    // A QSet has no fixed order, so sorting keeps the result the same from run to run.
    names.sort();
    return names;
}
