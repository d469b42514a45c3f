/*
 * Writes a book's search text and reads it back, by XML parser, as raw bytes and through
 * SearchBookForm. SearchFilesWriter::writeSearchFilesTo takes the page list and a folder, and puts
 * each page's text in bookText.xml and its rectangles in a numbered file beside it. The tests
 * cover awkward or missing page files, an empty list, a stop, edits made through
 * SearchTextListModel, and pages locked by a BookSecurity. A locked page keeps its place in the
 * list, and its text comes back only with the key it was sealed with.
 */
#include "book/BookSecurity.h"
#include "output/SearchFilesWriter.h"
#include "pages/PDFSearch.h"
#include "pages/SearchBookForm.h"
#include "pages/SearchTextListModel.h"
#include "pages/StopFlag.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Only file paths are handed over, not the text, so a page can name files that do not exist.
PDFTextRef pageText(int index, bool isMAC, const QString &textFile, const QString &rectFile)
{
    auto text = std::make_shared<PDFText>();
    text->setPageIndex(index);
    text->setIsMAC(isMAC);
    text->setPageTextFile(textFile);
    text->setPageRectFile(rectFile);
    return text;
}

} // namespace

TEST(SearchFilesWriterTest, PageTextsBecomeCdataWithRectangleFilesBeside)
{
    const QString texts = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
    // Control characters from a PDF and a "]]>" must not break the file.
    ASSERT_TRUE(TestFiles::writeTree(texts, {{QStringLiteral("1.txt"), "Hello \x01world ]]> & <b>"},
                                             {QStringLiteral("1.xml"), "<rects/>"},
                                             {QStringLiteral("3.txt"), "Third \xc3\xa9"}}));
    // Page 1 has both files, page 2 names a text that is missing, and page 3 names a rectangle
    // file that was never written. None of this fails the call: all three pages are listed, and
    // search1.xml is the one rectangle file produced.
    const QList<PDFTextRef> pages{
        pageText(1, true, texts + QStringLiteral("/1.txt"), texts + QStringLiteral("/1.xml")),
        pageText(2, false, texts + QStringLiteral("/missing.txt"), QString()),
        pageText(3, false, texts + QStringLiteral("/3.txt"), texts + QStringLiteral("/3.xml")),
    };
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/search");
    ASSERT_TRUE(SearchFilesWriter::writeSearchFilesTo(pages, folder, nullptr));

    const QByteArray written = TestFiles::read(folder + QStringLiteral("/bookText.xml"));
    ASSERT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // A real parser proves that the file is well formed, which a search for substrings could not.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(written));
    const QDomElement list = document.documentElement().firstChildElement(QStringLiteral("pages"));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("Search"));
    EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("3"));
    const QDomElement first = list.firstChildElement(QStringLiteral("page"));
    EXPECT_EQ(first.attribute(QStringLiteral("Index")), QStringLiteral("1"));
    EXPECT_EQ(first.attribute(QStringLiteral("isMAC")), QStringLiteral("true"));
    // The byte 0x01 is gone because XML 1.0 does not allow it, even inside CDATA. The "]]>" would
    // end a CDATA section early, yet it must come back whole; text() joins the element's pieces
    // again.
    EXPECT_EQ(first.text(), QStringLiteral("Hello world ]]> & <b>"));
    const QDomElement second = first.nextSiblingElement();
    EXPECT_EQ(second.attribute(QStringLiteral("isMAC")), QStringLiteral("false"));
    // The page without a text file stays in the list with empty text, so page 3 still follows it.
    EXPECT_EQ(second.text(), QString());
    EXPECT_EQ(second.nextSiblingElement().text(), QStringLiteral("Third \u00e9"));
    EXPECT_EQ(TestFiles::tree(folder), (QSet<QString>{QStringLiteral("bookText.xml"), QStringLiteral("search1.xml")}));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A second opinion from another parser, taken only where the tool is installed; exit code 0
    // means the file is well formed.
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), folder + QStringLiteral("/bookText.xml")}), 0);
    }
}

TEST(SearchFilesWriterTest, NoTextGivesAnEmptyListAndAStopWritesNothing)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("empty"));
    // With no pages the file is still written, holding a count of 0 and no page elements.
    ASSERT_TRUE(SearchFilesWriter::writeSearchFilesTo({}, folder, nullptr));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(TestFiles::read(folder + QStringLiteral("/bookText.xml"))));
    const QDomElement list = document.documentElement().firstChildElement(QStringLiteral("pages"));
    EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("0"));
    EXPECT_FALSE(list.hasChildNodes());

    StopFlag stop;
    stop.set(true);
    const QString stopped = TestEnvironment::makeScratchFolder(QStringLiteral("stopped"));
    // A page is passed so that there would be something to write, but the flag is set before the
    // call and not even bookText.xml may appear.
    EXPECT_FALSE(SearchFilesWriter::writeSearchFilesTo({pageText(1, false, QString(), QString())}, stopped, &stop));
    EXPECT_EQ(TestFiles::tree(stopped), QSet<QString>{});
}

TEST(SearchFilesWriterTest, TextCorrectedInTheSearchTextEditorReachesBookText)
{
    const QString texts = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
    ASSERT_TRUE(TestFiles::writeTree(texts, {{QStringLiteral("1.txt"), "Tlie qnick brown fox"},
                                             {QStringLiteral("1.xml"), "<rects count=\"20\"/>"}}));
    auto search = std::make_shared<PDFSearch>();
    // Page 2 has no files at all, so its text can come from the edit alone.
    search->pdfContent() << pageText(1, true, texts + QStringLiteral("/1.txt"), texts + QStringLiteral("/1.xml"))
                         << pageText(2, true, QString(), QString());
    SearchTextListModel model;
    // The model edits the same PDFSearch that is passed to the writer below, so corrections arrive
    // there through the shared page objects, with no separate save.
    model.setPdfSearch(search);
    model.setWorkspace(TestEnvironment::makeScratchFolder(QStringLiteral("edits")));
    // The model counts rows from 0 while pages count from 1: row 0 is the page written with Index
    // 1.
    ASSERT_TRUE(model.setPageText(0, QStringLiteral("The quick brown fox")));
    ASSERT_TRUE(model.setPageText(1, QStringLiteral("jumps over")));

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/search");
    ASSERT_TRUE(SearchFilesWriter::writeSearchFilesTo(search->pdfContent(), folder, nullptr));
    const QString bookText = QString::fromUtf8(TestFiles::read(folder + QStringLiteral("/bookText.xml")));
    EXPECT_TRUE(bookText.contains(QStringLiteral("<page Index=\"1\" isMAC=\"true\"><![CDATA[The quick brown fox]]></page>")))
        << qPrintable(bookText);
    EXPECT_TRUE(bookText.contains(QStringLiteral("<page Index=\"2\" isMAC=\"true\"><![CDATA[jumps over]]></page>")));
    // The boxes of the old text no longer fit the corrected one: none are written.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/search1.xml")));
}

// The book form keeps a locked page's text sealed: the book's page key opens
// it when the book is read back into a project, and nothing else does.
TEST(SearchFilesWriterTest, LockedPagesTextsAreSealedAndComeBackWithThePageKey)
{
    const QString texts = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
    ASSERT_TRUE(TestFiles::writeTree(texts, {{QStringLiteral("1.txt"), "open page"},
                                             {QStringLiteral("2.txt"), "locked \xc3\xa9 page ]]> <b> with words enough to tell a key"},
                                             {QStringLiteral("3.txt"), "locked last page, whose bytes no other key gives back"}}));
    QList<PDFTextRef> pages;
    // Only page 2 gets the isMAC flag, so a flag lost or shifted on the way back would show.
    for (int n = 1; n <= 3; ++n)
        pages << pageText(n, n == 2, texts + QStringLiteral("/%1.txt").arg(n), QString());
    BookSecurity security;
    security.setSecurityType(BookSecurity::UsersList);
    // With "1" as the excepted page, page 1 stays open and pages 2 and 3 are locked.
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setExceptPages(QStringLiteral("1"));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/search");
    ASSERT_TRUE(SearchFilesWriter::writeSearchFilesTo(pages, folder, nullptr, &security));

    const QByteArray written = TestFiles::read(folder + QStringLiteral("/bookText.xml"));
    EXPECT_TRUE(written.contains("open page"));
    // The raw bytes are searched for a fragment of each locked page, so plain text would be
    // noticed wherever in the file it stood.
    EXPECT_FALSE(written.contains("tell a key") || written.contains("gives back")) << written.constData();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(written));
    const QDomElement list = document.documentElement().firstChildElement(QStringLiteral("pages"));
    EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("3"));
    int n = 1;
    for (QDomElement page = list.firstChildElement(QStringLiteral("page")); !page.isNull(); page = page.nextSiblingElement(), ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(page.attribute(QStringLiteral("Index")), QString::number(n));
        // A locked page carries its sealed text in an attribute and leaves the element's own text
        // empty; the open page does the opposite.
        EXPECT_EQ(page.hasAttribute(QStringLiteral("lockedText")), n > 1);
        EXPECT_EQ(page.text().isEmpty(), n > 1);
    }

    struct Case
    {
        const char *name;
        const BookSecurity *key;
        QStringList texts;
    };
    BookSecurity other;
    other.setRc4String(QStringLiteral("another-key-of-19ch"));
    const QStringList all = {QStringLiteral("open page"), QStringLiteral("locked \u00e9 page ]]> <b> with words enough to tell a key"),
                             QStringLiteral("locked last page, whose bytes no other key gives back")};
    // A wrong key must give the same result as no key: the page is present but its text is empty,
    // not a string of garbled characters. The open page reads the same in all three cases.
    const Case cases[] = {{"the book's key", &security, all},
                          {"no key", nullptr, {all.at(0), QString(), QString()}},
                          {"another book's key", &other, {all.at(0), QString(), QString()}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto restored = SearchBookForm::searchFromBookFolder(folder, false, c.key);
        ASSERT_TRUE(restored);
        // Locked pages count even when they cannot be opened, so page positions stay right.
        ASSERT_EQ(restored->size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(restored->at(i)->text(), c.texts.at(i)) << i;
            // Index 1 is page 2, and its flag must be restored whether or not the text could be
            // opened.
            EXPECT_EQ(restored->at(i)->isMAC(), i == 1);
        }
    }
}
