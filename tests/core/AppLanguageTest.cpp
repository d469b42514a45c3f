/*
 * Checks how the program picks its interface language and what follows from it: relaunch
 * arguments, writing direction and the layout file of a window. The code comes from the command
 * line or is set directly, and English stands in when there is none. The default code is shared by
 * the whole process and outlives a test, so tests that depend on it set it first. The layout test
 * also redirects the resources folder through an environment variable and restores it at the end.
 */
#include "core/AppLanguage.h"
#include "core/LanguageTable.h"
#include "core/WindowLayout.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {
// Empty parts are dropped, so extra blanks in a case do not become empty arguments.
QStringList split(const char *line)
{
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Points the resources folder at a scratch folder for one test.
class ScopedResources
{
public:
    ScopedResources() : m_saved(qgetenv("SORVANE_RESOURCE_DIR"))
    {
        // `folder` can be used here because all members are initialised before the constructor's
        // body runs.
        qputenv("SORVANE_RESOURCE_DIR", QFile::encodeName(folder));
    }
    ~ScopedResources() { qputenv("SORVANE_RESOURCE_DIR", m_saved); }

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("resources"));

private:
    QByteArray m_saved;
};
} // namespace

TEST(AppLanguageTest, TheCommandLineNamesTheCode)
{
    struct Case
    {
        const char *arguments;
        const char *code; // "" for none
    };
    // The first usable value wins. In the "x" case the first option yields nothing, so the scan
    // goes on and finds "ja". In "app (fr) -AppleLanguages" the value stands before the option and
    // does not count.
    const Case cases[] = {
        {"app -AppleLanguages (de)", "de"},
        {"app --version -AppleLanguages (zh-Hans) -x", "zh-Hans"},
        {"app -AppleLanguages (de) -AppleLanguages (fr)", "de"},
        {"app", ""},
        {"app -AppleLanguages", ""},                  // last: skipped
        {"app (fr) -AppleLanguages", ""},
        {"app -AppleLanguages () -AppleLanguages (fr)", "fr"}, // nothing to cut: the scan goes on
        {"app -AppleLanguages x -AppleLanguages (ja)", "ja"},
        {"app -AppleLanguages (../../etc)", ""},      // never a path
        {"app -AppleLanguages (de/x)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const QString code = AppLanguage::languageCodeFromArguments(split(c.arguments));
        EXPECT_EQ(code, QString::fromUtf8(c.code));
    }
}

TEST(AppLanguageTest, TheRelaunchArgumentsAreReadBackAsTheCode)
{
    const QStringList arguments = AppLanguage::languageArguments(QStringLiteral("pt"));
    EXPECT_EQ(arguments, QStringList({QStringLiteral("-AppleLanguages"), QStringLiteral("(pt)")}));
    // The program name is put in front, so the list looks like the one a relaunched process
    // receives.
    EXPECT_EQ(AppLanguage::languageCodeFromArguments(QStringList{QStringLiteral("app")} + arguments), QStringLiteral("pt"));
}

TEST(AppLanguageTest, WithoutACodeTheLanguageIsEnglish)
{
    AppLanguage::setDefaultLanguageCode(QString());
    EXPECT_TRUE(AppLanguage::defaultLanguageCode().isNull());
    EXPECT_EQ(AppLanguage::languageCodeOrEnglish(), QStringLiteral("en"));
    AppLanguage::setDefaultLanguageCode(QStringLiteral("ko"));
    EXPECT_EQ(AppLanguage::languageCodeOrEnglish(), QStringLiteral("ko"));
}

TEST(AppLanguageTest, TheMenusRightToLeftLanguagesMirrorTheWindows)
{
    // Every code the Language menu offers, with the direction its script is written in.
    QSet<QString> rightToLeft;
    // Walks the table itself, so a language added to the menu is checked without changing this
    // loop.
    for (int row = 0; row < LanguageTable::rowCount; ++row) {
        const QString code = LanguageTable::appLanguageCodeInMAC(row);
        if (AppLanguage::layoutDirection(code) == Qt::RightToLeft)
            rightToLeft.insert(code);
    }
    EXPECT_EQ(rightToLeft, QSet<QString>({QStringLiteral("ar"), QStringLiteral("he"), QStringLiteral("fa")}));
    // An unknown code falls back to left to right.
    EXPECT_EQ(AppLanguage::layoutDirection(QStringLiteral("not-a-language")), Qt::LeftToRight);
}

TEST(AppLanguageTest, LayoutsComeFromTheLanguageThenEnglishThenPlain)
{
    // Must exist before the first lookup and live until the last, as its destructor puts the old
    // folder back.
    ScopedResources resources;
    const QString &root = resources.folder;
    ASSERT_TRUE(TestFiles::writeTree(root, {{QStringLiteral("de.lproj/Import.ui"), "de"},
                                           {QStringLiteral("en.lproj/Import.ui"), "en"},
                                           {QStringLiteral("Import.ui"), "plain"},
                                           {QStringLiteral("About.ui"), "plain"}}));
    struct Case
    {
        const char *code, *layout, *expected; // expected relative to the resources, "" for none
    };
    // With "fr" there is no fr.lproj folder, so the English layout is taken. "About" exists in no
    // language folder, so even "de" ends at the plain file. "Missing" is found nowhere and gives
    // an empty path.
    const Case cases[] = {
        {"de", "Import", "de.lproj/Import.ui"}, {"fr", "Import", "en.lproj/Import.ui"},
        {"", "Import", "en.lproj/Import.ui"},   {"de", "About", "About.ui"},
        {"de", "Missing", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.code), QLatin1String(c.layout)).toStdString());
        AppLanguage::setDefaultLanguageCode(QString::fromUtf8(c.code));
        // The first character is the terminating zero when no layout is expected, and the expected
        // path then stays empty.
        const QString expected = *c.expected ? root + QLatin1Char('/') + QLatin1String(c.expected) : QString();
        EXPECT_EQ(WindowLayout::layoutPath(QLatin1String(c.layout)), expected);
    }
}
