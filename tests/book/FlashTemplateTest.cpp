/*
 * Checks how a FlashTemplate is loaded, searched, styled and saved, both with the shipped Neat
 * template and with small templates written by the tests. A new FlashTemplate starts out as Neat
 * in its default style; loading by file or name replaces the property tree, and applying a style
 * then overwrites values in it. Shipped templates and the user's own are found in separate
 * folders, of which the user's are cleared before each test. Settings that belong to the book,
 * such as the page size, have to survive a change of style or template.
 */
#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Every key the rest of the program reads or writes, and both columns of the
// table the mobile version takes its settings from.
const QStringList kProgramKeys = {"pageWidth", "pageHeight", "downloadConfig", "searchButtonVisible", "languageSetting",
    "securitySetting", "mainbgImgUrl", "innerMainbgImgUrl", "backGroundImgURL", "mainColor", "FlipStyle",
    "showDoublePage", "isHardCover", "btnHomeURL", "homeButtonVisible", "appLogoIcon", "appLogoLinkURL",
    "shareLinksIcon", "socialShareButtonVisible", "enableFlipSound", "bacgroundSoundURL", "linkOverColor",
    "linkOverColorAlpha", "pageShadowAlpha", "leftPageShadowWidth", "rightPageShadowWidth", "tmplPreloader",
    "exeDefaultFullScreen", "googleAnalyticsID", "linkOpenedWindow"};
// Each row joins two names with an equals sign, and both are expected as property keys. A name may
// appear in several rows, as toolbarColor does with mainColor and barColor, so this is a list and
// not a map.
const QStringList kMobileTable = {"ShareButtonVisible=socialShareButtonVisible",
    "ThumbnailsButtonVisible=enableThumbnail", "ZoomButtonVisible=enableZoomIn", "backGroundImgURL=mainbgImgUrl",
    "backGroundImgURL=innerMainbgImgUrl", "LinkDownColor=linkOverColor", "LinkAlpha=linkOverColorAlpha",
    "OpenWindow=linkOpenedWindow", "SearchButtonVisible=searchButtonVisible", "enableAutoPlay=autoPlayAutoStart",
    "HardPageEnable=isHardCover", "RightToLeft=isRightToLeft", "LeftShadowWidth=leftPageShadowWidth",
    "LeftShadowAlpha=pageShadowAlpha", "RightShadowWidth=rightPageShadowWidth", "RightShadowAlpha=pageShadowAlpha",
    "AutoPlayButtonVisible=enableAutoPlay", "DownloadButtonVisible=enableDownload", "DownloadURL=downloadURL",
    "HomeButtonVisible=homeButtonVisible", "HomeURL=btnHomeURL", "BackgroundSoundURL=bacgroundSoundURL",
    "PrintButtonVisible=enablePrint", "toolbarColor=mainColor", "toolbarColor=barColor", "loadingBackground=mainColor",
    "loadingBackground=barColor", "BackgroundSoundButtonVisible=enableFlipSound", "FlipSound=enableFlipSound",
    "MiniStyle=userSmallMode", "retainBookCenter=moveZideZidoToCenter", "totalPagesCaption=totalPageNumberCaptionStr",
    "pageNumberCaption=pageIndexCaptionStrs"};

// The key also serves as the title. The childProperties element is written just for a property
// with children, so leaves look as they do in a template without nesting. Several properties can
// be joined with + to form siblings.
QString property(const QString &key, const QString &type, const QString &value, const QString &children = QString())
{
    return QStringLiteral("<property type=\"%2\"><key>%1</key><title>%1</title><desc/><value>%3</value>"
                          "<valueSource/><defalutValue/>%4</property>")
        .arg(key, type, value,
            children.isEmpty() ? QString() : QStringLiteral("<childProperties>%1</childProperties>").arg(children));
}

// An empty properties text still leaves the pair of properties tags, and the broken-file test
// relies on finding exactly that pair. The default style is named Black unless a test asks for
// another.
QByteArray templateXml(const QString &properties, const QString &defaultStyle = QStringLiteral("Black"))
{
    return QStringLiteral("<t><info><htmlPath>a\\b.html</htmlPath><swfPath>s.swf</swfPath>"
                          "<defaultStyle>%1</defaultStyle><macAppFilesFolder/><templateValidCode>v1</templateValidCode>"
                          "<binXML>TRUE</binXML></info><properties>%2</properties></t>")
        .arg(defaultStyle, properties)
        .toUtf8();
}

// Visits a node before its children, at whatever depth they are.
void forEachProperty(
    const FlashTemplateProperty::Children &nodes, const std::function<void(const FlashTemplateProperty &)> &visit)
{
    for (const auto &node : nodes) {
        visit(*node);
        forEachProperty(node->childProperties(), visit);
    }
}

// Removes the user's styles and templates before each test, since both are found by searching
// folders and a leftover would change lists and lookups.
class FlashTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *folder : {"Styles", "Templates"})
            QDir(AppUtility::userAppResourcePath(QLatin1String(folder))).removeRecursively();
    }

    // Puts a style for Neat where the program looks for the user's own, with a settings file and
    // no preview. The returned folder can go straight to applyStyleFolder, while the name works
    // with applyStyleName.
    static QString userStyle(const QString &name, const QByteArray &settings)
    {
        const QString folder
            = AppUtility::userAppResourcePath(QStringLiteral("Styles")) + QStringLiteral("/Neat/") + name;
        EXPECT_TRUE(TestFiles::write(folder + QStringLiteral("/tmplSetting.txt"), settings));
        return folder;
    }
};

} // namespace

TEST_F(FlashTemplateTest, NeatLoadsWithEveryPropertyTheProgramNames)
{
    // Nothing is loaded explicitly: the constructor already gives Neat with its default style
    // applied.
    FlashTemplate neat;
    EXPECT_EQ(neat.tmplName(), QStringLiteral("Neat"));
    EXPECT_EQ(neat.defaultSytleName(), QStringLiteral("Black"));
    EXPECT_EQ(neat.styleName(), QStringLiteral("Black"));
    EXPECT_FALSE(neat.isBin2XML());

    QStringList keys = kProgramKeys;
    // Both halves of a row are added, so a missing key on either side is reported by its name.
    for (const QString &row : kMobileTable)
        keys << row.split(QLatin1Char('='));
    // The const view keeps the range loop from detaching the Qt list.
    for (const QString &key : std::as_const(keys))
        EXPECT_NE(neat.propertyByKey(key), nullptr) << qPrintable(key);

    // The book keeps no contact form; the extra icons and the toolbar pictures
    // stay, for their editors and the book writer.
    EXPECT_EQ(neat.propertyByKey(QStringLiteral("contactAboutConfig")), nullptr);
    ASSERT_NE(neat.propertyByKey(QStringLiteral("otherIconsConfig")), nullptr);
    EXPECT_EQ(neat.propertyByKey(QStringLiteral("otherIconsConfig"))->valueSource(), QStringLiteral("Icons"));
    ASSERT_NE(neat.propertyByKey(QStringLiteral("iconSwfResource")), nullptr);
    EXPECT_EQ(neat.propertyByKey(QStringLiteral("iconSwfResource"))->valueSource(), QStringLiteral("icons_form"));

    // Every setting explains itself in the settings outline, and keys are unique.
    QSet<QString> seen;
    // The walk covers nested properties too, so a key may not be used again at another level;
    // propertyByKey searches the whole tree and could return just one of them.
    forEachProperty(neat.properties(), [&seen](const FlashTemplateProperty &node) {
        EXPECT_FALSE(node.title().isEmpty()) << qPrintable(node.key());
        EXPECT_FALSE(node.desc().isEmpty()) << qPrintable(node.key());
        EXPECT_FALSE(seen.contains(node.key())) << qPrintable(node.key());
        seen.insert(node.key());
    });
    EXPECT_EQ(neat.propertyByKey(QStringLiteral("mainColor"))->propertyType(), FlashTemplateProperty::pt_color);
    EXPECT_EQ(neat.propertyByKey(QStringLiteral("downloadConfig"))->valueSource(), QStringLiteral("downloads"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("securitySetting")), QStringLiteral("No Security"));
}

TEST_F(FlashTemplateTest, NeatShipsItsThreeStyles)
{
    QStringList names;
    // The styles are returned as folder paths, and the last part of the path is the style's name.
    for (const QString &folder : FlashTemplate::stylesOfTemplate(QStringLiteral("Neat"))) {
        names << QFileInfo(folder).fileName();
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/shot.jpg")).isFile()) << qPrintable(folder);
    }
    // Sorted so that the order in which the folders are found does not matter.
    names.sort();
    EXPECT_EQ(names, QStringList({"Black", "Blue", "White"}));
    // A style that does not exist gives an empty path instead of a path to a folder that is not
    // there.
    EXPECT_EQ(FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Red")), QString(""));
}

TEST_F(FlashTemplateTest, AStyleChangesValuesButNeverThePageSize)
{
    FlashTemplate neat;
    // Set before the style is applied, to a value other than the template's 600, so a page width
    // taken from the style or reset to the default would be noticed.
    neat.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("1024"));
    neat.applyStyleName(QStringLiteral("White"));
    EXPECT_EQ(neat.styleName(), QStringLiteral("White"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0xF2F2F2"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("1024"));

    // Entries are split at \n\r and then at the first equals sign, so ?a=b stays part of the link.
    // The lone \r after abc does not disturb the colour, and the last entry, having no equals
    // sign, is passed over without a refusal.
    userStyle(QStringLiteral("Wide"),
        "\n\rpageWidth=2000\n\rpageHeight=9\n\rmainColor=abc\r\n\rappLogoLinkURL=http://x/?a=b\n\rno equals sign");
    EXPECT_TRUE(neat.applyStyleName(QStringLiteral("Wide")).isEmpty());
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("1024"));
    // 800 is the template's own height; the 9 from the style must not get through.
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("pageHeight")), QStringLiteral("800"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x000ABC"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("appLogoLinkURL")), QStringLiteral("http://x/?a=b"));

    // An unknown style clears the style name but leaves the values of the style applied before,
    // here the colour from Wide.
    neat.applyStyleName(QStringLiteral("Missing"));
    EXPECT_EQ(neat.styleName(), QString(""));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x000ABC"));
}

TEST_F(FlashTemplateTest, StyleResourcesComeFromTheStyleFolderOnly)
{
    FlashTemplate neat;
    // Blue has a background picture of its own, which gives the later refusals a non-empty value
    // to preserve.
    neat.applyStyleName(QStringLiteral("Blue"));
    const QString blue = FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Blue"));
    EXPECT_EQ(
        neat.valueOfProperty(QStringLiteral("mainbgImgUrl")), QDir(blue).filePath(QStringLiteral("mainbgImgUrl.jpg")));
    EXPECT_TRUE(QFileInfo(neat.valueOfProperty(QStringLiteral("mainbgImgUrl"))).isFile());

    const QString before = neat.valueOfProperty(QStringLiteral("mainbgImgUrl"));
    // Three references that must not be followed: one climbs out to another style's folder, one
    // names a file that is not there, and one is an absolute path.
    const QString folder = userStyle(QStringLiteral("Sly"),
        "\n\rmainbgImgUrl=STYLE_RESOURCE:../Black/shot.jpg"
        "\n\rappLogoIcon=STYLE_RESOURCE:missing.png"
        "\n\rbacgroundSoundURL=STYLE_RESOURCE:/etc/passwd");
    const QStringList refusals = neat.applyStyleFolder(folder);
    // One refusal is expected for each reference, so none of them stops the rest from being looked
    // at. A refused value leaves the property as it was: the picture stays Blue's, and the other
    // two stay empty.
    EXPECT_EQ(refusals.size(), 3) << qPrintable(refusals.join(QLatin1Char('\n')));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("mainbgImgUrl")), before);
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("appLogoIcon")), QString(""));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("bacgroundSoundURL")), QString(""));
}

TEST_F(FlashTemplateTest, StyleSettingsFileRoundTrip)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("style-file"));
    const QString logo = scratch + QStringLiteral("/logo.png");
    ASSERT_TRUE(TestFiles::write(logo, "png"));

    FlashTemplate neat;
    neat.setValueOfProperty(QStringLiteral("appLogoIcon"), logo);
    // This value contains the very pair of characters that separates entries in the file.
    neat.setValueOfProperty(QStringLiteral("appLogoLinkURL"), QStringLiteral("a\n\rb"));
    // A lone line break must not smuggle in a line of its own.
    neat.setValueOfProperty(QStringLiteral("btnHomeURL"), QStringLiteral("x\nsecuritySetting=Single Password"));

    const QString plain = scratch + QStringLiteral("/plain.txt");
    const QString packed = scratch + QStringLiteral("/packed.txt");
    // The flag decides how existing files are written: false keeps the full path, for use on this
    // computer, and true writes a STYLE_RESOURCE reference made of the key and the extension, as a
    // package needs it.
    ASSERT_TRUE(neat.saveStyleSettingsToFile(plain, false));
    ASSERT_TRUE(neat.saveStyleSettingsToFile(packed, true));
    const QByteArray plainText = TestFiles::read(plain);
    // The separator stands in front of each entry and not behind it, so the file starts with one
    // but does not end with one.
    EXPECT_TRUE(plainText.startsWith("\n\r"));
    EXPECT_FALSE(plainText.endsWith('\n'));
    EXPECT_TRUE(plainText.contains("\n\rappLogoIcon=" + logo.toUtf8() + "\n\r"));
    EXPECT_TRUE(TestFiles::read(packed).contains("\n\rappLogoIcon=STYLE_RESOURCE:appLogoIcon.png\n\r"));

    FlashTemplate other;
    EXPECT_TRUE(other.loadStyleSettingsFromFile(plain).isEmpty());
    EXPECT_EQ(other.valueOfProperty(QStringLiteral("appLogoIcon")), logo);
    // Line breaks are stored as ||| and are not turned back when loading, so a value that contains
    // them changes on its first round trip.
    EXPECT_EQ(other.valueOfProperty(QStringLiteral("appLogoLinkURL")), QStringLiteral("a|||b"));
    EXPECT_EQ(
        other.valueOfProperty(QStringLiteral("btnHomeURL")), QStringLiteral("x|||securitySetting=Single Password"));
    // Without the replacement, the text behind the break in btnHomeURL could have been read as an
    // entry and set this property.
    EXPECT_EQ(other.valueOfProperty(QStringLiteral("securitySetting")), QStringLiteral("No Security"));
}

TEST_F(FlashTemplateTest, LoadingReadsTheTreeAndDropsTheContactForm)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("template"));
    const QString path = scratch + QStringLiteral("/flashTemplate.xml");
    // Two levels below the group, to show that lookup by key goes through the whole tree.
    const QString grandchild = property(QStringLiteral("deep"), QStringLiteral("pt_text"), QStringLiteral("found"));
    ASSERT_TRUE(TestFiles::write(path,
        templateXml(property(QStringLiteral("contactAboutConfig"), QStringLiteral("pt_text"), QStringLiteral("1"))
            + property(QStringLiteral("group"), QStringLiteral("pt_composite"), QString(),
                property(QStringLiteral("middle"), QStringLiteral("pt_text"), QString(), grandchild)
                    + property(QStringLiteral("iconSwfResource"), QStringLiteral("pt_file"), QString()))
            + property(QStringLiteral("contactAboutConfig"), QStringLiteral("pt_text"), QStringLiteral("2"))
            + property(QStringLiteral("otherIconsConfig"), QStringLiteral("pt_form_icons"), QString()))));

    FlashTemplate flashTemplate;
    QString error;
    ASSERT_TRUE(flashTemplate.loadTemplateXmlFile(path, &error)) << qPrintable(error);
    // Four properties stand at the top level, and the two called contactAboutConfig are dropped,
    // one of them at the very start and one in the middle.
    EXPECT_EQ(flashTemplate.properties().size(), 2u);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("deep")), QStringLiteral("found"));
    // The default is for keys that do not exist. A property that exists with an empty value gives
    // that empty value.
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("middle"), QStringLiteral("default")), QString(""));
    EXPECT_EQ(
        flashTemplate.valueOfProperty(QStringLiteral("nowhere"), QStringLiteral("default")), QStringLiteral("default"));
    EXPECT_EQ(flashTemplate.propertyByKey(QStringLiteral("contactAboutConfig")), nullptr);
    for (const char *key : {"iconSwfResource", "otherIconsConfig"})
        EXPECT_NE(flashTemplate.propertyByKey(QLatin1String(key)), nullptr) << key;
    EXPECT_TRUE(flashTemplate.isBin2XML());
    // The backslash is kept: the path is returned as it stands in the file.
    EXPECT_EQ(flashTemplate.HTMLFilePath(), QStringLiteral("a\\b.html"));
    EXPECT_EQ(flashTemplate.tmpValidCode(), QStringLiteral("v1"));

    // Removal works on nested properties as well and takes the whole branch along, so deep goes
    // with middle while the group above stays.
    flashTemplate.removePropertyByKey(QStringLiteral("middle"));
    EXPECT_EQ(flashTemplate.propertyByKey(QStringLiteral("deep")), nullptr);
    EXPECT_NE(flashTemplate.propertyByKey(QStringLiteral("group")), nullptr);
}

TEST_F(FlashTemplateTest, ABrokenTemplateFileKeepsTheTemplateAsItWas)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("broken"));
    // The first content is given with its length: two bytes that are no valid UTF-8, fifteen
    // characters of text and the literal's closing zero make 18. The case without properties cuts
    // the empty pair of tags out of the output of templateXml, so it depends on their exact
    // spelling there. In the last case the first property is complete, which shows that a fault in
    // a later one still fails the whole load.
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"not XML", QByteArray("\xff\xfe not xml at all", 18)},
        {"no info", "<t><properties/></t>"},
        {"no templateValidCode",
            "<t><info><htmlPath/><swfPath/><defaultStyle/><macAppFilesFolder/></info><properties/></t>"},
        {"no properties", templateXml(QString()).replace("<properties></properties>", "")},
        {"property without title",
            templateXml(property(QStringLiteral("a"), QStringLiteral("pt_text"), QStringLiteral("1"))
                + QStringLiteral("<property><key>b</key><desc/><value/><valueSource/><defalutValue/></property>"))},
    };
    // One template goes through all the cases, so anything a failed load wrote into it would also
    // be seen afterwards.
    FlashTemplate neat;
    for (const auto &c : cases) {
        const QString path = scratch + QStringLiteral("/flashTemplate.xml");
        ASSERT_TRUE(TestFiles::write(path, c.content));
        // New for each case, so that a reason left by the case before cannot satisfy the check
        // that one was given.
        QString error;
        EXPECT_FALSE(neat.loadTemplateXmlFile(path, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        // One value from the property tree and one from the info part, since a load that stopped
        // halfway could have replaced either.
        EXPECT_EQ(neat.valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("600")) << c.name;
        EXPECT_EQ(neat.HTMLFilePath(), QStringLiteral("index.html")) << c.name;
    }
    QString error;
    // A template is chosen by a plain name; a name with path parts is refused even though it would
    // lead to an existing template.
    EXPECT_FALSE(neat.loadTemplateByName(QStringLiteral("../Templates/Neat"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(neat.tmplName(), QStringLiteral("Neat"));
}

TEST_F(FlashTemplateTest, ShippedTemplatesComeFirstAndCannotBeHidden)
{
    const QString user = AppUtility::userAppResourcePath(QStringLiteral("Templates"));
    const QByteArray file
        = templateXml(property(QStringLiteral("mine"), QStringLiteral("pt_text"), QStringLiteral("1")));
    // The user's folder has its own Neat, which must not replace the shipped one, a template with
    // a new name, and a folder without a template file.
    ASSERT_TRUE(TestFiles::write(user + QStringLiteral("/Neat/flashTemplate.xml"), file));
    ASSERT_TRUE(TestFiles::write(user + QStringLiteral("/Mine/flashTemplate.xml"), file));
    ASSERT_TRUE(QDir().mkpath(user + QStringLiteral("/Empty")));

    QStringList names;
    for (const QString &folder : FlashTemplate::templateList())
        names << QFileInfo(folder).fileName();
    // Compared without sorting, because the order is part of the rule: shipped templates by name,
    // then the user's. Neat appears once, and Empty is left out.
    EXPECT_EQ(names, QStringList({"Airy", "Neat", "Shelf", "Mine"}));
    EXPECT_TRUE(FlashTemplate::templateFolderOfName(QStringLiteral("Neat")).startsWith(AppPaths::resourcesFolder()));
    // Folders are returned with a slash at the end, so a file name can be appended directly.
    EXPECT_EQ(FlashTemplate::templateFolderOfName(QStringLiteral("Mine")), user + QStringLiteral("/Mine/"));
    // Checked with isNull, because comparing with == does not tell a null QString from an empty
    // one.
    EXPECT_TRUE(FlashTemplate::templateFolderOfName(QStringLiteral("Empty")).isNull());
    EXPECT_TRUE(FlashTemplate::templateXmlFilePathOfName(QStringLiteral("..")).isNull());

    FlashTemplate flashTemplate;
    ASSERT_TRUE(flashTemplate.loadTemplateByName(QStringLiteral("Mine")));
    EXPECT_EQ(flashTemplate.tmplName(), QStringLiteral("Mine"));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mine")), QStringLiteral("1"));
    // The file names Black as its default style, but Mine has no style folder of that name, so the
    // template loads with no style.
    EXPECT_EQ(flashTemplate.styleName(), QString(""));
}

TEST_F(FlashTemplateTest, ChoosingATemplateAndStyleKeepsTheBookSettings)
{
    FlashTemplate neat;
    // Values that differ from the template's own, so that keeping them can be told from loading
    // them again.
    neat.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("1234"));
    neat.setValueOfProperty(QStringLiteral("languageSetting"), QStringLiteral("French;English"));
    auto security = std::make_shared<BookSecurity>();
    // Differs from the template's No Security, so the check at the end proves that loading changed
    // it.
    security->setSecurityType(BookSecurity::SinglePassword);
    // The instance is shared by the whole program, and the test keeps its own pointer to it to see
    // what loadTemplate does with it.
    BookSecurity::setShareInstance(security);

    // The second argument is the path of the style folder, not the name of the style.
    ASSERT_TRUE(neat.loadTemplate(
        QStringLiteral("Neat"), FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Blue"))));
    EXPECT_EQ(neat.styleName(), QStringLiteral("Blue"));
    // The colour belongs to the style, so it is replaced while the page width and the language
    // stay.
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x1E3A5F"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("1234"));
    EXPECT_EQ(neat.valueOfProperty(QStringLiteral("languageSetting")), QStringLiteral("French;English"));
    // The book's protection follows the kept "No Security".
    EXPECT_EQ(security->securityType(), BookSecurity::NoSecurity);
    // Takes the instance away again, so that the tests that follow do not find this one's security
    // settings.
    BookSecurity::setShareInstance(nullptr);
}

TEST_F(FlashTemplateTest, OtherScriptNeedsATrackingID)
{
    FlashTemplate neat;
    // Without a tracking ID there is no script at all, not one with an empty ID.
    EXPECT_EQ(neat.otherScript(), QString(""));
    // The ID ends up inside a quoted script string, so it is given a quote and a closing tag to
    // see both escaped.
    neat.setValueOfProperty(QStringLiteral("googleAnalyticsID"), QStringLiteral("G-1\"</script><b>"));
    const QString script = neat.otherScript();
    EXPECT_TRUE(script.contains(QStringLiteral("(\"G-1\\\"<\\/script><b>\")"))) << qPrintable(script);
    // The single closing tag is the script's own; the one in the ID is written as <\/script> and
    // does not count.
    EXPECT_EQ(script.count(QStringLiteral("</script>")), 1);
}
