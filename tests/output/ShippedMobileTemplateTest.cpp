/*
 * Checks the mobile template and its themes against the viewer that has to use them. The helpers
 * load a fresh template, look a theme up by name, apply its settings file and walk the tree of
 * properties. The first tests compare the settings with the viewer's source, the default style and
 * the list of themes. The last one writes a whole book and runs its scripts, following a setting
 * from the template through the book's config to the value the viewer works with.
 */
#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "pages/FlashPageSource.h"
#include "platform/AppPaths.h"

#include "support/PictureBook.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ViewerScripts.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kMobileTemplateName = QStringLiteral("Mobile template");

// The mobile template as the main window makes it.
std::unique_ptr<FlashTemplate> loadMobileTemplate()
{
    auto mobile = std::make_unique<FlashTemplate>();
    mobile->setTmplName(kMobileTemplateName);
    QString error;
    // A failed load is reported but the template is still returned, since ASSERT cannot be used in
    // a function with a return value.
    EXPECT_TRUE(mobile->loadTemplateXmlFile(BackgroundItem::mobileTemplateFile(), &error)) << qPrintable(error);
    return mobile;
}

// An unknown name gives a default item, which applyTheme tells from a real theme by its empty
// folder path.
BackgroundItem mobileTheme(const QString &name)
{
    const QList<BackgroundItem> themes = BackgroundItem::collectMobileThemeList();
    const int index = BackgroundItem::getBackgroundIndex(themes, name);
    return index < 0 ? BackgroundItem() : themes.at(index);
}

// What a double click on a mobile theme does to the template; answers the refusals.
QStringList applyTheme(FlashTemplate &mobile, const QString &name)
{
    const BackgroundItem theme = mobileTheme(name);
    EXPECT_FALSE(theme.bgPath().isEmpty()) << "no mobile theme " << qPrintable(name);
    // The name is set apart from the settings: the file read next supplies the values, and the
    // test of theme changes checks both.
    mobile.setStyleName(theme.bgName());
    return mobile.loadStyleSettingsFromFile(theme.bgPath() + QLatin1Char('/') + FlashTemplate::styleSettingsFileName());
}

// Walks depth first and passes over composite nodes themselves, but goes on into their children.
// The children of other nodes are walked too, so a setting nested below another is not missed.
void forEachLeaf(const FlashTemplateProperty::Children &nodes, const std::function<void(const FlashTemplateProperty &)> &visit)
{
    for (const auto &node : nodes) {
        if (node->propertyType() != FlashTemplateProperty::pt_composite)
            visit(*node);
        forEachLeaf(node->childProperties(), visit);
    }
}

} // namespace

TEST(ShippedMobileTemplateTest, EverySettingIsOneTheViewerReads)
{
    const auto mobile = loadMobileTemplate();
    const QString viewer = QString::fromUtf8(TestFiles::read(
        AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile/Flip/javascript/book.js"))));
    // Without the viewer's text each setting would be reported as unread, which would hide the
    // real cause.
    ASSERT_FALSE(viewer.isEmpty());

    QStringList keys;
    forEachLeaf(mobile->properties(), [&](const FlashTemplateProperty &property) {
        SCOPED_TRACE(property.key().toStdString());
        keys.append(property.key());
        // Looks for the key as a whole word after "c.": for FlipStyle, "c.FlipStyle" matches but
        // "c.FlipStyles" and "abc.FlipStyle" do not. The escape keeps special characters in a key
        // literal. A viewer that reads a setting by another variable name would fail here.
        const QRegularExpression read(QStringLiteral("\\bc\\.%1\\b").arg(QRegularExpression::escape(property.key())));
        EXPECT_TRUE(read.match(viewer).hasMatch()) << "the viewer never reads it";
        EXPECT_FALSE(property.title().isEmpty());
        EXPECT_FALSE(property.desc().isEmpty());
        EXPECT_EQ(property.value(), property.defaultValue()) << "the template starts from its defaults";
    });
    // The checks above run once per setting, so a template with no settings would pass them
    // without testing anything.
    ASSERT_FALSE(keys.isEmpty());
    // removeDuplicates changes the list and returns how many entries it took out, so it works on a
    // copy and the message can still show the full list.
    EXPECT_EQ(QStringList(keys).removeDuplicates(), 0) << qPrintable(keys.join(QLatin1Char(',')));
}

TEST(ShippedMobileTemplateTest, TemplateOpensLikeItsDefaultStyle)
{
    // The template names its default style; its own values must be that style's,
    // or a book would change look the first time the style is chosen.
    const auto mobile = loadMobileTemplate();
    // A second, separate template takes the style, so that the first keeps the values it was
    // loaded with.
    const auto styled = loadMobileTemplate();
    ASSERT_TRUE(applyTheme(*styled, mobile->defaultSytleName()).isEmpty());
    forEachLeaf(mobile->properties(), [&](const FlashTemplateProperty &property) {
        // Values are matched by key, for the settings the template has. A style that changes one
        // of them fails here under that key.
        EXPECT_EQ(styled->valueOfProperty(property.key()), property.value()) << qPrintable(property.key());
    });
}

TEST(ShippedMobileTemplateTest, ThemeListOffersTheShippedStylesWithPreviews)
{
    const QList<BackgroundItem> themes = BackgroundItem::collectMobileThemeList();
    QStringList names;
    for (const BackgroundItem &theme : themes) {
        SCOPED_TRACE(theme.bgName().toStdString());
        names.append(theme.bgName());
        QImageReader shot(theme.shotFilePath());
        // The format only tells the kind of picture; the read() below decodes it, so a preview
        // that cannot be shown is caught as well.
        EXPECT_EQ(shot.format(), QByteArray("jpeg"));
        EXPECT_FALSE(shot.read().isNull());
        EXPECT_TRUE(QFileInfo(theme.bgPath() + QStringLiteral("/tmplSetting.txt")).isFile());
    }
    // Sorted so that the order of the theme list does not matter. The comparison is exact, so
    // adding or removing a shipped theme means changing this list.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dark"), QStringLiteral("Light"), QStringLiteral("Ocean")}));
}

TEST(ShippedMobileTemplateTest, ApplyingAThemeSetsItsLookAndKeepsTheRest)
{
    // Each case begins from another theme, so the checked colours have to be replaced. Starting
    // Dark and Light from Ocean, the one with a picture, shows that a theme without one clears it;
    // going from Light to Ocean shows that it is set.
    const struct
    {
        const char *from;
        const char *theme;
        const char *mainColor;
        const char *toolbarColor;
        const char *linkColor;
        const char *linkAlpha;
        const char *background; // file in the theme's folder, or "" for none
    } cases[] = {
        {"Ocean", "Dark", "0x222222", "0x111111", "0x9A9A9A", "0.4", ""},
        {"Ocean", "Light", "0xF2F2EE", "0xD6D6D0", "0x3A6FB0", "0.3", ""},
        {"Light", "Ocean", "0x0E4C6B", "0x08324A", "0x49C2D9", "0.5", "backGroundImgURL.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme);
        const auto mobile = loadMobileTemplate();
        ASSERT_TRUE(applyTheme(*mobile, QLatin1String(c.from)).isEmpty());
        // Choices that are not part of a look.
        ASSERT_TRUE(mobile->setValueOfProperty(QStringLiteral("FlipStyle"), QStringLiteral("Slide")));
        // FlipStyle and HomeURL are set between the two themes, so the second would overwrite them
        // if its file carried them. They are checked again at the end.
        ASSERT_TRUE(mobile->setValueOfProperty(QStringLiteral("HomeURL"), QStringLiteral("https://example.org/")));

        // An empty list means that no setting in the theme's file was refused.
        EXPECT_EQ(applyTheme(*mobile, QLatin1String(c.theme)), QStringList());
        EXPECT_EQ(mobile->valueOfProperty(QStringLiteral("mainColor")), QLatin1String(c.mainColor));
        EXPECT_EQ(mobile->valueOfProperty(QStringLiteral("toolbarColor")), QLatin1String(c.toolbarColor));
        EXPECT_EQ(mobile->valueOfProperty(QStringLiteral("LinkDownColor")), QLatin1String(c.linkColor));
        EXPECT_EQ(mobile->valueOfProperty(QStringLiteral("LinkAlpha")), QLatin1String(c.linkAlpha));
        const QString background = mobile->valueOfProperty(QStringLiteral("backGroundImgURL"));
        // Tests the first character: "" starts with the terminating zero and so stands for no
        // picture.
        if (*c.background) {
            // The setting holds the full path into the theme's folder, not the bare file name, so
            // it can be opened directly on the next line.
            EXPECT_EQ(background, mobileTheme(QLatin1String(c.theme)).bgPath() + QLatin1Char('/') + QLatin1String(c.background));
            EXPECT_FALSE(QImage(background).isNull());
        } else {
            EXPECT_EQ(background, QString()) << "the previous theme's picture stays";
        }
        EXPECT_EQ(mobile->valueOfProperty(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));
        EXPECT_EQ(mobile->valueOfProperty(QStringLiteral("HomeURL")), QStringLiteral("https://example.org/"));
        EXPECT_EQ(mobile->styleName(), QLatin1String(c.theme));
    }
}

TEST(ShippedMobileTemplateTest, BookWrittenWithTheMobileTemplateCarriesItsSettings)
{
    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";

    FlashPageSource source;
    ASSERT_TRUE(fillWithPictures(source, 2));

    const auto mobile = loadMobileTemplate();
    ASSERT_TRUE(applyTheme(*mobile, QStringLiteral("Ocean")).isEmpty());
    // The address has an ampersand and quotes, so it comes back whole only if the config script
    // escapes it properly. The other values cover both switches that turn something on and
    // switches that turn it off.
    const struct
    {
        const char *key;
        const char *value;
    } choices[] = {
        {"ShareButtonVisible", "Hide"},
        {"HomeButtonVisible", "Show"},
        {"HomeURL", "https://example.org/shop?a=1&b=\"2\""},
        {"OpenWindow", "_self"},
        {"FlipStyle", "Slide"},
        {"showDoublePage", "No"},
        {"HardPageEnable", "Yes"},
        {"FlipSound", "No"},
    };
    for (const auto &choice : choices)
        ASSERT_TRUE(mobile->setValueOfProperty(QLatin1String(choice.key), QString::fromUtf8(choice.value))) << choice.key;
    // Named as the windows name it, with the file path the first switch to the
    // mobile view gives it: not an installed template, so the writer's copy
    // comes from that file.
    mobile->setTmplFilePath(BackgroundItem::mobileTemplateFile());
    ASSERT_EQ(mobile->tmplName(), kMobileTemplateName);

    // Ocean's colours are expected in the mobile config below, so a value taken from this template
    // would show up there.
    FlashTemplate book; // "Neat", whose own colours must not reach the mobile version
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    FlashBookOutput writer(source, book, out, QStringLiteral("index.html"));
    writer.setIsConverBasicHtml(false);
    // Passes a plain pointer; the unique_ptr above keeps ownership and outlives the writer. The
    // template and the two switches have to be set before generateBook().
    writer.setMobileTemplate(mobile.get());
    writer.setOuputTheMobileFiles(true);
    ASSERT_TRUE(writer.generateBook());

    const QString scripts = out + QStringLiteral("/mobile/javascript/");
    QStringList loaded;
    for (const char *name : {"config.js", "bus.js", "book.js"})
        loaded.append(QString::fromUtf8(TestFiles::read(scripts + QLatin1String(name))));
    // Returns two views of the same book: c is the config as written, b is what the viewer makes
    // of it. Node has no window object, so the prelude points that name at the global one.
    const auto result = ViewerScripts::evaluate(loaded, QStringLiteral("{c: bookConfig, b: SV.readBook()}"),
                                                QStringLiteral("var window = globalThis;"));
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
    const QJsonObject config = result.json[QStringLiteral("c")].toObject();
    const QJsonObject read = result.json[QStringLiteral("b")].toObject();

    // In the config the choices must still be the strings that were set; turning them into
    // switches is left to readBook(), checked further down.
    for (const auto &choice : choices)
        EXPECT_EQ(config[QLatin1String(choice.key)].toString(), QString::fromUtf8(choice.value)) << choice.key;
    // The theme writes 0x0E4C6B and the config holds #0E4C6B. Upper case is applied so that the
    // case of the hex digits does not matter.
    EXPECT_EQ(config[QStringLiteral("mainColor")].toString().toUpper(), QStringLiteral("#0E4C6B"));
    // The viewer's names differ from the template's: barColor carries Ocean's toolbarColor and
    // linkColor its LinkDownColor.
    EXPECT_EQ(read[QStringLiteral("barColor")].toString().toUpper(), QStringLiteral("#08324A"));
    EXPECT_EQ(read[QStringLiteral("linkColor")].toString().toUpper(), QStringLiteral("#49C2D9"));
    EXPECT_DOUBLE_EQ(read[QStringLiteral("linkAlpha")].toDouble(), 0.5);
    EXPECT_EQ(read[QStringLiteral("linkTarget")].toString(), QStringLiteral("_self"));
    // The viewer lowers the case, "Slide" to "slide", and below it turns "No" and "Hide" into
    // false and "Yes" and "Show" into true.
    EXPECT_EQ(read[QStringLiteral("flipStyle")].toString(), QStringLiteral("slide"));
    EXPECT_FALSE(read[QStringLiteral("doublePage")].toBool());
    EXPECT_TRUE(read[QStringLiteral("hardCover")].toBool());
    EXPECT_FALSE(read[QStringLiteral("flipSound")].toBool());
    EXPECT_FALSE(read[QStringLiteral("share")][QStringLiteral("visible")].toBool());
    EXPECT_TRUE(read[QStringLiteral("home")][QStringLiteral("visible")].toBool());
    EXPECT_EQ(read[QStringLiteral("home")][QStringLiteral("url")].toString(), QStringLiteral("https://example.org/shop?a=1&b=\"2\""));

    // The theme's picture travels with the book, named from the mobile page.
    const QString background = read[QStringLiteral("background")].toString();
    // The page lies in mobile/, so a path starting with "../" leads to a file beside that folder.
    // Joined to "/mobile/" it gives the place on disk.
    ASSERT_TRUE(background.startsWith(QStringLiteral("../"))) << qPrintable(background);
    const QString copied = out + QStringLiteral("/mobile/") + background;
    // The copy must equal the theme's own file byte for byte, so a picture that was encoded again
    // would fail.
    EXPECT_EQ(TestFiles::read(copied), TestFiles::read(mobile->valueOfProperty(QStringLiteral("backGroundImgURL"))))
        << qPrintable(copied);
}
