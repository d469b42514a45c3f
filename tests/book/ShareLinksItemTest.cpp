/*
 * Checks the entries for sharing a book: reading them from XML, writing them back, and finding the
 * icon file that belongs to the host of an address. The shipped list and icons are read from the
 * application's own folder, so the data is tested along with the code. The other lists are small
 * and written by hand, with `i` elements under an `r` root, `t` for the title and `u` for the
 * address.
 */
#include "book/ShareLinksItem.h"
#include "platform/AppPaths.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {
QString shippedList()
{
    return QString::fromUtf8(TestFiles::read(shareLinsLogoInAppPath() + QStringLiteral("sharelinks.xml")));
}

// The document is needed both to create the element and to turn it into text. An indent of -1 adds
// no whitespace, so formatting cannot alter the texts that are read back.
QString shareLinksItemSerialised(const QList<ShareLinksItem> &items)
{
    QDomDocument document;
    document.appendChild(ShareLinksItem::generateShareLinksToXml(items, document));
    return document.toString(-1);
}
} // namespace

TEST(ShareLinksItemTest, ShippedListLoadsWithALogoForEveryService)
{
    const QList<ShareLinksItem> items = ShareLinksItem::parseByXmlString(shippedList());
    ASSERT_GE(items.size(), 5);
    for (const ShareLinksItem &item : items) {
        SCOPED_TRACE(item.title().toStdString());
        EXPECT_FALSE(item.title().isEmpty());
        EXPECT_FALSE(item.isSelected());
        EXPECT_TRUE(item.links().startsWith(QStringLiteral("https://")));
        EXPECT_TRUE(item.links().contains(QStringLiteral("${url}")));
        // An entity left in a parsed address would mean that the text was escaped once more than
        // it was unescaped.
        EXPECT_FALSE(item.links().contains(QStringLiteral("&amp;")));
        // The icon is looked up by the address; the logo stored in the item plays no part here.
        const QString logo = iconFileForURL(item.links());
        ASSERT_FALSE(logo.isEmpty());
        const QImage image(logo);
        EXPECT_EQ(image.size(), QSize(32, 32)) << qPrintable(logo);
    }
}

TEST(ShareLinksItemTest, SiteIconIsFoundByAnyLabelOfTheHost)
{
    const struct
    {
        const char *address;
        const char *icon; // empty: none
    } cases[] = {
        {"https://www.facebook.com/sharer/sharer.php?u=x", "facebook.ico"},
        {"http://twitter.com", "twitter.ico"},
        {"reddit.com/submit", "reddit.ico"},         // no "://": the text up to the first "/" is the host
        {"https://api.whatsapp.com/send", "whatsapp.ico"},
        {"https://example.com/facebook.html", ""},  // only the host counts
        {"https://sharelinks.xml/", ""},            // only ".ico" files
        {"", ""},
    };
    for (const auto &c : cases) {
        // No icon means an empty result, so the folder is put in front only when a name is given.
        const QString expected = *c.icon ? shareLinsLogoInAppPath() + QString::fromUtf8(c.icon) : QString();
        EXPECT_EQ(iconFileForURL(QString::fromUtf8(c.address)), expected) << c.address;
    }
}

TEST(ShareLinksItemTest, EntriesRoundTripWithAwkwardTexts)
{
    ShareLinksItem first;
    // The sequence ]]> would end a CDATA section early, while & and < need escaping in ordinary
    // text, so this title fails with a writer that neglects either.
    first.setTitle(QStringLiteral("Tom & Jerry <b> ]]> end"));
    first.setLinks(QStringLiteral("https://x.test/?a=${url}&b=${title}"));
    first.setLogo(QStringLiteral("/home/me/logo <1>.png"));
    ShareLinksItem second; // creation values: empty title and logo, the default address
    second.setTitle(QString());

    const QString text = shareLinksItemSerialised({first, second});
    const QList<ShareLinksItem> back = ShareLinksItem::parseByXmlString(text);
    ASSERT_EQ(back.size(), 2) << qPrintable(text);
    EXPECT_EQ(back.at(0).title(), first.title());
    EXPECT_EQ(back.at(0).links(), first.links());
    EXPECT_EQ(back.at(0).logo(), first.logo());
    EXPECT_EQ(back.at(1).title(), QString());
    // Compared with a new item and not with a literal, so the default address may change as long
    // as it is not empty.
    EXPECT_EQ(back.at(1).links(), ShareLinksItem().links());
    EXPECT_FALSE(back.at(1).links().isEmpty());
}

TEST(ShareLinksItemTest, ReadingTakesOnlyEntriesOfAnRList)
{
    // A list that is escaped as a whole is unescaped and then read. Of two titles in one entry the
    // later one wins, and unknown elements are skipped, both inside an entry and between entries.
    // A root other than `r` gives no items.
    const struct
    {
        const char *text;
        int count;
        const char *firstTitle;
    } cases[] = {
        {"<r><i><t>A</t><u>https://a.test/</u><c/></i><x/><i><t>B</t></i></r>", 2, "A"},
        {"&lt;r&gt;&lt;i&gt;&lt;t&gt;Escaped&lt;/t&gt;&lt;/i&gt;&lt;/r&gt;", 1, "Escaped"},
        {"<r><i><t>Old</t><t>New</t><other>x</other></i></r>", 1, "New"},
        {"<r><i><t>a &lt;b&gt; c</t></i></r>", 1, "a <b> c"}, // escaped text inside a list stays text
        {"<list><i><t>A</t></i></list>", 0, ""},
        {"not xml at all", 0, ""},
        {"", 0, ""},
        {"<r/>", 0, ""},
    };
    for (const auto &c : cases) {
        const QList<ShareLinksItem> items = ShareLinksItem::parseByXmlString(QString::fromUtf8(c.text));
        // This stops the test on a wrong count, since first() must not be called on an empty list.
        ASSERT_EQ(items.size(), c.count) << c.text;
        if (c.count > 0) {
            EXPECT_EQ(items.first().title(), QString::fromUtf8(c.firstTitle)) << c.text;
        }
    }
    // An `i` without `u` keeps the default address.
    EXPECT_EQ(ShareLinksItem::parseByXmlString(QStringLiteral("<r><i><t>B</t></i></r>")).first().links(),
              ShareLinksItem().links());
}

TEST(ShareLinksItemTest, ElementsOtherThanAnEntryAreIgnored)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("x"));
    QDomElement title = document.createElement(QStringLiteral("t"));
    title.appendChild(document.createTextNode(QStringLiteral("Taken?")));
    element.appendChild(title);
    ShareLinksItem item;
    // The element is an `x`, so its `t` child is not read and the title stays empty, as it was on
    // creation.
    item.parseShareLinksItemFromXml(element);
    EXPECT_EQ(item.title(), QString());
}
