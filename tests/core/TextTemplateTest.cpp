/*
 * Pins down how TextTemplate fills ${name} placeholders with the values given to setItem, and how
 * its static rangeOfString finds a delimited stretch of text. Values are set first, then parse
 * builds the result, which outStr returns afterwards; fromStr still gives the template unfilled.
 * The range tests need no template object.
 */
#include "core/TextTemplate.h"

#include <gtest/gtest.h>

TEST(TextTemplate, FillsPlaceholders)
{
    struct Case
    {
        const char *text;
        QVariantMap values;
        const char *expected;
    };
    // A name without a value becomes empty text, and an unclosed placeholder takes the rest of the
    // text as its name, so "abc${def" with def=Z gives "abcZ". Inserted values are not scanned
    // again: "${" followed by "}" stays "${}".
    const Case cases[] = {
        {"a${x}b${y}c", {{"x", "1"}}, "a1bc"},
        {"${}", {{"", "never"}}, ""},
        {"abc${def", {{"def", "Z"}}, "abcZ"},
        {"abc${def", {}, "abc"},
        {"}{", {{"x", "1"}}, "}{"},
        {"a}b${x}}c", {{"x", "1"}}, "a}b1}c"},
        {"${x}", {{"x", "${x}"}}, "${x}"},
        {"${x}${y}", {{"x", "${"}, {"y", "}"}}, "${}"},
        {"<${index.title}> ${a b}", {{"index.title", "T"}, {"a b", "S"}}, "<T> S"},
        {"page ${n} of ${total}", {{"n", 3}, {"total", 12}}, "page 3 of 12"},
        {"", {{"x", "1"}}, ""},
        {"no placeholders", {}, "no placeholders"},
        {"$x{y}", {{"x", "1"}, {"y", "2"}}, "$x{y}"},
    };
    for (const Case &c : cases) {
        TextTemplate tpl(QString::fromUtf8(c.text));
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            tpl.setItem(it.key(), it.value());
        EXPECT_EQ(tpl.parse(), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(tpl.outStr(), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(tpl.fromStr(), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(TextTemplate, MissingValueKeepsTheEarlierOneAndLaterValuesReplace)
{
    TextTemplate tpl(QStringLiteral("[${k}]"));
    // Before the first parse there is no output, not even the raw template.
    EXPECT_TRUE(tpl.outStr().isEmpty());
    tpl.setItem(QStringLiteral("k"), QStringLiteral("A"));
    // An invalid QVariant does not erase the stored "A".
    tpl.setItem(QStringLiteral("k"), QVariant());
    EXPECT_EQ(tpl.parse(), QStringLiteral("[A]"));
    tpl.setItem(QStringLiteral("k"), QStringLiteral("B"));
    EXPECT_EQ(tpl.parse(), QStringLiteral("[B]"));
    EXPECT_EQ(tpl.outStr(), QStringLiteral("[B]"));
}

TEST(TextTemplate, RangeOfStringMatchesBracesAndQuotes)
{
    // k = " a \ " b " blank x
    const QString quoted = QStringLiteral("k=\"a\\\"b\" x");
    ASSERT_EQ(quoted.size(), 10);
    struct Case
    {
        QString text;
        char open;
        char close;
        qsizetype index;
        // True skips delimiters that follow a backslash.
        bool omit;
        qsizetype location;
        qsizetype length;
    };
    // In quoted, the quotes sit at 2, 5 and 7. Skipping the escaped one at 5 gives 2 to 7, length
    // 6; otherwise the range ends at 5, length 4. Different delimiters nest, so the outer braces
    // give length 7.
    const Case cases[] = {
        {quoted, '"', '"', 0, true, 2, 6},
        {quoted, '"', '"', 0, false, 2, 4},
        {quoted, '"', '"', 3, false, 5, 3},
        {quoted, '"', '"', 8, false, 0, 0},   // no opening quote left
        {QStringLiteral("f({a{b}c})"), '{', '}', 0, false, 2, 7},
        {QStringLiteral("f({a{b}c})"), '{', '}', 3, false, 4, 3},
        {QStringLiteral("{a\\}b}"), '{', '}', 0, true, 0, 6},
        {QStringLiteral("{a\\}b}"), '{', '}', 0, false, 0, 4},
        {QStringLiteral("{a{b}"), '{', '}', 0, false, 0, 0},   // never closed
        {QStringLiteral("x{}"), '{', '}', -3, false, 1, 2},
        {QStringLiteral("x{}"), '{', '}', 50, false, 0, 0},
    };
    for (const Case &c : cases) {
        const TextTemplate::Range range = TextTemplate::rangeOfString(
            c.text, QLatin1Char(c.open), QLatin1Char(c.close), c.index, c.omit);
        EXPECT_EQ(range.location, c.location) << qPrintable(c.text) << " from " << c.index;
        EXPECT_EQ(range.length, c.length) << qPrintable(c.text) << " from " << c.index;
    }

    const QString noOpening = QStringLiteral("plain text");
    // The last index equals the size, one past the final character.
    for (qsizetype index = 0; index <= noOpening.size(); ++index) {
        const TextTemplate::Range range =
            TextTemplate::rangeOfString(noOpening, QLatin1Char('"'), QLatin1Char('"'), index, true);
        EXPECT_EQ(range.location, 0);
        EXPECT_EQ(range.length, 0);
    }
}
