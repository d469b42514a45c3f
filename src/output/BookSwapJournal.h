#pragma once

#include "output/BookManifest.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Puts a finished book, written in "book/" of a work folder inside the target
// folder, in place of the earlier book there. The plan is saved as a journal
// in the work folder before anything moves, and every step can be taken
// again, so a later run finishes what a killed one began: the target then
// holds the earlier book or the new one, whole, never a mix.
//
// The steps: each entry of the new book (a file or folder directly in it)
// trades places with the earlier book's entry of that name in one step
// (renameat2 RENAME_EXCHANGE), or moves in where there was none; files the
// user had put inside the earlier book's folders move on into the new ones;
// what only the earlier book had is removed, and the user's files stay.
class BookSwapJournal
{
public:
    static const QString bookFolderName; // "book"
    static const QString journalName;    // "journal.json"

    // The plan for the book in `workFolder`, whose parent is the target;
    // `earlier` lists the earlier book there (empty: none). Nothing when the
    // book cannot go in, with `problem` naming what stands in its way.
    static std::optional<BookSwapJournal> plan(const QString &workFolder, const BookManifest &earlier,
                                               QString *problem);
    // The first of `names` that stands in `target` but is not the earlier
    // book's (a file or folder of the user's), as a path; empty when none.
    static QString entryInTheWay(const QString &target, const QStringList &names, const BookManifest &earlier);
    // What the user is told about such a file or folder.
    static QString inTheWayText(const QString &path);

    // Saves the plan (synced to the disk) in the work folder: from then on
    // the new book is the one to finish.
    bool save() const;
    // The plan saved in `workFolder`, if any.
    static std::optional<BookSwapJournal> load(const QString &workFolder);

    // Takes every step not taken yet. `beforeStep` hears the number of each
    // step that changes the target (from 0) just before it is taken. False
    // with `problem` when a step fails; the journal then stays for a later
    // run.
    bool finish(QString *problem, const std::function<void(int)> &beforeStep = {}) const;

private:
    struct Entry
    {
        QString name;
        quint64 inode = 0;  // the new entry's, to tell whether it is in place
        bool replaces = false; // an earlier entry of the book stood there
    };

    QString targetFolder() const;
    QString stagedPath(const QString &relative) const;
    bool putEntries(QString *problem, const std::function<void()> &step) const;
    bool carryUsersFiles(QString *problem, const std::function<void()> &step) const;
    void removeRetiredEntries(const std::function<void()> &step) const;

    QString m_workFolder;
    QList<Entry> m_entries;
    BookManifest m_earlier;
};
