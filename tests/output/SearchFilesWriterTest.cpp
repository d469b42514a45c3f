#include "output/SearchFilesWriter.h"
#include "pages/PDFSearch.h"
#include "pages/SearchTextListModel.h"
#include "pages/StopFlag.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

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
    const QList<PDFTextRef> pages{
        pageText(1, true, texts + QStringLiteral("/1.txt"), texts + QStringLiteral("/1.xml")),
        pageText(2, false, texts + QStringLiteral("/missing.txt"), QString()),
        pageText(3, false, texts + QStringLiteral("/3.txt"), texts + QStringLiteral("/3.xml")),
    };
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/search");
    ASSERT_TRUE(SearchFilesWriter::writeSearchFilesTo(pages, folder, nullptr));

    const QByteArray written = TestFiles::read(folder + QStringLiteral("/bookText.xml"));
    ASSERT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(written));
    const QDomElement list = document.documentElement().firstChildElement(QStringLiteral("pages"));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("Search"));
    EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("3"));
    const QDomElement first = list.firstChildElement(QStringLiteral("page"));
    EXPECT_EQ(first.attribute(QStringLiteral("Index")), QStringLiteral("1"));
    EXPECT_EQ(first.attribute(QStringLiteral("isMAC")), QStringLiteral("true"));
    EXPECT_EQ(first.text(), QStringLiteral("Hello world ]]> & <b>"));
    const QDomElement second = first.nextSiblingElement();
    EXPECT_EQ(second.attribute(QStringLiteral("isMAC")), QStringLiteral("false"));
    EXPECT_EQ(second.text(), QString());
    EXPECT_EQ(second.nextSiblingElement().text(), QStringLiteral("Third \u00e9"));
    EXPECT_EQ(TestFiles::tree(folder), (QSet<QString>{QStringLiteral("bookText.xml"), QStringLiteral("search1.xml")}));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), folder + QStringLiteral("/bookText.xml")}), 0);
    }
}

TEST(SearchFilesWriterTest, NoTextGivesAnEmptyListAndAStopWritesNothing)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("empty"));
    ASSERT_TRUE(SearchFilesWriter::writeSearchFilesTo({}, folder, nullptr));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(TestFiles::read(folder + QStringLiteral("/bookText.xml"))));
    const QDomElement list = document.documentElement().firstChildElement(QStringLiteral("pages"));
    EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("0"));
    EXPECT_FALSE(list.hasChildNodes());

    StopFlag stop;
    stop.set(true);
    const QString stopped = TestEnvironment::makeScratchFolder(QStringLiteral("stopped"));
    EXPECT_FALSE(SearchFilesWriter::writeSearchFilesTo({pageText(1, false, QString(), QString())}, stopped, &stop));
    EXPECT_EQ(TestFiles::tree(stopped), QSet<QString>{});
}

TEST(SearchFilesWriterTest, TextCorrectedInTheSearchTextEditorReachesBookText)
{
    const QString texts = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
    ASSERT_TRUE(TestFiles::writeTree(texts, {{QStringLiteral("1.txt"), "Tlie qnick brown fox"},
                                             {QStringLiteral("1.xml"), "<rects count=\"20\"/>"}}));
    auto search = std::make_shared<PDFSearch>();
    search->pdfContent() << pageText(1, true, texts + QStringLiteral("/1.txt"), texts + QStringLiteral("/1.xml"))
                         << pageText(2, true, QString(), QString());
    SearchTextListModel model;
    model.setPdfSearch(search);
    model.setWorkspace(TestEnvironment::makeScratchFolder(QStringLiteral("edits")));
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
