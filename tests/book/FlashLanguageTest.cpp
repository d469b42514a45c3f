/*
 * Checks how a set of translatable texts is read from XML value files, edited, saved into a pool
 * folder and reset to the shipped copy. The expected keys are read straight from the description
 * file, so the class is compared with that file and not with itself. Saving, loading by name and
 * resetting work on files in the pool folder, which the fixture therefore empties before each of
 * its tests. Value files made up by a test go into scratch folders. The last test needs no files
 * and checks the text search of a single item.
 */
#include "book/FlashLanguage.h"
#include "book/FlashLanguageSettings.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// Each entry is the base name of a shipped value file and also the name written inside that file.
// The test of the shipped languages compares both, so a new entry needs its file under
// AppFiles/lang/value.
const QStringList kShippedLanguages = {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German"),
                                       QStringLiteral("SimplifiedChinese")};

// Builds the path by hand instead of asking the class: "Mine" gives the pool folder plus
// "/Mine.xml". A change in how saved files are named therefore shows up as a failure.
QString languagePoolFile(const QString &name)
{
    return FlashLanguageSettings::languageValuesPoolFolder() + QLatin1Char('/') + name + QStringLiteral(".xml");
}

// A missing key gives a marker text and not an empty one, so a test can tell an unknown key from a
// key with an empty value. The first match counts, which is enough because the keys are unique.
QString valueOf(const FlashLanguage &language, const QString &key)
{
    for (const FlashLanguageItem &item : language.metaItems()) {
        if (item.key() == key)
            return item.value();
    }
    return QStringLiteral("<no such key>");
}

// The `key` attributes of the items of a value or description file, in order.
QStringList keysInFile(const QString &path)
{
    QStringList keys;
    const XmlReader::Result xml = XmlReader::fromFile(path);
    // With no root or no `items` element the DOM calls give null elements, the loop does not start
    // and the list is empty.
    const QDomElement items = xml.document.documentElement().firstChildElement(QStringLiteral("items"));
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item")))
        keys.append(item.attribute(QStringLiteral("key")));
    return keys;
}

class FlashLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files left by an earlier test would be found by name and would break the check that the
        // pool is empty. The folder is made again because tests copy files into it directly.
        QDir(FlashLanguageSettings::languageValuesPoolFolder()).removeRecursively();
        QDir().mkpath(FlashLanguageSettings::languageValuesPoolFolder());
    }

    // A value file holding `body` inside its root element.
    static QString writeValueFile(const QByteArray &body)
    {
        const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("lang")) + QStringLiteral("/v.xml");
        // An ASSERT cannot stand here, since it returns without a value and this function has to
        // return the path.
        EXPECT_TRUE(TestFiles::write(path, "<language>" + body + "</language>"));
        return path;
    }
};
} // namespace

TEST_F(FlashLanguageTest, NewLanguageIsEnglishWithEveryKeyOfTheDescription)
{
    const FlashLanguage language;
    EXPECT_EQ(language.languageName(), QStringLiteral("English"));
    EXPECT_EQ(language.languageDisplayName(), QStringLiteral("English"));

    const QStringList metaKeys = keysInFile(FlashLanguageSettings::languageMetaXMLPath());
    // With no keys read, the loop below would pass without checking anything, so the test stops
    // here. The size check that follows also keeps `at(i)` in range for both lists.
    ASSERT_GT(metaKeys.size(), 40);
    ASSERT_EQ(language.metaItems().size(), metaKeys.size());
    for (qsizetype i = 0; i < metaKeys.size(); ++i) {
        const FlashLanguageItem &item = language.metaItems().at(i);
        EXPECT_EQ(item.key(), metaKeys.at(i));
        EXPECT_FALSE(item.value().isEmpty()) << qPrintable(item.key());
        EXPECT_FALSE(item.title().isEmpty()) << qPrintable(item.key());
        EXPECT_FALSE(item.description().isEmpty()) << qPrintable(item.key());
    }
    EXPECT_EQ(valueOf(language, QStringLiteral("btnNextPage")), QStringLiteral("Next page"));
    // The set drops duplicates, so the sizes agree only if no key occurs twice.
    EXPECT_EQ(QSet<QString>(metaKeys.begin(), metaKeys.end()).size(), metaKeys.size()) << "keys are unique";
}

TEST_F(FlashLanguageTest, EveryShippedLanguageTranslatesEveryKey)
{
    const QStringList metaKeys = keysInFile(FlashLanguageSettings::languageMetaXMLPath());
    QStringList shippedNames;
    for (const QString &path : FlashLanguageSettings::defaultLanguageValuePaths())
        shippedNames.append(QFileInfo(path).completeBaseName());
    for (const QString &name : kShippedLanguages) {
        SCOPED_TRACE(name.toStdString());
        // The default paths may name further languages; the test asks only that the listed ones
        // are among them.
        ASSERT_TRUE(shippedNames.contains(name));
        const QString path = AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value/") + name + QStringLiteral(".xml"));
        // Lists are compared in order, so a missing, an extra and a moved key all fail.
        EXPECT_EQ(keysInFile(path), metaKeys);

        const FlashLanguage language = FlashLanguage::languageFromXmlFile(path);
        EXPECT_EQ(language.languageName(), name);
        EXPECT_FALSE(language.languageDisplayName().isEmpty());
        // A new object already holds the English texts, so English itself would fail this
        // comparison. For the others a differing text shows that the file was applied and the
        // default did not stay.
        if (name != QLatin1String("English")) {
            const FlashLanguage english;
            EXPECT_NE(valueOf(language, QStringLiteral("btnNextPage")), valueOf(english, QStringLiteral("btnNextPage")));
        }
    }
    const FlashLanguage chinese = FlashLanguage::languageFromXmlFile(
        AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value/SimplifiedChinese.xml")));
    EXPECT_EQ(chinese.languageDisplayName(), QStringLiteral("简体中文"));
    EXPECT_EQ(valueOf(chinese, QStringLiteral("btnSearch")), QStringLiteral("搜索"));
}

// The three loads run on one object, so each shows what survives the one before. Item texts go
// back to their defaults at each load, while a name or display name that the file does not give is
// kept.
TEST_F(FlashLanguageTest, ValueFileSetsKnownKeysAndKeepsWhatItLacks)
{
    FlashLanguage language;
    language.setLanguageName(QStringLiteral("Before"));
    language.setLanguageDisplayName(QStringLiteral("Shown before"));

    // Two names (the last counts), no display, an unknown key, and a known one.
    language.loadFromXMLValue(writeValueFile(
        "<info><name>First</name><name>Second</name></info>"
        "<items><item key=\"unknownKey\"><value>x</value></item>"
        "<item key=\"btnZoomIn\"><value><![CDATA[Bigger \"now\"]]></value></item></items>"));
    EXPECT_EQ(language.languageName(), QStringLiteral("Second"));
    EXPECT_EQ(language.languageDisplayName(), QStringLiteral("Shown before"));
    EXPECT_EQ(valueOf(language, QStringLiteral("btnZoomIn")), QStringLiteral("Bigger \"now\""));
    EXPECT_EQ(valueOf(language, QStringLiteral("btnZoomOut")), QStringLiteral("Zoom out"));
    EXPECT_EQ(valueOf(language, QStringLiteral("unknownKey")), QStringLiteral("<no such key>"));

    // No name at all keeps the name; an item without value ends the reading.
    language.loadFromXMLValue(writeValueFile("<info/><items>"
                                             "<item key=\"btnFirstPage\"><value>One</value></item>"
                                             "<item key=\"btnPrevPage\"/>"
                                             "<item key=\"btnNextPage\"><value>Three</value></item></items>"));
    EXPECT_EQ(language.languageName(), QStringLiteral("Second"));
    EXPECT_EQ(valueOf(language, QStringLiteral("btnFirstPage")), QStringLiteral("One"));
    EXPECT_EQ(valueOf(language, QStringLiteral("btnZoomIn")), QStringLiteral("Zoom in")) << "defaults come back first";
    // `btnFirstPage` stands before the item without value and is applied. `btnNextPage` stands
    // after it and keeps its default, although the file says "Three".
    EXPECT_EQ(valueOf(language, QStringLiteral("btnNextPage")), QStringLiteral("Next page"));

    // Without `info` nothing of the file is applied.
    language.loadFromXMLValue(writeValueFile("<items><item key=\"btnFirstPage\"><value>Nope</value></item></items>"));
    // The load before left "One" and this file says "Nope". "First page" thus shows that the items
    // were skipped and also that the defaults had been put back.
    EXPECT_EQ(valueOf(language, QStringLiteral("btnFirstPage")), QStringLiteral("First page"));
}

TEST_F(FlashLanguageTest, SavedFileIsCompactAndReadsBackEveryText)
{
    FlashLanguage language;
    language.setLanguageName(QStringLiteral("Mine"));
    language.setLanguageDisplayName(QStringLiteral("Mine & yours"));
    // Holds what XML could damage: a line break, quotes, the end mark of a CDATA section, an
    // unclosed tag, and `&amp;` as plain text that must not turn into `&`.
    const QString awkward = QStringLiteral("line one\nsays \"hi\" ]]> <b>&amp;");
    // The value comes first and the key second; both are strings, so the compiler does not notice
    // a swap.
    language.setLangItemValue(awkward, QStringLiteral("helpText"));
    // An unknown key must not add an item. The number of items is compared with that of a freshly
    // loaded object below.
    language.setLangItemValue(QStringLiteral("ignored"), QStringLiteral("noSuchKey"));

    QString reason;
    ASSERT_TRUE(language.save(&reason)) << qPrintable(reason);
    const QByteArray written = TestFiles::read(languagePoolFile(QStringLiteral("Mine")));
    // Compact: nothing but the declaration ends in a line break.
    EXPECT_EQ(written.count("\n<"), 1) << written.left(200).constData();
    // The `<b>` in the text has no end tag. Written as markup it would make the file ill-formed,
    // and a strict parse would fail.
    EXPECT_TRUE(XmlReader::fromData(written).path == XmlReader::Path::Strict) << written.constData();

    // A new object starts out as English, so the names and the help text checked below can come
    // only from the saved file.
    FlashLanguage loaded;
    loaded.loadValueByLanguageName(QStringLiteral("Mine"));
    EXPECT_EQ(loaded.languageName(), QStringLiteral("Mine"));
    EXPECT_EQ(loaded.languageDisplayName(), QStringLiteral("Mine & yours"));
    EXPECT_EQ(valueOf(loaded, QStringLiteral("helpText")), awkward);
    ASSERT_EQ(loaded.metaItems().size(), language.metaItems().size());
    for (qsizetype i = 0; i < loaded.metaItems().size(); ++i)
        EXPECT_EQ(loaded.metaItems().at(i).value(), language.metaItems().at(i).value());
}

TEST_F(FlashLanguageTest, EmptyNameIsWrittenAsEnglishButNotSavedIntoThePool)
{
    FlashLanguage language;
    language.setLanguageName(QString());
    language.setLanguageDisplayName(QString());
    // `saveTo` gets its path from the caller and works without a name. `save` names the pool file
    // after the language, so an empty name leaves it nothing to use.
    const QString path = TestEnvironment::makeScratchFolder() + QStringLiteral("/out.xml");
    ASSERT_TRUE(language.saveTo(path));
    const QDomElement name = XmlReader::fromFile(path).document.documentElement().firstChildElement(
        QStringLiteral("info")).firstChildElement(QStringLiteral("name"));
    EXPECT_EQ(name.text(), QStringLiteral("English"));
    EXPECT_EQ(name.attribute(QStringLiteral("display")), QStringLiteral("English"));

    QString reason;
    EXPECT_FALSE(language.save(&reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(FlashLanguageTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    // A file where "../x" would lead from the pool.
    const QString outside = QFileInfo(FlashLanguageSettings::languageValuesPoolFolder()).path() + QStringLiteral("/x.xml");
    // The file is a valid language with a name of its own, so a load that followed "../x" would
    // show "Outside" and not stay English.
    FlashLanguage source;
    source.setLanguageName(QStringLiteral("Outside"));
    ASSERT_TRUE(source.saveTo(outside));
    const QByteArray before = TestFiles::read(outside);

    // A way up, a subfolder, the parent folder itself, and a backslash, which separates folders on
    // Windows.
    for (const QString &name : {QStringLiteral("../x"), QStringLiteral("sub/x"), QStringLiteral(".."),
                                QStringLiteral("a\\b")}) {
        SCOPED_TRACE(name.toStdString());
        FlashLanguage language;
        language.loadValueByLanguageName(name);
        EXPECT_EQ(language.languageName(), QStringLiteral("English")) << "nothing read";
        // The setter takes the name as it is; the refusal comes when `save` has to turn it into a
        // file name.
        language.setLanguageName(name);
        QString reason;
        EXPECT_FALSE(language.save(&reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("refused")) || reason.contains(QStringLiteral("cannot")))
            << qPrintable(reason);
        EXPECT_TRUE(FlashLanguageSettings::languageValuePathByName(name).isEmpty());
        EXPECT_FALSE(FlashLanguageSettings::removeLanguageValueByName(name));
        EXPECT_FALSE(language.resetValueByLanguageName(name));
    }
    EXPECT_EQ(TestFiles::read(outside), before);
    // The folder check counts subfolders too, so a "sub" folder made on the way to "sub/x" would
    // also fail here.
    EXPECT_TRUE(QDir(FlashLanguageSettings::languageValuesPoolFolder()).isEmpty());
}

TEST_F(FlashLanguageTest, ResetReplacesAnEditedShippedLanguage)
{
    // `QFile::copy` does not overwrite an existing file, so this relies on the emptied pool.
    ASSERT_TRUE(QFile::copy(AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value/French.xml")),
                            languagePoolFile(QStringLiteral("French"))));
    FlashLanguage french;
    french.loadValueByLanguageName(QStringLiteral("French"));
    french.setLangItemValue(QStringLiteral("Suivante !"), QStringLiteral("btnNextPage"));
    ASSERT_TRUE(french.save());

    // A second object is used, so the French texts must come from the reset and not from what
    // `french` still holds.
    FlashLanguage other;
    ASSERT_TRUE(other.resetValueByLanguageName(QStringLiteral("French")));
    EXPECT_EQ(other.languageName(), QStringLiteral("French"));
    EXPECT_EQ(valueOf(other, QStringLiteral("btnNextPage")), QStringLiteral("Page suivante"));
    // The bytes are compared, so the reset has to restore the shipped file exactly; a file with
    // the same texts in another layout would fail.
    EXPECT_EQ(TestFiles::read(languagePoolFile(QStringLiteral("French"))),
              TestFiles::read(AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value/French.xml"))));
}

TEST_F(FlashLanguageTest, ResetRefusesALanguageThatIsOnlyInThePool)
{
    FlashLanguage own;
    own.setLanguageName(QStringLiteral("Klingon"));
    ASSERT_TRUE(own.save());
    const QByteArray before = TestFiles::read(languagePoolFile(QStringLiteral("Klingon")));

    // No shipped file has this name, so a reset would have nothing to put back and must leave the
    // user's own file untouched.
    EXPECT_FALSE(own.resetValueByLanguageName(QStringLiteral("Klingon")));
    // The opposite case: German is shipped but was not put into the pool. A reset needs both
    // files.
    EXPECT_FALSE(own.resetValueByLanguageName(QStringLiteral("German"))) << "no pool file";
    EXPECT_EQ(TestFiles::read(languagePoolFile(QStringLiteral("Klingon"))), before);
}

TEST(FlashLanguageItemTest, SearchIgnoresCaseAndLooksAtEveryText)
{
    FlashLanguageItem item;
    item.setKey(QStringLiteral("btnPrint"));
    item.setValue(QStringLiteral("Drucken"));
    item.setTitle(QStringLiteral("print button"));
    item.setDescription(QStringLiteral("Tip of the printer"));
    // "btnp" is found only in the key, "druck" only in the value, "button" only in the title and
    // "TIP OF" only in the description, so leaving out one text fails a row. An empty search finds
    // nothing, unlike `QString::contains`, which is true for an empty string.
    const struct
    {
        const char *search;
        bool found;
    } cases[] = {
        {"PRINT", true}, {"btnp", true}, {"druck", true}, {"TIP OF", true}, {"button", true}, {"", false}, {"zoom", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item.isContainting(QString::fromUtf8(c.search)), c.found) << c.search;
}
