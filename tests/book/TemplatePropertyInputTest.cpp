/*
 * Checks the rules that decide which text a property takes and which editor it gets. File filters
 * are derived from a property's value source and then matched against paths; checkedValue returns
 * the text to store, or nothing when the text is refused; kindOf picks the editor from the
 * property's type and value source. Apart from one hand-made property, the cases run against the
 * properties of a default-constructed FlashTemplate, so they depend on the keys and lists it comes
 * with.
 */
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEditorKind.h"
#include "book/TemplatePropertyInput.h"
#include "support/TestEnvironment.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using TemplatePropertyInput::checkedValue;

TEST(TemplatePropertyInputTest, FileKindsComeFromTheValueSource)
{
    // The text before the bar is a description and is dropped; the rest is split at the semicolons
    // and loses its "*." prefix. So "Image files|*.jpg;*.png" gives "jpg" and "png", and "*.*"
    // leaves "*". An empty entry leads each result, and is all that an empty source gives.
    const struct
    {
        const char *source;
        QStringList filters;
    } cases[] = {
        {"Image files|*.jpg;*.png", {QString(), QStringLiteral("jpg"), QStringLiteral("png")}},
        {"*.mp3", {QString(), QStringLiteral("mp3")}},
        {"", {QString()}},
        {"Any|*.*", {QString(), QStringLiteral("*")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TemplatePropertyInput::fileFilters(QLatin1String(c.source)), c.filters) << c.source;

    // The suffix is compared without regard to case. The empty entry does not let a path without a
    // suffix through when real suffixes follow it; a list holding just the empty entry accepts
    // such a path, and "*" accepts any suffix.
    const QStringList images{QString(), QStringLiteral("jpg"), QStringLiteral("png")};
    EXPECT_TRUE(TemplatePropertyInput::acceptsFile(images, QStringLiteral("/a/b.PNG")));
    EXPECT_FALSE(TemplatePropertyInput::acceptsFile(images, QStringLiteral("/a/b.gif")));
    EXPECT_FALSE(TemplatePropertyInput::acceptsFile(images, QStringLiteral("/a/b")));
    EXPECT_TRUE(TemplatePropertyInput::acceptsFile({QString()}, QStringLiteral("/a/b")));
    EXPECT_TRUE(TemplatePropertyInput::acceptsFile({QStringLiteral("*")}, QStringLiteral("/a/b.gif")));
}

TEST(TemplatePropertyInputTest, EachKindChecksWhatItTakes)
{
    FlashTemplate flashTemplate;
    // The files have to exist on disk for these cases. Both hold a single letter, so the picture
    // is accepted for its suffix and not for its contents.
    const QString folder = TestEnvironment::makeScratchFolder();
    const QString picture = QDir(folder).filePath(QStringLiteral("cover.JPG"));
    const QString note = QDir(folder).filePath(QStringLiteral("note.txt"));
    TestFiles::write(picture, "x");
    TestFiles::write(note, "x");
    const struct
    {
        const char *key;
        QString text;
        // Two kinds of nothing are kept apart: std::nullopt means the text was refused, while an
        // empty QString means that clearing the value was accepted.
        std::optional<QString> stored;
    } cases[] = {
        {"btnHomeURL", QStringLiteral("example.org"), QStringLiteral("http://example.org")},
        {"btnHomeURL", QStringLiteral("https://example.org"), QStringLiteral("https://example.org")},
        {"btnHomeURL", QStringLiteral("see http://example.org"), QStringLiteral("see http://example.org")},
        {"btnHomeURL", QStringLiteral("x https://example.org"), QStringLiteral("http://x https://example.org")},
        {"btnHomeURL", QString(), QString()},
        {"appLogoLinkURL", QStringLiteral("example.org"), QStringLiteral("example.org")},
        {"pageShadowAlpha", QStringLiteral(" 0,25 "), QStringLiteral("0.25")},
        {"pageShadowAlpha", QStringLiteral("much"), std::nullopt},
        {"pageShadowAlpha", QStringLiteral("inf"), std::nullopt},
        {"mainColor", QStringLiteral("#a1b2c3"), QStringLiteral("0xA1B2C3")},
        {"mainColor", QStringLiteral("0x00ff00"), QStringLiteral("0x00FF00")},
        {"mainColor", QStringLiteral("red"), std::nullopt},
        {"mainColor", QStringLiteral("0x12345"), std::nullopt},
        {"FlipStyle", QStringLiteral("slide"), QStringLiteral("Slide")},
        {"FlipStyle", QStringLiteral("Roll"), std::nullopt},
        {"homeButtonVisible", QStringLiteral("Show"), QStringLiteral("Show")},
        {"homeButtonVisible", QStringLiteral("Yes"), std::nullopt},
        {"homeButtonVisible", QStringLiteral("hide"), QStringLiteral("Hide")},
        // The settings tree's words, whatever the switch lists.
        {"homeButtonVisible", QStringLiteral("NO"), QStringLiteral("NO")},
        {"enablePrint", QStringLiteral("YES"), QStringLiteral("YES")},
        {"mainbgImgUrl", picture, picture},
        {"mainbgImgUrl", note, std::nullopt},
        {"mainbgImgUrl", folder, std::nullopt},
        {"mainbgImgUrl", QStringLiteral("https://example.org/a.txt"), QStringLiteral("https://example.org/a.txt")},
        {"mainbgImgUrl", QString(), QString()},
        {"tmplPreloader", QStringLiteral("Spinner"), QStringLiteral("Spinner")},
        {"bookGroup", QStringLiteral("x"), std::nullopt},
    };
    for (const auto &c : cases) {
        const FlashTemplateProperty *property = flashTemplate.propertyByKey(QLatin1String(c.key));
        // The pointer is followed on the next line, so a missing key must end the test here; the
        // key is printed to show which one.
        ASSERT_NE(property, nullptr) << c.key;
        EXPECT_EQ(checkedValue(*property, c.text), c.stored) << c.key << " " << qPrintable(c.text);
    }
}

TEST(TemplatePropertyInputTest, EachPropertyOfTheShippedTemplateHasItsEditor)
{
    using Kind = TemplatePropertyEditorKind;
    FlashTemplate flashTemplate;
    // A group has no editor of its own, hence Kind::None. The other rows cover in-place editing,
    // the switch and the kinds with an editor of their own.
    const struct
    {
        const char *key;
        Kind kind;
    } cases[] = {
        {"bookGroup", Kind::None},          {"pageWidth", Kind::InPlace},
        {"FlipStyle", Kind::InPlace},       {"showDoublePage", Kind::Switch},
        {"mainColor", Kind::Color},         {"mainbgImgUrl", Kind::File},
        {"tmplPreloader", Kind::Preloader}, {"appLogoLinkURL", Kind::InPlace},
        {"shareLinksIcon", Kind::ShareLinks},
        {"downloadConfig", Kind::Downloads}, {"languageSetting", Kind::Language},
        {"securitySetting", Kind::Security},
    };
    for (const auto &c : cases) {
        const FlashTemplateProperty *property = flashTemplate.propertyByKey(QLatin1String(c.key));
        ASSERT_NE(property, nullptr) << c.key;
        EXPECT_EQ(TemplatePropertyEditorKinds::kindOf(*property), c.kind) << c.key;
    }
    // One property is changed step by step from here on, and what a step does not set carries over
    // from the one before.
    FlashTemplateProperty other;
    other.setPropertyType(FlashTemplateProperty::pt_list_FromFunction);
    other.setValueSource(QStringLiteral("GetFontList"));
    EXPECT_EQ(TemplatePropertyEditorKinds::kindOf(other), Kind::Font);
    other.setPropertyType(FlashTemplateProperty::pt_file);
    // The value source decides within a type: "icons_form" turns a file property into an icon set.
    other.setValueSource(QStringLiteral("icons_form"));
    EXPECT_EQ(TemplatePropertyEditorKinds::kindOf(other), Kind::IconSet);
    other.setPropertyType(FlashTemplateProperty::pt_form_other);
    other.setValueSource(QStringLiteral("flashMenu"));
    EXPECT_EQ(TemplatePropertyEditorKinds::kindOf(other), Kind::BookMenu);
    // An unknown form name still gives a kind, OtherForm, rather than None.
    other.setValueSource(QStringLiteral("somethingElse"));
    EXPECT_EQ(TemplatePropertyEditorKinds::kindOf(other), Kind::OtherForm);
    // The value source is still "somethingElse", so this kind comes from the type and not from a
    // known name.
    other.setPropertyType(FlashTemplateProperty::pt_form_icons);
    EXPECT_EQ(TemplatePropertyEditorKinds::kindOf(other), Kind::ExtraIcons);
}
