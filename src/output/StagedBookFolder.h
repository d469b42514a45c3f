#pragma once

#include "output/BookManifest.h"
#include "output/BookSwapJournal.h"

#include <QString>
#include <QStringList>

// A book written where a reader may be looking: it goes into a fresh work
// folder inside the target (so on the same file system) and is put in place
// of the earlier book only once it is whole (BookSwapJournal). Until then
// the target keeps the earlier book and nothing of the user's is touched;
// if the run stops, however it stops, the work folder goes (now, or at the
// next run into the target). The caller keeps other writers out of the
// target (FolderLock) for as long as this object lives.
class StagedBookFolder
{
public:
    // `target` must exist; `indexName` is the book's index page.
    StagedBookFolder(const QString &target, const QString &indexName);
    ~StagedBookFolder();
    StagedBookFolder(const StagedBookFolder &) = delete;
    StagedBookFolder &operator=(const StagedBookFolder &) = delete;

    // Finishes a swap that a stopped run began in `target`, or takes away
    // the work folder of a run that had not begun one. Only for a caller
    // that holds the target's lock. False, with `problem`, when a swap could
    // not be finished (it is tried again next time).
    static bool recoverIn(const QString &target, QString *problem = nullptr);
    // Does the same for every folder a run of this user was swapping a book
    // into when it stopped, whose lock can be had now.
    static void recoverPending();
    // The problem text for a user's file or folder named like one of
    // `names`, the book's entries; empty when the book may go in.
    static QString refusal(const QString &target, const QString &indexName, const QStringList &names);

    // Finishes what an earlier run left, refuses when the user's files stand
    // where the book needs `names`, and makes the work folder. False with
    // problem() otherwise; nothing is written then.
    bool prepare(const QStringList &names);
    // Where the writer writes the book.
    QString bookFolder() const;
    // Lists the book's files in it and puts it in place, taking each step of
    // the swap through `rename`. False with problem() when it cannot go in;
    // the target then keeps its earlier book, unless a failed step could not
    // be taken back either (problem() says so: the next run finishes it).
    bool commit(const BookSwapJournal::Rename &rename = BookSwapJournal::systemRename);
    QString problem() const { return m_problem; }

private:
    QString pendingRecord() const;

    QString m_target;
    QString m_indexName;
    QString m_workFolder;
    BookManifest m_earlier;
    QString m_problem;
};
