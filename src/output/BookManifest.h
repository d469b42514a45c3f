#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The files a book of ours is made of, listed in the book itself, so that a
// later conversion into the same folder tells the earlier book from the
// user's own files there and replaces only the book.
class BookManifest
{
public:
    // Where the list lies in a book folder.
    static const QString fileName;

    // Every file below `bookFolder` (links and other non-folders included;
    // folders are entered), with the list's own name.
    static BookManifest listFolder(const QString &bookFolder);
    // The book of ours in `folder`, whose index page is `indexName`. Its list
    // is taken for no more than a book can hold: files where the writer puts
    // them, and one index page (`indexName` when the list names several). A
    // book written before books listed their files is known by its index page
    // and configuration: its index page and every file under "files/" and
    // "mobile/" count as its own. Empty when the folder holds no book of ours.
    static BookManifest readFrom(const QString &folder, const QString &indexName);
    // Every file below `path` that is not a folder (`path` itself when it is
    // no folder), relative to `base`; links are listed, never entered.
    static QStringList filesBelow(const QString &base, const QString &path);
    // From a list of relative paths; any that could leave the book (absolute,
    // "..", ".", empty parts) or lies where the writer puts no file of a book
    // (BookFolderNames) is dropped.
    static BookManifest fromFiles(const QStringList &files);

    // Writes the list into `bookFolder`.
    bool write(const QString &bookFolder) const;

    bool isEmpty() const { return m_files.isEmpty(); }
    QStringList files() const { return m_files; }
    bool containsFile(const QString &relative) const { return m_fileSet.contains(relative); }
    // The names directly in the book folder (files and folders) it owns.
    QStringList entries() const;
    bool ownsEntry(const QString &name) const { return m_entries.contains(name); }

private:
    QStringList m_files; // sorted
    QSet<QString> m_fileSet;
    QSet<QString> m_entries;
};
