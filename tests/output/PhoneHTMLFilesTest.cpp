/*
 * Writes the phone viewer's folder with PhoneHTMLFiles and checks what a browser would get from
 * it. Many tests change the fixture's settings, call write(), run the written scripts through
 * ViewerScripts and compare the values, so that escaping is judged by what JavaScript reads and
 * not by the text alone. The same output folder is often written several times, which shows how
 * leftovers, stopped writes and reused page texts are dealt with. For protected books the tests
 * take the viewer's own steps, from the password to the page key and from the page key to the
 * opened texts, captions and annotations.
 */
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashOutlineItem.h"
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/HTMLConfigInfo.h"
#include "output/PageTextReuse.h"
#include "output/PhoneHTMLFiles.h"
#include "pages/FlashPage.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PageEditorConnector.h"
#include "platform/BuiltInKeys.h"
#include "platform/security/SecurityBridge.h"
#include "pages/StopFlag.h"

#include "support/CharacterBoxFile.h"
#include "support/FileLooks.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestRc4.h"
#include "support/ViewerScripts.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

namespace {
// The UTF-8 byte order mark. config.js and index.html have to start with it; the search and
// outline scripts must not.
const QByteArray kBom("\xEF\xBB\xBF");
// Holds what would end a JavaScript string, a script element or an HTML attribute early, and a
// backslash, so a missing escape shows as a broken script or as markup.
const QString kPhoneHTMLFilesHostileTitle = QStringLiteral("Say \"hi\" </script><img src=x onerror=alert(1)> \\ end");

// One password for every page but the first, which stays open.
void lockAllButTheFirstPage(BookSecurity &security)
{
    security.setSecurityType(BookSecurity::SinglePassword);
    security.setPassword(QStringLiteral("pw"));
    // The exception is counted from the front: "1" leaves page 1 open and locks page 2 and those
    // after it.
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setExceptPages(QStringLiteral("1"));
}

// The folder's own name, "Flip", counts: the same files under another name are written as a
// different kind of viewer.
QString fixtureTemplate()
{
    return TestEnvironment::fixturePath(QStringLiteral("mobile/Flip"));
}

// Keeps the settings between writes but makes a new PhoneHTMLFiles for each, so what one write can
// know of an earlier one is what lies in m_out or in m_reuse. The members start as a plain
// three-page book with no search entries, outline or reuse, and each test adds what it needs.
class PhoneHTMLFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        // The settings point at the fixture's template, so a property set on m_template later
        // takes effect at the next write without being assigned again.
        m_settings.flashTemplate = &m_template;
        m_settings.pageCount = 3;
    }

    void write(const QString &templateFolder = fixtureTemplate())
    {
        PhoneHTMLFiles files(m_out, templateFolder, m_settings);
        files.setHTMLConfig(m_htmlConfig.get());
        files.setPdfSearch(m_search);
        files.setFlashOutline(m_outline.get());
        files.setPageTextReuse(m_reuse);
        // Passed by address: a test sets m_stop before it calls write() to have that write stop
        // part way.
        files.setStopFlag(&m_stop);
        files.write();
    }

    // A file that does not exist reads as a fixed marker text, which is how the tests tell an
    // absent script from an empty one.
    QByteArray file(const QString &relative) const { return TestFiles::read(m_out + QLatin1Char('/') + relative); }
    QString config() const { return QString::fromUtf8(file(QStringLiteral("mobile/javascript/config.js"))); }
    QString index() const { return QString::fromUtf8(file(QStringLiteral("mobile/index.html"))); }

    // bookConfig, language and pageEditor as the viewer sees them after config.js
    // and the annotation script it loads (pageEditor null without one).
    QJsonObject viewerGlobals() const
    {
        QStringList scripts = {config()};
        const QByteArray annotations = file(QStringLiteral("mobile/javascript/annotation_config.js"));
        // Without annotations there is no script to add, and the typeof test in the expression
        // turns the undeclared pageEditor into null; naming it directly would raise an error.
        if (annotations != "<missing>")
            scripts << QString::fromUtf8(annotations);
        const auto result = ViewerScripts::evaluate(
            scripts, QStringLiteral("{c: bookConfig, l: language, p: typeof pageEditor === 'undefined' ? null : pageEditor}"));
        EXPECT_TRUE(result.ok) << qPrintable(result.errorText);
        return result.json.object();
    }

    // A search entry for page `page` with its text file, and with the boxes
    // of its characters when `withBoxes`.
    PDFTextRef searchEntry(int page, const QString &text, bool withBoxes = false)
    {
        // The file names are the same for each page, so every entry needs a folder of its own.
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("search"));
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_TRUE(TestFiles::write(folder + QStringLiteral("/text.txt"), text.toUtf8()));
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(page);
        entry->setPageTextFile(folder + QStringLiteral("/text.txt"));
        if (withBoxes) {
            EXPECT_TRUE(TestFiles::write(folder + QStringLiteral("/boxes.xml"), characterBoxFile(text, 0.01)));
            entry->setPageRectFile(folder + QStringLiteral("/boxes.xml"));
        }
        return entry;
    }

    // The page texts in the search script, as the viewer reads them.
    QJsonArray searchedTexts() const
    {
        // Running the script, rather than searching it, undoes its escapes, so a test can compare
        // with the plain page text.
        const auto result = ViewerScripts::evaluate({QString::fromUtf8(file(QStringLiteral("mobile/javascript/search_config.js")))},
                                                    QStringLiteral("textForPages"));
        EXPECT_TRUE(result.ok) << qPrintable(result.errorText);
        return result.json.array();
    }

    QString m_out;
    FlashTemplate m_template;
    PhoneBookSettings m_settings;
    std::shared_ptr<HTMLConfigInfo> m_htmlConfig = std::make_shared<HTMLConfigInfo>();
    QList<PDFTextRef> m_search;
    std::shared_ptr<FlashOutline> m_outline;
    // Null means that a write has no store to take page text outputs from; the tests on reuse
    // point it at a store of their own.
    PageTextReuse *m_reuse = nullptr;
    StopFlag m_stop;
};
} // namespace

TEST_F(PhoneHTMLFilesTest, FlipOptionsComeInTheirOrderAndReadBackAsWritten)
{
    // The written scripts are run by Node, so without it the checks on their values could not be
    // made.
    ASSERT_TRUE(NodeRunner::isAvailable());
    // A decimal comma, which has to come out as the number 612.5.
    ASSERT_TRUE(m_template.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("612,5")));
    m_settings.bookTitle = kPhoneHTMLFilesHostileTitle;
    m_settings.strMobileBGColor = QStringLiteral("0x112233");
    m_settings.strFlipStyle = QStringLiteral("Slide");
    m_settings.strDoublePageSlide = QStringLiteral("Yes");
    struct Case
    {
        bool html5;
        QString files;
    };
    // Both kinds are written into the same folder. A book with a desktop index is opened from
    // mobile/ and reaches the page images one level up; an HTML5 book is addressed from the book's
    // own folder.
    for (const Case &c : {Case{false, QStringLiteral("../files")}, Case{true, QStringLiteral("./files")}}) {
        SCOPED_TRACE(c.html5 ? "HTML5 book" : "book with a desktop index");
        m_settings.isHtml5Version = c.html5;
        write();
        const QString text = config();
        EXPECT_TRUE(file(QStringLiteral("mobile/javascript/config.js")).startsWith(kBom));

        // The template's own lines come first; the book's lines follow in a fixed order.
        QStringList order = {QStringLiteral("phoneMainColor"), QStringLiteral("phoneFlipStyle"),
                             QStringLiteral("phoneShowDoublePage"),
                             QStringLiteral("LinkDownColor"), QStringLiteral("LinkAlpha"), QStringLiteral("OpenWindow"),
                             QStringLiteral("homePage")};
        if (c.html5)
            order << QStringLiteral("UIBaseURL") << QStringLiteral("isSorvane");
        order << QStringLiteral("totalPageCount") << QStringLiteral("pageExt") << QStringLiteral("securityType")
              << QStringLiteral("largePageWidth") << QStringLiteral("largePageHeight") << QStringLiteral("bookTitle")
              << QStringLiteral("normalPath") << QStringLiteral("largePath") << QStringLiteral("productName")
              << QStringLiteral("thumbPath");
        // The last run of three line breaks marks where the template's own lines end, and the
        // first key has to come after it.
        qsizetype previous = text.lastIndexOf(QLatin1String("\n\n\n"));
        ASSERT_GT(previous, 0);
        for (const QString &key : order) {
            // lastIndexOf passes over an earlier line of the same name among the template's own,
            // and the "=" keeps a key from matching a longer one that begins alike. Each place
            // found becomes the lower bound for the next key.
            const qsizetype at = text.lastIndexOf(QStringLiteral("bookConfig.") + key + QLatin1Char('='));
            EXPECT_GT(at, previous) << qPrintable(key);
            previous = at;
        }
        EXPECT_GT(text.indexOf(QLatin1String("var language=[")), previous);
        // Without annotations there is no annotation script to load.
        EXPECT_FALSE(text.contains(QLatin1String("pageEditor")));
        EXPECT_FALSE(text.contains(QLatin1String("annotationsJS")));
        EXPECT_FALSE(text.contains(QLatin1String("${")));
        // The title holds this tag, so it must have been escaped; the evaluated title below still
        // has it whole.
        EXPECT_FALSE(text.contains(QLatin1String("</script")));

        const QJsonObject globals = viewerGlobals();
        const QJsonObject book = globals.value(QStringLiteral("c")).toObject();
        EXPECT_EQ(book.value(QStringLiteral("bookTitle")).toString(), kPhoneHTMLFilesHostileTitle);
        // Given as 0x112233 and turned into the form that style sheets use.
        EXPECT_EQ(book.value(QStringLiteral("phoneMainColor")).toString(), QStringLiteral("#112233"));
        EXPECT_EQ(book.value(QStringLiteral("phoneFlipStyle")).toString(), QStringLiteral("Slide"));
        EXPECT_EQ(book.value(QStringLiteral("phoneShowDoublePage")).toString(), QStringLiteral("Yes"));
        // The template's own values stay for wide screens.
        EXPECT_EQ(book.value(QStringLiteral("mainColor")).toString(),
                  m_template.valueOfProperty(QStringLiteral("mainColor")).replace(QLatin1String("0x"), QLatin1String("#")));
        EXPECT_EQ(book.value(QStringLiteral("FlipStyle")).toString(), m_template.valueOfProperty(QStringLiteral("FlipStyle")));
        // This test sets neither the link colour nor its strength, so these are the values that
        // come through by default.
        EXPECT_EQ(book.value(QStringLiteral("LinkDownColor")).toString(), QStringLiteral("#808080"));
        EXPECT_EQ(book.value(QStringLiteral("LinkAlpha")).toDouble(), 0.5);
        EXPECT_EQ(book.value(QStringLiteral("largePageWidth")).toDouble(), 612.5);
        EXPECT_EQ(book.value(QStringLiteral("largePageHeight")).toDouble(), 800);
        EXPECT_EQ(book.value(QStringLiteral("totalPageCount")).toInt(), 3);
        EXPECT_EQ(book.value(QStringLiteral("pageExt")).toString(), QStringLiteral("jpg"));
        EXPECT_EQ(book.value(QStringLiteral("securityType")).toInt(), 0);
        EXPECT_FALSE(book.contains(QStringLiteral("searchPositionPath")));
        EXPECT_EQ(book.value(QStringLiteral("normalPath")).toString(), c.files + QStringLiteral("/mobile/"));
        EXPECT_EQ(book.value(QStringLiteral("largePath")).toString(), c.files + QStringLiteral("/mobile/"));
        EXPECT_EQ(book.value(QStringLiteral("thumbPath")).toString(), c.files + QStringLiteral("/thumb/"));
        // A missing key reads as an empty string, so the book with a desktop index passes without
        // the line.
        EXPECT_EQ(book.value(QStringLiteral("UIBaseURL")).toString(), c.html5 ? QStringLiteral("mobile/") : QString());
        EXPECT_EQ(book.contains(QStringLiteral("isSorvane")), c.html5);
        const QJsonArray languages = globals.value(QStringLiteral("l")).toArray();
        ASSERT_FALSE(languages.isEmpty());
        EXPECT_EQ(languages.first().toObject().value(QStringLiteral("language")).toString(), QStringLiteral("English"));
    }
}

// The live preview's server reads the book while the next build writes it
// again: the start page and the configuration it loads are never missing.
TEST_F(PhoneHTMLFilesTest, WritingAgainNeverLeavesTheStartPageOrItsConfigurationMissing)
{
    // Both files must exist before FileLooks starts, or the time before the first write would
    // count as missing.
    write();
    FileLooks looks({m_out + QStringLiteral("/mobile/index.html"), m_out + QStringLiteral("/mobile/javascript/config.js")});
    // A short gap in one rewrite could slip by between two looks; forty rewrites give it many
    // chances to be seen.
    for (int round = 0; round < 40; ++round)
        write();
    // The looking has to end before the count is read, so that the number is final.
    looks.stop();
    EXPECT_EQ(looks.missing(), 0);
}

// A write stopped part way keeps the viewer that was there, whole.
TEST_F(PhoneHTMLFilesTest, AStoppedWriteKeepsTheEarlierViewer)
{
    m_settings.bookTitle = QStringLiteral("First title");
    write();
    const QString indexBefore = index();
    const QString configBefore = config();
    ASSERT_TRUE(configBefore.contains(QLatin1String("First title")));

    m_settings.bookTitle = QStringLiteral("Second title");
    // Set before the write begins, so the writer meets the flag on its way and gives up; both
    // files must then still be those of the first title.
    m_stop.set(true);
    write();
    m_stop.set(false);
    EXPECT_EQ(index(), indexBefore);
    EXPECT_EQ(config(), configBefore);
    // Nothing may be left beside the viewer, such as a half-built folder. Hidden names are listed
    // too, since a working copy could have one.
    EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"mobile"}));

    // With the flag cleared the same settings go through, which shows that the flag alone held the
    // second title back.
    write();
    EXPECT_TRUE(config().contains(QLatin1String("Second title")));
}

TEST_F(PhoneHTMLFilesTest, BareValuesThatAreNotNumbersFallBack)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    struct Case
    {
        QString width;
        QString alpha;
        double expectedWidth;
        double expectedAlpha;
    };
    // Width and alpha are written as bare numbers, without quotes, so other text in their place
    // would run as code. "0,25" is read as 0.25. "1;alert(1)" is refused whole, not cut down to 1,
    // and gives 900. "Infinity" gives 900 too, although JavaScript knows the word.
    const Case cases[] = {
        {QStringLiteral("1024"), QStringLiteral("0,25"), 1024, 0.25},
        {QStringLiteral("1;alert(1)"), QStringLiteral("0.3);alert(1);("), 900, 0.5},
        {QStringLiteral("Infinity"), QStringLiteral("x"), 900, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.width));
        m_template.setValueOfProperty(QStringLiteral("pageWidth"), c.width);
        m_template.setValueOfProperty(QStringLiteral("linkOverColorAlpha"), c.alpha);
        write();
        // Node has no alert(): code that got in would stop the script.
        const QJsonObject book = viewerGlobals().value(QStringLiteral("c")).toObject();
        EXPECT_EQ(book.value(QStringLiteral("largePageWidth")).toDouble(), c.expectedWidth);
        EXPECT_EQ(book.value(QStringLiteral("LinkAlpha")).toDouble(), c.expectedAlpha);
    }
}

TEST_F(PhoneHTMLFilesTest, IndexPageAddressesTheViewerFromWhereItLies)
{
    // The title of the page comes from the HTML configuration, not from the bookTitle setting that
    // goes into config.js.
    m_htmlConfig->setHTMLTitle(kPhoneHTMLFilesHostileTitle);
    struct Case
    {
        bool html5;
        const char *config;
        const char *style;
        const char *shareImage;
    };
    // index.html is written into mobile/ for both kinds. The HTML5 page addresses its files as if
    // it lay in the book's own folder, so javascript/config.js becomes mobile/javascript/config.js
    // and ../files becomes ./files.
    const Case cases[] = {
        {false, "<script src=\"javascript/config.js\">", "href=\"style/book.css\"", "content=\"../files/shot.png\""},
        {true, "<script src=\"mobile/javascript/config.js\">", "href=\"mobile/style/book.css\"",
         "content=\"./files/shot.png\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config);
        m_settings.isHtml5Version = c.html5;
        write();
        const QString page = index();
        EXPECT_TRUE(file(QStringLiteral("mobile/index.html")).startsWith(kBom));
        EXPECT_TRUE(page.contains(QLatin1String(c.config)));
        EXPECT_TRUE(page.contains(QLatin1String(c.style)));
        EXPECT_TRUE(page.contains(QLatin1String(c.shareImage)));
        EXPECT_FALSE(page.contains(QLatin1String("${")));
        // The title is text in the page, never markup.
        EXPECT_FALSE(page.contains(QLatin1String("<img")));
        // The quotes and angle brackets of the title come out as entities, so the browser shows
        // them and does not act on them.
        EXPECT_TRUE(page.contains(QLatin1String("<title>Say &quot;hi&quot; &lt;/script&gt;&lt;img")));
        EXPECT_TRUE(page.contains(QLatin1String("content=\"Sorvane Studio ")));
        // The whole folder is compared, so a leftover or extra file fails just as a missing one
        // does. The template's main_prec.js is not among them because this viewer drops it.
        EXPECT_EQ(TestFiles::tree(m_out + QStringLiteral("/mobile")),
                  (QSet<QString>{QStringLiteral("index.html"), QStringLiteral("javascript/"),
                                 QStringLiteral("javascript/config.js"), QStringLiteral("javascript/main.js"),
                                 QStringLiteral("javascript/page_images.js"), QStringLiteral("style/"),
                                 QStringLiteral("style/book.css")}));
    }
}

TEST_F(PhoneHTMLFilesTest, SearchAndOutlineScriptsOnlyWhenThereIsSomethingToSay)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    const QString pageText = QStringLiteral("first \"page\" </script>");
    struct Case
    {
        bool search;
        bool outline;
        bool html5;
    };
    // The order of the cases counts, as they all write into one folder: the third has an outline
    // but no search, so the search script of the second must be gone by then.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, false},
                          {true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "search " << c.search << ", outline " << c.outline << ", html5 " << c.html5);
        m_settings.isHtml5Version = c.html5;
        // Page 2 has an empty text and still takes a place in the list, which is why two entries
        // are expected below.
        m_search = c.search ? QList<PDFTextRef>{searchEntry(1, pageText), searchEntry(2, QString())} : QList<PDFTextRef>();
        m_outline = std::make_shared<FlashOutline>();
        if (c.outline) {
            auto item = std::make_shared<FlashOutlineItem>();
            item->setCaption(QStringLiteral("Chapter \"1\""));
            item->setPageIndex(2);
            m_outline->items().append(item);
        }
        write();
        // This is the address as the page sees it, so HTML5 adds "mobile/", while the script
        // itself lies in mobile/javascript for both kinds.
        const QString folder = c.html5 ? QStringLiteral("mobile/javascript/") : QStringLiteral("javascript/");
        const QString page = index();
        // The page texts and the outline wait for the first page: the viewer
        // loads them itself from the addresses the configuration names.
        EXPECT_FALSE(page.contains(QLatin1String("search_config.js")));
        EXPECT_FALSE(page.contains(QLatin1String("bookmark_config.js")));
        // The whole line is checked first, then the bare name, which catches a line written in
        // some other form where there should be none.
        EXPECT_EQ(config().contains(QStringLiteral("bookConfig.searchTextJS=\"%1search_config.js\";\n").arg(folder)), c.search);
        EXPECT_EQ(config().contains(QLatin1String("searchTextJS")), c.search);
        EXPECT_EQ(config().contains(QStringLiteral("bookConfig.outlineJS=\"%1bookmark_config.js\";\n").arg(folder)), c.outline);
        EXPECT_EQ(config().contains(QLatin1String("outlineJS")), c.outline);
        const QByteArray searchScript = file(QStringLiteral("mobile/javascript/search_config.js"));
        const QByteArray outlineScript = file(QStringLiteral("mobile/javascript/bookmark_config.js"));
        EXPECT_EQ(searchScript != "<missing>", c.search);
        EXPECT_EQ(outlineScript != "<missing>", c.outline);
        if (c.search) {
            EXPECT_FALSE(searchScript.startsWith(kBom));
            const auto result = ViewerScripts::evaluate({QString::fromUtf8(searchScript)}, QStringLiteral("textForPages"));
            ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
            // The quotes and the closing tag in the page text have to come through the escaping
            // unchanged.
            EXPECT_EQ(result.json.array().first().toString(), pageText);
            EXPECT_EQ(result.json.array().size(), 2);
        }
        if (c.outline) {
            EXPECT_FALSE(outlineScript.startsWith(kBom));
            const auto result = ViewerScripts::evaluate({QString::fromUtf8(outlineScript)}, QStringLiteral("ols"));
            ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
            const QJsonObject first = result.json.array().first().toObject();
            EXPECT_EQ(first.value(QStringLiteral("caption")).toString(), QStringLiteral("Chapter \"1\""));
            // The page number is text in this script; a number would read as an empty string here.
            EXPECT_EQ(first.value(QStringLiteral("page")).toString(), QStringLiteral("2"));
        }
    }
}

TEST_F(PhoneHTMLFilesTest, EveryPageIsListedWithItsSizeAndItsCopies)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    m_settings.pageCount = 4;
    // Page 3 has no known size, and the thumbnail sizes stop after three pages, so page 4 has a
    // size but no thumbnail.
    m_settings.pageSizes = {QSize(1836, 2376), QSize(2376, 1836), QSize(), QSize(1020, 1320)};
    m_settings.thumbSizes = {QSize(139, 180), QSize(180, 139), QSize(139, 180)};
    struct Case
    {
        bool html5;
        const char *files;
    };
    for (const Case &c : {Case{false, "../files"}, Case{true, "./files"}}) {
        SCOPED_TRACE(c.files);
        const QString files = QLatin1String(c.files);
        m_settings.isHtml5Version = c.html5;
        write();
        const auto result = ViewerScripts::evaluate({QString::fromUtf8(file(QStringLiteral("mobile/javascript/page_images.js")))},
                                                    QStringLiteral("svPageImages"));
        ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
        // In the rows of sizes, page 1 at 1836 by 2376 has copies of 4, 5 and 2 eighths. Page 4 at
        // 1020 by 1320 has 8 eighths for its screen copy, which is its full size, so a dense copy
        // would add nothing and its number is 0.
        const QJsonObject images = result.json.object();
        for (const char *tier : {"screen", "dense", "small"}) {
            EXPECT_EQ(images.value(QLatin1String(tier) + QStringLiteral("Path")).toString(),
                      files + QStringLiteral("/mobile/") + QLatin1String(tier) + QLatin1Char('/'));
        }
        // Width and height; the eighths of them the screen copy, the dense
        // and the small copy have; the thumbnail's width and height. Zeros
        // for a page of unknown size and for copies a page does not get.
        EXPECT_EQ(images.value(QStringLiteral("sizes")).toArray(),
                  (QJsonArray{QJsonArray{1836, 2376, 4, 5, 2, 139, 180}, QJsonArray{2376, 1836, 4, 5, 2, 180, 139},
                              QJsonArray{0, 0, 0, 0, 0, 0, 0}, QJsonArray{1020, 1320, 8, 0, 3, 0, 0}}));
        // The index page chooses page 1's image before the viewer starts,
        // among its copies from the smallest.
        const QString firstPage = QStringLiteral(R"({"copies":[{"height":1188,"src":"%1/mobile/screen/1.jpg","width":918},)"
                                                 R"({"height":1485,"src":"%1/mobile/dense/1.jpg","width":1148}],)"
                                                 R"("full":"%1/mobile/1.jpg"})")
                                      .arg(files);
        // Page 1's screen copy is 4 eighths of 1836 by 2376, that is 918 by 1188. The dense copy
        // is 5 eighths: the width of 1147.5 becomes 1148 and the height is 1485. The small copy,
        // at 2 eighths, is not offered here.
        EXPECT_TRUE(index().contains(firstPage)) << qPrintable(index());
    }

    // A first page no larger than its screen copy comes as that copy.
    m_settings.isHtml5Version = false;
    // At 8 eighths the screen copy is as large as the page, so it stands both as the single choice
    // and as the full image.
    m_settings.pageSizes = {QSize(1020, 1320)};
    write();
    EXPECT_TRUE(index().contains(QLatin1String(
        R"({"copies":[{"height":1320,"src":"../files/mobile/screen/1.jpg","width":1020}],"full":"../files/mobile/screen/1.jpg"})")))
        << qPrintable(index());

    // A protected first page is never fetched ahead.
    BookSecurity security;
    // No page is excepted here, so page 1 is locked as well.
    security.setSecurityType(BookSecurity::SinglePassword);
    security.setPassword(QStringLiteral("secret"));
    // The settings keep the address, so the security object has to live until write() is done.
    m_settings.bookSecurity = &security;
    write();
    EXPECT_TRUE(index().contains(QLatin1String("var firstPage = null;")));
}

TEST_F(PhoneHTMLFilesTest, OtherViewersGetOneOptionsObject)
{
    const QString other = TestEnvironment::makeScratchFolder(QStringLiteral("templates")) + QStringLiteral("/Plain");
    // The files are those of the "Flip" fixture; the folder name "Plain" alone makes the writer
    // choose the other form.
    AppUtility::copyFromPath(fixtureTemplate(), other, false);
    m_settings.pageCount = 12;
    m_search = {searchEntry(1, QStringLiteral("words"))};
    for (const bool html5 : {false, true}) {
        m_settings.isHtml5Version = html5;
        write(other);
        const QString dir = html5 ? QStringLiteral("./files/mobile/") : QStringLiteral("../files/mobile/");
        // One object takes the place of the bookConfig lines. Both page folders are the same, and
        // 600 by 800 is the page size when the test sets none.
        EXPECT_TRUE(config().contains(
            QStringLiteral("{pageWidth:600,pageHeight:800,totalPage:12,zoomPageDir:\"%1\",normalPageDir:\"%1\"}").arg(dir)));
        EXPECT_FALSE(config().contains(QLatin1String("bookConfig.")));
        // Entries for the search were given, but this kind of viewer gets no script for them.
        EXPECT_EQ(file(QStringLiteral("mobile/javascript/search_config.js")), "<missing>");
        // Only the "Flip" viewer drops its start-up script.
        EXPECT_NE(file(QStringLiteral("mobile/javascript/main_prec.js")), "<missing>");
    }
}

TEST_F(PhoneHTMLFilesTest, PackedTemplateIsOpenedAndFlattened)
{
    // An archive whose viewer sits one folder deep, beside a stray top-level script folder.
    const QString packFolder = TestEnvironment::makeScratchFolder(QStringLiteral("pack"));
    AppUtility::copyFromPath(fixtureTemplate(), packFolder + QStringLiteral("/Flip-2.1"), false);
    // Named like one of the viewer's folders but lying at the top, it must not be taken for the
    // viewer's own: stale.js is not among the files expected below.
    ASSERT_TRUE(TestFiles::write(packFolder + QStringLiteral("/javascript/stale.js"), "old"));
    const QString archive = TestEnvironment::makeScratchFolder(QStringLiteral("zip")) + QStringLiteral("/flip.zip");
    ASSERT_TRUE(AppUtility::zipDirectory(packFolder, archive));
    const QByteArray zipBytes = TestFiles::read(archive);
    const auto sealed = securitySealData(zipBytes, BuiltInKeys::productOwer(), 256, QStringLiteral("sdapp"));
    ASSERT_TRUE(sealed);

    // The sealed and the plain archive are both accepted under the same file name, so the name
    // cannot tell the writer which one it has.
    for (const QByteArray &packed : {*sealed, zipBytes}) {
        SCOPED_TRACE(packed == zipBytes ? "plain archive" : "sealed archive");
        // Each round has a template folder with nothing but the archive in it, so the viewer's
        // files have to come out of that.
        const QString templateFolder = TestEnvironment::makeScratchFolder(QStringLiteral("tmpl")) + QStringLiteral("/Flip");
        ASSERT_TRUE(TestFiles::write(templateFolder + QStringLiteral("/Flip.zhpm"), packed));
        write(templateFolder);
        // The files of Flip-2.1 lie directly in mobile/; neither that folder nor the archive
        // itself may appear in the book.
        EXPECT_EQ(TestFiles::tree(m_out + QStringLiteral("/mobile")),
                  (QSet<QString>{QStringLiteral("index.html"), QStringLiteral("javascript/"),
                                 QStringLiteral("javascript/config.js"), QStringLiteral("javascript/main.js"),
                                 QStringLiteral("javascript/page_images.js"), QStringLiteral("style/"),
                                 QStringLiteral("style/book.css")}));
        EXPECT_TRUE(config().contains(QLatin1String("bookConfig.totalPageCount=3;")));
        EXPECT_TRUE(index().contains(QLatin1String("<script src=\"javascript/main.js\">")));
    }
}

// The key the viewer draws from a password, worked out here by the standard's
// own steps for two rounds of PBKDF2-HMAC-SHA-256: U1 = HMAC(P, S || 1),
// U2 = HMAC(P, U1), key = U1 XOR U2.
namespace {
// Qt's function takes the message first and the key second; this one takes them the other way
// round, as the formulas above are written.
QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// Repeats the pad when the data is longer: with a pad of 32 bytes, data byte 32 meets pad byte 0
// again. The pad must not be empty, as its size is a divisor. Applying the same pad twice gives
// the data back, which is how a wrapped key is opened.
QByteArray xorBytes(const QByteArray &data, const QByteArray &pad)
{
    QByteArray out = data;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out.at(i) ^ pad.at(i % pad.size()));
    return out;
}

QByteArray testPbkdf2Twice(const QByteArray &password, const QByteArray &salt)
{
    // The block number 1 follows the salt as four bytes, highest first. The length 4 is given
    // because the literal starts with zero bytes and would otherwise be taken as empty. One block
    // is enough, since it already has the 32 bytes of the key.
    const QByteArray first = hmacSha256(password, salt + QByteArray("\0\0\0\1", 4));
    return xorBytes(first, hmacSha256(password, first));
}
} // namespace

TEST_F(PhoneHTMLFilesTest, ProtectionLinesLetTheViewerFindThePageKey)
{
    // Tied to testPbkdf2Twice, which works out exactly two rounds; with another number here the
    // keys would no longer agree.
    constexpr int kRounds = 2;
    ASSERT_TRUE(NodeRunner::isAvailable());
    // The letter outside ASCII shows that the password is taken as UTF-8, and the quotes that it
    // is not escaped before the key is drawn from it.
    const QString password = QStringLiteral("pässwort \"1\"");
    for (const int type : {int(BookSecurity::SinglePassword), int(BookSecurity::UsersList)}) {
        SCOPED_TRACE(type);
        BookSecurity security;
        security.setSecurityType(type);
        security.setPassword(password);
        security.setPageProtectType(BookSecurity::ExceptFrontPages);
        security.setExceptPages(QStringLiteral("2"));
        security.setPasswordRounds(kRounds);
        // The list is filled for both types, so the round with a single password also shows that
        // userKeys stays out where it does not belong.
        security.setUsersList({BookSecurityUser{QStringLiteral("ann"), password, QString(), QString()}});
        security.refreshUsersList();
        m_settings.bookSecurity = &security;
        write();
        const QJsonObject book = viewerGlobals().value(QStringLiteral("c")).toObject();
        EXPECT_EQ(book.value(QStringLiteral("securityType")).toInt(), type);
        EXPECT_EQ(book.value(QStringLiteral("exceptPages")).toInt(), 2);
        // The key that locked content is sealed under. Both kinds of protection wrap this one key,
        // so opening the wrapping must lead back to it.
        const QByteArray pageKey = security.rc4String().toUtf8();
        // With an empty key the comparisons below could pass without proving anything.
        ASSERT_FALSE(pageKey.isEmpty());
        if (type == BookSecurity::SinglePassword) {
            EXPECT_FALSE(book.contains(QStringLiteral("singlePasswordMD5")));
            EXPECT_EQ(book.value(QStringLiteral("passwordRounds")).toInt(), kRounds);
            // The salt stands in the configuration as base64, and the derivation starts from its
            // raw bytes.
            const QByteArray key = testPbkdf2Twice(password.toUtf8(), QByteArray::fromBase64(book.value(QStringLiteral("passwordSalt")).toString().toLatin1()));
            // The first 16 bytes of an HMAC under the derived key let a password be tested without
            // opening the page key.
            EXPECT_EQ(QByteArray::fromBase64(book.value(QStringLiteral("singlePasswordCheck")).toString().toLatin1()),
                      hmacSha256(key, "check").left(16));
            // The wrapped key is hexadecimal here, unlike the salt and the check beside it; in the
            // readers' list below it is base64.
            const QByteArray wrapped = QByteArray::fromHex(book.value(QStringLiteral("singlePasswordKey")).toString().toLatin1());
            // The pad is an HMAC over other words than the check, so the check written in the book
            // is not the pad itself.
            EXPECT_EQ(xorBytes(wrapped, hmacSha256(key, "page key")), pageKey);
            EXPECT_FALSE(book.contains(QStringLiteral("userKeys")));
        } else {
            const QJsonArray keys = book.value(QStringLiteral("userKeys")).toArray();
            ASSERT_EQ(keys.size(), 1);
            // The five parts are the mark p2, the rounds, the salt, the check and the wrapped key.
            // Base64 has no dot, so the split cannot cut a part in two.
            const QStringList parts = keys.first().toString().split(u'.');
            ASSERT_EQ(parts.size(), 5);
            EXPECT_EQ(parts.at(0), QStringLiteral("p2"));
            EXPECT_EQ(parts.at(1).toInt(), kRounds);
            // For a reader, the name and a tab go before the password, so the key belongs to the
            // pair and the same password under another name gives another key.
            const QByteArray key = testPbkdf2Twice((QStringLiteral("ann\t") + password).toUtf8(),
                                                   QByteArray::fromBase64(parts.at(2).toLatin1()));
            EXPECT_EQ(QByteArray::fromBase64(parts.at(3).toLatin1()), hmacSha256(key, "check").left(16));
            EXPECT_EQ(xorBytes(QByteArray::fromBase64(parts.at(4).toLatin1()), hmacSha256(key, "page key")), pageKey);
            EXPECT_FALSE(book.contains(QStringLiteral("passwordSalt")));
        }
    }
}

// A protected book's search script holds only the open pages' texts; the
// locked pages' wait sealed in a script of their own for the password.
TEST_F(PhoneHTMLFilesTest, LockedPagesTextsWaitSealedForThePassword)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    // The third text has quotes, a line break and a closing tag, so that the escaping and the
    // change of line breaks both show once it is opened.
    const QStringList texts = {QStringLiteral("open words"), QStringLiteral("locked one"),
                               QStringLiteral("locked \"two\"\nend </script>")};
    m_search.clear();
    for (int n = 1; n <= texts.size(); ++n)
        m_search << searchEntry(n, texts.at(n - 1));
    struct Case
    {
        const char *name;
        int type;
        int openPages;
        int firstLocked; // 0: no page locked
    };
    // Of three pages, three open ones leave none to lock, while one open page makes page 2 the
    // first locked one.
    const Case cases[] = {{"no protection", BookSecurity::NoSecurity, 0, 0},
                          {"every page open", BookSecurity::SinglePassword, 3, 0},
                          {"one open page", BookSecurity::SinglePassword, 1, 2},
                          {"a list of readers, one open page", BookSecurity::UsersList, 1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BookSecurity security;
        security.setSecurityType(c.type);
        security.setPassword(QStringLiteral("pw"));
        security.setPageProtectType(BookSecurity::ExceptFrontPages);
        security.setExceptPages(QString::number(c.openPages));
        m_settings.bookSecurity = &security;
        write();

        const auto search = ViewerScripts::evaluate({QString::fromUtf8(file(QStringLiteral("mobile/javascript/search_config.js")))},
                                                    QStringLiteral("textForPages"));
        ASSERT_TRUE(search.ok) << qPrintable(search.errorText);
        const QJsonArray open = search.json.array();
        // Locked pages keep their places as empty strings, so a place in the list still gives the
        // page. With page 2 the first locked, the entries at 1 and 2 are empty.
        ASSERT_EQ(open.size(), texts.size());
        for (int n = 1; n <= texts.size(); ++n) {
            const bool locked = c.firstLocked && n >= c.firstLocked;
            EXPECT_EQ(open.at(n - 1).toString().isEmpty(), locked) << n;
        }
        const QJsonObject book = viewerGlobals().value(QStringLiteral("c")).toObject();
        const QByteArray lockedScript = file(QStringLiteral("mobile/javascript/search_locked.js"));
        if (!c.firstLocked) {
            // Protection alone does not bring this script; it takes a page that is really locked.
            EXPECT_EQ(lockedScript, "<missing>");
            EXPECT_FALSE(book.contains(QStringLiteral("lockedTextJS")));
            continue;
        }
        EXPECT_EQ(book.value(QStringLiteral("lockedTextJS")).toString(), QStringLiteral("javascript/search_locked.js"));
        // Nothing of a locked page's text lies in the book in the clear.
        EXPECT_EQ(TestFiles::filesContaining(m_out, "locked one"), QStringList());
        // The fragment stops at the bracket, so a text written with an escaped slash after it
        // would be found as well.
        EXPECT_EQ(TestFiles::filesContaining(m_out, "end <"), QStringList());
        // The viewer's steps after the password: RC4 under the page key and the salt, then JSON.
        const auto sealed = ViewerScripts::evaluate(
            {QString::fromLatin1(lockedScript)}, QStringLiteral("calls"),
            QStringLiteral("var calls = []; function svLockedTexts(salt, data) { calls.push({salt, data}); }"));
        ASSERT_TRUE(sealed.ok) << qPrintable(sealed.errorText);
        // The script is one call of svLockedTexts, which the test defines beforehand so that it
        // records the salt and the data.
        ASSERT_EQ(sealed.json.array().size(), 1);
        const QJsonObject call = sealed.json.array().first().toObject();
        // The RC4 key is the page key followed by the salt just as it is written, while the data
        // is base64. RC4 works the same in both directions, so one routine opens what the writer
        // sealed.
        const QByteArray plain = testRc4(QByteArray::fromBase64(call.value(QStringLiteral("data")).toString().toLatin1()),
                                         security.rc4String().toUtf8() + call.value(QStringLiteral("salt")).toString().toLatin1());
        QJsonParseError error;
        const QJsonObject opened = QJsonDocument::fromJson(plain, &error).object();
        // A wrong key would give noise and not JSON, so the parsing is the first proof that the
        // key is right.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << plain.constData();
        EXPECT_EQ(opened.value(QStringLiteral("first")).toInt(), c.firstLocked);
        const QJsonArray lockedTexts = opened.value(QStringLiteral("texts")).toArray();
        // From page 2 to page 3 there are 3 - 2 + 1 = 2 texts, and "first" tells where in the book
        // they begin.
        ASSERT_EQ(lockedTexts.size(), texts.size() - c.firstLocked + 1);
        EXPECT_EQ(lockedTexts.at(0).toString(), QStringLiteral("locked one"));
        // As the search script would have held it.
        EXPECT_EQ(lockedTexts.at(1).toString(), QStringLiteral("locked \"two\"<br/>end </script>"));
    }
}

// The outline captions and annotations of locked pages are sealed as their
// texts are: the viewer's scripts hold the open pages' alone, and the sealed
// call after them opens to the rest under the page key and its salt.
TEST_F(PhoneHTMLFilesTest, LockedPagesOutlineAndAnnotationsWaitSealedForThePassword)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    m_outline = std::make_shared<FlashOutline>();
    const auto entry = [](const QString &caption, int page) {
        auto item = std::make_shared<FlashOutlineItem>();
        item->setCaption(caption);
        item->setPageIndex(page);
        return item;
    };
    auto chapter = entry(QStringLiteral("Open chapter"), 1);
    chapter->addChild(entry(QStringLiteral("Hidden \"section\" </script>"), 2));
    // In outline order the chapter is entry 0, its child entry 1 and the appendix entry 2. Page 1
    // alone is open, so the sealed captions are expected under "1" and "2".
    m_outline->items() << chapter << entry(QStringLiteral("Hidden appendix"), 3);
    QDomDocument document;
    // The elements carry no page number here, so their order gives the page, and page 2 needs its
    // empty element to keep page 3 in the third place.
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<pagesAnnos><pageAnnos><anno annotype=\"com.link\" x=\"0.1\" y=\"0.1\" width=\"0.2\" height=\"0.1\">"
        "<action actionType=\"com.OpenURL\" url=\"https://open.example/\"/></anno></pageAnnos>"
        "<pageAnnos/>"
        "<pageAnnos><anno annotype=\"com.TAnnoText\" x=\"0.1\" y=\"0.5\" width=\"0.5\" height=\"0.2\">"
        "<text>Hidden\tnote\nline</text></anno>"
        "<anno annotype=\"com.link\" x=\"0.1\" y=\"0.1\" width=\"0.2\" height=\"0.1\">"
        "<action actionType=\"com.OpenURL\" url=\"https://hidden.example/x?a=1&amp;b=2\"/></anno></pageAnnos>"
        "</pagesAnnos>")));
    FlashPagesAnnotations annotations;
    annotations.setPagesAnnotationsNode(document.documentElement());
    m_settings.annotations = &annotations;
    BookSecurity security;
    lockAllButTheFirstPage(security);
    m_settings.bookSecurity = &security;
    write();

    // The captions and the note start with "Hidden" and the link has an address of its own.
    // "section" is looked for without the quotes around it, whose escapes could hide the longer
    // text.
    for (const char *hidden : {"Hidden", "hidden.example", "section"})
        EXPECT_EQ(TestFiles::filesContaining(m_out, hidden), QStringList()) << hidden;
    const QString outlineScript = QString::fromUtf8(file(QStringLiteral("mobile/javascript/bookmark_config.js")));
    const QString annotationScript = QString::fromUtf8(file(QStringLiteral("mobile/javascript/annotation_config.js")));
    // The sealed parts come as calls of two functions that have to exist before the scripts run;
    // these record the arguments of each under its own name.
    const QString catcher = QStringLiteral(
        "var calls = {}; function svLockedOutline(salt, data) { calls.outline = {salt, data}; }"
        "function svLockedAnnotations(salt, data) { calls.annotations = {salt, data}; }");
    const auto run = ViewerScripts::evaluate({outlineScript, annotationScript},
                                             QStringLiteral("{ols, pageEditor, calls}"), catcher);
    ASSERT_TRUE(run.ok) << qPrintable(run.errorText);
    const QJsonObject globals = run.json.object();
    // The entries keep their places and pages, without the locked ones' captions.
    const QJsonArray ols = globals.value(QStringLiteral("ols")).toArray();
    ASSERT_EQ(ols.size(), 2);
    EXPECT_EQ(ols.at(0)[QStringLiteral("caption")].toString(), QStringLiteral("Open chapter"));
    // A caption that is missing and one that is empty both read as an empty string here.
    EXPECT_EQ(ols.at(0)[QStringLiteral("children")][0][QStringLiteral("caption")].toString(), QString());
    // The page number stays in the clear, so the entry can still lead to its page.
    EXPECT_EQ(ols.at(0)[QStringLiteral("children")][0][QStringLiteral("page")].toString(), QStringLiteral("2"));
    EXPECT_EQ(ols.at(1)[QStringLiteral("caption")].toString(), QString());
    const QJsonArray pages = globals.value(QStringLiteral("pageEditor")).toArray();
    // Page 3 has two annotations in the XML and shows none here, yet its place in the list stays.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages.at(0).toArray().size(), 1);
    EXPECT_TRUE(pages.at(2).toArray().isEmpty());

    // Takes the steps for the recorded call of that name: base64, then RC4 under the page key and
    // the salt, then JSON. It checks with EXPECT because it returns a value.
    const auto open = [&](const char *name) {
        const QJsonObject call = globals.value(QStringLiteral("calls"))[QLatin1String(name)].toObject();
        const QByteArray plain = testRc4(QByteArray::fromBase64(call.value(QStringLiteral("data")).toString().toLatin1()),
                                         security.rc4String().toUtf8() + call.value(QStringLiteral("salt")).toString().toLatin1());
        QJsonParseError error;
        const QJsonObject opened = QJsonDocument::fromJson(plain, &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << plain.constData();
        return opened;
    };
    // Numbered in outline order, each entry before its children.
    EXPECT_EQ(open("outline").value(QStringLiteral("captions")).toObject(),
              (QJsonObject{{QStringLiteral("1"), QStringLiteral("Hidden \"section\" </script>")},
                           {QStringLiteral("2"), QStringLiteral("Hidden appendix")}}));
    const QJsonObject sealedPages = open("annotations");
    // The sealed pages start at page 2, which has no annotations but still fills the first place,
    // so the two annotations of page 3 are found in the second.
    EXPECT_EQ(sealedPages.value(QStringLiteral("first")).toInt(), 2);
    const QJsonArray lockedPages = sealedPages.value(QStringLiteral("pages")).toArray();
    ASSERT_EQ(lockedPages.size(), 2);
    EXPECT_TRUE(lockedPages.at(0).toArray().isEmpty());
    const QJsonArray third = lockedPages.at(1).toArray();
    ASSERT_EQ(third.size(), 2);
    // As the annotation script would have held them.
    EXPECT_EQ(third.at(0)[QStringLiteral("text")].toString(), QStringLiteral("Hidden\tnote<br/>line"));
    // The ampersand, an entity in the XML, is a plain character in the address that the viewer
    // gets.
    EXPECT_EQ(third.at(1)[QStringLiteral("action")][QStringLiteral("url")].toString(),
              QStringLiteral("https://hidden.example/x?a=1&b=2"));
}

TEST_F(PhoneHTMLFilesTest, AnnotationFilesAreAddressedFromTheViewerPage)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<pagesAnnos><pageAnnos pageIndex=\"1\"><anno annotype=\"image\" x=\"1\" y=\"2\" width=\"3\" height=\"4\">"
        "<src>./files/pageConfig/photo.png</src></anno></pageAnnos></pagesAnnos>")));
    FlashPagesAnnotations annotations;
    annotations.setPagesAnnotationsNode(document.documentElement());
    m_settings.annotations = &annotations;
    // A book may be served from any folder or opened as a file: never from the server's root.
    for (const bool html5 : {false, true}) {
        m_settings.isHtml5Version = html5;
        write();
        // The annotations are a script of their own, named in the configuration.
        EXPECT_TRUE(config().contains(QStringLiteral("bookConfig.annotationsJS=\"%1annotation_config.js\";\n")
                                          .arg(html5 ? QStringLiteral("mobile/javascript/") : QStringLiteral("javascript/"))));
        const QJsonArray pages = viewerGlobals().value(QStringLiteral("p")).toArray();
        ASSERT_EQ(pages.size(), 1);
        const QString src = pages.first().toArray().first().toObject().value(QStringLiteral("src")).toString();
        // The source given as ./files is kept for an HTML5 book and becomes ../files for a page
        // that is opened from mobile/.
        EXPECT_EQ(src, html5 ? QStringLiteral("./files/pageConfig/photo.png") : QStringLiteral("../files/pageConfig/photo.png"));
    }
}

TEST_F(PhoneHTMLFilesTest, AnnotationsSavedByThePageEditorReachTheViewer)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    auto annotations = std::make_shared<FlashPagesAnnotations>();
    auto pages = std::make_shared<FlashPageSource>();
    for (int page = 1; page <= 3; ++page)
        pages->pages() << FlashPage::pageForFile(QStringLiteral("/pages/%1.jpg").arg(page), page);
    const QString editor = TestEnvironment::makeScratchFolder(QStringLiteral("editor"));
    // The connector gets the same annotations object that the book is written from, so what it
    // saves is what write() finds there.
    PageEditorConnector connector(editor, annotations);
    connector.setFlashPageSource(pages);
    const QString picture = TestEnvironment::makeScratchFolder(QStringLiteral("pictures")) + QStringLiteral("/p.png");
    ASSERT_TRUE(TestFiles::write(picture, "png"));
    ASSERT_EQ(connector.addFiles({picture}).size(), 1);
    const QString location = QStringLiteral("<location x=\"0.100000\" y=\"0.200000\" width=\"0.300000\" height=\"0.050000\"/>");
    // The save text is the XML of the pages, then kSplit, then the name of the picture. One arg()
    // call fills in the five values, and the location, %3, goes into all three annotations.
    const QString saveText =
        QStringLiteral("<pagesAnnos><pageAnnos pageIndex=\"1\"/><pageAnnos pageIndex=\"2\">"
                       "<anno annotype=\"%1\"><action triggerEventType=\"mouseDown\" actionType=\"%2\"><url>https://example.org/?a=1&amp;b=\"2\"</url></action>%3</anno>"
                       "<anno annotype=\"%4\"><text>Two\nlines \"quoted\" &lt;b&gt;</text><style color=\"0x336699\" fontSize=\"0.040000\"/>%3</anno>"
                       "<anno annotype=\"%5\"><image url=\"./files/pageConfig/p.png\"/>%3</anno>"
                       "</pageAnnos></pagesAnnos>")
            .arg(QString::fromLatin1(FlashPagesAnnotations::kLinkType), QString::fromLatin1(FlashPagesAnnotations::kOpenURLAction),
                 location, QString::fromLatin1(PageEditorConnector::kTextType), QString::fromLatin1(PageEditorConnector::kImageType))
        + QString::fromLatin1(PageEditorConnector::kSplit) + QStringLiteral("p.png");
    // An empty answer means that the save went through.
    ASSERT_EQ(connector.saveFlipPageEditorXML_(saveText), QString());

    m_settings.annotations = annotations.get();
    m_settings.isHtml5Version = true;
    write();
    const QJsonArray book = viewerGlobals().value(QStringLiteral("p")).toArray();
    // The book has three pages, but the XML ends with page 2 and so does this list; page 1 is
    // there with nothing in it.
    ASSERT_EQ(book.size(), 2);
    EXPECT_TRUE(book.at(0).toArray().isEmpty());
    const QJsonArray annos = book.at(1).toArray();
    ASSERT_EQ(annos.size(), 3);
    const QJsonObject link = annos.at(0).toObject();
    EXPECT_EQ(link.value(QStringLiteral("action")).toObject().value(QStringLiteral("url")).toString(),
              QStringLiteral("https://example.org/?a=1&b=\"2\""));
    // Positions reach the viewer as text with the six decimals they were saved with.
    EXPECT_EQ(link.value(QStringLiteral("location")).toObject().value(QStringLiteral("width")).toString(),
              QStringLiteral("0.300000"));
    const QJsonObject text = annos.at(1).toObject();
    // The line break becomes a br element, while the escaped b tag of the XML arrives as plain
    // characters of the string.
    EXPECT_EQ(text.value(QStringLiteral("text")).toString(), QStringLiteral("Two<br/>lines \"quoted\" <b>"));
    // The colour keeps its 0x form here, unlike the colours in the configuration.
    EXPECT_EQ(text.value(QStringLiteral("style")).toObject().value(QStringLiteral("color")).toString(), QStringLiteral("0x336699"));
    EXPECT_EQ(annos.at(2).toObject().value(QStringLiteral("image")).toObject().value(QStringLiteral("url")).toString(),
              QStringLiteral("./files/pageConfig/p.png"));
}

TEST_F(PhoneHTMLFilesTest, APreviewTakesOverItsPageTextOutputsUntilThePageTextsChange)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    PageTextReuse reuse;
    m_reuse = &reuse;
    // Both entries have character boxes, from which the scripts under files/search/position are
    // made.
    m_search = {searchEntry(1, QStringLiteral("alpha words"), true), searchEntry(2, QStringLiteral("beta"), true)};
    const QString pageOne = m_search.first()->pageTextFile();
    const QString positions = m_out + QStringLiteral("/files/search/position");
    write();
    EXPECT_EQ(searchedTexts().first().toString(), QStringLiteral("alpha words"));
    const QByteArray boxesOfPageOne = TestFiles::read(positions + QStringLiteral("/1.js"));
    ASSERT_TRUE(boxesOfPageOne.contains("alpha"));
    EXPECT_TRUE(config().contains(QLatin1String("searchPositionPath")));

    // Files that look as they did are not read again: what the first write
    // made stays, the word boxes' folder untouched.
    ASSERT_TRUE(TestFiles::rewriteKeepingTime(pageOne, "gamma words"));
    // Both texts have 11 characters and the file's time was kept, so the fingerprint cannot see
    // the change. The old words in the output then prove that the file was not read again.
    write();
    EXPECT_EQ(searchedTexts().first().toString(), QStringLiteral("alpha words"));
    EXPECT_EQ(TestFiles::read(positions + QStringLiteral("/1.js")), boxesOfPageOne);
    EXPECT_TRUE(config().contains(QLatin1String("searchPositionPath")));

    // A text written since is read again, for the search and for the boxes.
    ASSERT_TRUE(TestFiles::touchLater(pageOne));
    // Just the time has moved since the last write; "gamma words" was in the file before that
    // write already.
    write();
    EXPECT_EQ(searchedTexts().first().toString(), QStringLiteral("gamma words"));
    EXPECT_TRUE(TestFiles::read(positions + QStringLiteral("/1.js")).contains("gamma"));

    // Word boxes removed from the folder are written again.
    ASSERT_TRUE(QDir(positions).removeRecursively());
    // The text files have not changed, so the key still matches. The writer also has to notice
    // that the folder its kept result speaks of is gone.
    write();
    EXPECT_TRUE(TestFiles::read(positions + QStringLiteral("/1.js")).contains("gamma"));

    // A stopped write leaves nothing to take over.
    ASSERT_TRUE(QDir(positions).removeRecursively());
    // The folder is gone and this write stops before it is complete. Had it kept its outputs under
    // the key, the next write would rely on them and leave the scripts out.
    m_stop.set(true);
    write();
    m_stop.set(false);
    write();
    EXPECT_TRUE(TestFiles::read(positions + QStringLiteral("/1.js")).contains("gamma"));
    // Page 2 is checked as well, so that a folder filled just in part does not pass.
    EXPECT_TRUE(TestFiles::read(positions + QStringLiteral("/2.js")).contains("beta"));
}

TEST_F(PhoneHTMLFilesTest, AnotherProtectionMakesThePageTextOutputsAnew)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    PageTextReuse reuse;
    m_reuse = &reuse;
    m_search = {searchEntry(1, QStringLiteral("open words"), true), searchEntry(2, QStringLiteral("locked words"), true)};
    // Fills the store with the outputs of the open book, in which the second text can still be
    // read.
    write();
    EXPECT_EQ(searchedTexts().at(1).toString(), QStringLiteral("locked words"));

    BookSecurity security;
    lockAllButTheFirstPage(security);
    // The text files stay as they are, so the protection is the one thing that can tell the two
    // writes apart. If the key left it out, the kept outputs would bring the locked text back in
    // the clear.
    m_settings.bookSecurity = &security;
    write();
    // The locked page's text and boxes are sealed now, nowhere in the clear.
    EXPECT_EQ(searchedTexts().at(1).toString(), QString());
    EXPECT_NE(file(QStringLiteral("mobile/javascript/search_locked.js")), "<missing>");
    // The whole book folder is searched, which takes in the word positions as well as the viewer's
    // scripts.
    EXPECT_EQ(TestFiles::filesContaining(m_out, "locked words"), QStringList());
}
