/*
 * Exercises the pool of language files in the user's folder and the two forms in which ticked
 * languages leave it. The script form is run in node, so escaping is judged by what a real
 * interpreter reads; the XML form is walked as a document tree. The two treat a name without a
 * file differently: the script form copies a shipped file into the pool or skips the name, while
 * the XML form falls back to the English defaults. The pool is a folder on disk shared by these
 * tests, so it is emptied before each one.
 */
#include "book/FlashLanguage.h"
#include "book/FlashLanguageSettings.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
QString poolFile(const QString &name)
{
    return FlashLanguageSettings::languageValuesPoolFolder() + QLatin1Char('/') + name + QStringLiteral(".xml");
}

// Runs the script form the way the viewer receives it and answers what the
// array holds, as JSON; fails the test when node rejects the script.
QJsonArray evaluateInNode(const QString &objects)
{
    // The objects come without the array's brackets, which are added here. Printing the array as
    // JSON lets Qt read back the values after the script's escapes have been resolved.
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral("-e"),
                QStringLiteral("var language=[") + objects + QStringLiteral("];console.log(JSON.stringify(language));")});
    // The order of the conditions matters: exit status and code mean something only once the
    // process has finished. A missing node program also ends up here, since waiting for it fails.
    if (!node.waitForFinished(30000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        ADD_FAILURE() << "node failed: " << node.readAllStandardError().constData() << "\nscript objects: "
                      << objects.toStdString();
        // ADD_FAILURE does not stop the test, so callers still get an array, an empty one.
        return QJsonArray();
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).array();
}

class FlashLanguageSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files left by an earlier test would change the listings and hide whether a shipped file
        // was copied in.
        QDir(FlashLanguageSettings::languageValuesPoolFolder()).removeRecursively();
        QDir().mkpath(FlashLanguageSettings::languageValuesPoolFolder());
    }
};
} // namespace

TEST_F(FlashLanguageSettingsTest, TickedLanguagesEvaluateAsViewerObjects)
{
    // English sits in the pool already; French is only shipped and is copied in.
    FlashLanguage english;
    // The value comes first and the key second. The text combines what could break a script string
    // or the page around it: quotes, a line break, "</script>" and a backslash.
    english.setLangItemValue(QStringLiteral("Say \"hi\"\nthen </script> \\ go"), QStringLiteral("helpText"));
    ASSERT_TRUE(english.save());
    // Without this check the last expectation could be met by a file that was there all along.
    ASSERT_FALSE(QFileInfo::exists(poolFile(QStringLiteral("French"))));

    const QJsonArray objects = evaluateInNode(FlashLanguageSettings::parseLanguageToJS(QStringLiteral("English;French")));
    ASSERT_EQ(objects.size(), 2);
    const QJsonObject first = objects.at(0).toObject();
    const QJsonObject second = objects.at(1).toObject();
    EXPECT_EQ(first.value(QStringLiteral("language")).toString(), QStringLiteral("English"));
    EXPECT_EQ(first.value(QStringLiteral("btnNextPage")).toString(), QStringLiteral("Next page"));
    // Line breaks become "<br/>"; quotes, backslashes and "</" survive as text.
    EXPECT_EQ(first.value(QStringLiteral("helpText")).toString(),
              QStringLiteral("Say \"hi\"<br/>then </script> \\ go"));
    EXPECT_EQ(second.value(QStringLiteral("language")).toString(), QStringLiteral("French"));
    EXPECT_EQ(second.value(QStringLiteral("btnNextPage")).toString(), QStringLiteral("Page suivante"));
    // The object has one entry for each item plus "language", which is not among the items.
    EXPECT_EQ(first.size(), FlashLanguage().metaItems().size() + 1) << "every key and the name";

    EXPECT_TRUE(QFileInfo::exists(poolFile(QStringLiteral("French")))) << "the shipped file was copied into the pool";
}

TEST_F(FlashLanguageSettingsTest, NamesWithoutAFileOrWithAPathAreSkipped)
{
    // A language file where "../x" would lead from the pool must not be read.
    FlashLanguage outside;
    // The file is put in the pool's parent folder, exactly where "../x" leads, so skipping that
    // name cannot be explained by a missing file.
    outside.setLanguageName(QStringLiteral("x"));
    ASSERT_TRUE(outside.saveTo(QFileInfo(FlashLanguageSettings::languageValuesPoolFolder()).path() + QStringLiteral("/x.xml")));

    // A skipped name is tried first and last, because a comma left over from it could add a hole
    // to the array or break the script. An empty list must still give a valid, empty array, and
    // the empty part in ";;" counts as no language.
    const struct
    {
        const char *ticked;
        QStringList languages;
    } cases[] = {
        {"German;Nowhere", {QStringLiteral("German")}},
        {"Nowhere;German", {QStringLiteral("German")}},
        {"../x;German", {QStringLiteral("German")}},
        {"German;../x", {QStringLiteral("German")}},
        {"/etc/passwd", {}},
        {"", {}},
        {"SimplifiedChinese;;English", {QStringLiteral("SimplifiedChinese"), QStringLiteral("English")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticked);
        const QJsonArray objects = evaluateInNode(FlashLanguageSettings::parseLanguageToJS(QString::fromUtf8(c.ticked)));
        QStringList names;
        for (const QJsonValue &object : objects)
            names.append(object.toObject().value(QStringLiteral("language")).toString());
        EXPECT_EQ(names, c.languages);
    }
    // The pool is not emptied between the rows, so it now holds each shipped language that was
    // used. No "x.xml" among them shows that the outside file was not copied in either.
    const QStringList pool = FlashLanguageSettings::languageValuePaths();
    EXPECT_EQ(pool, (QStringList{QStringLiteral("English.xml"), QStringLiteral("German.xml"),
                                 QStringLiteral("SimplifiedChinese.xml")}));
}

TEST_F(FlashLanguageSettingsTest, LanguagesElementHoldsTheTickedLanguagesInOrder)
{
    FlashLanguage german;
    // German has to be saved into the pool first; the XML form does not fetch the shipped file
    // itself, as the result for "Nowhere" shows.
    german.loadFromXMLValue(AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value/German.xml")));
    ASSERT_TRUE(german.save());

    QDomDocument document;
    const QDomElement languages =
        FlashLanguageSettings(QStringLiteral("German;Nowhere;../German")).flashNeededLanguagesAsXMLNode(document);
    EXPECT_EQ(languages.tagName(), QStringLiteral("languages"));
    QStringList names;
    for (QDomElement language = languages.firstChildElement(); !language.isNull();
         language = language.nextSiblingElement()) {
        EXPECT_EQ(language.tagName(), QStringLiteral("language"));
        names.append(language.firstChildElement(QStringLiteral("info")).firstChildElement(QStringLiteral("name")).text());
    }
    // Names without a pool file give the English defaults.
    EXPECT_EQ(names, (QStringList{QStringLiteral("German"), QStringLiteral("English"), QStringLiteral("English")}));
    const QDomElement firstItem = languages.firstChildElement().firstChildElement(QStringLiteral("items")).firstChildElement();
    // Values must sit in a CDATA section, not in plain text; text() alone would read the same for
    // both, so the node type is checked.
    EXPECT_TRUE(firstItem.firstChildElement(QStringLiteral("value")).firstChild().isCDATASection());
}

TEST_F(FlashLanguageSettingsTest, PoolListsAndRemovesByName)
{
    // Saved in reverse order, so the sorted listing below cannot simply reflect the order of
    // creation.
    for (const QString &name : {QStringLiteral("Beta"), QStringLiteral("Alpha")}) {
        FlashLanguage language;
        language.setLanguageName(name);
        ASSERT_TRUE(language.save());
    }
    // A file without the .xml ending must not appear in the listing.
    ASSERT_TRUE(TestFiles::write(FlashLanguageSettings::languageValuesPoolFolder() + QStringLiteral("/notes.txt"), "x"));
    EXPECT_EQ(FlashLanguageSettings::languageValuePaths(),
              (QStringList{QStringLiteral("Alpha.xml"), QStringLiteral("Beta.xml")}));
    EXPECT_EQ(FlashLanguageSettings::languageValuePathByName(QStringLiteral("Alpha")), poolFile(QStringLiteral("Alpha")));
    // The spelling must match exactly. On a file system that ignores case, a mere check for
    // existence would find Alpha.xml here.
    EXPECT_TRUE(FlashLanguageSettings::languageValuePathByName(QStringLiteral("alpha")).isEmpty());

    EXPECT_TRUE(FlashLanguageSettings::removeLanguageValueByName(QStringLiteral("Alpha")));
    // Removing a name that is already gone reports false, so the result tells whether a file was
    // really deleted.
    EXPECT_FALSE(FlashLanguageSettings::removeLanguageValueByName(QStringLiteral("Alpha")));
    EXPECT_EQ(FlashLanguageSettings::languageValuePaths(), QStringList{QStringLiteral("Beta.xml")});
}
