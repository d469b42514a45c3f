/*
 * Checks the text handling behind a page range field with tables of inputs and expected results.
 * One function filters what is typed, another turns the text and the document's page count into a
 * list of pages, and a third writes such a list back as short text.
 */
#include "pages/PageRangeText.h"

#include <gtest/gtest.h>

TEST(PageRangeTextTest, KeepsOnlyDigitsCommasAndHyphensInOrder)
{
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"1-3,5", "1-3,5"},
        {"1, 3 - 5", "1,3-5"},
        {"abc", ""},
        {"p.8-12;x", "8-12"},
        {"1\t2\n3", "123"},
        {"-3,,", "-3,,"},
        // Digits of other scripts are no page numbers for the parser.
        {"\u0661\u0662,7", ",7"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageRangeText::filtered(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
}

TEST(PageRangeTextTest, SelectsAllPagesOrTheRangeHeldToTheDocument)
{
    const struct
    {
        // Type 0 means all pages and ignores the text; type 1 reads the text.
        int rangeType;
        const char *text;
        int total;
        QList<int> pages;
    } cases[] = {
        {0, "", 4, {1, 2, 3, 4}},
        {0, "2", 4, {1, 2, 3, 4}},
        {1, "8-12", 10, {8, 9, 10}},
        {1, "3,1-2,2", 10, {1, 2, 3}},
        {1, "12", 10, {}},
        {1, "5-3", 10, {}},
        {1, "", 10, {}},
        {1, "1-3", 0, {}},
    };
    // Pages come back ascending and without duplicates, so "3,1-2,2" gives 1, 2, 3. Numbers past
    // the end are dropped: "8-12" of 10 leaves 8 to 10, and "12" leaves nothing, as does the
    // reversed "5-3".
    for (const auto &c : cases) {
        EXPECT_EQ(PageRangeText::selectedPages(c.rangeType, QString::fromUtf8(c.text), c.total), c.pages)
            << c.rangeType << " " << c.text << " of " << c.total;
    }
    EXPECT_EQ(PageRangeText::rangeFor(0, QStringLiteral("1-3")), QStringLiteral("ALL"));
    EXPECT_EQ(PageRangeText::rangeFor(1, QStringLiteral("1-3")), QStringLiteral("1-3"));
}

TEST(PageRangeTextTest, SummaryJoinsRunsOfPages)
{
    const struct
    {
        QList<int> pages;
        const char *summary;
    } cases[] = {
        {{8, 9, 10}, "8-10"},
        {{1, 2, 3, 5, 8, 9}, "1-3,5,8-9"},
        {{4}, "4"},
        {{1, 3, 5}, "1,3,5"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageRangeText::summary(c.pages), QString::fromUtf8(c.summary));
}
