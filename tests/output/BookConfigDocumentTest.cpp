/*
 * Builds book configurations from page lists, a template and optional parts, then reads the
 * resulting XML back to check names, order and values. The first tests work on the text returned
 * by bookXML, parsing it with QDom for content and with a stream reader for attribute order. The
 * later ones follow the same XML through packing: into a ZIP archive, through the owner key and
 * back, and into a Base64 form. The security library has to be loaded before any of this runs, so
 * the fixture does it once for its suite and the test outside the fixture does it itself.
 */
#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "output/BookConfigDocument.h"
#include "output/BookConfigPacker.h"
#include "output/FlashScenesDelegate.h"
#include "output/SealedConfigElement.h"
#include "pages/FlashPage.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPagesAnnotations.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
// GoogleTest creates a new fixture object for each test, so the page source and template start
// fresh every time. Only the library loading is shared by the suite.
class BookConfigDocumentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    // Declared first because path() builds on it, and members are initialised in the order of
    // declaration.
    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("config"));
    FlashPageSource source;
    FlashTemplate flashTemplate;
    BookPageUrls urls{QStringLiteral("page")};

    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }

    // Keeps the three lists parallel: entry i - 1 in each belongs to page i, and page numbers
    // start at 1. The files named here are not created by the helper, since the tests that use it
    // look only at the addresses and counts in the XML.
    void addPages(int count)
    {
        for (int i = 1; i <= count; ++i) {
            source.pages().append(FlashPage::pageForFile(path(QStringLiteral("src%1.pdf").arg(i)), i));
            source.normalPages().append(FlashPage::pageForFile(path(QStringLiteral("n%1.jpg").arg(i)), i));
            source.thumbPages().append(FlashPage::pageForFile(path(QStringLiteral("t%1.png").arg(i)), i));
        }
    }

    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    // When the build gave nothing, an empty array is parsed instead, so the failure is reported
    // and the caller gets a null element. The caller supplies the document and must keep it alive
    // while it walks the returned element.
    static QDomElement parsed(QDomDocument &document, const std::optional<QByteArray> &xml)
    {
        EXPECT_TRUE(xml.has_value());
        EXPECT_TRUE(document.setContent(xml.value_or(QByteArray())));
        return document.documentElement();
    }
};

// Reads with a stream reader because it reports attributes in the order they stand in the text,
// which QDom's attribute map does not promise. It returns at the first start tag, which is the
// root; input without any element gives an empty list.
QStringList rootAttributeNames(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            QStringList names;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                names.append(attribute.name().toString());
            return names;
        }
    }
    return {};
}

// Lists direct child elements in document order. Text and comments between them are skipped, so
// indentation does not affect the result.
QStringList childNames(const QDomElement &element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names.append(child.tagName());
    return names;
}

// Returns the text of the first item under extConfig with this name. The marker at the end keeps
// an absent item apart from one that is present but empty, which matters to the tests that compare
// with an empty QString.
QString itemText(const QDomElement &root, const QString &name)
{
    const QDomElement extConfig = root.firstChildElement(QStringLiteral("extConfig"));
    for (QDomElement item = extConfig.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        if (item.attribute(QStringLiteral("name")) == name)
            return item.text();
    }
    return QStringLiteral("<no item>");
}
} // namespace

TEST_F(BookConfigDocumentTest, PlainBookHasTheRootAttributesInOrder)
{
    addPages(3);
    const BookConfigDocument document(source, flashTemplate, urls);
    const std::optional<QByteArray> xml = document.bookXML();
    // Stops the test here if the build failed, since the next line dereferences the optional.
    ASSERT_TRUE(xml);
    EXPECT_EQ(rootAttributeNames(*xml),
              (QStringList{"count", "appAppShortName", "appAppName", "appAppVersion", "appWebsite", "macBookVersion",
                           "templateValidCode", "e", "templateName"}));
    QDomDocument dom;
    const QDomElement root = parsed(dom, xml);
    EXPECT_EQ(root.tagName(), QStringLiteral("zidezido"));
    EXPECT_EQ(root.attribute(QStringLiteral("count")), QStringLiteral("3"));
    EXPECT_EQ(root.attribute(QStringLiteral("appAppShortName")), QStringLiteral("pt"));
    EXPECT_TRUE(root.attribute(QStringLiteral("appAppName")).endsWith(QLatin1String(" (MAC)")));
    EXPECT_EQ(root.attribute(QStringLiteral("e")), QStringLiteral("noext"));
    EXPECT_EQ(root.attribute(QStringLiteral("templateName")), QStringLiteral("Neat"));
    EXPECT_EQ(root.attribute(QStringLiteral("templateValidCode")), QStringLiteral("neat-3"));
    // The edition goes through the security library's text encoding.
    const QString version = root.attribute(QStringLiteral("macBookVersion"));
    // The shape is one word without spaces, a dash between spaces, some text, and a number in
    // brackets with exactly six decimals: "abc - x(12.000001)" would match, "abc - x(12.01)" would
    // not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ - .+\\(\\d+\\.\\d{6}\\)$")).match(version).hasMatch())
        << qPrintable(version);
    // Takes what precedes the first " - ". The pattern above allows no white space in that word,
    // so the separator cannot occur inside the encoded edition.
    const QString edition = version.section(QStringLiteral(" - "), 0, 0);
    EXPECT_EQ(securityDecodeText(edition), QStringLiteral("tamberlo mac"));
    // Without optional parts only the template items, the pages and the languages remain.
    EXPECT_EQ(childNames(root), (QStringList{"extConfig", "pages", "languages"}));
}

TEST_F(BookConfigDocumentTest, EveryOptionalPartComesInItsPlace)
{
    addPages(4);
    // The scene's description must be on disk before the folder is loaded and its XML is prepared
    // below. Its single picture, a.png, is what the Scenes check near the end looks for.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("scene/Beach/Meta.xml")),
                                 "<Meta><Scenes><Ground><Background><Item position=\"Top Left\"><URL>a.png</URL>"
                                 "</Item></Background></Ground></Scenes></Meta>"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("scene/Beach/Resources"))));
    FlashScenesDelegate scenes;
    scenes.loadScenesFromFolders({path(QStringLiteral("scene/Beach"))});
    // A single folder is loaded, yet index 1 is expected to give Beach in sceneName, so index 0
    // does not stand for that scene.
    scenes.setSelectedItemIndex(1);
    scenes.setSceneXML(FlashScenesDelegate::prepareSceneXML(path(QStringLiteral("scene/Beach/Meta.xml"))));

    BookSecurity security;
    security.setSecurityType(BookSecurity::SinglePassword);
    security.setPassword(QStringLiteral("open sesame"));
    // Together with the value "2" this leaves the first two pages open and protects the rest. With
    // four pages the isEncrypted values become false, false, true, true.
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setExceptPages(QStringLiteral("2"));

    BookMarkTabs tabs;
    BookMarkTab tab;
    tab.setPageIndex(2);
    tab.setCaption(QStringLiteral("Two"));
    tabs.TabItems().append(tab);

    FlashPagesAnnotations annotations;
    QDomDocument annotationsDocument;
    // The element belongs to annotationsDocument, which stays in scope until the last build of the
    // test. The assistant element below is held in the same way.
    const QDomElement annos = annotationsDocument.createElement(QStringLiteral("pagesAnnos"));
    annotationsDocument.appendChild(annos);
    annotations.setPagesAnnotationsNode(annos);

    QDomDocument assistantDocument;
    const QDomElement assistant = assistantDocument.createElement(QStringLiteral("Assistant"));
    assistantDocument.appendChild(assistant);

    // Declared after the objects whose addresses it receives, so it is destroyed before them. It
    // works from those objects and not from a snapshot: the change made to scenes at the end of
    // the test shows in the next build.
    BookConfigDocument document(source, flashTemplate, urls);
    document.setFlashScenesDelegate(&scenes);
    document.setBookSecurity(&security);
    document.setBookmarkTabs(&tabs);
    document.setFlashPagesAnnotations(&annotations);
    document.setAssistant(QStringLiteral("Owl"), assistant);
    document.setPlugin(QStringLiteral("NotInstalled"), QDomElement());
    document.setNeedExtInterface(true);

    const std::optional<QByteArray> xml = document.bookXML();
    ASSERT_TRUE(xml);
    // Compared with a plain book, sceneName and assistantName stand between templateValidCode and
    // e, while the security attributes follow templateName. The comparison covers order as well as
    // presence.
    EXPECT_EQ(rootAttributeNames(*xml),
              (QStringList{"count", "appAppShortName", "appAppName", "appAppVersion", "appWebsite", "macBookVersion",
                           "templateValidCode", "sceneName", "assistantName", "e", "templateName", "securityType",
                           "passwordSalt", "passwordRounds", "singlePasswordCheck", "singlePasswordKey",
                           "excludeFrontPages"}));
    QDomDocument dom;
    const QDomElement root = parsed(dom, xml);
    EXPECT_EQ(root.attribute(QStringLiteral("sceneName")), QStringLiteral("Beach"));
    EXPECT_EQ(root.attribute(QStringLiteral("assistantName")), QStringLiteral("Owl"));
    EXPECT_EQ(root.attribute(QStringLiteral("e")), QStringLiteral("needext"));
    EXPECT_EQ(root.attribute(QStringLiteral("securityType")), QStringLiteral("2"));
    // Rebuilds the lock from nothing but the four root attributes, as a reader of the file would
    // have to. Opening it with the password must then give the same page key that the security
    // object holds.
    const auto lock = SinglePasswordLock::fromTexts(
        root.attribute(QStringLiteral("passwordSalt")), root.attribute(QStringLiteral("passwordRounds")),
        root.attribute(QStringLiteral("singlePasswordCheck")), root.attribute(QStringLiteral("singlePasswordKey")));
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->salt, security.passwordSalt());
    EXPECT_EQ(lock->open(security.password()), security.rc4String());
    EXPECT_EQ(root.attribute(QStringLiteral("excludeFrontPages")), QStringLiteral("2"));
    // A protected book's annotations are sealed under its page key, in their place.
    EXPECT_EQ(childNames(root), (QStringList{"extConfig", "pages", "sealed", "Tabs", "PlugIns", "PlugIns1",
                                             "languages", "Scenes"}));
    // The child list above shows this part only as "sealed". Asking for it by its original name,
    // with the same security object, must bring back the pagesAnnos element.
    QDomDocument opened;
    EXPECT_EQ(SealedConfigElement::open(root, QStringLiteral("pagesAnnos"), &security, opened).tagName(),
              QStringLiteral("pagesAnnos"));
    // The assistant lies two levels below PlugIns, inside a wrapper element whose name is not
    // checked here.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("PlugIns")).firstChildElement().firstChildElement().tagName(),
              QStringLiteral("Assistant"));
    // A plug-in that is not installed leaves the element empty.
    EXPECT_FALSE(root.firstChildElement(QStringLiteral("PlugIns1")).hasChildNodes());
    // text() joins the text of all descendants, so this exact match also shows that the one
    // picture address is the only text in the scene. The bare a.png has been given its folder in
    // the book.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Scenes")).text(), QStringLiteral("./files/scenes/a.png"));

    QStringList encrypted;
    const QDomElement pages = root.firstChildElement(QStringLiteral("pages"));
    for (QDomElement page = pages.firstChildElement(); !page.isNull(); page = page.nextSiblingElement())
        encrypted.append(page.attribute(QStringLiteral("isEncrypted")));
    EXPECT_EQ(encrypted, (QStringList{"false", "false", "true", "true"}));

    // Past the list's end there is no chosen scene, but the prepared XML still goes in.
    scenes.setSelectedItemIndex(5);
    EXPECT_FALSE(rootAttributeNames(*document.bookXML()).contains(QStringLiteral("sceneName")));
    EXPECT_TRUE(document.bookXML()->contains("<Scenes>"));
}

TEST_F(BookConfigDocumentTest, PagesCarryTheirAddressesCoverAndProtection)
{
    // One row is one book. The hard and encrypted lists hold the expected attribute for each page
    // in order, so their length also fixes the number of pages.
    struct Case
    {
        int pages;
        const char *hardCover;
        int securityType;
        int protectType;
        const char *exceptPages;
        QStringList hard;
        QStringList encrypted;
    };
    // A hard cover applies to the first and last pages: three pages give true, false, true, and a
    // lone page is simply hard. "Yes" and "yes" count alike. The exception number matters only
    // with ExceptFrontPages: "1" under AllPages still protects both pages, while " 1 " with its
    // spaces leaves page 1 open and protects page 2.
    const Case cases[] = {
        {1, "Yes", BookSecurity::NoSecurity, 0, "", {"true"}, {"false"}},
        {3, "yes", BookSecurity::NoSecurity, 0, "", {"true", "false", "true"}, {"false", "false", "false"}},
        {3, "no", BookSecurity::UsersList, BookSecurity::ExceptFrontPages, "1", {"false", "false", "false"},
         {"false", "true", "true"}},
        {2, "no", BookSecurity::SinglePassword, BookSecurity::AllPages, "0", {"false", "false"}, {"true", "true"}},
        {2, "no", BookSecurity::SinglePassword, BookSecurity::AllPages, "1", {"false", "false"}, {"true", "true"}},
        {2, "no", BookSecurity::SinglePassword, BookSecurity::ExceptFrontPages, " 1 ", {"false", "false"},
         {"false", "true"}},
    };
    for (const Case &c : cases) {
        // A new source for each row, because appending to the fixture's own would carry the pages
        // of earlier rows into later ones.
        FlashPageSource pages;
        for (int i = 1; i <= c.pages; ++i) {
            pages.pages().append(FlashPage::pageForFile(path(QStringLiteral("s.pdf")), i));
            pages.normalPages().append(FlashPage::pageForFile(path(QStringLiteral("n%1.jpg").arg(i)), i));
            pages.thumbPages().append(FlashPage::pageForFile(path(QStringLiteral("t%1.png").arg(i)), i));
        }
        // The template is shared by all rows, so the property is set each time and replaces the
        // value left by the row before.
        ASSERT_TRUE(flashTemplate.setValueOfProperty(QStringLiteral("isHardCover"), QLatin1String(c.hardCover)));
        BookSecurity security;
        security.setSecurityType(c.securityType);
        security.setPageProtectType(c.protectType);
        security.setExceptPages(QLatin1String(c.exceptPages));
        BookConfigDocument document(pages, flashTemplate, urls);
        document.setBookSecurity(&security);

        QDomDocument dom;
        const QDomElement list = parsed(dom, document.bookXML()).firstChildElement(QStringLiteral("pages"));
        QStringList hard;
        QStringList encrypted;
        int number = 1;
        // The number advances together with the page element, so each address is checked against
        // the page's position, counted from 1.
        for (QDomElement page = list.firstChildElement(); !page.isNull(); page = page.nextSiblingElement(), ++number) {
            hard.append(page.attribute(QStringLiteral("isHardPage")));
            encrypted.append(page.attribute(QStringLiteral("isEncrypted")));
            EXPECT_EQ(childNames(page), (QStringList{"normalUrl", "largeUrl", "thumbUrl"}));
            EXPECT_EQ(page.firstChildElement(QStringLiteral("normalUrl")).text(),
                      QStringLiteral("./files/page/%1.jpg").arg(number));
            // Only normal and thumb images are supplied, and largeUrl is expected to name the same
            // file as normalUrl. File names come from the page number: n2.jpg is listed as 2.jpg.
            EXPECT_EQ(page.firstChildElement(QStringLiteral("largeUrl")).text(),
                      QStringLiteral("./files/page/%1.jpg").arg(number));
            EXPECT_EQ(page.firstChildElement(QStringLiteral("thumbUrl")).text(),
                      QStringLiteral("./files/thumb/%1.png").arg(number));
        }
        EXPECT_EQ(hard, c.hard) << c.pages << c.hardCover;
        EXPECT_EQ(encrypted, c.encrypted) << c.pages << c.exceptPages;
    }
}

TEST_F(BookConfigDocumentTest, TemplateItemsAreFlattenedAndRewritten)
{
    addPages(1);
    const QString picture = path(QStringLiteral("back.JPG"));
    const QString icon = path(QStringLiteral("mine.bmp"));
    // These two files really exist, while missing.png and the sound file do not. The checks below
    // rely on that difference.
    ASSERT_TRUE(TestFiles::write(picture, "jpeg"));
    ASSERT_TRUE(TestFiles::write(icon, "bmp"));
    const QString gone = QDir::tempPath() + QStringLiteral("/gone/sound.mp3");
    const struct
    {
        const char *key;
        QString value;
    } values[] = {
        {"mainbgImgUrl", picture},
        {"innerMainbgImgUrl", path(QStringLiteral("missing.png"))},
        {"bacgroundSoundURL", gone},
        {"downloadConfig", QStringLiteral("<downloads><pdf>a.pdf</pdf></downloads>")},
        {"shareLinksIcon", QStringLiteral("<links><link><u>https://a.example/s?u=</u><c>%1</c></link>"
                                          "<link><u>https://b.example/</u><c>/x/b.PNG</c></link>"
                                          "<link><u>https://unknown.example/</u><c>/nowhere/z.tiff</c></link></links>")
                               .arg(icon)},
    };
    // Each key must be known to the template for the call to succeed. The key is printed on
    // failure, since the loop would otherwise hide which entry was refused.
    for (const auto &entry : values)
        ASSERT_TRUE(flashTemplate.setValueOfProperty(QLatin1String(entry.key), entry.value)) << entry.key;

    const BookConfigDocument document(source, flashTemplate, urls);
    QDomDocument dom;
    const QDomElement root = parsed(dom, document.bookXML());

    // Depth first: every property of the template has its item, in tree order.
    QStringList expectedKeys;
    // A std::function is used because the lambda calls itself, which it can do only through a
    // variable it captures. Adding the key before visiting the children gives parents ahead of
    // their children, the order expected in extConfig.
    std::function<void(const FlashTemplateProperty &)> collect = [&](const FlashTemplateProperty &property) {
        expectedKeys.append(property.key());
        for (const auto &child : property.childProperties())
            collect(*child);
    };
    for (const auto &property : flashTemplate.properties())
        collect(*property);
    QStringList keys;
    const QDomElement extConfig = root.firstChildElement(QStringLiteral("extConfig"));
    for (QDomElement item = extConfig.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        keys.append(item.attribute(QStringLiteral("name")));
    EXPECT_EQ(keys, expectedKeys);

    // An existing file is renamed after its key and keeps its extension as written, so back.JPG
    // becomes mainbgImgUrl.JPG. The missing picture keeps its full path, whereas the missing sound
    // under the temporary folder gives an empty item.
    EXPECT_EQ(itemText(root, QStringLiteral("mainbgImgUrl")), QStringLiteral("./files/extfiles/mainbgImgUrl.JPG"));
    EXPECT_EQ(itemText(root, QStringLiteral("innerMainbgImgUrl")), path(QStringLiteral("missing.png")));
    EXPECT_EQ(itemText(root, QStringLiteral("bacgroundSoundURL")), QString());
    EXPECT_EQ(itemText(root, QStringLiteral("downloadConfig")), QStringLiteral("<downloads><pdf>a.pdf</pdf></downloads>"));

    // The item's text is itself an XML document, so it needs a second parse before the icon
    // addresses can be read.
    QDomDocument links;
    ASSERT_TRUE(links.setContent(itemText(root, QStringLiteral("shareLinksIcon"))));
    QStringList icons;
    for (QDomElement link = links.documentElement().firstChildElement(); !link.isNull(); link = link.nextSiblingElement())
        icons.append(link.firstChildElement(QStringLiteral("c")).text());
    // The existing mine.bmp is listed as mine.png, b.PNG keeps its name and the case of its
    // extension, and z.tiff leaves the bare folder. Unlike the extConfig pictures, these addresses
    // do not start with "./".
    EXPECT_EQ(icons, (QStringList{"files/extfiles/shares/mine.png", "files/extfiles/shares/b.PNG",
                                  "files/extfiles/shares/"}));

    // Settings that are not well-formed leave their items empty.
    ASSERT_TRUE(flashTemplate.setValueOfProperty(QStringLiteral("downloadConfig"), QStringLiteral("<downloads>")));
    // This value is well-formed but holds no link, and its item is expected to be empty as well.
    ASSERT_TRUE(flashTemplate.setValueOfProperty(QStringLiteral("shareLinksIcon"), QStringLiteral("<links/>")));
    QDomDocument again;
    // The same document object is built again without being told of the new values, so it has to
    // read the template at each build.
    const QDomElement second = parsed(again, document.bookXML());
    EXPECT_EQ(itemText(second, QStringLiteral("downloadConfig")), QString());
    EXPECT_EQ(itemText(second, QStringLiteral("shareLinksIcon")), QString());
}

TEST_F(BookConfigDocumentTest, StoppedBuildWritesNothing)
{
    addPages(2);
    BookConfigDocument document(source, flashTemplate, urls);
    // The build asks this function whether to give up. An immediate yes must leave no XML, a false
    // result from the file writer and no file at the target.
    document.setStopTest([] { return true; });
    EXPECT_FALSE(document.bookXML());
    EXPECT_FALSE(document.writeBookConfigToFile(path(QStringLiteral("book.bin"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("book.bin"))));

    // A stop request that comes while the pages are listed also ends the build.
    int asked = 0;
    // Answers no for as many questions as the template has top-level properties, plus one, and yes
    // after that. With 10 properties the first 11 questions pass and the twelfth stops the build,
    // which is late enough to be past the template items.
    document.setStopTest([&asked] { return ++asked > int(FlashTemplate().properties().size()) + 1; });
    EXPECT_FALSE(document.bookXML());
}

TEST_F(BookConfigDocumentTest, BookBinDeciphersWithTheOwnerKeyToTheDocument)
{
    addPages(2);
    const BookConfigDocument document(source, flashTemplate, urls);
    const QString target = path(QStringLiteral("files/book.bin"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("files"))));
    // An older file is put at the target first, so the checks below also show that writing
    // replaces its contents.
    ASSERT_TRUE(TestFiles::write(target, "old"));
    ASSERT_TRUE(document.writeBookConfigToFile(target));

    const QByteArray packed = TestFiles::read(target);
    // Undoes the packing by hand, one layer at a time: the owner key turns the file back into a
    // ZIP archive, and the archive holds the XML. The key is passed as Latin-1 bytes.
    const std::optional<QByteArray> archiveData = securityCryptData(packed, productOwer().toLatin1());
    ASSERT_TRUE(archiveData);
    // These four bytes are the signature of a ZIP local file header, so a wrong key or a missing
    // layer shows up here, before the archive is opened.
    EXPECT_TRUE(archiveData->startsWith("PK\x03\x04"));
    const ZipArchive archive = ZipArchive::openData(*archiveData);
    ASSERT_TRUE(archive.isOpen());
    const QList<ZipArchive::Entry> entries = archive.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().name, QStringLiteral("book.xml"));
    // A smaller compressed size shows that the entry was really compressed and not just stored.
    EXPECT_LT(entries.first().compressedSize, entries.first().size);
    const std::optional<QByteArray> xml = archive.read(QStringLiteral("book.xml"));
    ASSERT_TRUE(xml);
    // unpack must reach in one call the same XML that the manual steps above produced.
    EXPECT_EQ(BookConfigPacker::unpack(packed, productOwer()), xml);
    EXPECT_TRUE(xml->startsWith("<?xml"));
    // Fixes the layout as well as the content: four spaces for each level, with items inside
    // extConfig at eight.
    EXPECT_TRUE(xml->contains("\n    <extConfig>\n        <item "));

    const QString lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The external check is optional. Skipping ends the test at this point and marks it as
    // skipped, but the checks above have already run.
    if (lint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    const QString extracted = path(QStringLiteral("book.xml"));
    ASSERT_TRUE(TestFiles::write(extracted, *xml));
    QProcess process;
    // With --noout the tool prints no document, only errors, and a non-zero exit code means that
    // it could not accept the file.
    process.start(lint, {QStringLiteral("--noout"), extracted});
    // Also fails if the program could not be started, not only when the 30 seconds run out.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

TEST(BookConfigPackerTest, Base64FormCarriesThePackedBytes)
{
    // This test does not use the fixture, so nothing else guarantees that the library is loaded
    // when it runs alone.
    loadSvSecurityDylib();
    const QByteArray xml = "<?xml version=\"1.0\"?><zidezido count=\"0\"/>";
    const std::optional<QByteArray> packed = BookConfigPacker::pack(xml, QStringLiteral("some owner key"));
    ASSERT_TRUE(packed);
    EXPECT_EQ(BookConfigPacker::unpack(*packed, QStringLiteral("some owner key")), xml);
    // A wrong key must be noticed and give no value, rather than return damaged bytes as if they
    // were XML.
    EXPECT_FALSE(BookConfigPacker::unpack(*packed, QStringLiteral("another key")).has_value());
    EXPECT_FALSE(BookConfigPacker::pack(xml, QString()).has_value());

    QDomDocument document;
    ASSERT_TRUE(document.setContent(BookConfigPacker::base64Document(*packed)));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("tamberlo"));
    // The CDATA section has to be the first child of config. An ordinary text node with the same
    // characters would fail the check below.
    const QDomNode cdata = root.firstChildElement(QStringLiteral("config")).firstChild();
    ASSERT_TRUE(cdata.isCDATASection());
    // The text must decode to exactly the packed bytes, so this form wraps the encrypted archive
    // and not the plain XML.
    EXPECT_EQ(QByteArray::fromBase64(cdata.nodeValue().toLatin1()), *packed);
}
