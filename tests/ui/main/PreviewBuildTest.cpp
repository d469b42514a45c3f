// The preview book written beside the window: partial rebuilds, merged requests.
#include "ui/main/PreviewBuild.h"

#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "pages/FlashPageSource.h"

#include "support/PictureBook.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Inode and modification time of a file: a file written again shows a change.
struct FileIdentity
{
    ino_t inode = 0;
    timespec modified = {};
    bool operator==(const FileIdentity &other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity identityOf(const QString &path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return {info.st_ino, info.st_mtim};
}

// Every page image of the preview book, by path.
QMap<QString, FileIdentity> pageImages(const QString &folder)
{
    QMap<QString, FileIdentity> images;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        images.insert(path, identityOf(path));
    }
    return images;
}

class PreviewBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 3));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
    }

    std::unique_ptr<FlashBookOutput> makeWriter(const QString &folder)
    {
        auto writer = std::make_unique<FlashBookOutput>(m_source, m_template, folder, QStringLiteral("index.html"));
        writer->setIsConverBasicHtml(false);
        writer->setOuputTheMobileFiles(true);
        writer->setIsHtml5Version(true);
        return writer;
    }

    // Waits until the build and any build merged behind it have ended.
    static void waitUntilIdle(PreviewBuild &build, QSignalSpy &spy)
    {
        while (build.isRunning())
            ASSERT_TRUE(spy.wait(60000));
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
};
} // namespace

TEST_F(PreviewBuildTest, OneTemplateValueRebuildsOnceAndRewritesNoPageImage)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    build.request(FlashBookOutput::AllFlags);
    waitUntilIdle(build, built);
    ASSERT_EQ(built.count(), 1);
    const QString startPage = built.takeFirst().at(0).toString();
    ASSERT_TRUE(QFileInfo::exists(startPage));
    EXPECT_TRUE(startPage.startsWith(build.previewFolder()));
    const QMap<QString, FileIdentity> before = pageImages(build.previewFolder());
    ASSERT_GE(before.size(), 3);
    const QString pageFolder = build.previewPagePath();

    ASSERT_TRUE(m_template.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("900")));
    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    ASSERT_EQ(built.count(), 1);
    EXPECT_EQ(built.takeFirst().at(0).toString(), startPage);
    EXPECT_EQ(build.previewPagePath(), pageFolder);
    EXPECT_EQ(pageImages(build.previewFolder()), before);
}

TEST_F(PreviewBuildTest, QuickChangesMergeIntoOneOrTwoBuilds)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    for (int n = 0; n < 10; ++n)
        build.request(n == 0 ? FlashBookOutput::AllFlags : FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    EXPECT_GE(built.count(), 1);
    EXPECT_LE(built.count(), 2);
    for (const QList<QVariant> &arguments : built)
        EXPECT_TRUE(QFileInfo::exists(arguments.at(0).toString()));
}

TEST_F(PreviewBuildTest, AFolderThatWentAwayIsMadeAgainWithTheWholeBook)
{
    PreviewBuild build([this](const QString &folder) { return makeWriter(folder); });
    QSignalSpy built(&build, &PreviewBuild::built);
    build.request(FlashBookOutput::AllFlags);
    waitUntilIdle(build, built);
    const QString first = build.previewFolder();
    ASSERT_TRUE(QDir(first).removeRecursively());

    build.request(FlashBookOutput::TemplateFilesFlag);
    waitUntilIdle(build, built);

    ASSERT_EQ(built.count(), 2);
    EXPECT_NE(build.previewFolder(), first);
    EXPECT_GE(pageImages(build.previewFolder()).size(), 3);
}

TEST_F(PreviewBuildTest, TheFolderGoesWithTheBuild)
{
    QString folder;
    {
        PreviewBuild build([this](const QString &f) { return makeWriter(f); });
        QSignalSpy built(&build, &PreviewBuild::built);
        build.request(FlashBookOutput::AllFlags);
        waitUntilIdle(build, built);
        folder = build.previewFolder();
        ASSERT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}
