/*
 * Follows toolbar icons through their forms: an OtherIconItem in memory, an anno element filled
 * from an action template, a list file on disk, and the list text for the viewer. Items become
 * annotations through otherAnnosElementOfItems, and iconsListFileFromAnnos turns those back into a
 * list file that iconItemsFromFile reads. Files are written into scratch folders, and what comes
 * back is compared field by field. Picture names are derived from the MD5 of the source path on
 * the way out, so a round trip through a book changes the file path but not the texts.
 */
#include "book/OtherIconItem.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// The readable sources from which the shipped templates are enciphered, found
// from this file's place in the source tree.
QString templateSource(const QString &name)
{
    // The sources lie in the project's scripts folder, beside the tests folder.
    return QDir::cleanPath(TestEnvironment::fixturePath(QStringLiteral("../../scripts/template-other-icons/") + name
                                                        + QStringLiteral(".xml")));
}

// The file is a fixed path that tests may replace with setFile, and the type is passed on
// unchecked, so an unknown one such as 7 can be built too.
OtherIconItem otherIconItemMakeItem(qint32 type, const QString &caption, const QString &content, const QString &target = QString())
{
    OtherIconItem item;
    item.setType(type);
    item.setCaption(caption);
    item.setFile(QStringLiteral("/pictures/icon.png"));
    item.setContent(content);
    item.setTarget(target);
    return item;
}

QDomElement otherIconItemElementOf(const QString &xml)
{
    QDomDocument document;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failed parse the caller goes on with a null element.
    EXPECT_TRUE(document.setContent(xml)) << qPrintable(xml);
    return document.documentElement();
}
} // namespace

TEST(OtherIconItemTest, ShippedTemplatesDecipherToTheirSources)
{
    // The position in this array is the type number: 0 is GoToPage, 1 OpenLink and 2 CallJS.
    // Reordering it would compare templates with the wrong sources.
    const QString names[] = {QStringLiteral("GoToPage"), QStringLiteral("OpenLink"), QStringLiteral("CallJS")};
    for (qint32 type = 0; type < 3; ++type) {
        SCOPED_TRACE(names[type].toStdString());
        const QByteArray enciphered =
            TestFiles::read(AppPaths::resourcePath(QStringLiteral("dataFiles/TemplateOtherIcons/") + names[type]));
        const QString text = OtherIconItem::actionTemplateOfType(type);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(enciphered.contains("${caption}")) << "stored enciphered";
        // The source is trimmed before comparing, so a line break at its end makes no difference,
        // while the deciphered text must itself carry no surrounding white space.
        EXPECT_EQ(text, QString::fromUtf8(TestFiles::read(templateSource(names[type]))).trimmed())
            << qPrintable(templateSource(names[type]));
        // The template has to be well-formed XML while its placeholders are still unfilled.
        const QDomElement anno = otherIconItemElementOf(text);
        EXPECT_EQ(anno.tagName(), QStringLiteral("anno"));
        for (const char *placeholder : {"${file}", "${caption}", "${content}"})
            EXPECT_TRUE(text.contains(QLatin1String(placeholder))) << placeholder;
    }
    // Numbers just outside the range, on either side, give a null text instead of a neighbouring
    // template.
    EXPECT_TRUE(OtherIconItem::actionTemplateOfType(3).isNull());
    EXPECT_TRUE(OtherIconItem::actionTemplateOfType(-1).isNull());
}

TEST(OtherIconItemTest, AnnotationsCarryEscapedTextsAndReadBackAsTheSameIcons)
{
    // Each caption or content here holds characters that would break the XML if put into the
    // template as they are; the caption </anno> would even close the element early.
    const QList<OtherIconItem> items = {
        otherIconItemMakeItem(OtherIconItem::GoToPage, QStringLiteral("a<b"), QStringLiteral("12")),
        otherIconItemMakeItem(OtherIconItem::OpenLink, QStringLiteral("Tom & \"Jerry\""), QStringLiteral("https://x.test/?a=1&b=<2>"),
                 QStringLiteral("_blank")),
        otherIconItemMakeItem(OtherIconItem::CallJS, QStringLiteral("</anno>"), QStringLiteral("if (a < b && c) go('x');")),
    };
    QDomDocument document;
    // The document is handed in because the new elements are created in it.
    const QDomElement otherAnnos = OtherIconItem::otherAnnosElementOfItems(items, document);
    ASSERT_EQ(otherAnnos.tagName(), QStringLiteral("otherAnnos"));
    const QDomElement toolbar = otherAnnos.firstChildElement();
    ASSERT_EQ(toolbar.tagName(), QStringLiteral("toolbarLeftAnotations"));
    ASSERT_EQ(toolbar.childNodes().size(), 3);

    const QDomElement first = toolbar.firstChildElement(QStringLiteral("anno"));
    EXPECT_EQ(first.firstChildElement(QStringLiteral("buttonCaption")).text(), QStringLiteral("a<b"));
    // The published name is the MD5 of the whole source path with .jpg, even though the source
    // ends in .png. Two icons with the same path therefore share one name.
    EXPECT_EQ(first.firstChildElement(QStringLiteral("url")).text(),
              QStringLiteral("./files/extfiles/") + AppUtility::MD5StringOfString(QStringLiteral("/pictures/icon.png"))
                  + QStringLiteral(".jpg"));

    // A published book gives the same icons back, their images in its files.
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    // The book folder is needed to turn the relative picture addresses of the annotations into
    // full paths.
    const QString listFile = OtherIconItem::iconsListFileFromAnnos(otherAnnos, book);
    ASSERT_FALSE(listFile.isEmpty());
    const std::optional<QList<OtherIconItem>> back = OtherIconItem::iconItemsFromFile(listFile);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(int(i));
        EXPECT_EQ(back->at(i).type(), items.at(i).type());
        EXPECT_EQ(back->at(i).caption(), items.at(i).caption());
        EXPECT_EQ(back->at(i).content(), items.at(i).content());
        EXPECT_EQ(back->at(i).target(), items.at(i).target());
        // The original /pictures/icon.png is not recovered: ./files/extfiles/ plus the hashed name
        // becomes the same place under the book folder.
        EXPECT_EQ(back->at(i).file(), book + QStringLiteral("/files/extfiles/")
                                          + AppUtility::MD5StringOfString(items.at(i).file()) + QStringLiteral(".jpg"));
    }
}

TEST(OtherIconItemTest, ItemsOfABookAreReadByTheShapeOfTheirAction)
{
    // The child of the action decides the type: pageIndex gives 0, url 1 and scriptFun 2, while no
    // action at all leaves type 0 with empty content. Of the picture address just the last part
    // counts, so x/b.png becomes b.png and ../../etc/passwd becomes passwd inside the book's
    // extfiles folder. A last part of .. is no file name and gives no file.
    const struct
    {
        const char *anno;
        qint32 type;
        const char *content;
        const char *target;
        const char *fileName; // empty: no file
    } cases[] = {
        {"<anno><url>./files/extfiles/a.png</url><action><pageIndex>4</pageIndex></action></anno>", 0, "4", "", "a.png"},
        {"<anno><url>x/b.png</url><action><url>https://x.test</url><target>_self</target></action></anno>", 1,
         "https://x.test", "_self", "b.png"},
        {"<anno><url>c.png</url><action><scriptFun>go()</scriptFun></action></anno>", 2, "go()", "", "c.png"},
        {"<anno><url>../../etc/passwd</url><action><pageIndex>1</pageIndex></action></anno>", 0, "1", "", "passwd"},
        {"<anno><url>files/..</url><action><pageIndex>1</pageIndex></action></anno>", 0, "1", "", ""},
        {"<anno><buttonCaption>Only a caption</buttonCaption></anno>", 0, "", "", ""},
    };
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.anno);
        const QDomElement otherAnnos = otherIconItemElementOf(QStringLiteral("<otherAnnos><toolbarLeftAnotations>")
                                                 + QString::fromUtf8(c.anno)
                                                 + QStringLiteral("</toolbarLeftAnotations></otherAnnos>"));
        const std::optional<QList<OtherIconItem>> items =
            OtherIconItem::iconItemsFromFile(OtherIconItem::iconsListFileFromAnnos(otherAnnos, book));
        ASSERT_TRUE(items.has_value());
        ASSERT_EQ(items->size(), 1);
        const OtherIconItem &item = items->first();
        EXPECT_EQ(item.type(), c.type);
        EXPECT_EQ(item.content(), QString::fromUtf8(c.content));
        EXPECT_EQ(item.target(), QString::fromUtf8(c.target));
        // Looks at the first character, so an empty name expects no path at all. Qt compares a
        // null and an empty QString as equal, so either result passes.
        const QString expectedFile =
            *c.fileName ? book + QStringLiteral("/files/extfiles/") + QString::fromUtf8(c.fileName) : QString();
        EXPECT_EQ(item.file(), expectedFile);
    }
    // Annotations without a toolbar element, and a toolbar without icons, both give an empty path
    // instead of a list file with nothing in it.
    EXPECT_TRUE(OtherIconItem::iconsListFileFromAnnos(otherIconItemElementOf(QStringLiteral("<otherAnnos/>")), book).isEmpty());
    EXPECT_TRUE(OtherIconItem::iconsListFileFromAnnos(
                    otherIconItemElementOf(QStringLiteral("<otherAnnos><toolbarLeftAnotations/></otherAnnos>")), book)
                    .isEmpty());
}

TEST(OtherIconItemTest, ListFilesAreWrittenInPlaceOrIntoANewTemporaryFile)
{
    const QList<OtherIconItem> items = {otherIconItemMakeItem(OtherIconItem::OpenLink, QStringLiteral("Site"),
                                                 QStringLiteral("https://x.test"), QStringLiteral("_blank"))};
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("icons"));

    const QString missing = folder + QStringLiteral("/not-yet.xml");
    // A path that does not exist yet is not created. The list goes to a temporary file instead, so
    // callers have to go on with the returned path, not the one they passed.
    const QString temporary = OtherIconItem::saveIconItems(items, missing);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(temporary.endsWith(QStringLiteral("/iconsList")));
    EXPECT_TRUE(temporary.startsWith(AppPaths::privateTempBase())) << qPrintable(temporary);

    const QString existing = folder + QStringLiteral("/icons.xml");
    // The old content is there to be replaced, since an existing file is what makes saveIconItems
    // write in place.
    ASSERT_TRUE(TestFiles::write(existing, "old"));
    EXPECT_EQ(OtherIconItem::saveIconItems(items, existing), existing);
    const QByteArray written = TestFiles::read(existing);
    EXPECT_FALSE(written.contains('\n')) << "compact form";

    // The xmllint program must be installed on the machine running the test; if it cannot start,
    // waitForFinished returns false and the test stops here. It confirms the file is well-formed
    // with a parser other than Qt's, and --noout keeps it from printing the document.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), existing});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().constData();

    const std::optional<QList<OtherIconItem>> back = OtherIconItem::iconItemsFromFile(existing);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->first().caption(), QStringLiteral("Site"));
    EXPECT_EQ(back->first().type(), OtherIconItem::OpenLink);
    // A list file keeps the picture path as it was set, unlike the annotations, which carry the
    // hashed name.
    EXPECT_EQ(back->first().file(), QStringLiteral("/pictures/icon.png"));
}

TEST(OtherIconItemTest, ListFilesOfAnotherShapeAreNotRead)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("icons"));
    // Keeps two results apart: no value at all for a missing, empty or foreign file, and a valid
    // list of zero icons for a bare iconsList. In the last row the note element counts as an icon
    // too, hence 2.
    const struct
    {
        const char *content; // null: no file
        int count;           // -1: nothing
    } cases[] = {
        {nullptr, -1},
        {"<other><item caption=\"a\"/></other>", -1},
        {"", -1},
        {"<iconsList/>", 0},
        {"<iconsList><item caption=\"a\" type=\"2\"/><note/></iconsList>", 2},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The counter rises before use, so the first row is list1.xml and the fifth, read again
        // after the loop, is list5.xml.
        const QString path = folder + QStringLiteral("/list%1.xml").arg(++n);
        // The row without content writes nothing, so its path names a file that does not exist.
        if (c.content) {
            ASSERT_TRUE(TestFiles::write(path, c.content));
        }
        const std::optional<QList<OtherIconItem>> items = OtherIconItem::iconItemsFromFile(path);
        EXPECT_EQ(items ? int(items->size()) : -1, c.count) << (c.content ? c.content : "(no file)");
    }
    const QList<OtherIconItem> items = *OtherIconItem::iconItemsFromFile(folder + QStringLiteral("/list5.xml"));
    EXPECT_EQ(items.at(0).type(), OtherIconItem::CallJS);
    EXPECT_EQ(items.at(0).caption(), QStringLiteral("a"));
    EXPECT_TRUE(items.at(0).file().isNull()) << "a missing attribute gives no text";
    EXPECT_EQ(items.at(1).type(), OtherIconItem::GoToPage) << "a child that is no item keeps the creation values";
    EXPECT_TRUE(items.at(1).caption().isEmpty());

    QDomDocument document;
    // Nothing to show gives a null element, not an empty otherAnnos, and a type without a template
    // cannot be turned into an annotation either.
    EXPECT_TRUE(OtherIconItem::otherAnnosElementOfItems({}, document).isNull());
    EXPECT_TRUE(otherIconItemMakeItem(7, QStringLiteral("x"), QStringLiteral("y")).parse(document).isNull());
}

TEST(OtherIconItemTest, TheViewersListNamesThePicturesWhereTheWriterPutsThemAndKeepsHostileTexts)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("viewer-list"));
    const QString picture = folder + QStringLiteral("/one.png");
    // The content is no real picture, yet the icon is listed below: the viewer list asks whether
    // the file is there, not whether it can be decoded.
    ASSERT_TRUE(TestFiles::write(picture, "png"));
    // Holds the ends of a script element and of a CDATA section, quotes, an ampersand and a tag,
    // each of which could cut the text short if written unescaped.
    const QString hostile = QStringLiteral("</script>\"Go\" ]]> & <b>");
    OtherIconItem present = otherIconItemMakeItem(OtherIconItem::OpenLink, hostile, QStringLiteral("https://x.test/?a=1&b=2"),
                                     QStringLiteral("Blank"));
    present.setFile(picture);
    const OtherIconItem absent = otherIconItemMakeItem(OtherIconItem::GoToPage, QStringLiteral("Gone"), QStringLiteral("3"));
    // The absent icon comes first, so the filter has to skip it and go on rather than stop.
    // Without a path argument the list goes to a file chosen by saveIconItems.
    const QString list = OtherIconItem::saveIconItems({absent, present});
    ASSERT_FALSE(list.isEmpty());

    // The result is text, not a file, so it is written out to be read back with the ordinary list
    // reader.
    const QString viewer = OtherIconItem::viewerListOfFile(list, QStringLiteral("./files/extfiles"));
    const QString written = folder + QStringLiteral("/viewer.xml");
    ASSERT_TRUE(TestFiles::write(written, viewer.toUtf8()));
    const auto items = OtherIconItem::iconItemsFromFile(written);
    ASSERT_TRUE(items.has_value());
    // Only the icon whose picture is there; its picture named as the copier names it.
    ASSERT_EQ(items->size(), 1);
    // The folder passed as ./files/extfiles comes out as ../files/extfiles, followed by the same
    // MD5 name the annotations use.
    EXPECT_EQ(items->first().file(),
              QStringLiteral("../files/extfiles/") + AppUtility::MD5StringOfString(picture) + QStringLiteral(".jpg"));
    EXPECT_EQ(items->first().caption(), hostile);
    EXPECT_EQ(items->first().content(), QStringLiteral("https://x.test/?a=1&b=2"));

    // When no icon is left, or the list file does not exist, the text is empty rather than a list
    // without items.
    EXPECT_TRUE(OtherIconItem::viewerListOfFile(OtherIconItem::saveIconItems({absent}), QStringLiteral("./f")).isEmpty());
    EXPECT_TRUE(OtherIconItem::viewerListOfFile(folder + QStringLiteral("/none"), QStringLiteral("./f")).isEmpty());

    // Pictures Qt cannot read are refused by name.
    EXPECT_TRUE(OtherIconItem::pictureRefusal(picture).contains(picture)) << "\"png\" is no picture";
    // A missing file is refused as well, and the message names it.
    EXPECT_TRUE(OtherIconItem::pictureRefusal(folder + QStringLiteral("/none.png")).contains(QStringLiteral("none.png")));
    const QString real = folder + QStringLiteral("/real.png");
    QImage image(4, 4, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(real));
    // An empty text means the picture is accepted.
    EXPECT_TRUE(OtherIconItem::pictureRefusal(real).isEmpty());
    // A well-formed SVG is refused too, with its path in the message.
    const QString drawing = folder + QStringLiteral("/drawing.svg");
    ASSERT_TRUE(TestFiles::write(drawing, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>"));
    EXPECT_TRUE(OtherIconItem::pictureRefusal(drawing).contains(drawing));
}
