/*
 * Builds small property trees and checks which properties a text search returns, in which order
 * and with which children. One helper makes the tree nodes. Another flattens the nested hits to a
 * single string, so that one comparison covers order, nesting and lifted children at once. The
 * second test pins down which texts count as no filter.
 */
#include "book/TemplatePropertySearch.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
std::unique_ptr<FlashTemplateProperty> templatePropertySearchNode(const QString &title, const QString &desc = QString())
{
    auto property = std::make_unique<FlashTemplateProperty>();
    property->setKey(title.toLower());
    property->setTitle(title);
    property->setDesc(desc);
    return property;
}

// "title(child,child)" for each hit, in order.
QString outline(const QList<TemplatePropertySearch::Hit> &hits)
{
    QStringList parts;
    for (const TemplatePropertySearch::Hit &hit : hits) {
        QString part = hit.property->title();
        // A hit without matching children gets no brackets, so "Colour band" and "Colour
        // band(Colour A)" stay distinguishable in the expected strings.
        if (!hit.children.isEmpty())
            part += QLatin1Char('(') + outline(hit.children) + QLatin1Char(')');
        parts.append(part);
    }
    return parts.join(QLatin1Char(','));
}
} // namespace

TEST(TemplatePropertySearchTest, MatchesKeepTheirMatchingChildrenAndLiftTheOthers)
{
    // Book: Colour band(Colour A, Width), Shapes(Round colour(Colour B), Square)
    FlashTemplateProperty::Children tree;
    // The raw pointers stay valid while the tree grows, because each node lives on the heap behind
    // its unique_ptr.
    FlashTemplateProperty *band = tree.emplace_back(templatePropertySearchNode(QStringLiteral("Colour band"))).get();
    band->appendChild(templatePropertySearchNode(QStringLiteral("Colour A")));
    band->appendChild(templatePropertySearchNode(QStringLiteral("Width")));
    FlashTemplateProperty *shapes = tree.emplace_back(templatePropertySearchNode(QStringLiteral("Shapes"))).get();
    FlashTemplateProperty *round = shapes->appendChild(templatePropertySearchNode(QStringLiteral("Round"), QStringLiteral("A COLOUR wheel")));
    round->appendChild(templatePropertySearchNode(QStringLiteral("Colour B")));
    shapes->appendChild(templatePropertySearchNode(QStringLiteral("Square")));
    FlashTemplateProperty *alt = tree.emplace_back(templatePropertySearchNode(QStringLiteral("Plain"))).get();
    // "Plain" is found for "colour" through this text alone, since neither its title nor its
    // description contains the word.
    alt->setATitle(QStringLiteral("colourless"));

    const struct
    {
        const char *text;
        const char *result;
    } cases[] = {
        {"colour", "Colour band(Colour A),Round(Colour B),Plain"},
        {"width", "Width"},
        {"b", "Colour band,Colour B"},
        {"nothing", ""},
    };
    // For "b", "Colour band" matches by its title but neither child does, so it stands alone.
    // "Colour B" is lifted out of "Round", which has no "b" in title or description.
    for (const auto &c : cases)
        EXPECT_EQ(outline(TemplatePropertySearch::search(tree, QLatin1String(c.text))), QLatin1String(c.result)) << c.text;

    // A match inside a matching branch, below a property that does not match,
    // comes before that branch.
    FlashTemplateProperty *inner = band->appendChild(templatePropertySearchNode(QStringLiteral("Inner")));
    inner->appendChild(templatePropertySearchNode(QStringLiteral("Colour C")));
    EXPECT_EQ(outline(TemplatePropertySearch::search(tree, QStringLiteral("colour"))),
              QStringLiteral("Colour C,Colour band(Colour A),Round(Colour B),Plain"));
}

TEST(TemplatePropertySearchTest, EmptyAndStarShowEverything)
{
    EXPECT_TRUE(TemplatePropertySearch::isShowAll(QString()));
    EXPECT_TRUE(TemplatePropertySearch::isShowAll(QStringLiteral("*")));
    EXPECT_FALSE(TemplatePropertySearch::isShowAll(QStringLiteral("**")));
    // A blank is a real search text: nothing is trimmed before the check.
    EXPECT_FALSE(TemplatePropertySearch::isShowAll(QStringLiteral(" ")));
}
