/*
 * Checks the bookConfig assignments that template properties are turned into for the viewer.
 * Properties are built in memory, passed through scriptConfigOfProperty or scriptConfigOfTemplate,
 * and the result is either compared as text or run in Node and read back as JSON. The text
 * comparison pins the exact escaping, while running the lines shows that they parse and give the
 * intended values. Lines follow the property tree, with a parent's own lines before those of its
 * children.
 */
#include "book/FlashTemplate.h"
#include "book/OtherIconItem.h"
#include "platform/ZipArchive.h"
#include "platform/AppPaths.h"
#include "support/NodeRunner.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The caller gets sole ownership, which appendChild can then take over when a tree is built.
std::unique_ptr<FlashTemplateProperty> node(
    qint32 type, const QString &key, const QString &value, const QString &valueSource = QString())
{
    auto property = std::make_unique<FlashTemplateProperty>();
    // The type goes in before the value, because setValue rewrites the text of a property that is
    // already a colour.
    property->setPropertyType(type);
    property->setKey(key);
    property->setValue(value);
    property->setValueSource(valueSource);
    return property;
}

// Nothing is escaped here, so an expected value with quotes or closing tags has to be passed in
// its escaped form.
QString line(const QString &key, const QString &value)
{
    return QStringLiteral("bookConfig.%1=\"%2\";\n").arg(key, value);
}

// What `bookConfig` holds after the viewer ran the lines.
QJsonObject flashTemplateScriptEvaluate(const QString &lines)
{
    // The lines only assign to members of bookConfig, so the object has to exist before them; it
    // is printed as JSON to bring the values back.
    const NodeRunner::Result result = NodeRunner::run(
        QStringLiteral("var bookConfig={};\n") + lines + QStringLiteral("console.log(JSON.stringify(bookConfig));"));
    // ASSERT macros need a function returning void, so a failed run is recorded and the function
    // goes on. Output that is not JSON then gives an empty object, and the caller's checks fail as
    // well.
    EXPECT_TRUE(result.ok) << qPrintable(result.errorText) << "\n" << qPrintable(lines);
    return QJsonDocument::fromJson(result.output).object();
}

} // namespace

TEST(FlashTemplateScriptTest, NeatsLinesRunInNodeWithColoursAsHashRRGGBB)
{
    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";
    FlashTemplate neat;
    // The quote, the backslash and the closing tag must come back unchanged once the script has
    // run, while the line break arrives as <br/>.
    neat.setValueOfProperty(QStringLiteral("appLogoLinkURL"), QStringLiteral("a\"b\\c</script>\nd"));
    // The viewer's form has six digits, so the lowest 24 bits are kept: 0x1ABCDEF0 becomes
    // #BCDEF0.
    neat.setValueOfProperty(QStringLiteral("barColor"), QStringLiteral("0x1ABCDEF0")); // beyond 24 bits
    // This property does not appear under its own key's value as such: the pdf element is turned
    // into enableDownload and downloadURL, and a path beginning with ./files is rewritten to
    // ../files.
    neat.setValueOfProperty(QStringLiteral("downloadConfig"), QStringLiteral("<d><pdf>./files/x\".pdf</pdf></d>"));

    const QJsonObject config = flashTemplateScriptEvaluate(FlashTemplate::scriptConfigOfTemplate(neat, QStringLiteral("/files/extfiles")));
    EXPECT_EQ(config.value(QStringLiteral("pageWidth")).toString(), QStringLiteral("600"));
    EXPECT_EQ(config.value(QStringLiteral("languageSetting")).toString(), QStringLiteral("English"));
    EXPECT_EQ(config.value(QStringLiteral("mainColor")).toString(), QStringLiteral("#2B2B2B"));
    EXPECT_EQ(config.value(QStringLiteral("barColor")).toString(), QStringLiteral("#BCDEF0"));
    EXPECT_EQ(config.value(QStringLiteral("appLogoLinkURL")).toString(), QStringLiteral("a\"b\\c</script><br/>d"));
    EXPECT_EQ(config.value(QStringLiteral("enableDownload")).toString(), QStringLiteral("YES"));
    EXPECT_EQ(config.value(QStringLiteral("downloadURL")).toString(), QStringLiteral("../files/x\".pdf"));

    // Counts the colours met, since a walk that found none would otherwise pass without checking
    // anything.
    int colours = 0;
    const QRegularExpression hexColour(QStringLiteral("^#[0-9A-F]{6}$"));
    // A std::function, because the lambda has to call itself by name; it is captured by reference
    // and stays in scope during the walk.
    std::function<void(const FlashTemplateProperty::Children &)> check
        = [&](const FlashTemplateProperty::Children &nodes) {
              for (const auto &property : nodes) {
                  if (property->propertyType() == FlashTemplateProperty::pt_color) {
                      ++colours;
                      EXPECT_TRUE(hexColour.match(config.value(property->key()).toString()).hasMatch())
                          << qPrintable(property->key());
                  }
                  check(property->childProperties());
              }
          };
    check(neat.properties());
    EXPECT_GE(colours, 6);
}

TEST(FlashTemplateScriptTest, LinesByTypeAndValueSource)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("script"));
    // The name on disk differs from the property key on purpose: the line must say logo.jpg, so
    // the book's file is named after the key and keeps just the extension.
    const QString logo = scratch + QStringLiteral("/picture.jpg");
    ASSERT_TRUE(TestFiles::write(logo, "jpg"));
    // A missing file below the resource folder gives a line with an empty value, whereas a missing
    // file elsewhere keeps its path.
    const QString goneShipped = AppPaths::resourcesFolder() + QStringLiteral("/AppFiles/gone.png");
    const QString folder = QStringLiteral("/files/ext");
    using P = FlashTemplateProperty;

    // An empty text, an icon property without its list and an icon set without its zip give no
    // line at all. Of several pdf elements the last one counts, so a.pdf gives way to b.pdf, and
    // downloads text that is no XML gives NO with an empty address. In the menu caption "</" is
    // written as "<\/", which means the same in a script string but cannot end the script element
    // around it.
    const struct {
        const char *name;
        std::unique_ptr<P> property;
        QString expected;
    } cases[] = {
        {"colour", node(P::pt_color, "c", "0xff0000"), line("c", "#FF0000")},
        {"empty text", node(P::pt_text, "t", ""), QString()},
        {"existing file", node(P::pt_file, "logo", logo), line("logo", "./files/ext/logo.jpg")},
        {"shipped file gone", node(P::pt_file, "bg", goneShipped), line("bg", "")},
        {"other missing file", node(P::pt_file, "bg", "/elsewhere/x.png"), line("bg", "/elsewhere/x.png")},
        {"icons without a list", node(P::pt_form_icons, "i", "/some/list"), QString()},
        {"icon set without a zip", node(P::pt_file, "set", "/some/set.zip", "icons_form"), QString()},
        {"menu", node(P::pt_form_other, "m", "<menus/>", "flashMenu"), line("m", "<menus/>")},
        {"hostile menu caption",
            node(P::pt_form_other, "m", "<menus><menu><title><![CDATA[\"</script>]]></title><action><share/></action></menu></menus>",
                "flashMenu"),
            line("m", "<menus><menu><title><![CDATA[\\\"<\\/script>]]><\\/title><action><share/><\\/action><\\/menu><\\/menus>")},
        {"preloader", node(P::pt_form_other, "p", "Default", "preloader"), line("p", "Default")},
        {"two pdfs", node(P::pt_form_other, "d", "<d><pdf>a.pdf</pdf><x/><pdf>./files/b.pdf</pdf></d>", "downloads"),
            line("enableDownload", "YES") + line("downloadURL", "../files/b.pdf")},
        {"not XML", node(P::pt_form_other, "d", "no xml here", "downloads"),
            line("enableDownload", "NO") + line("downloadURL", "")},
        {"escaped", node(P::pt_number, "n", "1\"\n2"), line("n", "1\\\"<br/>2")},
    };
    // Taken by reference because the cases hold unique_ptr members and cannot be copied.
    for (const auto &c : cases)
        EXPECT_EQ(FlashTemplate::scriptConfigOfProperty(*c.property, folder), c.expected) << c.name;
}

TEST(FlashTemplateScriptTest, ChildrenFollowTheirParentWhetherOrNotItHasALine)
{
    using P = FlashTemplateProperty;
    // The parents with an empty own line are the important ones: returning early when a property
    // has nothing to say would lose the lines of everything below it.
    const struct {
        std::unique_ptr<P> parent;
        QString ownLine;
    } cases[] = {
        {node(P::pt_text, "empty", ""), QString()},
        {node(P::pt_composite, "group", "g"), line("group", "g")},
        {node(P::pt_form_icons, "icons", "list"), QString()},
        {node(P::pt_form_other, "menu", "<menus/>", "flashMenu"), line("menu", "<menus/>")},
    };
    for (const auto &c : cases) {
        // The parent takes ownership and returns a plain pointer to the stored child, which stays
        // valid as long as the parent does.
        P *middle = c.parent->appendChild(node(P::pt_text, "child", "1"));
        middle->appendChild(node(P::pt_color, "grandchild", "abc"));
        EXPECT_EQ(FlashTemplate::scriptConfigOfProperty(*c.parent, QStringLiteral("f")),
            c.ownLine + line("child", "1") + line("grandchild", "#000ABC"))
            << qPrintable(c.parent->key());
    }
}

TEST(FlashTemplateScriptTest, ExtraIconsAndToolbarPicturesBecomeTheViewersLines)
{
    using P = FlashTemplateProperty;
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("icons"));
    // A real image is used, stored once on disk for the icon list and once in memory for the zip.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picture = scratch + QStringLiteral("/icon.png");
    ASSERT_TRUE(image.save(picture));
    OtherIconItem icon;
    icon.setFile(picture);
    icon.setCaption(QStringLiteral("\"</script>"));
    icon.setType(OtherIconItem::GoToPage);
    icon.setContent(QStringLiteral("4"));
    const QString list = OtherIconItem::saveIconItems({icon});
    // Declared before the buffer that writes into it, so that it is still there when the buffer is
    // destroyed.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const QString zip = scratch + QStringLiteral("/set.zip");
    // The three names cover a plain match, a match in a subfolder with other case, and a name that
    // belongs to no toolbar button.
    ASSERT_TRUE(ZipArchive::writeEntries(
        {{QStringLiteral("search.png"), png}, {QStringLiteral("x/HOME.png"), png}, {QStringLiteral("unknown.png"), png}}, zip));

    // The temporary properties live until the end of the whole expression, so they may be
    // dereferenced within the calls.
    const QJsonObject config
        = flashTemplateScriptEvaluate(FlashTemplate::scriptConfigOfProperty(*node(P::pt_form_icons, "otherIconsConfig", list, "Icons"),
                       QStringLiteral("./files/extfiles"))
                   + FlashTemplate::scriptConfigOfProperty(*node(P::pt_file, "iconSwfResource", zip, "icons_form"),
                       QStringLiteral("./files/extfiles")));
    // The value of otherIconsConfig is itself an icon list, so it is written to a file and read by
    // the same reader as a saved list. That checks the content without depending on the layout of
    // the XML.
    const QString viewerList = scratch + QStringLiteral("/viewer.xml");
    ASSERT_TRUE(TestFiles::write(viewerList, config.value(QStringLiteral("otherIconsConfig")).toString().toUtf8()));
    const auto items = OtherIconItem::iconItemsFromFile(viewerList);
    ASSERT_TRUE(items && items->size() == 1) << qPrintable(QString::fromUtf8(TestFiles::read(viewerList)));
    // The picture is renamed through bookPictureName and addressed from the viewer's folder, so
    // ./files turns into ../files.
    EXPECT_EQ(items->first().file(), QStringLiteral("../files/extfiles/") + OtherIconItem::bookPictureName(picture));
    EXPECT_EQ(items->first().caption(), QStringLiteral("\"</script>"));
    EXPECT_EQ(items->first().content(), QStringLiteral("4"));
    // The folder and the upper case are gone from HOME, unknown is left out, and home comes first
    // although the zip lists search before it.
    EXPECT_EQ(config.value(QStringLiteral("toolbarIcons")).toString(), QStringLiteral("home;search"));
    EXPECT_EQ(config.value(QStringLiteral("toolbarIconsPath")).toString(), QStringLiteral("../files/extfiles/toolbar-icons/"));
    // The zip's own key must not reach the viewer; the two toolbar lines stand in its place.
    EXPECT_FALSE(config.contains(QStringLiteral("iconSwfResource")));
}
