/*
 * Checks how a page template with named placeholders is filled from the settings of a book's index
 * page. Each test sets some texts or switches on an HTMLConfigInfo and fills the shared template
 * kPage, either in memory with fillHTMLText or from file to file with fillHTMLTemplate. Titles,
 * keywords and descriptions are escaped on the way, the user's script is not, and entries of
 * extendKeyDict win over the setters.
 */
#include "output/HTMLConfigInfo.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Places values in element text, in attributes, inside a script and bare in the body. The key
// never.set has no value in any test, so it has to vanish. The check with endsWith depends on this
// exact tail.
const QString kPage = QStringLiteral(
    "<html><head><title>${index.title}</title>\n"
    "<meta name=\"keywords\" content=\"${meta.keywords}\">\n"
    "<meta name=\"description\" content=\"${meta.description}\">\n"
    "<meta name=\"generator\" content=\"${meta.generator}\">\n"
    "<meta property=\"og:image\" content=\"${meta.shareImage}\"></head>\n"
    "<body><script>var m=${js.hasMobileVersion}, b=${js.hasBasicHtmlVersion};</script>\n"
    "${script.bottom}${script.other}${never.set}</body></html>");
} // namespace

TEST(HTMLConfigInfoTest, HostileTextsAreEscapedAndNoPlaceholderIsLeft)
{
    HTMLConfigInfo config;
    // The title tries to close its own element and also carries a placeholder, which must neither
    // be expanded nor be left on the page.
    config.setHTMLTitle(QStringLiteral("</title><script>alert('x')</script>${index.title}"));
    config.setHTMLKeywords(QStringLiteral("a\" onload=\"evil()"));
    config.setHTMLDescription(QStringLiteral("fish & chips"));
    config.setHTMLScript(QStringLiteral("<script>track('me');</script>"));

    const QString page = config.fillHTMLText(kPage);
    EXPECT_FALSE(page.contains(QLatin1String("${")));
    EXPECT_FALSE(page.contains(QLatin1String("<script>alert")));
    EXPECT_TRUE(page.contains(QLatin1String("<title>&lt;/title&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;")));
    // The double quotes become entities, so the keywords cannot end the content attribute and add
    // one of their own.
    EXPECT_TRUE(page.contains(QLatin1String("content=\"a&quot; onload=&quot;evil()\"")));
    EXPECT_TRUE(page.contains(QLatin1String("content=\"fish &amp; chips\"")));
    // The user's own script is their code and stays as written.
    EXPECT_TRUE(page.contains(QLatin1String("<script>track('me');</script>")));
}

TEST(HTMLConfigInfoTest, KeysFollowTheSettings)
{
    struct Case
    {
        bool mobile;
        bool basic;
        const char *expected;
    };
    const Case cases[] = {
        {false, false, "var m=false, b=false;"},
        {true, false, "var m=true, b=false;"},
        {false, true, "var m=false, b=true;"},
    };
    // A new object for each case keeps a switch from carrying over. Turning on one switch at a
    // time would reveal two swapped keys.
    for (const Case &c : cases) {
        HTMLConfigInfo config;
        config.setHasMobileVersion(c.mobile);
        config.setHasBasicHtml(c.basic);
        EXPECT_TRUE(config.fillHTMLText(kPage).contains(QLatin1String(c.expected))) << c.expected;
    }

    HTMLConfigInfo config;
    config.setHTMLTitle(QStringLiteral("My Book"));
    // Without a description the title is used instead, so the description tag is expected to say
    // My Book.
    config.setHTMLDescription(QString());
    config.extendKeyDict().insert(QStringLiteral("meta.shareImage"), QStringLiteral("files/shot.png"));
    const QString page = config.fillHTMLText(kPage);
    EXPECT_TRUE(page.contains(QLatin1String("name=\"description\" content=\"My Book\"")));
    EXPECT_TRUE(page.contains(QLatin1String("content=\"files/shot.png\"")));
    // Nothing set in this test contains this text and neither does the template, so it comes from
    // the class itself.
    EXPECT_TRUE(page.contains(QLatin1String("(MAC) ")));
    // With no script set, the three placeholders at the end turn into nothing and the body closes
    // right after the line break.
    EXPECT_TRUE(page.endsWith(QLatin1String("<body><script>var m=false, b=false;</script>\n</body></html>")));

    // The dictionary entry replaces the title set earlier and is escaped in the same way.
    config.extendKeyDict().insert(QStringLiteral("index.title"), QStringLiteral("Other <b>"));
    EXPECT_TRUE(config.fillHTMLText(kPage).contains(QLatin1String("<title>Other &lt;b&gt;</title>")));
}

TEST(HTMLConfigInfoTest, FillsTheTemplateFileIntoTheIndexPage)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("index"));
    const QString templatePath = folder + QStringLiteral("/tmpl.html");
    const QString target = folder + QStringLiteral("/index.html");
    ASSERT_TRUE(TestFiles::write(templatePath, kPage.toUtf8()));

    HTMLConfigInfo config;
    // The letters outside ASCII show whether the file is both read and written as UTF-8.
    config.setHTMLTitle(QStringLiteral("Grüße"));
    ASSERT_TRUE(config.fillHTMLTemplate(templatePath, target));
    const QString page = QString::fromUtf8(TestFiles::read(target));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Grüße</title>")));
    EXPECT_FALSE(page.contains(QLatin1String("${")));

    // A missing template is reported as false, and the target must not be created as an empty or
    // partial page.
    EXPECT_FALSE(config.fillHTMLTemplate(folder + QStringLiteral("/missing.html"), folder + QStringLiteral("/b.html")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/b.html")));
}
