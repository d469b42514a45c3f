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
// Every step is one rename: each entry of the new book (a file or folder
// directly in it) trades places with the earlier book's entry of that name
// (renameat2 RENAME_EXCHANGE), or moves in where there was none; files the
// user had put inside the earlier book's folders move on into the new ones;
// the earlier book's files in entries the new book has not move into the
// work folder, and the user's files stay. A run whose step fails takes its
// renames back, the last first, so the earlier book stays as it was.
class BookSwapJournal
{
public:
    // Renames `from` to `to` as renameat2(2) does with `flags`: 0, or the
    // errno. The swap takes each of its steps through one.
    using Rename = std::function<int(const QString &from, const QString &to, unsigned int flags)>;
    static int systemRename(const QString &from, const QString &to, unsigned int flags);

    static const QString bookFolderName;    // "book"
    static const QString retiredFolderName; // "retired": the earlier book's files the new one has no place for
    static const QString journalName;       // "journal.json"

    enum class Outcome {
        InPlace,     // the new book is in place
        EarlierKept, // a step failed, the earlier book is back as it was and the journal is gone
        Unfinished,  // a step failed and so did putting the earlier book back: the journal stays for a later run
    };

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

    // Takes every step, from the first, through `rename`. Unless the outcome
    // is InPlace, `problem` says what failed and what the target holds now.
    Outcome put(QString *problem, const Rename &rename = systemRename) const;
    // Takes every step a stopped run did not take. False with `problem` when
    // a step fails; the journal then stays for a later run.
    bool finish(QString *problem) const;

private:
    class Moves;
    struct Entry
    {
        QString name;
        quint64 inode = 0;  // the new entry's, to tell whether it is in place
        bool replaces = false; // an earlier entry of the book stood there
    };

    QString targetFolder() const;
    QString stagedPath(const QString &relative) const;
    bool takeSteps(Moves &moves, QString *problem) const;
    bool putEntries(Moves &moves, QString *problem) const;
    bool carryUsersFiles(Moves &moves, QString *problem) const;
    bool retireEntries(Moves &moves, QString *problem) const;
    QStringList retiredFiles() const;
    void removeEmptiedFolders() const;
    bool drop(QString *problem) const;

    QString m_workFolder;
    QList<Entry> m_entries;
    BookManifest m_earlier;
};
