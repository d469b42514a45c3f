/*
 * Checks the editing steps on an outline tree: dropping, adding, moving and removing items,
 * changing fields, and writing and reading bookmark files. The tests work on one small sample tree
 * and compare the whole result as a line of text, which shows place, nesting and level at once.
 * While that line is built, the parent link of each item is compared with the item it was found
 * under, so an edit that changes a child list but forgets the link fails too.
 */
#include "book/FlashOutline.h"
#include "book/FlashOutlineEditing.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// A, with children A1 (which has A1a) and A2; B; C (an address item).
std::shared_ptr<FlashOutline> sample()
{
    auto outline = std::make_shared<FlashOutline>();
    // The level is set by hand and has to match the depth at which the item is then put, because
    // `shape` prints the stored level.
    const auto make = [](const char *caption, int page, int level) {
        auto item = std::make_shared<FlashOutlineItem>();
        item->setCaption(QLatin1String(caption));
        item->setPageIndex(page);
        item->setLevel(level);
        return item;
    };
    auto a = make("A", 1, 1);
    auto a1 = make("A1", 2, 2);
    a1->addChild(make("A1a", 3, 3));
    a->addChild(a1);
    a->addChild(make("A2", 4, 2));
    auto c = make("C", 0, 1);
    c->setPageUrl(QStringLiteral("https://example.org/"));
    outline->items() = {a, make("B", 5, 1), c};
    return outline;
}

// The tree as "caption(level)[children]" text, to compare whole shapes.
QString shape(const QList<FlashOutlineItemRef> &items, const FlashOutlineItemRef &parent = {})
{
    // The recursion hands each item down as the parent its children must name; at the top level
    // that is null. A2 alone under A gives `A(1)[A2(2)]`.
    QStringList parts;
    for (const FlashOutlineItemRef &item : items) {
        EXPECT_EQ(item->parent(), parent) << qPrintable(item->caption());
        QString text = item->caption() + QLatin1Char('(') + QString::number(item->level()) + QLatin1Char(')');
        if (!item->childItems().isEmpty())
            text += QLatin1Char('[') + shape(item->childItems(), item) + QLatin1Char(']');
        parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

// Searches depth first and returns the first match, or null if there is none. No sample item has
// an empty caption, so the empty target in the drop table gives null, which stands for the top
// level.
FlashOutlineItemRef find(const QList<FlashOutlineItemRef> &items, const QString &caption)
{
    for (const FlashOutlineItemRef &item : items) {
        if (item->caption() == caption)
            return item;
        if (auto inner = find(item->childItems(), caption))
            return inner;
    }
    return {};
}
} // namespace

TEST(FlashOutlineEditingTest, DropTable)
{
    const struct
    {
        const char *item;
        const char *target; // empty: the top level
        // Counts places in the target's list while the dragged item is still in it. For A in [A,
        // B, C], 2 means the place before C; once A is taken out this is place 1, which gives B A
        // C. With -1 the item becomes the first child.
        int index;
        // Dropped into its own subtree, the original stays and a copy goes in. The copy shows the
        // tree as it was before the drop, so it does not contain itself. A has level 1 and gets 3
        // under A1, and its descendants shift by the same 2, to 4 and 5.
        const char *after;
    } cases[] = {
        {"B", "", 0, "B(1) A(1)[A1(2)[A1a(3)] A2(2)] C(1)"},                 // same list, upwards
        {"A", "", 3, "B(1) C(1) A(1)[A1(2)[A1a(3)] A2(2)]"},                 // same list, to the end
        {"A", "", 2, "B(1) A(1)[A1(2)[A1a(3)] A2(2)] C(1)"},                 // below its own place
        {"B", "A", -1, "A(1)[B(2) A1(2)[A1a(3)] A2(2)] C(1)"},               // onto an item: first child
        {"A1", "", 1, "A(1)[A2(2)] A1(1)[A1a(2)] B(1) C(1)"},                // up a level, subtree levels follow
        {"C", "A1a", 0, "A(1)[A1(2)[A1a(3)[C(4)]] A2(2)] B(1)"},             // deep down
        {"A", "A1", 1, "A(1)[A1(2)[A1a(3) A(3)[A1(4)[A1a(5)] A2(4)]] A2(2)] B(1) C(1)"}, // into its own subtree: a copy
        {"A", "A", 0, "A(1)[A(2)[A1(3)[A1a(4)] A2(3)] A1(2)[A1a(3)] A2(2)] B(1) C(1)"},  // onto itself: a copy
        {"A2", "B", 9, "A(1)[A1(2)[A1a(3)]] B(1)[A2(2)] C(1)"},              // a place past the end appends
    };
    for (const auto &c : cases) {
        // A new tree for each row, since a drop changes it.
        auto outline = sample();
        const FlashOutlineItemRef item = find(outline->items(), QLatin1String(c.item));
        const FlashOutlineItemRef target = find(outline->items(), QLatin1String(c.target));
        const FlashOutlineItemRef placed = FlashOutlineEditing::drop(*outline, item, target, c.index);
        EXPECT_EQ(shape(outline->items()), QLatin1String(c.after)) << c.item << " -> " << c.target << '@' << c.index;
        // Caption and parent are compared and not the pointer, because the placed item may be a
        // copy of the dragged one.
        EXPECT_EQ(placed->caption(), QLatin1String(c.item));
        EXPECT_EQ(placed->parent(), target);
    }
    // An address item keeps its address under another parent.
    auto outline = sample();
    const FlashOutlineItemRef moved =
        FlashOutlineEditing::drop(*outline, find(outline->items(), "C"), find(outline->items(), "B"), 0);
    EXPECT_EQ(moved->pageUrl(), QStringLiteral("https://example.org/"));
}

TEST(FlashOutlineEditingTest, AddMoveRemoveAndFields)
{
    FlashOutline outline;
    // With no item to follow, the new one gets the defaults: page 0 at level 1.
    const FlashOutlineItemRef first = FlashOutlineEditing::addItemAfter(outline, nullptr);
    EXPECT_EQ(first->caption(), QStringLiteral("Untitled"));
    EXPECT_EQ(first->pageIndex(), 0);
    EXPECT_EQ(first->level(), 1);

    auto tree = sample();
    const FlashOutlineItemRef a1a = find(tree->items(), "A1a");
    const FlashOutlineItemRef sibling = FlashOutlineEditing::addItemAfter(*tree, a1a);
    EXPECT_EQ(sibling->level(), 3);
    // A new sibling takes page and level from the item it follows, here 3 and 3. A new child takes
    // the page of its parent, 5 for B, and a level one deeper.
    EXPECT_EQ(sibling->pageIndex(), 3);
    const FlashOutlineItemRef child = FlashOutlineEditing::addChild(find(tree->items(), "B"));
    EXPECT_EQ(child->level(), 2);
    EXPECT_EQ(child->pageIndex(), 5);
    EXPECT_EQ(shape(tree->items()), QStringLiteral("A(1)[A1(2)[A1a(3) Untitled(3)] A2(2)] B(1)[Untitled(2)] C(1)"));

    EXPECT_FALSE(FlashOutlineEditing::moveAmongSiblings(*tree, find(tree->items(), "A1"), -1)) << "first child stays";
    EXPECT_FALSE(FlashOutlineEditing::moveAmongSiblings(*tree, find(tree->items(), "A2"), 1)) << "last child stays";
    EXPECT_TRUE(FlashOutlineEditing::moveAmongSiblings(*tree, find(tree->items(), "A2"), -1));
    // Removing A1 takes its whole subtree along, so A1a and the "Untitled" added after it are gone
    // too.
    FlashOutlineEditing::remove(*tree, find(tree->items(), "A1"));
    EXPECT_EQ(shape(tree->items()), QStringLiteral("A(1)[A2(2)] B(1)[Untitled(2)] C(1)"));

    // Fields: a page of 0 keeps the page; a page link clears the address.
    const FlashOutlineItemRef c = find(tree->items(), "C");
    // The last argument chooses between an address (true) and a page link (false). The result
    // tells whether anything changed; here it is the caption, from "C" to "Site".
    EXPECT_TRUE(FlashOutlineEditing::setFields(c, QStringLiteral("Site"), 0, c->pageUrl(), true));
    EXPECT_EQ(c->pageIndex(), 0);
    // A page of -3 is ignored just as 0 is, and all other fields are the same, so nothing changes.
    EXPECT_FALSE(FlashOutlineEditing::setFields(c, QStringLiteral("Site"), -3, c->pageUrl(), true)) << "no change";
    EXPECT_TRUE(FlashOutlineEditing::setFields(c, QStringLiteral("Site"), 7, QStringLiteral("ignored"), false));
    EXPECT_EQ(c->pageIndex(), 7);
    EXPECT_TRUE(c->pageUrl().isEmpty());
}

TEST(FlashOutlineEditingTest, BookmarkFileRoundTripAndRefusals)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("bookmarks"));
    auto outline = sample();
    const QString written = FlashOutlineEditing::exportFile(*outline, folder + QStringLiteral("/new/marks"));
    EXPECT_EQ(written, folder + QStringLiteral("/new/marks.xml")) << "the folder is made, .xml added";
    // The ending is recognised in any case, so "UP.XML" does not become "UP.XML.xml".
    EXPECT_EQ(FlashOutlineEditing::exportFile(*outline, folder + QStringLiteral("/UP.XML")),
              folder + QStringLiteral("/UP.XML"));

    FlashOutline read;
    ASSERT_TRUE(FlashOutlineEditing::importFile(read, written));
    EXPECT_EQ(shape(read.items()), shape(outline->items()));
    // The address is not part of the shape text and needs a check of its own.
    EXPECT_EQ(read.items().at(2)->pageUrl(), QStringLiteral("https://example.org/"));

    // Returns the path of the new file. The `QFile` is closed when the lambda ends, so its text is
    // on disk before the import reads it.
    const auto writeFile = [&](const char *name, const QByteArray &text) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    // An outline inside another root is found; an empty one empties the outline.
    ASSERT_TRUE(FlashOutlineEditing::importFile(
        read, writeFile("wrapped.xml", "<book><ols><o><c><![CDATA[Only]]></c><p>9</p><u/><l>1</l><ci/></o></ols></book>")));
    EXPECT_EQ(shape(read.items()), QStringLiteral("Only(1)"));
    // The first text is not well-formed; the second is, but holds no outline. Either way the
    // import must fail and keep the items read before, here the single "Only".
    for (const auto &[name, text] : {std::pair{"broken.xml", QByteArray("<ols><o>")},
                                     std::pair{"other.xml", QByteArray("<book><chapter/></book>")}}) {
        EXPECT_FALSE(FlashOutlineEditing::importFile(read, writeFile(name, text))) << name;
        EXPECT_EQ(shape(read.items()), QStringLiteral("Only(1)")) << name;
    }
    ASSERT_TRUE(FlashOutlineEditing::importFile(read, writeFile("empty.xml", "<ols/>")));
    EXPECT_TRUE(read.items().isEmpty());
}
