/*
 * Checks that lists of menu entries survive the way into XML text and back, and how the reader
 * treats text that the writer would not produce. Writer and reader are first run against each
 * other, then against fixed texts, since two matching mistakes would cancel out in a round trip.
 * The last test covers a type outside the table and the lookups between type numbers and names.
 */
#include "book/FlashMenuItem.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {
// The type is a plain int, so a test can pass a number that is no action, such as 9. Content stays
// empty for actions that need none, such as Share.
FlashMenuItem entry(const QString &caption, int type, const QString &content = QString())
{
    FlashMenuItem item;
    item.setCaption(caption);
    item.setType(type);
    item.setContent(content);
    return item;
}
} // namespace

// Every action type and captions that would break the markup or a script
// come back as they went in.
TEST(FlashMenuItemTest, ListRoundTripsThroughItsXml)
{
    // The last content is the literal text `&lt;b&gt;`. The reader also accepts a menu whose
    // markup is escaped as a whole, so this row checks that it does not unescape text inside an
    // ordinary one.
    const QList<QList<FlashMenuItem>> lists = {
        {},
        {entry(QStringLiteral("Share"), FlashMenuItem::Share)},
        {entry(QStringLiteral("Copy"), FlashMenuItem::CopyBookUrl), entry(QStringLiteral("Embed"), FlashMenuItem::CopyEmbedHtml)},
        {entry(QStringLiteral("Chapter 7"), FlashMenuItem::GoToPage, QStringLiteral("7"))},
        {entry(QStringLiteral("Site"), FlashMenuItem::Url, QStringLiteral("https://example.com/a?b=1&c=\"2\""))},
        {entry(QStringLiteral("end ]]> of CDATA"), FlashMenuItem::Share),
            entry(QStringLiteral("</script><b>\"quoted\" & 'single'</b>"), FlashMenuItem::GoToPage, QStringLiteral("3")),
            entry(QString(), FlashMenuItem::Url, QStringLiteral("&lt;b&gt;"))},
    };
    for (const auto &list : lists) {
        const QString text = FlashMenuItem::xmlStringOf(list);
        SCOPED_TRACE(text.toStdString());
        // The closing bracket is left out because the empty list is checked too, and an element
        // without children may be written as `<menus/>`.
        EXPECT_TRUE(text.startsWith(QStringLiteral("<menus")));
        EXPECT_FALSE(text.contains(QLatin1Char('\n')));
        EXPECT_EQ(FlashMenuItem::parseByXmlString(text), list);
    }
}

TEST(FlashMenuItemTest, ReadsTheWrittenFormsOfOneMenu)
{
    const QString plain = QStringLiteral(
        "<menus><menu><title><![CDATA[Share]]></title><action><share/></action></menu>"
        "<menu><title><![CDATA[Seven]]></title><action><goToPage>7</goToPage></action></menu></menus>");
    const QList<FlashMenuItem> expected
        = {entry(QStringLiteral("Share"), FlashMenuItem::Share), entry(QStringLiteral("Seven"), FlashMenuItem::GoToPage, QStringLiteral("7"))};
    QString escaped = plain;
    // Neither replacement brings in the character that the other looks for, so their order does
    // not matter.
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    QString indented = plain;
    // `<menu>` with its bracket does not match `<menus>`, so the breaks go in front of the
    // entries. Such white space must not be read as an entry.
    indented.replace(QStringLiteral("<menu>"), QStringLiteral("\n  <menu>"));
    for (const QString &text : {plain, escaped, indented}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FlashMenuItem::parseByXmlString(text), expected);
        // Whatever form was read, writing gives the plain one again.
        EXPECT_EQ(FlashMenuItem::xmlStringOf(FlashMenuItem::parseByXmlString(text)), plain);
    }
}

TEST(FlashMenuItemTest, OddActionsReadAsTheTableSays)
{
    // An unknown action and an empty one both read as Share. Of two actions the first counts, so
    // the address wins over page 2. Text inside `<share>` is not kept as content.
    const struct {
        const char *action;
        int type;
        const char *content;
    } cases[] = {
        {"<share>ignored</share>", FlashMenuItem::Share, ""},
        {"<print/>", FlashMenuItem::Share, ""},
        {"<url>https://a.example/</url><goToPage>2</goToPage>", FlashMenuItem::Url, "https://a.example/"},
        {"", FlashMenuItem::Share, ""},
        {"<copyEmbedHtml/>", FlashMenuItem::CopyEmbedHtml, ""},
    };
    for (const auto &c : cases) {
        const QString text = QStringLiteral("<menus><menu><title>T</title><action>%1</action></menu><other/></menus>")
                                 .arg(QString::fromUtf8(c.action));
        SCOPED_TRACE(text.toStdString());
        const QList<FlashMenuItem> items = FlashMenuItem::parseByXmlString(text);
        // The `<other/>` beside the menu must not become an entry. The check also stops the test
        // before `at(0)` would reach into an empty list.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.at(0).type(), c.type);
        EXPECT_EQ(items.at(0).content(), QString::fromUtf8(c.content));
    }
    // Empty text, a foreign root and broken XML all give an empty list.
    for (const QString &text : {QString(), QStringLiteral("<r/>"), QStringLiteral("not xml <")})
        EXPECT_TRUE(FlashMenuItem::parseByXmlString(text).isEmpty());
}

TEST(FlashMenuItemTest, TypeOutsideTheTableIsWrittenAsShare)
{
    QList<FlashMenuItem> items = {entry(QStringLiteral("Odd"), 9)};
    QDomDocument document;
    document.appendChild(FlashMenuItem::generateFlashMenuXmlBy(items, document));
    // The call corrects the list it was given as well as the XML, so the entry that went in with
    // type 9 is Share afterwards.
    EXPECT_EQ(items.at(0).type(), FlashMenuItem::Share);
    EXPECT_TRUE(document.toString(-1).contains(QStringLiteral("<share/>")));
    // A number outside the table gives an empty name and an unknown name gives -1. The lookup
    // minds case: "URL" is not found, though the menu XML uses `url`.
    EXPECT_EQ(flashMenuDispName(5), QString());
    EXPECT_EQ(flashMenuTypeName(3), QStringLiteral("goToPage"));
    EXPECT_EQ(indexOfFlashMenuType(QStringLiteral("URL")), -1);
}
