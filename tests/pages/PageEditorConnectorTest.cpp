/*
 * Drives PageEditorConnector with single strings whose pieces are joined by kSplit or by two
 * semicolons; an empty answer means success, any other text is the reason for a refusal. The
 * fixture hands the connector shared annotations, pages and search text, then reads the outcome
 * back through its own pointers to the same objects. A save replaces the annotation tree and the
 * list of needed files, a deletion renumbers what remains, and a picture has to be brought into
 * the editor's folder before it can replace a page. What was changed is collected in changeFlag.
 */
#include "pages/FlashPage.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"
#include "pages/PageEditorConnector.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
const QString kPageEditorConnectorLink = QString::fromLatin1(FlashPagesAnnotations::kLinkType);
const QString kOpenURL = QString::fromLatin1(FlashPagesAnnotations::kOpenURLAction);
const QString kGotoPage = QString::fromLatin1(FlashPagesAnnotations::kGotoPageAction);
const QString kSplit = QString::fromLatin1(PageEditorConnector::kSplit);
// The box is given in fractions of the page, so this one spans 0.1 to 0.4 across; the save test
// moves x to 1.5 to push it off the page.
const QString kLocation = QStringLiteral("<location x=\"0.1\" y=\"0.2\" width=\"0.3\" height=\"0.05\"/>");

QString urlAnno(const QString &url)
{
    // Escaping keeps the XML well formed when the URL holds an ampersand, quote or angle bracket.
    // One arg call fills all four places, so a percent sign with a digit inside the URL is not
    // taken for a placeholder.
    return QStringLiteral("<anno annotype=\"%1\"><action triggerEventType=\"mouseDown\" actionType=\"%2\"><url>%3</url>"
                          "</action>%4</anno>")
        .arg(kPageEditorConnectorLink, kOpenURL, url.toHtmlEscaped(), kLocation);
}

QString pageAnno(const QString &page)
{
    return QStringLiteral("<anno annotype=\"%1\"><action triggerEventType=\"mouseDown\" actionType=\"%2\"><pageIndex>%3"
                          "</pageIndex></action>%4</anno>")
        .arg(kPageEditorConnectorLink, kGotoPage, page, kLocation);
}

QString textAnno(const QString &text, const QString &colour = QStringLiteral("0xCC0000"))
{
    return QStringLiteral("<anno annotype=\"%1\"><text>%2</text><style color=\"%3\" fontSize=\"0.030000\"/>%4</anno>")
        .arg(QString::fromLatin1(PageEditorConnector::kTextType), text.toHtmlEscaped(), colour, kLocation);
}

QString imageAnno(const QString &address)
{
    return QStringLiteral("<anno annotype=\"%1\"><image url=\"%2\"/>%3</anno>")
        .arg(QString::fromLatin1(PageEditorConnector::kImageType), address.toHtmlEscaped(), kLocation);
}

QString tree(int page, const QString &annos)
{
    // The annotations go in last, so percent signs inside them are not touched by a further arg
    // call.
    return QStringLiteral("<pagesAnnos><pageAnnos pageIndex=\"%1\">%2</pageAnnos></pagesAnnos>").arg(page).arg(annos);
}

class PageEditorConnectorTest : public ::testing::Test
{
protected:
    // Each of the three pages gets a text entry with the same index, so a deletion can be seen in
    // both lists. The photo holds just the letters png: addFiles takes it without decoding it and
    // answers with the relative address that the image annotations use.
    void SetUp() override
    {
        for (int page = 1; page <= 3; ++page) {
            m_pages->pages() << FlashPage::pageForFile(QStringLiteral("/pages/%1.jpg").arg(page), page);
            auto entry = std::make_shared<PDFText>();
            entry->setPageIndex(page);
            m_search->pdfContent().append(entry);
        }
        m_connector.setFlashPageSource(m_pages);
        m_connector.setPdfSearch(m_search);
        const QString picture = QDir(m_outside).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(TestFiles::write(picture, "png"));
        ASSERT_EQ(m_connector.addFiles({picture}), QStringList{QStringLiteral("./files/pageConfig/photo.png")});
    }

    QString m_base = TestEnvironment::makeScratchFolder(QStringLiteral("editor"));
    QString m_outside = TestEnvironment::makeScratchFolder(QStringLiteral("outside"));
    std::shared_ptr<FlashPagesAnnotations> m_annotations = std::make_shared<FlashPagesAnnotations>();
    FlashPageSourceRef m_pages = std::make_shared<FlashPageSource>();
    std::shared_ptr<PDFSearch> m_search = std::make_shared<PDFSearch>();
    // Must stay below m_base and m_annotations: members are initialised in the order of
    // declaration, and this one is built from both.
    PageEditorConnector m_connector{m_base, m_annotations};
};
} // namespace

TEST_F(PageEditorConnectorTest, SaveTakesOnlyCheckedAnnotations)
{
    const QString outsideFile = QDir(m_outside).filePath(QStringLiteral("photo.png"));
    struct Case
    {
        const char *name;
        QString saveText;
        bool taken;
    };
    // A text holds the tree, kSplit and file names separated by >. The climbing name is accepted
    // because just its last part, passwd, is kept, whereas a bare .. leaves no usable name and is
    // refused. The last case has a well-formed tree but no kSplit, so it fails as an incomplete
    // message.
    const QList<Case> cases = {
        {"every kind", tree(1, urlAnno(QStringLiteral("https://example.org/a?b=1")) + urlAnno(QStringLiteral("mailto:a@example.org"))
                                   + pageAnno(QStringLiteral("3")) + textAnno(QStringLiteral("Hello \"there\"\nline two"))
                                   + imageAnno(QStringLiteral("./files/pageConfig/photo.png")))
                               + kSplit + QStringLiteral("photo.png"),
         true},
        {"page after the last", tree(4, urlAnno(QStringLiteral("https://example.org/"))) + kSplit, false},
        {"page zero", tree(0, urlAnno(QStringLiteral("https://example.org/"))) + kSplit, false},
        {"link to a page after the last", tree(1, pageAnno(QStringLiteral("4"))) + kSplit, false},
        {"link to no page", tree(1, pageAnno(QStringLiteral("two"))) + kSplit, false},
        {"script link", tree(1, urlAnno(QStringLiteral("javascript:alert(1)"))) + kSplit, false},
        {"file link", tree(1, urlAnno(QStringLiteral("file:///etc/passwd"))) + kSplit, false},
        {"data link", tree(1, urlAnno(QStringLiteral("data:text/html,<b>x</b>"))) + kSplit, false},
        {"ftp link the viewer does not open", tree(1, urlAnno(QStringLiteral("ftp://example.org/f"))) + kSplit, false},
        {"picture climbing out", tree(1, imageAnno(QStringLiteral("./files/pageConfig/../../../photo.png"))) + kSplit, false},
        {"picture elsewhere", tree(1, imageAnno(outsideFile)) + kSplit, false},
        {"picture not there", tree(1, imageAnno(QStringLiteral("./files/pageConfig/none.png"))) + kSplit, false},
        {"file name climbing out", tree(1, QString()) + kSplit + QStringLiteral("../../../../etc/passwd"), true},
        {"file name of the folder's parent", tree(1, QString()) + kSplit + QStringLiteral("a.png>.."), false},
        {"bad colour", tree(1, textAnno(QStringLiteral("x"), QStringLiteral("red;x:1"))) + kSplit, false},
        {"unknown kind", tree(1, QStringLiteral("<anno annotype=\"x.Script\">%1</anno>").arg(kLocation)) + kSplit, false},
        {"box off the page", tree(1, QString(urlAnno(QStringLiteral("https://example.org/"))).replace(
                                         QStringLiteral("x=\"0.1\""), QStringLiteral("x=\"1.5\""))) + kSplit, false},
        {"not XML", QStringLiteral("<pagesAnnos>") + kSplit, false},
        {"one piece", tree(1, QString()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted save leaves its tree behind, so the node is cleared before each case; a null
        // node afterwards then proves that a refused text stored nothing.
        m_annotations->setPagesAnnotationsNode(QDomElement());
        const QString reason = m_connector.saveFlipPageEditorXML_(c.saveText);
        EXPECT_EQ(reason.isEmpty(), c.taken) << qPrintable(reason);
        EXPECT_EQ(m_annotations->pagesAnnotationsNode().isNull(), !c.taken);
    }
    // The climbing name was kept as a name in the editor's folder.
    ASSERT_EQ(m_annotations->needFiles().size(), 1);
    // The first case had stored photo.png, so a single entry shows that an accepted save replaces
    // the list and that the refused ones after it leave it alone.
    EXPECT_EQ(m_annotations->needFiles().first(), QDir(m_base).filePath(QStringLiteral("files/pageConfig/passwd")));
    EXPECT_EQ(m_connector.closeMode(), 0);
    EXPECT_EQ(m_connector.changeFlag(), PageEditorConnector::kAnnotationsChanged);
}

// A book whose PDF had ftp and tel links saves with them untouched; the
// same kinds typed by the user, or a script address smuggled into the book,
// are still refused.
TEST_F(PageEditorConnectorTest, LinksTheBookAlreadyHadAreKeptAndOnlyNewOnesAreChecked)
{
    const QString ftp = QStringLiteral("ftp://ftp.example.org/pub/manual.tar.gz");
    const QString tel = QStringLiteral("tel:+49301234567");
    const QString script = QStringLiteral("javascript:alert(1)");
    const QString bookTree = tree(1, urlAnno(ftp) + urlAnno(tel) + urlAnno(script));
    QDomDocument book;
    ASSERT_TRUE(book.setContent(bookTree));
    auto annotations = std::make_shared<FlashPagesAnnotations>();
    annotations->setPagesAnnotationsNode(book.documentElement());
    PageEditorConnector connector(m_base, annotations);
    connector.setFlashPageSource(m_pages);

    struct Case
    {
        const char *name;
        QString link;
        bool taken;
    };
    // Addresses are compared as a whole: another path on the same ftp host counts as new. Being in
    // the book already does not help a javascript address.
    const QList<Case> cases = {
        {"the PDF's ftp link", ftp, true},
        {"the PDF's tel link", tel, true},
        {"an ftp link typed anew", QStringLiteral("ftp://ftp.example.org/other"), false},
        {"a script address the book carried", script, false},
        {"a web link typed anew", QStringLiteral("https://example.org/"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first accepted save replaces the tree with one that holds just the ftp link, yet tel
        // must pass next. The links of the book therefore have to be remembered apart from the
        // current tree.
        const QString reason = connector.saveFlipPageEditorXML_(tree(1, urlAnno(c.link)) + kSplit);
        EXPECT_EQ(reason.isEmpty(), c.taken) << qPrintable(reason);
    }
}

TEST_F(PageEditorConnectorTest, SaveWithExitClosesAndTheScriptFormCarriesEveryKind)
{
    // The spy has to exist before the save, as it records just the signals sent after its
    // creation.
    QSignalSpy closing(&m_connector, &PageEditorConnector::closeRequested);
    const QString text = tree(2, urlAnno(QStringLiteral("https://example.org/")) + textAnno(QStringLiteral("Hi"))
                                     + imageAnno(QStringLiteral("./files/pageConfig/photo.png")))
                         + kSplit + QStringLiteral("photo.png") + kSplit + QStringLiteral("EXIT");
    EXPECT_EQ(m_connector.saveFlipPageEditorXML_(text), QString());
    EXPECT_EQ(m_connector.closeMode(), 1);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(m_annotations->needFiles(), QStringList{QDir(m_base).filePath(QStringLiteral("files/pageConfig/photo.png"))});
    const QString script = m_annotations->pagesAnnotationsJS();
    EXPECT_TRUE(script.contains(QStringLiteral("text:\"Hi\",style:{color:\"0xCC0000\",fontSize:\"0.030000\"}")))
        << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral("image:{url:\"./files/pageConfig/photo.png\"}"))) << qPrintable(script);

    // Four pieces do not close.
    EXPECT_EQ(m_connector.saveFlipPageEditorXML_(tree(1, QString()) + kSplit + kSplit + QStringLiteral("EXIT") + kSplit),
              QString());
    // The trailing kSplit makes the pieces tree, empty, EXIT and empty. The save itself is still
    // accepted, and the count stays at the one signal from before.
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(PageEditorConnectorTest, DeletingPagesTakesTheirTextAndAnnotationsAlong)
{
    // Page 1 has one text; page 3 has a text and links to pages 2 and 3. Deleting pages 1 and 2
    // thus covers a dropped page, a dropped link and a renumbered one.
    ASSERT_EQ(m_connector.saveFlipPageEditorXML_(
                  QStringLiteral("<pagesAnnos><pageAnnos pageIndex=\"1\">%1</pageAnnos><pageAnnos pageIndex=\"3\">%2%3%4"
                                 "</pageAnnos></pagesAnnos>")
                      .arg(textAnno(QStringLiteral("one")), textAnno(QStringLiteral("three")), pageAnno(QStringLiteral("2")),
                           pageAnno(QStringLiteral("3")))
                  + kSplit),
              QString());
    struct Case
    {
        const char *text;
        bool taken;
    };
    // Positions count from 0, so 3 lies past the last of three pages. 0;;1;;2 names valid
    // positions but would leave the book without a page, and must be refused before anything is
    // removed.
    for (const Case &c : {Case{"3", false}, Case{"-1", false}, Case{"x", false}, Case{"", false},
                          Case{"0;;1;;2", false}}) {
        EXPECT_FALSE(m_connector.onDeleteMultPages_(QString::fromLatin1(c.text)).isEmpty()) << c.text;
    }
    EXPECT_EQ(m_pages->pages().size(), 3);
    // Positions 1 and 0 are pages 2 and 1. The second 1 and the empty last piece must be ignored:
    // applied to the shrunken list, the repeated 1 would point past the single page left.
    EXPECT_EQ(m_connector.onDeleteMultPages_(QStringLiteral("1;;0;;1;;")), QString());
    ASSERT_EQ(m_pages->pages().size(), 1);
    EXPECT_EQ(m_pages->pages().first()->pageFilePath(), QStringLiteral("/pages/3.jpg"));
    EXPECT_EQ(m_search->pdfContent().size(), 1);
    const QDomElement root = m_annotations->pagesAnnotationsNode();
    EXPECT_EQ(root.elementsByTagName(QStringLiteral("pageAnnos")).count(), 1);
    EXPECT_EQ(root.firstChildElement().attribute(QStringLiteral("pageIndex")), QStringLiteral("1"));
    EXPECT_EQ(root.firstChildElement().firstChildElement().firstChildElement(QStringLiteral("text")).text(),
              QStringLiteral("three"));
    // The link to deleted page 2 went; the one to page 3 now leads to page 1.
    const QDomNodeList targets = root.elementsByTagName(QStringLiteral("pageIndex"));
    // The search by tag name finds the link targets, not the attribute of the same name on
    // pageAnnos.
    ASSERT_EQ(targets.count(), 1);
    EXPECT_EQ(targets.at(0).toElement().text(), QStringLiteral("1"));
    // The flags are bits that add up over calls, so both kinds of change show in one value.
    EXPECT_EQ(m_connector.changeFlag(), PageEditorConnector::kPagesDeleted | PageEditorConnector::kAnnotationsChanged);
}

TEST_F(PageEditorConnectorTest, FileChoicesOfferOnlyPictureTypes)
{
    // The part before the bar is a label; the patterns after it lose their star and dot and become
    // lower case.
    EXPECT_EQ(PageEditorConnector::fileTypesOf(QStringLiteral("Pictures|*.jpg;*.PNG")),
              (QStringList{QStringLiteral("jpg"), QStringLiteral("png")}));
    QSignalSpy asked(&m_connector, &PageEditorConnector::filesRequested);
    EXPECT_EQ(m_connector.haveReceiveSelectFiles_(QStringLiteral("All|*.exe;*.png")), QString());
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().toStringList(), QStringList{QStringLiteral("png")});
    // With no picture type left the call gives a reason and asks for nothing, so the count stays
    // at 1.
    EXPECT_FALSE(m_connector.haveReceiveSelectFiles_(QStringLiteral("Programs|*.sh;*.exe")).isEmpty());
    EXPECT_EQ(asked.count(), 1);
    const QString script = QDir(m_outside).filePath(QStringLiteral("run.sh"));
    ASSERT_TRUE(TestFiles::write(script, "#!/bin/sh"));
    // One file exists but has a refused type, the other has a picture type but does not exist;
    // both are left out of the answer.
    EXPECT_TRUE(m_connector.addFiles({script, QDir(m_outside).filePath(QStringLiteral("missing.png"))}).isEmpty());
}

TEST_F(PageEditorConnectorTest, BookHandedToThePageListsPicturesAndAnnotations)
{
    ASSERT_EQ(m_connector.saveFlipPageEditorXML_(tree(2, textAnno(QStringLiteral("two"))) + kSplit), QString());
    QDomDocument document;
    ASSERT_TRUE(document.setContent(m_connector.bookXML(QSize(800, 1000), 7)));
    const QDomElement pages = document.documentElement().firstChildElement(QStringLiteral("pages"));
    // The requested start page 7 is beyond the three pages and comes back as 3.
    EXPECT_EQ(pages.attribute(QStringLiteral("start")), QStringLiteral("3"));
    EXPECT_EQ(pages.attribute(QStringLiteral("width")), QStringLiteral("800"));
    ASSERT_EQ(pages.elementsByTagName(QStringLiteral("page")).count(), 3);
    EXPECT_EQ(pages.firstChildElement().attribute(QStringLiteral("src")), QStringLiteral("file:///pages/1.jpg"));
    EXPECT_EQ(document.documentElement().firstChildElement(QStringLiteral("pagesAnnos")).elementsByTagName(QStringLiteral("anno")).count(), 1);
}

TEST_F(PageEditorConnectorTest, APageIsReplacedOnlyByAPictureOfTheEditorsFolder)
{
    const QString outside = QDir(m_outside).filePath(QStringLiteral("new page.png"));
    QImage picture(300, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(outside));
    const QString inside = m_connector.takeReplacementFile(outside);
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_TRUE(inside.startsWith(m_base + QLatin1Char('/')));
    EXPECT_TRUE(m_connector.takeReplacementFile(QDir(m_outside).filePath(QStringLiteral("missing.png"))).isEmpty());

    struct Case
    {
        const char *name;
        QString text;
    };
    // The outside picture exists and loads, so its refusal is due to its place. The climbing path
    // begins with m_base as text but leads back to that same file, so comparing prefixes without
    // resolving the dots would take it for an inside one. Positions count from 0, which puts 3
    // after the last page.
    const QList<Case> refused = {
        {"outside the editor's folder", outside + QStringLiteral(";;1")},
        {"climbing out", m_base + QStringLiteral("/files/replace/")
                             + QDir(m_base + QStringLiteral("/files/replace")).relativeFilePath(outside) + QStringLiteral(";;1")},
        {"after the last page", inside + QStringLiteral(";;3")},
        {"before the first page", inside + QStringLiteral(";;-1")},
        {"no position", inside},
        {"three pieces", inside + QStringLiteral(";;1;;2")},
    };
    for (const Case &c : refused)
        EXPECT_FALSE(m_connector.onReplayPage_(c.text).isEmpty()) << c.name;
    EXPECT_EQ(m_pages->pages().at(1)->pageFilePath(), QStringLiteral("/pages/2.jpg"));
    EXPECT_EQ(m_connector.changeFlag(), 0);

    EXPECT_EQ(m_connector.onReplayPage_(inside + QStringLiteral(";;1")), QString());
    const FlashPageRef page = m_pages->pageAtPosition(1);
    ASSERT_TRUE(page);
    // Position 1 holds the page with index 2, and the replacement keeps that index.
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_EQ(QImage(page->pageFilePath()).size().height() > 0, true);
    // SetUp fills only pages(), so the records with index 2 in these three lists have to come from
    // the replacement, each with a picture that loads.
    for (const FlashPageList *list : {&m_pages->normalPages(), &m_pages->thumbPages(), &m_pages->phonePages()}) {
        const FlashPageRef record = FlashPageSource::pageOfIndex(*list, 2);
        ASSERT_TRUE(record);
        EXPECT_FALSE(QImage(record->pageFilePath()).isNull());
    }
    EXPECT_EQ(m_pages->pages().size(), 3);
    EXPECT_NE(m_connector.changeFlag(), 0) << "closing without saving asks whether to keep it";
}
