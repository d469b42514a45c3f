#include "output/BookManifest.h"
#include "output/StagedBookFolder.h"
#include "support/PinnedEntry.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using StagedBookFolderFiles = QMap<QString, QByteArray>;

const QStringList kNames = {QStringLiteral("index.html"), QStringLiteral("files"), QStringLiteral("mobile")};

// The first book has a mobile version and three pages; the second has two
// pages, a file of its own and no mobile version.
StagedBookFolderFiles firstBook()
{
    return {{QStringLiteral("index.html"), "index one"},
            {QStringLiteral("files/book.bin"), "config one"},
            {QStringLiteral("files/page/1.jpg"), "p1 one"},
            {QStringLiteral("files/page/2.jpg"), "p2 one"},
            {QStringLiteral("files/page/3.jpg"), "p3 one"},
            {QStringLiteral("mobile/index.html"), "mobile one"},
            {QStringLiteral("mobile/javascript/config.js"), "js one"}};
}

StagedBookFolderFiles secondBook()
{
    return {{QStringLiteral("index.html"), "index two"},
            {QStringLiteral("files/book.bin"), "config two"},
            {QStringLiteral("files/page/1.jpg"), "p1 two"},
            {QStringLiteral("files/page/2.jpg"), "p2 two"},
            {QStringLiteral("files/search/1.js"), "search two"}};
}

const StagedBookFolderFiles kUsersFiles = {{QStringLiteral("notes.txt"), "beside the book"},
                           {QStringLiteral("files/letter.txt"), "inside files"},
                           {QStringLiteral("files/page/extra/more.jpg"), "deeper inside"},
                           {QStringLiteral("mobile/photo.jpg"), "inside mobile"}};

bool writeFiles(const QString &folder, const StagedBookFolderFiles &files)
{
    bool ok = true;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        ok = TestFiles::write(folder + QLatin1Char('/') + file.key(), file.value()) && ok;
    return ok;
}


// What the target should hold with `book` in place: the book, its list of
// files and the user's files.
StagedBookFolderFiles expectedWith(const StagedBookFolderFiles &book)
{
    StagedBookFolderFiles expected = book;
    for (auto file = kUsersFiles.cbegin(); file != kUsersFiles.cend(); ++file)
        expected.insert(file.key(), file.value());
    QStringList names = book.keys();
    names.append(BookManifest::fileName);
    names.sort();
    expected.insert(BookManifest::fileName, names.join(QLatin1Char('\n')).toUtf8() + '\n');
    return expected;
}

bool stage(const QString &target, const StagedBookFolderFiles &book,
           const BookSwapJournal::Rename &rename = BookSwapJournal::systemRename, QString *problem = nullptr)
{
    StagedBookFolder staged(target, QStringLiteral("index.html"));
    if (!staged.prepare(kNames) || !writeFiles(staged.bookFolder(), book) || !staged.commit(rename)) {
        if (problem)
            *problem = staged.problem();
        return false;
    }
    return true;
}

// A target holding the first book, with the user's files put beside and inside it.
QString targetWithFirstBook()
{
    const QString target = TestEnvironment::makeScratchFolder(QStringLiteral("target"));
    EXPECT_TRUE(stage(target, firstBook()));
    EXPECT_TRUE(writeFiles(target, kUsersFiles));
    return target;
}

std::string describe(const StagedBookFolderFiles &files)
{
    QStringList lines;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        lines.append(file.key() + QStringLiteral("=") + QString::fromUtf8(file.value()).simplified());
    return lines.join(QStringLiteral(", ")).toStdString();
}

// Renames as the system does, but fails with EIO at the renames (counted from
// 0) that `fails` picks.
BookSwapJournal::Rename failingRename(const std::function<bool(int)> &fails)
{
    auto calls = std::make_shared<int>(0);
    return [calls, fails](const QString &from, const QString &to, unsigned int flags) {
        return fails((*calls)++) ? EIO : BookSwapJournal::systemRename(from, to, flags);
    };
}

bool holdsWorkFolder(const QString &target)
{
    return !QDir(target).entryList({QStringLiteral(".sorvane-book.*")}, QDir::AllEntries | QDir::Hidden).isEmpty();
}
} // namespace

TEST(StagedBookFolder, ReplacesOnlyTheEarlierBookAndKeepsTheUsersFilesInAndBesideIt)
{
    const QString target = targetWithFirstBook();
    ASSERT_EQ(TestFiles::contents(target), expectedWith(firstBook())) << describe(TestFiles::contents(target));
    QString problem;
    ASSERT_TRUE(stage(target, secondBook(), BookSwapJournal::systemRename, &problem)) << problem.toStdString();
    // The first book's mobile version went; the user's photo in it stayed.
    EXPECT_EQ(TestFiles::contents(target), expectedWith(secondBook())) << describe(TestFiles::contents(target));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/mobile")).isDir());
}

TEST(StagedBookFolder, TheUsersFilesWhereTheBookGoesAreRefusedByNameAndNothingChanges)
{
    struct Case
    {
        StagedBookFolderFiles users;
        QString named;
    };
    const QList<Case> cases = {
        {{{QStringLiteral("index.html"), "mine"}}, QStringLiteral("index.html")},
        {{{QStringLiteral("files"), "a plain file"}}, QStringLiteral("files")},
        {{{QStringLiteral("mobile/photo.jpg"), "mine"}}, QStringLiteral("mobile")},
    };
    for (const Case &test : cases) {
        const QString target = TestEnvironment::makeScratchFolder(QStringLiteral("users"));
        ASSERT_TRUE(writeFiles(target, test.users));
        StagedBookFolder staged(target, QStringLiteral("index.html"));
        EXPECT_FALSE(staged.prepare(kNames));
        EXPECT_TRUE(staged.problem().contains(QStringLiteral("\"%1/%2\"").arg(target, test.named)))
            << staged.problem().toStdString();
        EXPECT_EQ(TestFiles::contents(target), test.users);
    }
}

TEST(StagedBookFolder, AUsersFileThatCameMeanwhileOrHasANameOfTheNewBookStopsTheSwap)
{
    // Appeared beside the earlier book while the new one was written.
    const QString target = TestEnvironment::makeScratchFolder(QStringLiteral("late"));
    {
        StagedBookFolder staged(target, QStringLiteral("index.html"));
        ASSERT_TRUE(staged.prepare(kNames));
        ASSERT_TRUE(writeFiles(staged.bookFolder(), secondBook()));
        ASSERT_TRUE(TestFiles::write(target + QStringLiteral("/index.html"), "mine"));
        EXPECT_FALSE(staged.commit());
        EXPECT_TRUE(staged.problem().contains(target + QStringLiteral("/index.html")));
    }
    EXPECT_EQ(TestFiles::contents(target), (StagedBookFolderFiles{{QStringLiteral("index.html"), "mine"}})) << describe(TestFiles::contents(target));

    // Put inside the earlier book under a name the new book writes.
    const QString shared = targetWithFirstBook();
    ASSERT_TRUE(TestFiles::write(shared + QStringLiteral("/files/search/1.js"), "mine"));
    const StagedBookFolderFiles before = TestFiles::contents(shared);
    QString problem;
    EXPECT_FALSE(stage(shared, secondBook(), BookSwapJournal::systemRename, &problem));
    EXPECT_TRUE(problem.contains(shared + QStringLiteral("/files/search/1.js"))) << problem.toStdString();
    EXPECT_EQ(TestFiles::contents(shared), before);
}

// Killed at any step of the swap, the next run finds the earlier book or the
// new one whole, with every file of the user's.
TEST(StagedBookFolder, AKillAtAnyStepLeavesTheOldOrTheNewBookWholeAfterTheNextStart)
{
    bool sawTheLastStep = false;
    // -1: killed after the new book was written, before the swap began.
    for (int killAt = -1; !sawTheLastStep && killAt < 100; ++killAt) {
        SCOPED_TRACE(killAt);
        const QString target = targetWithFirstBook();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StagedBookFolder staged(target, QStringLiteral("index.html"));
            if (!staged.prepare(kNames) || !writeFiles(staged.bookFolder(), secondBook()))
                ::_exit(2);
            if (killAt < 0)
                ::raise(SIGKILL);
            int step = 0;
            const bool done = staged.commit([&](const QString &from, const QString &to, unsigned int flags) {
                if (step++ == killAt)
                    ::raise(SIGKILL);
                return BookSwapJournal::systemRename(from, to, flags);
            });
            ::_exit(done ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            sawTheLastStep = true; // no step was left to kill it at
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        QString problem;
        ASSERT_TRUE(StagedBookFolder::recoverIn(target, &problem)) << problem.toStdString();
        const StagedBookFolderFiles found = TestFiles::contents(target);
        const StagedBookFolderFiles expected = found.value(QStringLiteral("index.html")) == "index one" ? expectedWith(firstBook())
                                                                                         : expectedWith(secondBook());
        EXPECT_EQ(found, expected) << describe(found);
        // The swap had begun once the journal was kept: from then on the new book wins.
        if (killAt >= 0) {
            EXPECT_EQ(found.value(QStringLiteral("index.html")), QByteArray("index two"));
        }
    }
    EXPECT_TRUE(sawTheLastStep);
}

// A rename that fails at any step of the swap (trading an entry, carrying a
// file of the user's on, moving out a file of the earlier book) takes the
// steps before it back: the earlier book and the user's files stay byte for
// byte, and no work folder is left.
TEST(StagedBookFolder, ARenameThatFailsAtAnyStepLeavesTheEarlierBookAsItWas)
{
    bool sawTheLastStep = false;
    QSet<QString> failedSteps;
    for (int failAt = 0; !sawTheLastStep && failAt < 100; ++failAt) {
        SCOPED_TRACE(failAt);
        const QString target = targetWithFirstBook();
        const QSet<QString> treeBefore = TestFiles::tree(target);
        const StagedBookFolderFiles before = TestFiles::contents(target);
        QString problem;
        if (stage(target, secondBook(), failingRename([failAt](int call) { return call == failAt; }), &problem)) {
            sawTheLastStep = true; // no step was left to fail
            EXPECT_EQ(TestFiles::contents(target), expectedWith(secondBook())) << describe(TestFiles::contents(target));
            continue;
        }
        EXPECT_TRUE(problem.contains(qt_error_string(EIO))) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(QStringLiteral("the earlier book in \"%1\" is as it was").arg(target)))
            << problem.toStdString();
        failedSteps.insert(problem.section(QLatin1Char('"'), 0, 0));
        EXPECT_EQ(TestFiles::contents(target), before) << describe(TestFiles::contents(target));
        EXPECT_EQ(TestFiles::tree(target), treeBefore) << "a folder was left or taken; a work folder is one";
    }
    EXPECT_TRUE(sawTheLastStep);
    EXPECT_EQ(failedSteps, (QSet<QString>{QStringLiteral("cannot put the book's "),
                                          QStringLiteral("cannot keep the user's file "),
                                          QStringLiteral("cannot remove the earlier book's ")}));
}

// When the steps taken cannot be taken back either (the disk fails for good
// halfway), the run says so, and the next run into the folder finishes
// putting the new book in place.
TEST(StagedBookFolder, WhenTheEarlierBookCannotBePutBackTheNextRunFinishesTheNewOne)
{
    const QString target = targetWithFirstBook();
    QString problem;
    // The first two renames trade "files" and "index.html"; every later one fails.
    EXPECT_FALSE(stage(target, secondBook(), failingRename([](int call) { return call >= 2; }), &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("cannot put back \"%1/index.html\"").arg(target))) << problem.toStdString();
    EXPECT_TRUE(problem.endsWith(QStringLiteral("the next conversion into \"%1\" puts the new book in place").arg(target)))
        << problem.toStdString();
    EXPECT_TRUE(holdsWorkFolder(target));
    ASSERT_TRUE(StagedBookFolder::recoverIn(target, &problem)) << problem.toStdString();
    EXPECT_EQ(TestFiles::contents(target), expectedWith(secondBook())) << describe(TestFiles::contents(target));
    EXPECT_FALSE(holdsWorkFolder(target));
}

// An entry of the earlier book that cannot be moved (made immutable, or a
// folder made read-only) stops the swap and the earlier book stays as it was.
TEST(StagedBookFolder, AnEarlierEntryThatCannotMoveLeavesTheEarlierBookAsItWas)
{
    struct Case
    {
        QString pinned;
        QString named; // in the problem, after the target
    };
    // "files" is traded first, "index.html" after it; the new book has no
    // "mobile", so the earlier book's files move out of it last.
    const QList<Case> cases = {{QStringLiteral("files"), QStringLiteral("/files\"")},
                               {QStringLiteral("index.html"), QStringLiteral("/index.html\"")},
                               {QStringLiteral("mobile"), QStringLiteral("/mobile/")}};
    int held = 0;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.pinned.toStdString());
        const QString target = targetWithFirstBook();
        const QSet<QString> treeBefore = TestFiles::tree(target);
        const StagedBookFolderFiles before = TestFiles::contents(target);
        QString problem;
        {
            const PinnedEntry pin(target + QLatin1Char('/') + test.pinned);
            if (!pin.held())
                continue;
            ++held;
            EXPECT_FALSE(stage(target, secondBook(), BookSwapJournal::systemRename, &problem));
        }
        EXPECT_TRUE(problem.contains(target + test.named)) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(QStringLiteral("is as it was"))) << problem.toStdString();
        EXPECT_EQ(TestFiles::contents(target), before) << describe(TestFiles::contents(target));
        EXPECT_EQ(TestFiles::tree(target), treeBefore);
    }
    if (held == 0)
        GTEST_SKIP() << "this process can pin no file or folder here";
}

// Lines added to the earlier book's list of its files hand nothing of the
// user's over: a file beside the book, a second page, paths that lead out of
// the folder stay, while the earlier book's own files that the new book has
// not still go.
TEST(StagedBookFolder, LinesAddedToTheEarlierBooksListTakeNothingOfTheUsers)
{
    const QString around = TestEnvironment::makeScratchFolder(QStringLiteral("around"));
    const QString target = around + QStringLiteral("/book");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(stage(target, firstBook()));
    ASSERT_TRUE(writeFiles(target, kUsersFiles));
    const StagedBookFolderFiles users = {{QStringLiteral("book/notes.html"), "my own page"},
                                         {QStringLiteral("outside.txt"), "beside the folder"},
                                         {QStringLiteral("elsewhere/secret.txt"), "far away"}};
    ASSERT_TRUE(writeFiles(around, users));
    QFile list(target + QLatin1Char('/') + BookManifest::fileName);
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write("notes.txt\nnotes.html\n../outside.txt\nmobile/../notes.txt\n"
               + QFile::encodeName(around + QStringLiteral("/elsewhere/secret.txt")) + '\n');
    list.close();

    QString problem;
    ASSERT_TRUE(stage(target, secondBook(), BookSwapJournal::systemRename, &problem)) << problem.toStdString();
    StagedBookFolderFiles expected = users;
    const StagedBookFolderFiles book = expectedWith(secondBook());
    for (auto file = book.cbegin(); file != book.cend(); ++file)
        expected.insert(QStringLiteral("book/") + file.key(), file.value());
    // The earlier book's mobile version and third page went; the user's files stayed.
    EXPECT_EQ(TestFiles::contents(around), expected) << describe(TestFiles::contents(around));
}

TEST(BookManifest, KnowsBooksWrittenBeforeItAndDropsPathsThatLeaveTheBook)
{
    const QString legacy = TestEnvironment::makeScratchFolder(QStringLiteral("legacy"));
    ASSERT_TRUE(writeFiles(legacy, {{QStringLiteral("index.html"), "i"},
                                    {QStringLiteral("files/book.bin"), "c"},
                                    {QStringLiteral("mobile/index.html"), "m"},
                                    {QStringLiteral("notes.txt"), "mine"}}));
    const BookManifest earlier = BookManifest::readFrom(legacy, QStringLiteral("index.html"));
    EXPECT_EQ(earlier.entries(), (QStringList{QStringLiteral("files"), QStringLiteral("index.html"), QStringLiteral("mobile")}));
    EXPECT_FALSE(earlier.ownsEntry(QStringLiteral("notes.txt")));

    const QString notOurs = TestEnvironment::makeScratchFolder(QStringLiteral("plain"));
    ASSERT_TRUE(writeFiles(notOurs, {{QStringLiteral("index.html"), "mine"}, {QStringLiteral("files/x.txt"), "mine"}}));
    EXPECT_TRUE(BookManifest::readFrom(notOurs, QStringLiteral("index.html")).isEmpty());

    const BookManifest listed = BookManifest::fromFiles({QStringLiteral("../outside"), QStringLiteral("/etc/passwd"),
                                                         QStringLiteral("files/./x"), QStringLiteral("files//y"),
                                                         QStringLiteral("files/ok.js")});
    EXPECT_EQ(listed.files(), QStringList{QStringLiteral("files/ok.js")});
}
