/*
 * Generates small books with a mobile version and checks the files and settings written. SetUp
 * builds a resource folder of links with a few parts replaced, points SORVANE_RESOURCE_DIR at it
 * and prepares a template, two picture pages and search data for page 1; writer() makes a
 * configured FlashBookOutput from these. The tests cover the mobile viewer beside the desktop
 * book, the HTML5 book that keeps the mobile viewer alone, and phone pages that share one file
 * with equal page images. TearDown sets the variable back.
 */
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/FlashBookOutput.h"
#include "output/HTMLConfigInfo.h"
#include "pages/FlashPageSource.h"

#include "support/PictureBook.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// The desktop book must carry this page unchanged, so the test compares the whole file with it.
const QString kDesktopPage = QStringLiteral("<html><body>desktop start page</body></html>\n");

// Links every entry of `source` into `target`, except the names in `own`.
void linkEntries(const QString &source, const QString &target, const QStringList &own)
{
    QDir().mkpath(target);
    const QDir from(source);
    for (const QString &name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // The caller puts something else in place of the names left out. A link there would lead
        // those later writes into the shipped resources.
        if (!own.contains(name))
            QFile::link(from.filePath(name), target + QLatin1Char('/') + name);
    }
}

// A writer run with the shipped resources, except that the mobile viewer is
// the small test template and the template "Neat" has a start page of its own.
class FlashBookOutputMobileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_shipped = qEnvironmentVariable("SORVANE_RESOURCE_DIR");
        const QString resources = TestEnvironment::makeScratchFolder(QStringLiteral("resources"));
        // Each folder on the way to a replaced part is made as a real folder, and the next one
        // down is left out of the links: first AppFiles, then TmplData and Templates, then mobile.
        linkEntries(m_shipped, resources, {QStringLiteral("AppFiles")});
        linkEntries(m_shipped + QStringLiteral("/AppFiles"), resources + QStringLiteral("/AppFiles"),
                    {QStringLiteral("TmplData"), QStringLiteral("Templates")});
        linkEntries(m_shipped + QStringLiteral("/AppFiles/TmplData"), resources + QStringLiteral("/AppFiles/TmplData"),
                    {QStringLiteral("mobile")});
        AppUtility::copyFromPath(TestEnvironment::fixturePath(QStringLiteral("mobile/Flip")),
                                 resources + QStringLiteral("/AppFiles/TmplData/mobile/Flip"), false);
        const QString neat = resources + QStringLiteral("/AppFiles/Templates/Neat");
        AppUtility::copyFromPath(m_shipped + QStringLiteral("/AppFiles/Templates/Neat"), neat, false);
        // The copied start page is removed before the new one is written, so a new file is made
        // even if the copy is a link to the shipped one.
        QFile::remove(neat + QStringLiteral("/index.html"));
        ASSERT_TRUE(TestFiles::write(neat + QStringLiteral("/index.html"), kDesktopPage.toUtf8()));
        // Set before the template is made, which is why m_template is a pointer: a plain member
        // would be built before SetUp runs, with the variable still on the shipped folder.
        qputenv("SORVANE_RESOURCE_DIR", resources.toLocal8Bit());

        m_template = std::make_unique<FlashTemplate>();
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        ASSERT_TRUE(fillWithPictures(m_source, 2));
        const QString searchFolder = TestEnvironment::makeScratchFolder(QStringLiteral("search"));
        // The text "Go" has two letters, and the rect file below has two boxes to go with them.
        ASSERT_TRUE(TestFiles::write(searchFolder + QStringLiteral("/text_1.xml"), "Go"));
        ASSERT_TRUE(TestFiles::write(searchFolder + QStringLiteral("/rect_1.xml"),
                                     "<rects count=\"2\"><c x=\"0.1\" y=\"0.1\" w=\"0.1\" h=\"0.1\"/>"
                                     "<c x=\"0.2\" y=\"0.1\" w=\"0.1\" h=\"0.1\"/></rects>"));
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(1);
        entry->setPageTextFile(searchFolder + QStringLiteral("/text_1.xml"));
        entry->setPageRectFile(searchFolder + QStringLiteral("/rect_1.xml"));
        m_search = {entry};
    }

    // googletest calls TearDown even when SetUp or the test fails, so the variable goes back to
    // the value read at the start of SetUp.
    void TearDown() override { qputenv("SORVANE_RESOURCE_DIR", m_shipped.toLocal8Bit()); }

    // Each call gives a new writer for the same folder, m_out, so a test that makes two books has
    // to empty the folder in between.
    std::unique_ptr<FlashBookOutput> writer()
    {
        auto output = std::make_unique<FlashBookOutput>(m_source, *m_template, m_out, QStringLiteral("index.html"));
        output->setIsConverBasicHtml(false);
        auto config = std::make_shared<HTMLConfigInfo>();
        config->setHTMLTitle(QStringLiteral("Mobile book"));
        output->setHTMLConfig(config);
        output->setPdfSearch(m_search);
        return output;
    }

    bool exists(const QString &relative) const { return QFileInfo::exists(m_out + QLatin1Char('/') + relative); }
    QString text(const QString &relative) const { return QString::fromUtf8(TestFiles::read(m_out + QLatin1Char('/') + relative)); }

    QString m_shipped;
    std::unique_ptr<FlashTemplate> m_template;
    QString m_out;
    FlashPageSource m_source;
    QList<PDFTextRef> m_search;
};
} // namespace

TEST_F(FlashBookOutputMobileTest, MobileVersionBesideTheDesktopBook)
{
    auto output = writer();
    output->setOuputTheMobileFiles(true);
    ASSERT_TRUE(output->generateBook());

    EXPECT_EQ(text(QStringLiteral("index.html")), kDesktopPage);
    EXPECT_TRUE(text(QStringLiteral("mobile/index.html")).contains(QLatin1String("<script src=\"javascript/config.js\">")));
    for (const char *kept : {"files/page/1.jpg", "files/book.bin", "files/mobile/2.jpg", "files/thumb/2.jpg",
                             "mobile/javascript/main.js", "mobile/javascript/search_config.js", "files/search/position/1.js"})
        EXPECT_TRUE(exists(QLatin1String(kept))) << kept;
    EXPECT_FALSE(exists(QStringLiteral("mobile/javascript/main_prec.js")));
    const QString config = text(QStringLiteral("mobile/javascript/config.js"));
    EXPECT_TRUE(config.contains(QLatin1String("bookConfig.totalPageCount=2;\n")));
    EXPECT_TRUE(config.contains(QLatin1String("bookConfig.bookTitle=\"Mobile book\";\n")));
    // The mobile start page lies in mobile/, so its path to the book's files goes one folder up.
    // In the HTML5 test the start page is at the top, and the path begins with ./ instead.
    EXPECT_TRUE(config.contains(QLatin1String("bookConfig.searchPositionPath=\"../files/search/position/\";\n")));
}

TEST_F(FlashBookOutputMobileTest, Html5BookKeepsOnlyTheMobileViewer)
{
    // An HTML5 book writes its mobile version even when not asked separately.
    auto output = writer();
    output->setIsHtml5Version(true);
    ASSERT_TRUE(output->generateBook());

    const QString index = text(QStringLiteral("index.html"));
    EXPECT_TRUE(index.contains(QLatin1String("<script src=\"mobile/javascript/config.js\">")));
    EXPECT_FALSE(index.contains(QLatin1String("search_config.js")));
    EXPECT_TRUE(text(QStringLiteral("mobile/javascript/config.js"))
                    .contains(QLatin1String("bookConfig.searchTextJS=\"mobile/javascript/search_config.js\";\n")));
    // The mobile folder's own start page must be gone along with the desktop parts, as the
    // index.html at the top now opens the mobile viewer.
    for (const char *gone : {"files/page", "files/book.bin", "files/config.xml", "js", "book.swf", "bookContent.swf",
                             "mobile/index.html"})
        EXPECT_FALSE(exists(QLatin1String(gone))) << gone;
    for (const char *kept : {"files/mobile/1.jpg", "files/thumb/1.jpg", "mobile/javascript/config.js",
                             "mobile/javascript/main.js", "mobile/style/book.css", "files/search/position/1.js"})
        EXPECT_TRUE(exists(QLatin1String(kept))) << kept;
    const QString config = text(QStringLiteral("mobile/javascript/config.js"));
    EXPECT_TRUE(config.contains(QLatin1String("bookConfig.normalPath=\"./files/mobile/\";\n")));
    EXPECT_TRUE(config.contains(QLatin1String("bookConfig.searchPositionPath=\"./files/search/position/\";\n")));

    // Without highlighting there are no word boxes to point at.
    QDir(m_out).removeRecursively();
    // The first book was removed together with its folder, so that none of its files can be taken
    // for one of the second.
    QDir().mkpath(m_out);
    auto plain = writer();
    plain->setIsHtml5Version(true);
    plain->setIsHighLightSearchForMobile(false);
    ASSERT_TRUE(plain->generateBook());
    EXPECT_FALSE(exists(QStringLiteral("files/search/position")));
    EXPECT_FALSE(text(QStringLiteral("mobile/javascript/config.js")).contains(QLatin1String("searchPositionPath")));
}

namespace {
// Two paths with the same inode number on one file system are hard links to a single file. 0 is
// returned when stat fails.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

TEST_F(FlashBookOutputMobileTest, PhonePagesWithTheBytesOfThePageImagesAreWrittenOnce)
{
    // The phone pages are files of their own, as when the work folder lies on
    // another file system than the book: page 1 holds the bytes of its page
    // image, page 2 an image of its own.
    const QString phoneFolder = TestEnvironment::makeScratchFolder(QStringLiteral("phone"));
    const QString samePage = phoneFolder + QStringLiteral("/1.jpg");
    // The copy is a separate file with an inode of its own, so equal inodes in the finished book
    // aren't handed down from the input.
    ASSERT_TRUE(QFile::copy(m_source.pages().at(0)->pageFilePath(), samePage));
    QImage other(30, 40, QImage::Format_RGB32);
    other.fill(QColor(10, 200, 10));
    const QString otherPage = phoneFolder + QStringLiteral("/2.jpg");
    ASSERT_TRUE(other.save(otherPage));
    m_source.phonePages() = {FlashPage::pageForFile(samePage, 1), FlashPage::pageForFile(otherPage, 2)};

    auto output = writer();
    output->setOuputTheMobileFiles(true);
    ASSERT_TRUE(output->generateBook());

    const QString book = m_out + QStringLiteral("/files/");
    EXPECT_EQ(TestFiles::read(book + QStringLiteral("mobile/1.jpg")), TestFiles::read(samePage));
    // Without this check two missing files, both giving 0, would pass as one file in the next
    // line.
    EXPECT_NE(inodeOf(book + QStringLiteral("page/1.jpg")), 0u);
    EXPECT_EQ(inodeOf(book + QStringLiteral("mobile/1.jpg")), inodeOf(book + QStringLiteral("page/1.jpg")));
    EXPECT_EQ(TestFiles::read(book + QStringLiteral("mobile/2.jpg")), TestFiles::read(otherPage));
    // Page 2 has other bytes, so a link here would put the desktop image in place of the phone's
    // own.
    EXPECT_NE(inodeOf(book + QStringLiteral("mobile/2.jpg")), inodeOf(book + QStringLiteral("page/2.jpg")));
}
