#include "output/BookManifest.h"
#include "output/StagedBookFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <csignal>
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

bool stage(const QString &target, const StagedBookFolderFiles &book, const std::function<void(int)> &beforeStep = {},
           QString *problem = nullptr)
{
    StagedBookFolder staged(target, QStringLiteral("index.html"));
    if (!staged.prepare(kNames) || !writeFiles(staged.bookFolder(), book) || !staged.commit(beforeStep)) {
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
} // namespace

TEST(StagedBookFolder, ReplacesOnlyTheEarlierBookAndKeepsTheUsersFilesInAndBesideIt)
{
    const QString target = targetWithFirstBook();
    ASSERT_EQ(TestFiles::contents(target), expectedWith(firstBook())) << describe(TestFiles::contents(target));
    QString problem;
    ASSERT_TRUE(stage(target, secondBook(), {}, &problem)) << problem.toStdString();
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
    EXPECT_FALSE(stage(shared, secondBook(), {}, &problem));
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
            const bool done = staged.commit([killAt](int step) {
                if (step == killAt)
                    ::raise(SIGKILL);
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
