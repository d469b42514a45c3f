/*
 * Checks the settings store against its file: what is set must be on disk, readable by another
 * store on the same path, and closed to other users. Most tests write through one object and read
 * through a second one, so a value that stayed in memory would be noticed. The rest cover writing
 * from several threads, changes made to the file from outside, and a path that cannot be written.
 */
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
// Gives a path in a scratch folder; the file itself is not made here, so a store begins without
// one.
QString scratchIni(const QString &hint)
{
    return TestEnvironment::makeScratchFolder(hint) + QStringLiteral("/settings.ini");
}

// Returns 0 when the file is missing, which cannot pass for the expected 0600.
unsigned fileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}
} // namespace

TEST(UserDefaults, StandardStoreLivesInTheUsersConfigFolderAndIsPrivate)
{
    UserDefaults &defaults = UserDefaults::standard();
    EXPECT_EQ(&defaults, &UserDefaults::standard());
    EXPECT_EQ(defaults.filePath(), TestEnvironment::homePath() + QStringLiteral("/.config/Tamberlo/Sorvane_Studio_.ini"));

    ASSERT_TRUE(defaults.setValue(QStringLiteral("lastOpenFolder"), QStringLiteral("/home/me/Books")));
    // Opened directly after setValue() with no synchronize() between, so the value must already
    // have been written by then.
    QFile file(defaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("lastOpenFolder=/home/me/Books"));
    EXPECT_EQ(fileMode(defaults.filePath()), 0600u);
}

TEST(UserDefaults, ValuesSurviveIntoANewStoreOnTheSameFile)
{
    const QString path = scratchIni(QStringLiteral("defaults"));
    const QVariantMap size{{QStringLiteral("w"), 1080}, {QStringLiteral("h"), 1440}};
    {
        // Lives in its own block, so this store is gone before the next one opens the file.
        UserDefaults defaults(path);
        EXPECT_FALSE(defaults.contains(QStringLiteral("quality")));
        EXPECT_EQ(defaults.value(QStringLiteral("quality"), 92).toInt(), 92);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("quality"), 85));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("autoBackup"), true));
        // The comma inside "b, c.pdf" must not split the entry in two, although INI files commonly
        // separate list items by commas.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("recent"), QStringList{QStringLiteral("a.pdf"), QStringLiteral("b, c.pdf")}));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("page/size"), size));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("title"), QStringLiteral("Ünïcode = ; \"quoted\"")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("gone"), 1));
        ASSERT_TRUE(defaults.remove(QStringLiteral("gone")));
    }
    UserDefaults reopened(path);
    EXPECT_TRUE(reopened.contains(QStringLiteral("quality")));
    // Read through toInt(), as the stored type may differ after a reload; the value is what must
    // survive.
    EXPECT_EQ(reopened.value(QStringLiteral("quality")).toInt(), 85);
    EXPECT_TRUE(reopened.value(QStringLiteral("autoBackup")).toBool());
    EXPECT_EQ(reopened.value(QStringLiteral("recent")).toStringList(),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b, c.pdf")}));
    EXPECT_EQ(reopened.value(QStringLiteral("page/size")).toMap(), size);
    EXPECT_EQ(reopened.value(QStringLiteral("title")).toString(), QStringLiteral("Ünïcode = ; \"quoted\""));
    EXPECT_FALSE(reopened.contains(QStringLiteral("gone")));
    EXPECT_EQ(fileMode(path), 0600u);
}

// Eight threads write 25 keys each to one store, 200 in all, and each reads its key back at once
// so that reads and writes mix. A lost update would show as a missing key in the reopened file.
TEST(UserDefaults, WritesFromManyThreadsAreAllKept)
{
    const QString path = scratchIni(QStringLiteral("threads"));
    UserDefaults defaults(path);
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&defaults, t] {
            for (int i = 0; i < 25; ++i) {
                const QString key = QStringLiteral("t%1/k%2").arg(t).arg(i);
                // Each value belongs to one key alone because i stays below 100: thread 3 at step
                // 7 writes 307 under t3/k7.
                defaults.setValue(key, t * 100 + i);
                defaults.value(key);
            }
        });
    }
    // Every thread has to end before the file is read, and a std::thread destroyed while still
    // joinable would end the program.
    for (auto &writer : writers)
        writer.join();
    UserDefaults reopened(path);
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(reopened.value(QStringLiteral("t%1/k%2").arg(t).arg(i)).toInt(), t * 100 + i) << t << "/" << i;
    }
}

TEST(UserDefaults, SeesChangesMadeToTheFileByAnotherProgram)
{
    const QString path = scratchIni(QStringLiteral("external"));
    UserDefaults defaults(path);
    ASSERT_TRUE(defaults.setValue(QStringLiteral("language"), QStringLiteral("English")));
    // QSaveFile puts a new file in place of the old one on commit, so the store must notice a
    // replaced file and not just altered bytes.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nlanguage=Deutsch\nextra=1\n");
    ASSERT_TRUE(file.commit());

    // The outside change is taken over here: "language" gets its new value, and "extra", which
    // this store did not set, appears.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.value(QStringLiteral("language")).toString(), QStringLiteral("Deutsch"));
    EXPECT_TRUE(defaults.contains(QStringLiteral("extra")));
}

// A plain file stands where the settings folder would have to be, so the folder cannot be made and
// setValue() must return false.
TEST(UserDefaults, AFailedWriteIsReported)
{
    const QString blocker = TestEnvironment::makeScratchFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UserDefaults defaults(blocker + QStringLiteral("/settings.ini"));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("quality"), 85));
}

// The key "kept" is written beforehand to show that a batch adds to the stored values instead of
// replacing them all.
TEST(UserDefaults, SetValuesStoresEveryValueAndAnotherStoreReadsThemBack)
{
    const QString path = scratchIni(QStringLiteral("batch"));
    UserDefaults writer(path);
    ASSERT_TRUE(writer.setValue(QStringLiteral("kept"), QStringLiteral("old")));
    ASSERT_TRUE(writer.setValues({{QStringLiteral("a"), 1}, {QStringLiteral("group/b"), QStringLiteral("two")}}));

    // Opened while the writer still exists, so the batch must be on disk when setValues() returns
    // and not wait for the writer's end.
    UserDefaults reader(path);
    EXPECT_EQ(reader.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(reader.value(QStringLiteral("group/b")).toString(), QStringLiteral("two"));
    EXPECT_EQ(reader.value(QStringLiteral("kept")).toString(), QStringLiteral("old"));
    EXPECT_EQ(fileMode(path), 0600u);
}
