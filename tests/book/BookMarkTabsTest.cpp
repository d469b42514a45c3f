/*
 * Takes bookmark tabs through their two written forms: the XML element saved with a project and
 * the script line the viewer reads. Tabs are built by tab(), written out, and read back by a
 * strict XML parser or by node, so that awkward captions and colours are tested against real
 * readers. The XML reader takes what it finds, while both writers check the colour.
 */
#include "book/BookMarkTabs.h"
#include "support/XmlTestSupport.h"
#include "support/NodeRunner.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
BookMarkTab tab(const QString &caption, int page, const QString &color)
{
    BookMarkTab item;
    item.setCaption(caption);
    item.setPageIndex(page);
    item.setColor(color);
    return item;
}

// With -1 the document is written without line breaks or indentation, so no extra white space gets
// into the captions.
QString serialised(const BookMarkTabs &tabs)
{
    QDomDocument document;
    document.appendChild(tabs.tabsXMLElement(document));
    return document.toString(-1);
}

} // namespace

TEST(BookMarkTabsTest, TabsSurviveTheXmlFormWithAwkwardCaptions)
{
    BookMarkTabs tabs;
    tabs.setAlpha(0.5f);
    // Each part of the caption can break a careless writer: quotes, markup, a line break, the ]]>
    // that ends a CDATA section, and the control character 2, which XML 1.0 does not allow and
    // which is gone after reading.
    tabs.TabItems() = {tab(QStringLiteral("Say \"hi\" ]]> <now> &\nsecond line\x02"), 3, QStringLiteral("0x00FF00")),
                       tab(QString(), 12, QStringLiteral("0xab12Cd"))};
    const QString xml = serialised(tabs);
    const QDomElement root = strictRootOf(xml);
    // Alpha is written with two decimals, so 0.5 becomes 0.50. A TopOrSide that was never set is
    // left out altogether.
    EXPECT_EQ(root.attribute(QStringLiteral("alpha")), QStringLiteral("0.50"));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("TopOrSide"))) << qPrintable(xml);

    BookMarkTabs back;
    back.loadFromTabsElement(root);
    EXPECT_FLOAT_EQ(back.alpha(), 0.5f);
    EXPECT_TRUE(back.topOrSide().isEmpty());
    ASSERT_EQ(back.TabItems().size(), 2);
    EXPECT_EQ(back.TabItems().at(0).caption(), QStringLiteral("Say \"hi\" ]]> <now> &\nsecond line"));
    EXPECT_EQ(back.TabItems().at(0).pageIndex(), 3);
    EXPECT_EQ(back.TabItems().at(0).color(), QStringLiteral("0x00FF00"));
    EXPECT_EQ(back.TabItems().at(1).caption(), QString());
    EXPECT_EQ(back.TabItems().at(1).color(), QStringLiteral("0xab12Cd"));

    back.setTopOrSide(QStringLiteral("Side"));
    // Reading appends: the two tabs already there and the two read make four. A caller that wants
    // to replace the tabs has to clear them first.
    back.loadFromTabsElement(root);
    EXPECT_EQ(back.TabItems().size(), 4) << "reading adds to the tabs already there";
    EXPECT_EQ(back.topOrSide(), QStringLiteral("Side")) << "no TopOrSide attribute: unchanged";
    EXPECT_EQ(strictRootOf(serialised(back)).attribute(QStringLiteral("TopOrSide")), QStringLiteral("Side"));
}

TEST(BookMarkTabsTest, ReadingTakesMissingAndOddValuesCalmly)
{
    BookMarkTabs tabs;
    tabs.setAlpha(0.8f);
    // Odd values do not stop the reading. An alpha that is no number becomes 0, a missing page
    // becomes 0, "7th" is read as 7, text and CDATA are joined to "xyz", and the Other element
    // does not count as a tab.
    tabs.loadFromTabsElement(strictRootOf(QStringLiteral(
        "<Tabs alpha=\"half\" TopOrSide=\"Top\"><Tab>no page, no colour</Tab><Tab pageIndex=\"7th\" color=\"red\" "
        "extra=\"1\">x<![CDATA[y]]>z</Tab><Other pageIndex=\"2\"/></Tabs>")));
    EXPECT_FLOAT_EQ(tabs.alpha(), 0.0f);
    EXPECT_EQ(tabs.topOrSide(), QStringLiteral("Top"));
    ASSERT_EQ(tabs.TabItems().size(), 2);
    EXPECT_EQ(tabs.TabItems().at(0).pageIndex(), 0);
    EXPECT_TRUE(tabs.TabItems().at(0).color().isEmpty());
    EXPECT_EQ(tabs.TabItems().at(1).pageIndex(), 7);
    EXPECT_EQ(tabs.TabItems().at(1).color(), QStringLiteral("red")) << "read as it stands, checked when used";
    EXPECT_EQ(tabs.TabItems().at(1).caption(), QStringLiteral("xyz"));

    BookMarkTabs kept;
    kept.setAlpha(0.3f);
    // An attribute that is missing keeps the old value, unlike one that cannot be read, which gave
    // 0 above.
    kept.loadFromTabsElement(strictRootOf(QStringLiteral("<Tabs/>")));
    EXPECT_FLOAT_EQ(kept.alpha(), 0.3f) << "no alpha attribute: unchanged";
}

TEST(BookMarkTabsTest, ColoursAreCheckedBeforeTheyAreWritten)
{
    const struct
    {
        const char *color;
        const char *scriptColor; // as the viewer gets it
        // Valid is 0x followed by exactly six hexadecimal digits. "0x0x0x0x" has the right length
        // and beginning, so it fails only because x is not a digit.
        bool inXml;
    } cases[] = {
        {"0x00FF00", "#00FF00", true},
        {"0xabcdef", "#abcdef", true},
        {"00FF00", "", false},
        {"0x00FF0", "", false},
        {"0x00FF00\"</script><script>alert(1)//", "", false},
        {"0x0x0x0x", "", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color);
        BookMarkTabs tabs;
        tabs.TabItems() = {tab(QStringLiteral("T"), 2, QString::fromUtf8(c.color))};
        // In the script 0x turns into #, and a colour that does not pass becomes an empty string,
        // so the markup in the fifth case never reaches the page.
        EXPECT_EQ(tabs.scriptConfig(), QStringLiteral("var bmtConfig = [{caption:\"T\",pageIndex:2,color: \"%1\"}];")
                                           .arg(QString::fromUtf8(c.scriptColor)));
        const QDomElement written = strictRootOf(serialised(tabs)).firstChildElement(QStringLiteral("Tab"));
        // A colour that does not pass is left out of the XML as an attribute, not written empty.
        EXPECT_EQ(written.hasAttribute(QStringLiteral("color")), c.inXml);
        EXPECT_EQ(written.attribute(QStringLiteral("color")), c.inXml ? QString::fromUtf8(c.color) : QString());
    }
}

TEST(BookMarkTabsTest, ScriptFormEvaluatesInNode)
{
    BookMarkTabs tabs;
    EXPECT_EQ(tabs.scriptConfig(), QStringLiteral("var bmtConfig = [];"));
    // The empty form above is checked in any case; only the part that has to run the script needs
    // node.
    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";

    // The caption holds a closing script tag, a backslash, a line break and "%1", which a later
    // arg() call would replace if the text were put together by chained placeholders.
    tabs.TabItems() = {tab(QStringLiteral("Title \"</script>\\ %1\nnext"), 3, QStringLiteral("0x00FF00")),
                       tab(QStringLiteral("Two"), 5, QStringLiteral("0x112233")),
                       tab(QStringLiteral("Three"), 9, QStringLiteral("bad"))};
    const QString script = tabs.scriptConfig();
    // Three objects are joined in two places. A closing script tag must not appear as such, since
    // it would end the script block in an HTML page.
    EXPECT_EQ(script.count(QStringLiteral("},{")), 2);
    EXPECT_FALSE(script.contains(QStringLiteral("</script")));
    // Node evaluates the line and prints the result as JSON, which shows what the viewer's script
    // would really see.
    const NodeRunner::Result result = NodeRunner::run(script + QStringLiteral("\nconsole.log(JSON.stringify(bmtConfig));"));
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText) << "\n" << qPrintable(script);
    const QJsonArray items = QJsonDocument::fromJson(result.output).array();
    ASSERT_EQ(items.size(), 3);
    const QJsonObject first = items.at(0).toObject();
    // After evaluation the closing tag is back as it was typed, and the line break has become
    // <br/>.
    EXPECT_EQ(first.value(QStringLiteral("caption")).toString(), QStringLiteral("Title \"</script>\\ %1<br/>next"));
    EXPECT_EQ(first.value(QStringLiteral("pageIndex")).toInt(-1), 3);
    EXPECT_EQ(first.value(QStringLiteral("color")).toString(), QStringLiteral("#00FF00"));
    EXPECT_EQ(items.at(1).toObject().value(QStringLiteral("color")).toString(), QStringLiteral("#112233"));
    EXPECT_EQ(items.at(2).toObject().value(QStringLiteral("color")).toString(), QString());
}
