#include "output/PreviewFilesCleaning.h"

#include "output/FlashBookOutput.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// "book.bin" and "stray" appear in no expected list below, so they must go even when no flag is
// set.
const QStringList kEntries = {"page1a", "large", "thumb", "extfiles", "downloads", "search",
                              "shot.png", "mobile", "pageConfig", "book.bin", "stray"};

QString makeFiles()
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("preview"));
    const QDir files(folder + QStringLiteral("/files"));
    for (const QString &name : kEntries) {
        // A dot in the name decides the kind: "shot.png" becomes an empty file, while "large"
        // becomes a folder with a child "inner", so removing it has to be recursive.
        if (name.contains(QLatin1Char('.'))) {
            QFile file(files.filePath(name));
            // mkpath runs first because QFile::open does not create parent folders.
            EXPECT_TRUE(QDir().mkpath(files.path()) && file.open(QIODevice::WriteOnly));
        } else {
            EXPECT_TRUE(QDir().mkpath(files.filePath(name + QStringLiteral("/inner"))));
        }
    }
    return folder;
}

QStringList left(const QString &folder)
{
    QStringList names = QDir(folder + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The expected lists are written in this case-sensitive order, where "page1a" comes before
    // "pageConfig" because '1' sorts before 'C'.
    names.sort();
    return names;
}
} // namespace

TEST(PreviewFilesCleaning, RemovesTheFlaggedPartsAndWhatNoPartOwns)
{
    using Flag = FlashBookOutput::ChangeFlag;
    struct Case
    {
        quint32 flags;
        QStringList kept;
    };
    // The template flag takes "downloads" and "extfiles". The two page flags take "page1a" and
    // "thumb" but leave "large". With every flag set, "pageConfig" alone survives.
    const Case cases[] = {
        {0, {"downloads", "extfiles", "large", "mobile", "page1a", "pageConfig", "search", "shot.png", "thumb"}},
        {Flag::TemplateFilesFlag, {"large", "mobile", "page1a", "pageConfig", "search", "shot.png", "thumb"}},
        {Flag::NormalPagesFlag | Flag::ThumbPagesFlag,
         {"downloads", "extfiles", "large", "mobile", "pageConfig", "search", "shot.png"}},
        {Flag::AllFlags, {"pageConfig"}},
    };
    for (const Case &c : cases) {
        const QString folder = makeFiles();
        PreviewFilesCleaning::clean(folder, c.flags, QStringLiteral("page1a"));
        EXPECT_EQ(left(folder), c.kept) << c.flags;
    }
}

TEST(PreviewFilesCleaning, ALinkGoesWithoutWhatItPointsTo)
{
    const QString folder = makeFiles();
    const QString outside = TestEnvironment::makeScratchFolder(QStringLiteral("outside"));
    QFile(outside + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/files/linked")));

    PreviewFilesCleaning::clean(folder, 0, QString());

    // isSymLink looks at the link itself, whereas an existence check would follow it to the
    // target.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/files/linked")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}
