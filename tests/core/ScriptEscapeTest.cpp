#include "core/ScriptEscape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(EscapeTextForScript, ReplacementTable)
{
    struct Case
    {
        QString text;
        char quote;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("a\nb\"c\\U00d7"), '"', QStringLiteral("a<br/>b\\\"c\\u00d7")},
        // A backslash and "u" that start no complete escape are plain backslashes.
        {QStringLiteral("C:\\users\\Ulf \\u12"), '"', QStringLiteral("C:\\\\users\\\\Ulf \\\\u12")},
        {QStringLiteral("1\r\n2\r3\n4"), '"', QStringLiteral("1<br/>2<br/>3<br/>4")},
        {QStringLiteral("C:\\path\\file"), '"', QStringLiteral("C:\\\\path\\\\file")},
        {QStringLiteral("\\u00e9 \\U00E9"), '"', QStringLiteral("\\u00e9 \\u00E9")},
        {QStringLiteral("it's \"so\""), '\'', QStringLiteral("it\\'s \"so\"")},
        {QStringLiteral("it's \"so\""), '"', QStringLiteral("it's \\\"so\\\"")},
        {QStringLiteral("it's \"so\""), '`', QStringLiteral("it's \"so\"")},
        {QStringLiteral("a &lt;b&gt; &amp; c"), '"', QStringLiteral("a <b> & c")},
        {QStringLiteral("&amp;lt;"), '"', QStringLiteral("&lt;")},
        // An escaped text can never end an inline script element.
        {QStringLiteral("&lt;/script&gt;"), '"', QStringLiteral("<\\/script>")},
        {QStringLiteral("</b>"), '"', QStringLiteral("<\\/b>")},
        // A page of text: line breaks of every kind, quotes and tags together.
        {QStringLiteral("Line \"one\"\r\n<b>two</b>\n\r<"), '"',
         QStringLiteral("Line \\\"one\\\"<br/><b>two<\\/b><br/><br/><")},
        {QString(), '"', QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(escapeTextForScript(c.text, QLatin1Char(c.quote)), c.expected) << qPrintable(c.text);
}

// What the viewer parses gets the value the same text has in a script.
TEST(JsonStringForScript, ParsesAsJsonToTheValueItHasAsScript)
{
    struct Case
    {
        QString text;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("plain words"), QStringLiteral("plain words")},
        // Characters a script takes as they stand, JSON only escaped.
        {QStringLiteral("a\x01" "b\tc\x1f"), QStringLiteral("a\x01" "b\tc\x1f")},
        {QStringLiteral("say \"hi\" in C:\\users\\"), QStringLiteral("say \"hi\" in C:\\users\\")},
        {QStringLiteral("\\u00e9 and \\U00E9"), QStringLiteral("\u00e9 and \u00e9")},
        {QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("one<br/>two<br/>three")},
        {QStringLiteral("&lt;/script&gt; &amp;"), QStringLiteral("</script> &")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        const QString literal = jsonStringForScript(c.text);
        EXPECT_FALSE(literal.contains(QLatin1String("</"))) << qPrintable(literal);
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(literal).toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(literal);
        EXPECT_EQ(parsed.array().first().toString(), c.value) << qPrintable(literal);
    }
}
