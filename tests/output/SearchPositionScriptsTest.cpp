/*
 * Checks the scripts that give the viewer the position of each word on a page. The fixture's
 * entry() lays down a page's text file and character box file, SearchPositionScripts::writeTo
 * turns such pages into one "<page>.js" per page in m_out, and ViewerScripts::evaluate runs a
 * script against a callback that records its calls, so the tests compare parsed data and not
 * script text. One test compares bytes with kept scripts instead, and two go straight to the steps
 * underneath, wordsOf and readRectFile.
 */
#include "output/SearchPositionScripts.h"

#include "book/BookSecurity.h"
#include "pages/PDFSearch.h"
#include "support/CharacterBoxFile.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestRc4.h"
#include "support/ViewerScripts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The viewer's callback, collecting every call.
const QString kSearchPositionScriptsPrelude = QStringLiteral("var calls = []; function svTextPositions(page, data) { calls.push({page, data}); }");

class SearchPositionScriptsTest : public ::testing::Test
{
protected:
    // Runs before each test, so both folders are named before entry() builds paths from m_input or
    // writeTo() fills m_out.
    void SetUp() override
    {
        m_input = TestEnvironment::makeScratchFolder(QStringLiteral("extracted"));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("position"));
    }

    // The page number serves both as the page index and as the file stem, so page 3 becomes 3.txt
    // and 3.xml. A second call with the same number in one test writes to the same paths.
    PDFTextRef entry(int page, const QString &text, const QByteArray &rects)
    {
        auto result = std::make_shared<PDFText>();
        result->setPageIndex(page);
        const QString stem = m_input + QLatin1Char('/') + QString::number(page);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(TestFiles::write(stem + QStringLiteral(".txt"), text.toUtf8()));
        result->setPageTextFile(stem + QStringLiteral(".txt"));
        // A null array means the page has no box file at all. An empty but non-null array would
        // still write one and set its path.
        if (!rects.isNull()) {
            EXPECT_TRUE(TestFiles::write(stem + QStringLiteral(".xml"), rects));
            result->setPageRectFile(stem + QStringLiteral(".xml"));
        }
        return result;
    }

    QString m_input;
    QString m_out;
};
} // namespace

TEST_F(SearchPositionScriptsTest, WordBoxesReachTheViewerInPageUnits)
{
    // Without node this test fails; it is not skipped.
    ASSERT_TRUE(NodeRunner::isAvailable());
    // The quotes and the line break would end or break a JavaScript string literal if they were
    // written raw. The line break also has to part two words just as the blank does.
    const QString text = QStringLiteral("Hi \"you\"\n</script>");
    const QList<PDFTextRef> pages = {entry(3, text, characterBoxFile(text, 0.01))};
    // The return value counts the scripts written: one page with usable boxes gives 1.
    ASSERT_EQ(SearchPositionScripts::writeTo(pages, m_out, QSizeF(600, 800), nullptr), 1);

    const auto result = ViewerScripts::evaluate({QString::fromUtf8(TestFiles::read(m_out + QStringLiteral("/3.js")))},
                                                QStringLiteral("calls"), kSearchPositionScriptsPrelude);
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
    const QJsonArray calls = result.json.array();
    // Running the script must call the callback exactly once, which makes first() below the page's
    // only data.
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls.first().toObject();
    EXPECT_EQ(call.value(QStringLiteral("page")).toInt(), 3);
    const QJsonObject data = call.value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("width")).toDouble(), 600);
    EXPECT_EQ(data.value(QStringLiteral("height")).toDouble(), 800);

    // Worked for a width of 600: the opening quote of "you" is character 3, so x is (0.1 + 0.03) *
    // 600 = 78, and its five characters are 5 * 6 = 30 wide. "</script>" starts at character 9,
    // giving 0.19 * 600 = 114 and 9 * 6 = 54.
    struct Expected
    {
        QString word;
        double x;
        double w;
    };
    // Character i starts at 0.1 + i * 0.01 of the width and is 0.01 wide.
    const Expected words[] = {{QStringLiteral("Hi"), 60, 12}, {QStringLiteral("\"you\""), 78, 30},
                              {QStringLiteral("</script>"), 114, 54}};
    const QJsonArray boxes = data.value(QStringLiteral("boxes")).toArray();
    ASSERT_EQ(boxes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // A box is the array x, y, width, height, word. The order is fixed, since the values are
        // found by index alone.
        const QJsonArray box = boxes.at(i).toArray();
        EXPECT_NEAR(box.at(0).toDouble(), words[i].x, 0.01) << i;
        // The line is the same for each word here: 80 is 0.1 of the page height of 800, and 40
        // below is 0.05 of it.
        EXPECT_NEAR(box.at(1).toDouble(), 80, 0.01) << i;
        EXPECT_NEAR(box.at(2).toDouble(), words[i].w, 0.01) << i;
        EXPECT_NEAR(box.at(3).toDouble(), 40, 0.01) << i;
        EXPECT_EQ(box.at(4).toString(), words[i].word);
    }
}

// A protected book's locked pages keep their words sealed: the viewer opens
// the same data as an open page's script gives, once it has the page key.
TEST_F(SearchPositionScriptsTest, LockedPagesWordsAreSealedAndOpenToTheSameData)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    const QString open = QStringLiteral("open words");
    const QString locked = QStringLiteral("locked \"secret\" \\ words");
    const QList<PDFTextRef> pages = {entry(1, open, characterBoxFile(open, 0.01)), entry(2, locked, characterBoxFile(locked, 0.02))};
    BookSecurity security;
    // With this protect type and "1" as the exception, page 1 stays open and page 2 is locked, so
    // one run covers both forms of script.
    security.setSecurityType(BookSecurity::SinglePassword);
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setExceptPages(QStringLiteral("1"));
    // The key used below is this string followed by the salt. Were it empty, the salt in the
    // script would be the whole key and opening the data would prove nothing about the book's
    // password.
    ASSERT_FALSE(security.rc4String().isEmpty());
    ASSERT_EQ(SearchPositionScripts::writeTo(pages, m_out, QSizeF(600, 800), nullptr, {}, &security), 2);
    // The word is searched for without its quotes, so that escaping them could not hide it. Only
    // m_out is searched, which is why the unprotected copy goes to a folder of its own.
    EXPECT_EQ(TestFiles::filesContaining(m_out, "secret"), QStringList());

    // The same pages written for a book without protection.
    const QString plainFolder = TestEnvironment::makeScratchFolder(QStringLiteral("plain-position"));
    ASSERT_EQ(SearchPositionScripts::writeTo(pages, plainFolder, QSizeF(600, 800), nullptr), 2);
    // Adds a second callback for locked pages beside the usual one. Both push into the same list,
    // so either kind of script can be run and read in the same way; only a locked call carries a
    // salt.
    const auto dataIn = [](const QString &script) {
        return ViewerScripts::evaluate({script}, QStringLiteral("calls"),
                                       kSearchPositionScriptsPrelude
                                           + QStringLiteral(" function svLockedPositions(page, salt, data) { calls.push({page, salt, data}); }"));
    };
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        const auto written = dataIn(QString::fromUtf8(TestFiles::read(m_out + QStringLiteral("/%1.js").arg(page))));
        const auto plain = dataIn(QString::fromUtf8(TestFiles::read(plainFolder + QStringLiteral("/%1.js").arg(page))));
        ASSERT_TRUE(written.ok && plain.ok) << qPrintable(written.errorText + plain.errorText);
        const QJsonObject call = written.json.array().first().toObject();
        const QJsonObject expected = plain.json.array().first().toObject().value(QStringLiteral("data")).toObject();
        EXPECT_EQ(call.value(QStringLiteral("page")).toInt(), page);
        // The open page's data is a plain object and can be compared as it is. The locked page's
        // data is a string that must be opened first.
        if (page == 1) {
            EXPECT_EQ(call.value(QStringLiteral("data")).toObject(), expected);
            continue;
        }
        // The string is base64 over RC4 output. RC4 is symmetric, so the same routine that seals
        // also opens. The salt joins the key as the characters found in the script, not decoded.
        const QByteArray opened = testRc4(QByteArray::fromBase64(call.value(QStringLiteral("data")).toString().toLatin1()),
                                          security.rc4String().toUtf8() + call.value(QStringLiteral("salt")).toString().toLatin1());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(opened, &error);
        // A wrong key gives noise that does not parse, so this stops the test before the objects
        // are compared.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << opened.constData();
        EXPECT_EQ(document.object(), expected);
        // Guards the comparison above against two equally empty objects: the word at index 1,
        // after "locked", must be there with its quotes.
        EXPECT_EQ(expected.value(QStringLiteral("boxes")).toArray().at(1).toArray().at(4).toString(), QStringLiteral("\"secret\""));
    }
}

TEST_F(SearchPositionScriptsTest, WordsWithCombiningAccentsAreComposedAndSpanEveryCharacter)
{
    // "Juhász" and "Ångström" as extracted: letters followed by combining marks, each with a box.
    const QString text = QStringLiteral("Juha\u0301sz A\u030Angstro\u0308m");
    QList<QRectF> boxes;
    // One box per UTF-16 unit, combining marks included, with a null rectangle for the blank so
    // that text and boxes keep the same indexes.
    for (qsizetype i = 0; i < text.size(); ++i)
        boxes.append(text.at(i).isSpace() ? QRectF() : QRectF(0.1 + i * 0.01, 0.2, 0.01, 0.05));

    // The words come back composed, but their boxes must be gathered by the positions in the text
    // as given. Composing first would leave six characters for seven boxes in the first word and
    // shift the second word's boxes.
    const QList<SearchPositionScripts::Word> words = SearchPositionScripts::wordsOf(text, boxes);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(0).text, QStringLiteral("Juh\u00E1sz"));
    EXPECT_EQ(words.at(1).text, QStringLiteral("\u00C5ngstr\u00F6m"));
    // Seven characters, then a blank, then ten.
    EXPECT_NEAR(words.at(0).box.left(), 0.1, 1e-9);
    // The last box starts at 0.16 and ends at 0.17, so the word spans 0.1 to 0.17. The second word
    // starts at index 8, hence 0.18, and ends at 0.28.
    EXPECT_NEAR(words.at(0).box.width(), 0.07, 1e-9);
    EXPECT_NEAR(words.at(1).box.left(), 0.18, 1e-9);
    EXPECT_NEAR(words.at(1).box.width(), 0.10, 1e-9);
}

TEST_F(SearchPositionScriptsTest, PagesWithoutUsableBoxesGetNoScript)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray rects;
    };
    // The cases fail at different stages: no file, a wrong root element, XML that ends early, text
    // with no word in it, and words for which no character has a box.
    const Case cases[] = {
        {"no rectangle file", QStringLiteral("words"), QByteArray()},
        {"not a rectangle file", QStringLiteral("words"), QByteArray("<html><c x=\"0\"/></html>")},
        {"broken file", QStringLiteral("words"), QByteArray("<rects><c x=\"0.1\" y=\"0.1\" w=\"0.1\" h=\"0.1\"")},
        {"only blanks", QStringLiteral("  \n "), characterBoxFile(QStringLiteral("  \n "), 0.01)},
        {"characters without boxes", QStringLiteral("abc"), QByteArray("<rects><c/><c/><c/></rects>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PDFTextRef> pages = {entry(1, c.text, c.rects)};
        EXPECT_EQ(SearchPositionScripts::writeTo(pages, m_out, QSizeF(600, 800), nullptr), 0);
        // A return of 0 alone would not show that the folder was left without a script.
        EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/1.js")));
    }
    // Scripts of an earlier run do not outlive it.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/9.js"), "svTextPositions(9, {});"));
    // An empty page list still clears the folder, so 9.js goes although no page of this run bears
    // that number.
    SearchPositionScripts::writeTo({}, m_out, QSizeF(600, 800), nullptr);
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/9.js")));
}

TEST_F(SearchPositionScriptsTest, ARealManualGetsTheSameWordsAndBoxesAsItAlwaysHas)
{
    const QString manual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
    if (!QFileInfo(manual).isFile())
        GTEST_SKIP() << "the sample PDF is not installed";
    PDFSearch search;
    search.setPdfFileName(manual);
    search.setPageRange(QStringLiteral("1-15"));
    search.parse();
    // Page 15 is the last one compared below, so fewer pages would leave nothing to compare it
    // with.
    ASSERT_GE(search.pdfContent().size(), 15);
    ASSERT_GT(SearchPositionScripts::writeTo(search.pdfContent(), m_out, QSizeF(612, 792), nullptr), 0);

    // Scripts kept from an earlier version: plain words, quotes, "<", "&"
    // and backslashes among them.
    for (const int page : {1, 5, 8, 11, 15}) {
        SCOPED_TRACE(page);
        const QString kept = TestEnvironment::fixturePath(QStringLiteral("search-positions/libtasn1-%1.js").arg(page));
        const QByteArray written = TestFiles::read(m_out + QStringLiteral("/%1.js").arg(page));
        // Keeps two empty reads from passing as a match.
        ASSERT_FALSE(written.isEmpty());
        // Compared byte for byte, so a change in number format, escaping or word order shows up
        // here. The message holds just the first 300 bytes to keep a failure readable.
        EXPECT_TRUE(written == TestFiles::read(kept)) << written.left(300).constData();
    }
}

TEST_F(SearchPositionScriptsTest, RectangleFilesReadTheSameWhateverTheirLayout)
{
    const QRectF a(0.1, 0.2, 0.03, 0.04);
    const QRectF b(0.5, 0.25, 0.125, 0.0625);
    struct Case
    {
        const char *name;
        QByteArray xml;
        // No value means the file could not be read to its end; an empty list means it was read
        // and holds no characters.
        std::optional<QList<QRectF>> boxes;
    };
    // An element without a usable box keeps its place as a null rectangle, because boxes are
    // matched to characters by index: a, an empty element and b give three entries, not two. The
    // same holds for a missing height or an infinite x. Reading ends with the root element, so
    // what follows it adds nothing, while a root that is never closed voids the boxes already
    // read.
    const Case cases[] = {
        {"as the extractor writes it",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rects count=\"3\"><c x=\"0.1\" y=\"0.2\" w=\"0.03\" h=\"0.04\"/>"
         "<c/><c x=\"0.5\" y=\"0.25\" w=\"0.125\" h=\"0.0625\"/></rects>",
         QList<QRectF>{a, QRectF(), b}},
        {"lines, other order, other quotes, a comment",
         "<?xml version=\"1.0\"?>\n<rects>\n  <c h='0.04' w=\"0.03\" y=\"2e-1\" x=\"0.1\" />\n  <!-- gap -->\n"
         "  <c></c>\n  <c x=\"0.5\" y=\"0.25\" w=\"0.125\" h=\"0.0625\"></c>\n</rects>\n",
         QList<QRectF>{a, QRectF(), b}},
        {"no declaration, entities and signs", "<rects><c x=\"+0.1\" y=\"0.2\" w=\"0.03\" h=\"0.04\" z=\"&amp;\"/></rects>",
         QList<QRectF>{a}},
        {"a box missing a value or not finite",
         "<rects><c x=\"0.1\" y=\"0.2\" w=\"0.03\"/><c x=\"inf\" y=\"0.2\" w=\"0.03\" h=\"0.04\"/></rects>",
         QList<QRectF>{QRectF(), QRectF()}},
        {"an empty root", "<rects/>", QList<QRectF>{}},
        {"cut short", "<rects><c x=\"0.1\" y=\"0.2\" w=\"0.03\" h=\"0.04\"/>", std::nullopt},
        {"something after the root", "<rects><c/></rects><rects><c/><c/></rects>", QList<QRectF>{QRectF()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_input + QStringLiteral("/rects.xml");
        ASSERT_TRUE(TestFiles::write(path, c.xml));
        EXPECT_EQ(SearchPositionScripts::readRectFile(path), c.boxes);
    }
}
