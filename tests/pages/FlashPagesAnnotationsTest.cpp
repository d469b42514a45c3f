/*
 * Checks how page annotations, held as an XML tree, become a script array and a folder on disk.
 * The helpers parse XML text and hand its root element to a FlashPagesAnnotations, and the tests
 * compare the script it returns with the expected text or let Node evaluate it. The folder tests
 * save into a folder and read the files back, so they cover the path from tree to disk to tree
 * again. The last test works on the folder kept for the whole run, and the order of its saves and
 * removals is what it checks.
 */
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFWidePage.h"
#include "platform/FolderLock.h"
#include "platform/TempFolders.h"
#include "platform/XmlReader.h"
#include "support/NodeRunner.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
const char *const kLink = "annotype=\"com.teskary.zidezido.pageeditor.TAnnoLink\"";
const char *const kUrlAction = "triggerEventType=\"mouseDown\" "
                               "actionType=\"com.teskary.zidezido.pageeditor.TAnnoActionOpenURL\"";

// Keeps the parsed document alive with the annotations that use its tree.
struct Tree
{
    QDomDocument document;
    QDomElement root;
};

// A parse error is only recorded, because EXPECT does not leave the function. The caller then goes
// on with whatever document the reader returned, so later failures in the same test may just
// follow from the bad XML.
Tree parse(const QString &xml)
{
    Tree tree;
    const XmlReader::Result read = XmlReader::fromText(xml);
    EXPECT_TRUE(read.ok()) << qPrintable(read.errorText);
    tree.document = read.document;
    tree.root = tree.document.documentElement();
    return tree;
}

QString scriptOf(const QString &xml)
{
    FlashPagesAnnotations annotations;
    // The Tree that parse returns dies at the end of this statement. The script on the next line
    // must therefore come from what the annotations hold by themselves.
    annotations.setPagesAnnotationsNode(parse(xml).root);
    return annotations.pagesAnnotationsJS();
}

// The url goes into the XML as it is, so the caller must escape markup characters first, for
// example "&amp;" for "&". All three values are filled in by one arg call, so a "%1" inside the
// url would not be replaced again.
QString urlPage(const QString &url)
{
    // The pageIndex is fixed at 1 even where a test puts this page third. The script still shows
    // it third, so the place among the pageAnnos elements decides, not this attribute.
    return QStringLiteral("<pageAnnos pageIndex=\"1\"><anno %1><action %2><url>%3</url></action>"
                          "<location x=\"0.100000\" y=\"0.200000\" width=\"0.300000\" height=\"0.050000\"/>"
                          "</anno></pageAnnos>")
        .arg(QString::fromLatin1(kLink), QString::fromLatin1(kUrlAction), url);
}

// The script already ends with a semicolon, so putting the assignment in front makes a full
// statement. Node prints the value as JSON, which turns script forms such as unquoted keys into
// something Qt can parse. If the run fails, the result is an empty array and the lookups of the
// caller give empty values.
QJsonValue evaluate(const QString &script)
{
    const NodeRunner::Result result =
        NodeRunner::run(QStringLiteral("var pageEditor=") + script + QStringLiteral("\nconsole.log(JSON.stringify(pageEditor));"));
    EXPECT_TRUE(result.ok) << qPrintable(result.errorText) << "\n" << qPrintable(script);
    return QJsonDocument::fromJson(result.output).array();
}
} // namespace

TEST(FlashPagesAnnotationsTest, ScriptFormFollowsTheTreeRules)
{
    // Attributes come first, then child elements, both in document order: the action has its two
    // attributes and then url. An element with attributes but no children, like location, closes
    // without a trailing comma.
    const QString linkScript = QStringLiteral(
        "{annotype:\"com.teskary.zidezido.pageeditor.TAnnoLink\",action:{triggerEventType:\"mouseDown\","
        "actionType:\"com.teskary.zidezido.pageeditor.TAnnoActionOpenURL\",url:\"U\"},"
        "location:{x:\"0.100000\",y:\"0.200000\",width:\"0.300000\",height:\"0.050000\"}}");
    // The first four rows give the bare array: no tree, a root with another name, a root without
    // pages, and pages without a single anno. Once one page has an anno, the other pages get an
    // inner array too, so that positions match pages: two pages with a link on the first give one
    // filled array and then an empty one.
    const struct
    {
        // Empty stands for annotations that never got a tree, which is not the same as an empty
        // root element.
        QString xml;
        QString script;
    } cases[] = {
        {QString(), QStringLiteral("[];")},
        {QStringLiteral("<annos><pageAnnos><anno a=\"1\"/></pageAnnos></annos>"), QStringLiteral("[];")},
        {QStringLiteral("<pagesAnnos/>"), QStringLiteral("[];")},
        {QStringLiteral("<pagesAnnos><pageAnnos pageIndex=\"1\"><note/>text</pageAnnos><pageAnnos/></pagesAnnos>"),
         QStringLiteral("[];")},
        // the two-page book with one web link on page 1
        {QStringLiteral("<pagesAnnos>") + urlPage(QStringLiteral("U")) + QStringLiteral("<pageAnnos pageIndex=\"2\"/></pagesAnnos>"),
         QStringLiteral("[[") + linkScript + QStringLiteral("],[]];")},
        // page 3 of four; foreign elements around it count for nothing
        {QStringLiteral("<pagesAnnos><pageAnnos/><junk/><pageAnnos/>") + urlPage(QStringLiteral("U"))
             + QStringLiteral("<pageAnnos><other/></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[],[],[") + linkScript + QStringLiteral("],[]];")},
        // an anno without children keeps the comma after its attributes
        {QStringLiteral("<pagesAnnos><pageAnnos><anno annotype=\"t\"/><anno annotype=\"u\"/></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[{annotype:\"t\",},{annotype:\"u\",}]];")},
        // a list holder with attributes and a single item named like it without "s"
        {QStringLiteral("<pagesAnnos><pageAnnos><anno><is a=\"1\"><i>x</i></is></anno></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[{is:{a:\"1\",i:[{i:\"x\"}]}}]];")},
        // a list holder without attributes: one object per item
        {QStringLiteral("<pagesAnnos><pageAnnos><anno><pts><pt x=\"1\">a</pt><pt x=\"2\"/><pt/></pts></anno></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[{pts:{pt:[{x:\"1\",pt:\"a\"},{x:\"2\"},{}]}}]];")},
        // empty items of a list with attributes stay braced, so the array is valid script
        {QStringLiteral("<pagesAnnos><pageAnnos><anno><pts n=\"2\"><pt x=\"1\"/><pt/></pts></anno></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[{pts:{n:\"2\",pt:[{x:\"1\"},{pt:\"\"}]}}]];")},
        // nested objects, an empty element, a text beside elements (left out), a name that is no identifier
        {QStringLiteral("<pagesAnnos><pageAnnos><anno k=\"v\"><box><inner/>loose<data-x>1</data-x></box></anno></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[{k:\"v\",box:{inner:\"\",\"data-x\":\"1\"}}]];")},
        // entities are decoded once: a text "&lt;" stays "&lt;", a markup character stays itself
        {QStringLiteral("<pagesAnnos><pageAnnos><anno t=\"&amp;lt;\"><n>&amp;lt; &lt;b&gt;</n></anno></pageAnnos></pagesAnnos>"),
         QStringLiteral("[[{t:\"<\",n:\"&lt; <b>\"}]];")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        // An empty text is no XML document and would fail in parse, so that row asks a new object
        // directly.
        EXPECT_EQ(c.xml.isEmpty() ? FlashPagesAnnotations().pagesAnnotationsJS() : scriptOf(c.xml), c.script);
    }
}

// Evaluates the script and compares the values with the source texts, which shows that quoting
// neither loses nor changes a character, apart from the line break.
TEST(FlashPagesAnnotationsTest, OutsideTextsCannotLeaveTheScriptStrings)
{
    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";
    // Holds what could end a string or a script element early: quotes, a closing tag and a
    // backslash. Nothing declares x, so if the quote before it closed the string, Node would stop
    // with an error.
    const QString title = QStringLiteral("\"</script><script>alert(1)</script> \\ \"+x+\"");
    // The escaped title fits both an attribute and an element text, and the parser turns it back
    // into the plain one. A single arg call fills all three places. The second url holds a real
    // line feed.
    const QString xml =
        QStringLiteral("<pagesAnnos><pageAnnos><anno t=\"%1\"><urls><url>%1</url><url>b\nc</url></urls>"
                       "<note>%1</note></anno></pageAnnos></pagesAnnos>")
            .arg(title.toHtmlEscaped());
    const QString script = scriptOf(xml);
    // Node cannot notice this, because the tag is legal inside a script string. An HTML parser,
    // however, ends the script element there without regard to quotes.
    EXPECT_FALSE(script.contains(QStringLiteral("</script")));
    const QJsonObject anno = evaluate(script).toArray().at(0).toArray().at(0).toObject();
    EXPECT_EQ(anno.value(QStringLiteral("t")).toString(), title);
    EXPECT_EQ(anno.value(QStringLiteral("note")).toString(), title);
    const QJsonArray urls =
        anno.value(QStringLiteral("urls")).toObject().value(QStringLiteral("url")).toArray();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(0).toObject().value(QStringLiteral("url")).toString(), title);
    // A line feed in a text comes out as a br tag.
    EXPECT_EQ(urls.at(1).toObject().value(QStringLiteral("url")).toString(), QStringLiteral("b<br/>c"));
}

TEST(FlashPagesAnnotationsTest, ScriptFormLeavesTheStoredTreeAlone)
{
    const Tree tree = parse(QStringLiteral("<pagesAnnos><junk/>") + urlPage(QStringLiteral("U"))
                            + QStringLiteral("</pagesAnnos>"));
    FlashPagesAnnotations annotations;
    annotations.setPagesAnnotationsNode(tree.root);
    // The result is dropped on purpose: only a side effect on the tree would matter here. The junk
    // element is ignored by the script form, so a version that deleted it while walking would be
    // caught below.
    annotations.pagesAnnotationsJS();
    EXPECT_EQ(annotations.pagesAnnotationsNode().firstChildElement().tagName(), QStringLiteral("junk"));
    // Two QDom nodes are equal when they refer to the same node, not when their content matches.
    EXPECT_EQ(annotations.pagesAnnotationsNode(), tree.root) << "the element itself is kept, not a copy";
}

TEST(FlashPagesAnnotationsTest, FolderFormHoldsTheTreeAndTheNeededFiles)
{
    const QString files = TestEnvironment::makeScratchFolder(QStringLiteral("files"));
    ASSERT_TRUE(TestFiles::write(files + QStringLiteral("/logo.png"), "png data"));
    ASSERT_TRUE(TestFiles::write(files + QStringLiteral("/clip.mp3"), "mp3 data"));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("annos")) + QStringLiteral("/out");
    // A file from an earlier save. It must be gone afterwards, so saving replaces the content of
    // the folder instead of adding to it.
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/stale.txt"), "old"));

    FlashPagesAnnotations empty;
    empty.saveToFolder(folder);
    EXPECT_EQ(TestFiles::tree(folder), QSet<QString>{QStringLiteral("AnnotationsXMLStr.xml")});
    const QByteArray written = TestFiles::read(folder + QStringLiteral("/AnnotationsXMLStr.xml"));
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << written.constData();
    // Without a tree the file still holds a complete document, whose root has no children.
    const Tree emptyTree = parse(QString::fromUtf8(written));
    EXPECT_EQ(emptyTree.root.tagName(), QStringLiteral("pagesAnnos"));
    EXPECT_FALSE(emptyTree.root.hasChildNodes());

    // Escaped for XML, as urlPage needs it. The plain quotes are legal in element text.
    const QString url = QStringLiteral("https://example.com/?q=a&amp;b=\"c\"");
    const Tree tree = parse(QStringLiteral("<pagesAnnos>") + urlPage(url) + QStringLiteral("</pagesAnnos>"));
    FlashPagesAnnotations annotations;
    annotations.setPagesAnnotationsNode(tree.root);
    // Two files that exist, one that does not, and a folder. Only the first two arrive, and the
    // others do not stop the save.
    annotations.setNeedFiles({files + QStringLiteral("/logo.png"), files + QStringLiteral("/clip.mp3"),
                              files + QStringLiteral("/missing.gif"), files});
    annotations.saveToFolder(folder);
    EXPECT_EQ(TestFiles::tree(folder), (QSet<QString>{QStringLiteral("AnnotationsXMLStr.xml"),
                                                      QStringLiteral("logo.png"), QStringLiteral("clip.mp3")}));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/logo.png")), QByteArray("png data"));

    FlashPagesAnnotations back;
    const Tree read = parse(QString::fromUtf8(TestFiles::read(folder + QStringLiteral("/AnnotationsXMLStr.xml"))));
    back.setPagesAnnotationsNode(read.root);
    EXPECT_EQ(back.pagesAnnotationsJS(), annotations.pagesAnnotationsJS());
    // The steps lead from the root to the page, the anno and its action. The text of the action is
    // that of its only child, the url, with the entity decoded once.
    EXPECT_EQ(read.root.firstChildElement().firstChildElement().firstChildElement().text(),
              QStringLiteral("https://example.com/?q=a&b=\"c\""));
}

TEST(FlashPagesAnnotationsTest, DeepCopyIsIndependent)
{
    FlashPagesAnnotations none;
    EXPECT_TRUE(none.deepCopy()->pagesAnnotationsNode().isNull());

    const Tree tree = parse(QStringLiteral("<pagesAnnos>") + urlPage(QStringLiteral("U")) + QStringLiteral("</pagesAnnos>"));
    FlashPagesAnnotations source;
    source.setPagesAnnotationsNode(tree.root);
    source.setNeedFiles({QStringLiteral("/a/b.png")});
    source.setDetectWidePage(2);
    // The copy must hold this very object, so the comparison below is between pointers.
    auto detector = std::make_shared<PDFWidePage>(QString(), QString(), QStringLiteral("ALL"));
    source.setWidePage(detector);

    const FlashPagesAnnotationsRef copy = source.deepCopy();
    EXPECT_EQ(copy->pagesAnnotationsJS(), source.pagesAnnotationsJS());
    EXPECT_EQ(copy->needFiles(), source.needFiles());
    EXPECT_EQ(copy->detectWidePage(), 2);
    EXPECT_EQ(copy->widePage(), detector) << "the detector is shared";

    QDomElement copied = copy->pagesAnnotationsNode();
    // Takes the only page out of the copied tree. If the copy shared its nodes with the source,
    // the source would lose its page too and also give the bare array.
    copied.removeChild(copied.firstChild());
    copy->needFiles().append(QStringLiteral("/c.png"));
    EXPECT_EQ(copy->pagesAnnotationsJS(), QStringLiteral("[];"));
    EXPECT_NE(source.pagesAnnotationsJS(), QStringLiteral("[];"));
    EXPECT_EQ(source.needFiles().size(), 1);
}

TEST(FlashPagesAnnotationsTest, KeptCopyGoesToOneFolderPerRun)
{
    const QString folder = FlashPagesAnnotations::folderForPDFAnnos();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(FlashPagesAnnotations::folderForPDFAnnos(), folder);
    // The home folder lies one level below the sandbox. The path has to be cleaned because the
    // check compares text, and the added slash keeps a sibling such as "/tmp/box2" from passing as
    // part of "/tmp/box".
    const QString sandbox = QDir::cleanPath(TestEnvironment::homePath() + QStringLiteral("/.."));
    EXPECT_TRUE(QDir::cleanPath(folder).startsWith(sandbox + u'/')) << "inside the sandbox: " << qPrintable(folder);

    FlashPagesAnnotations annotations;
    FlashPagesAnnotations::saveOnlyPDFAnnotations(annotations);
    FlashPagesAnnotations::saveOnlyPDFAnnotations(annotations);
    EXPECT_EQ(TestFiles::tree(folder), QSet<QString>{QStringLiteral("AnnotationsXMLStr.xml")});
    // Still this run's own: another run's clean-up would take a folder
    // nobody holds for an abandoned one.
    EXPECT_FALSE(FolderLock(folder).isHeld()) << "the run holds the folder it writes into";

    // The run's folders went (a quit, with the process going on): the next
    // copy goes to a new folder the run holds, and nothing is left at quit.
    TempFolders::removeMadeByThisRun();
    // The save comes before the question for the folder, so it is the save itself that must cope
    // with the removed one.
    FlashPagesAnnotations::saveOnlyPDFAnnotations(annotations);
    const QString again = FlashPagesAnnotations::folderForPDFAnnos();
    EXPECT_NE(again, folder);
    EXPECT_EQ(TestFiles::tree(again), QSet<QString>{QStringLiteral("AnnotationsXMLStr.xml")});
    TempFolders::removeMadeByThisRun();
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_FALSE(QFileInfo::exists(folder));
}
