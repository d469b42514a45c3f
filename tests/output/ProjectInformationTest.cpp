/*
 * Writes small HTML pages into temporary folders and checks what ProjectInformation reads from
 * them. The first test goes through parse, which stores one page and hands its path to parseHtml.
 * The others build whole book folders for loadFromFolder, where file times decide which of several
 * start pages is used.
 */
#include "output/ProjectInformation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes must reach the file before its time is set, since a buffered write at close would
    // move the modification time back to now.
    file.flush();
    if (modified.isValid()) {
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

QVariantMap parse(const QByteArray &html)
{
    // The folder is deleted when this function returns, so the page is read before then and only
    // the resulting map leaves.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.html"));
    writeFile(path, html);
    return ProjectInformation::parseHtml(path);
}
} // namespace

TEST(ProjectInformation, ReadsTitleKeywordsAndDescriptionOfAStartPage)
{
    // An empty title is reported as an empty value, but empty keywords give no key at all. The
    // name "Keywords" matches in any case, a quote after a backslash does not end the content, and
    // the backslashes stay in the value. A closing tag before the opening one, or none at all,
    // gives no title.
    const struct
    {
        const char *html;
        QVariantMap expected;
    } cases[] = {
        {"<html><head><title>Spring catalogue</title>"
         "<meta name=\"keywords\" content=\"garden, seeds\">"
         "<meta name=\"description\" content=\"What grows \\\"here\\\"\"></head></html>",
         {{"title", "Spring catalogue"}, {"keywords", "garden, seeds"}, {"description", "What grows \\\"here\\\""}}},
        {"<title>Old book</title><meta name=\"Keywords\" content=\"a\">", {{"title", "Old book"}, {"keywords", "a"}}},
        {"<title></title><meta name=\"keywords\" content=\"\">", {{"title", ""}}},
        {"</title> no opening tag before <title>x", {}},
        {"<title>never closed", {}},
        {"<meta name=\"description\">", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.html), c.expected) << c.html;
}

TEST(ProjectInformation, AFolderWithSeveralStartPagesIsReadFromTheOneWrittenWithItsThumbnails)
{
    QTemporaryDir dir;
    // The thumbnails date from two days ago. index.html is 3 seconds newer, a.html 30 days older
    // and z.html a day newer, so index.html lies closest and is neither the oldest nor the newest
    // page.
    const QDateTime written = QDateTime::currentDateTime().addDays(-2);
    writeFile(dir.filePath("files/thumb/1.jpg"), "j", written);
    writeFile(dir.filePath("files/thumb/2.jpg"), "j", written);
    writeFile(dir.filePath("a.html"), "<title>older copy</title>", written.addDays(-30));
    writeFile(dir.filePath("index.html"), "<title>the book</title>", written.addSecs(3));
    writeFile(dir.filePath("z.html"), "<title>edited later</title>", written.addDays(1));

    EXPECT_EQ(ProjectInformation::loadFromFolder(dir.path()).value("title").toString(), "the book");
}

TEST(ProjectInformation, AFolderWithoutStartPageOrWithoutThumbnailsGivesNothing)
{
    QTemporaryDir empty;
    writeFile(empty.filePath("files/thumb/1.jpg"), "j");
    EXPECT_TRUE(ProjectInformation::loadFromFolder(empty.path()).isEmpty());

    // Two start pages and no thumbnail leave no time to choose by, so the result is empty.
    QTemporaryDir noThumbs;
    writeFile(noThumbs.filePath("a.html"), "<title>a</title>");
    writeFile(noThumbs.filePath("b.html"), "<title>b</title>");
    EXPECT_TRUE(ProjectInformation::loadFromFolder(noThumbs.path()).isEmpty());

    // A single start page needs no thumbnails to be chosen, and its extension is matched
    // regardless of case.
    QTemporaryDir single;
    writeFile(single.filePath("Book.HTML"), "<title>only one</title>");
    EXPECT_EQ(ProjectInformation::loadFromFolder(single.path()).value("title").toString(), "only one");
}
