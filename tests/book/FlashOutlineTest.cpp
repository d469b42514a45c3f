/*
 * Checks the two written forms of an outline tree: the XML it is stored in and the JavaScript made
 * from it. The XML is written, read into a new outline and written again, which compares both
 * directions. Incomplete items are read as far as they go, while a foreign element is refused with
 * an exception. The script is compared literally for a single item and, where Node.js is
 * installed, also run there, so the awkward caption has to pass through a real JavaScript parser.
 */
#include "book/FlashOutline.h"
#include "support/XmlTestSupport.h"
#include "book/OutlineFormatError.h"
#include "support/NodeRunner.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Captions that have broken outlines before: markup, CDATA ends, script ends,
// quotes, backslashes, line breaks, placeholders and a control character.
const QString kAwkwardCaption = QStringLiteral("A <b> & \"</script> ]]> C:\\dir %2 end\nline two\x01");
// The same caption without the final \x01, a character that XML 1.0 does not allow. The script
// form keeps it, as the last test shows.
const QString kAwkwardCaptionAsStored = QStringLiteral("A <b> & \"</script> ]]> C:\\dir %2 end\nline two");

FlashOutlineItemRef makeItem(const QString &caption, int page, int level, const QString &url = QString())
{
    auto item = std::make_shared<FlashOutlineItem>();
    item->setCaption(caption);
    item->setPageIndex(page);
    item->setLevel(level);
    item->setPageUrl(url);
    return item;
}

// Chapter 1 (with Section 1.1 holding Detail), Chapter 2 without children.
void fillSample(FlashOutline &outline)
{
    // The chapter has a page and an address as well, so the XML must carry both. The `&` in the
    // address needs escaping there.
    FlashOutlineItemRef chapter = makeItem(kAwkwardCaption, 1, 1, QStringLiteral("https://example.com/?a=1&b=2"));
    FlashOutlineItemRef section = makeItem(QStringLiteral("Section 1.1"), 2, 2);
    section->addChild(makeItem(QStringLiteral("Detail"), 3, 3));
    chapter->addChild(section);
    // Assigning the list replaces what the outline held, so an outline already in use can be
    // filled again.
    outline.items() = {chapter, makeItem(QStringLiteral("Chapter 2"), 7, 1)};
}

QString flashOutlineSerialised(const FlashOutline &outline)
{
    QDomDocument document;
    document.appendChild(outline.outlineXMLElement(document));
    // -1 writes no line breaks or indentation, so whole texts can be compared and short tags found
    // in them.
    return document.toString(-1);
}

// Runs the script with one more line that prints its variable `ols` as JSON. If the run fails or
// prints something else, the array is empty, and the caller's size check ends the test.
QJsonArray evaluate(const QString &script)
{
    const NodeRunner::Result result = NodeRunner::run(script + QStringLiteral("\nconsole.log(JSON.stringify(ols));"));
    EXPECT_TRUE(result.ok) << qPrintable(result.errorText) << "\n" << qPrintable(script);
    return QJsonDocument::fromJson(result.output).array();
}
} // namespace

TEST(FlashOutlineTest, TreeSurvivesTheXmlFormWithAwkwardCaptions)
{
    FlashOutline outline;
    fillSample(outline);
    const QString xml = flashOutlineSerialised(outline);
    EXPECT_TRUE(xml.contains(QStringLiteral("<ci/>"))) << "an item without children still has its ci";

    FlashOutline back;
    back.loadFromXMLElement(strictRootOf(xml));
    ASSERT_EQ(back.items().size(), 2);
    const FlashOutlineItemRef chapter = back.items().at(0);
    EXPECT_EQ(chapter->caption(), kAwkwardCaptionAsStored);
    EXPECT_EQ(chapter->pageIndex(), 1);
    EXPECT_EQ(chapter->level(), 1);
    EXPECT_EQ(chapter->pageUrl(), QStringLiteral("https://example.com/?a=1&b=2"));
    EXPECT_EQ(chapter->parent(), nullptr);
    ASSERT_EQ(chapter->childItems().size(), 1);
    const FlashOutlineItemRef section = chapter->childItems().first();
    EXPECT_EQ(section->caption(), QStringLiteral("Section 1.1"));
    // The XML expresses parentage by nesting alone, so the reader has to set these links itself.
    EXPECT_EQ(section->parent(), chapter);
    ASSERT_EQ(section->childItems().size(), 1);
    const FlashOutlineItemRef detail = section->childItems().first();
    EXPECT_EQ(detail->pageIndex(), 3);
    EXPECT_EQ(detail->level(), 3);
    EXPECT_EQ(detail->parent(), section);
    EXPECT_TRUE(detail->childItems().isEmpty());
    EXPECT_EQ(back.items().at(1)->caption(), QStringLiteral("Chapter 2"));
    EXPECT_EQ(back.items().at(1)->pageIndex(), 7);
    // The control character was already dropped in the first writing, so the two texts match
    // exactly.
    EXPECT_EQ(flashOutlineSerialised(back), xml) << "writing what was read gives the same XML";
}

TEST(FlashOutlineTest, ReadingTakesWhatIsThereAndRefusesForeignElements)
{
    const struct
    {
        const char *xml;
        // A number is taken from the start of the text: " 5 pages" gives 5 in spite of the blank
        // and the word, and "twelve" gives 0.
        int page;
        int level;
        const char *caption;
    } cases[] = {
        {"<o><c>x</c><p>12</p><l>2</l></o>", 12, 2, "x"},
        {"<o><p>twelve</p><l>-3</l></o>", 0, -3, "kept"},  // not a number: 0; missing caption: unchanged
        {"<o><p> 5 pages</p><c>first</c><c>second</c></o>", 5, 9, "first"}, // first of each name; level unchanged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        FlashOutlineItem item;
        // The preset values show which fields reading leaves alone: with no `l` the level stays 9,
        // and with no `c` the caption stays "kept".
        item.setCaption(QStringLiteral("kept"));
        item.setLevel(9);
        item.loadItemFromXMLElement(strictRootOf(QString::fromUtf8(c.xml)));
        EXPECT_EQ(item.pageIndex(), c.page);
        EXPECT_EQ(item.level(), c.level);
        EXPECT_EQ(item.caption(), QString::fromUtf8(c.caption));
    }

    FlashOutline outline;
    fillSample(outline);
    // If nothing is thrown, the line after the call runs and reports the failure. The `o` inside
    // does not help, because the root itself must be `ols`.
    try {
        outline.loadFromXMLElement(strictRootOf(QStringLiteral("<outline><o/></outline>")));
        ADD_FAILURE() << "a foreign root was read";
    } catch (const OutlineFormatError &error) {
        EXPECT_EQ(error.name(), QStringLiteral("ERROR_INIT_OUTLINES"));
        EXPECT_EQ(error.reason(), QStringLiteral("Not a flash outline"));
    }
    // The root has to be checked before the old items are dropped, or a refused read would leave
    // an empty outline.
    EXPECT_EQ(outline.items().size(), 2) << "a refused element leaves the outline alone";

    FlashOutlineItem item;
    try {
        item.loadItemFromXMLElement(strictRootOf(QStringLiteral("<item/>")));
        ADD_FAILURE() << "a foreign item was read";
    } catch (const OutlineFormatError &error) {
        EXPECT_EQ(error.name(), QStringLiteral("ERROR_INIT_OUTLINE_ITEM"));
        EXPECT_EQ(error.reason(), QStringLiteral("Not a flash outline item"));
    }

    // Under a proper root an unknown child is skipped and not refused. The read still replaces the
    // two items from before.
    outline.loadFromXMLElement(strictRootOf(QStringLiteral("<ols><x/></ols>")));
    EXPECT_TRUE(outline.items().isEmpty());
    EXPECT_EQ(flashOutlineSerialised(outline), QStringLiteral("<ols/>"));
    // An empty outline still declares `ols`, whereas a null pointer gives no script at all.
    EXPECT_EQ(FlashOutline::scriptFromOutline(&outline), QStringLiteral("var ols=[];"));
    EXPECT_EQ(FlashOutline::scriptFromOutline(nullptr), QString());
    EXPECT_EQ(FlashOutline::scriptFromOutlineItem(nullptr), QString());
}

TEST(FlashOutlineTest, ScriptFormHasTheViewersShapeAndEvaluatesInNode)
{
    FlashOutline outline;
    outline.items() = {makeItem(QStringLiteral("Intro"), 4, 1)};
    // Page and level are written as strings. The keys stand without quotes, which is valid
    // JavaScript but not JSON, so the fuller check below needs Node.js and not just a JSON parser.
    // This literal check comes first and runs even where node is missing.
    EXPECT_EQ(FlashOutline::scriptFromOutline(&outline),
              QStringLiteral("var ols=[{caption:\"Intro\",page:\"4\",level:\"1\",children:[]}];"));

    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";
    fillSample(outline);
    const QString script = FlashOutline::scriptFromOutline(&outline);
    // An HTML parser ends a script element at `</script` even inside a JavaScript string, so the
    // caption's own `</script>` must be written differently.
    EXPECT_FALSE(script.contains(QStringLiteral("</script"))) << "the script can stand inside an HTML page";
    const QJsonArray items = evaluate(script);
    ASSERT_EQ(items.size(), 2);
    const QJsonObject chapter = items.at(0).toObject();
    // The line break has become `<br/>`; everything else, \x01 included, comes back as it went in.
    EXPECT_EQ(chapter.value(QStringLiteral("caption")).toString(),
              QStringLiteral("A <b> & \"</script> ]]> C:\\dir %2 end<br/>line two\x01"));
    EXPECT_EQ(chapter.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    EXPECT_EQ(chapter.value(QStringLiteral("level")).toString(), QStringLiteral("1"));
    // The chapter does have an address, yet the script form carries no key for it.
    EXPECT_FALSE(chapter.contains(QStringLiteral("pageUrl")));
    // Goes down from the chapter through "Section 1.1" to "Detail". A missing step gives an
    // undefined value and not a crash, so wrong nesting shows as empty texts below.
    const QJsonObject detail = chapter.value(QStringLiteral("children")).toArray().at(0).toObject()
                                   .value(QStringLiteral("children")).toArray().at(0).toObject();
    EXPECT_EQ(detail.value(QStringLiteral("caption")).toString(), QStringLiteral("Detail"));
    EXPECT_EQ(detail.value(QStringLiteral("page")).toString(), QStringLiteral("3"));
    EXPECT_EQ(detail.value(QStringLiteral("level")).toString(), QStringLiteral("3"));
    EXPECT_EQ(items.at(1).toObject().value(QStringLiteral("children")).toArray().size(), 0);
}
