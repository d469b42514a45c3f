/*
 * Covers the "key=value|key=value" text that carries a tool's arguments, from building to reading
 * back. ToolArgumentLine joins the items and escapes separators inside values; parse splits the
 * line against a set of known keys and undoes the escapes. encodeToolArguments and
 * decodeToolArguments then wrap the whole line with a key from the security library. Bad input
 * shows as an invalid line with empty text, or as an empty optional.
 */
#include "core/ToolArgumentLine.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>

#include <functional>
#include <gtest/gtest.h>

namespace {
// The keys parse accepts here. The password key "p" has to be listed as well, while "x" is left
// out to serve as the unknown key below.
const QSet<QString> kRenderKeys{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("r"), QStringLiteral("q"),
                                QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("n"), QStringLiteral("p")};
} // namespace

TEST(ToolArgumentLine, BuildsTheRenderLineInOrderWithThePasswordLast)
{
    // The password is set second yet comes out last, and the other items keep their call order.
    // Paths are cleaned on the way in: "/books/./a/../in.pdf" becomes "/books/in.pdf".
    ToolArgumentLine line;
    line.addPath(QStringLiteral("i"), QStringLiteral("/books/./a/../in.pdf"))
        .setPassword(QStringLiteral("s3cret"))
        .addPath(QStringLiteral("o"), QStringLiteral("/out//12.jpg"))
        .addNumber(QStringLiteral("r"), 12)
        .addNumber(QStringLiteral("q"), 80)
        .addPlain(QStringLiteral("s"), QStringLiteral("1080:1440"))
        .addPlain(QStringLiteral("t"), QStringLiteral("jpg"))
        .addNumber(QStringLiteral("n"), 180);
    ASSERT_TRUE(line.isValid());
    EXPECT_EQ(line.text(), QStringLiteral("i=/books/in.pdf|o=/out/12.jpg|r=12|q=80|s=1080:1440|t=jpg|n=180|p=s3cret"));
}

TEST(ToolArgumentLine, RelativePathsAreMadeAbsolute)
{
    ToolArgumentLine line;
    line.addPath(QStringLiteral("i"), QStringLiteral("pages/../in.pdf"));
    EXPECT_EQ(line.text(), QStringLiteral("i=") + QDir::current().filePath(QStringLiteral("in.pdf")));
}

TEST(ToolArgumentLine, ValuesWithSeparatorsAreEscapedAndReadBackExactly)
{
    struct Case
    {
        QString value;
        QString escaped;
    };
    // A separator becomes its hexadecimal character code between colons, so "|" turns into ":7C:".
    // The colon is escaped too; otherwise a value that is literally ":7C:" would read back as "|".
    const Case cases[] = {
        {QStringLiteral("a|b"), QStringLiteral("a:7C:b")},
        {QStringLiteral("a=b"), QStringLiteral("a:3D:b")},
        {QStringLiteral("a:b"), QStringLiteral("a:3A:b")},
        // Texts that look like escapes stay themselves.
        {QStringLiteral(":7C:"), QStringLiteral(":3A:7C:3A:")},
        {QStringLiteral("x:3D:|="), QStringLiteral("x:3A:3D:3A::7C::3D:")},
        {QStringLiteral("pässwörd ✓"), QStringLiteral("pässwörd ✓")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToolArgumentLine::escapeValue(c.value), c.escaped) << c.value.toStdString();
        EXPECT_EQ(ToolArgumentLine::unescapeValue(c.escaped), c.value) << c.value.toStdString();

        // The same value also goes through a whole line, once inside a path and once as the
        // password. The path is compared in its cleaned form, since an empty value leaves
        // "/in//x.pdf", which is shortened to "/in/x.pdf".
        ToolArgumentLine line;
        line.addPath(QStringLiteral("i"), QStringLiteral("/in/") + c.value + QStringLiteral("/x.pdf"))
            .setPassword(c.value);
        const auto items = ToolArgumentLine::parse(line.text(), kRenderKeys);
        ASSERT_TRUE(items.has_value()) << c.value.toStdString();
        EXPECT_EQ(items->value(QStringLiteral("i")), QDir::cleanPath(QStringLiteral("/in/") + c.value + QStringLiteral("/x.pdf")));
        EXPECT_EQ(items->value(QStringLiteral("p")), c.value);
    }
}

TEST(ToolArgumentLine, LinesThatCouldBeMisreadAreRefused)
{
    struct Case
    {
        const char *why;
        std::function<void(ToolArgumentLine &)> build;
    };
    // The key "p" is reserved for setPassword, so addText may not use it. Plain values are not
    // escaped, which is why "1|2" is refused, and "1:3A:2" as well, because it would read back as
    // "1:2".
    const Case cases[] = {
        {"repeated key", [](ToolArgumentLine &l) { l.addNumber(QStringLiteral("q"), 1).addNumber(QStringLiteral("q"), 2); }},
        {"empty key", [](ToolArgumentLine &l) { l.addNumber(QString(), 1); }},
        {"key with separator", [](ToolArgumentLine &l) { l.addNumber(QStringLiteral("a|b"), 1); }},
        {"key with assignment", [](ToolArgumentLine &l) { l.addNumber(QStringLiteral("a=b"), 1); }},
        {"password as an item", [](ToolArgumentLine &l) { l.addText(QStringLiteral("p"), QStringLiteral("x")); }},
        {"two passwords", [](ToolArgumentLine &l) { l.setPassword(QStringLiteral("a")).setPassword(QStringLiteral("b")); }},
        {"plain value with separator", [](ToolArgumentLine &l) { l.addPlain(QStringLiteral("s"), QStringLiteral("1|2")); }},
        {"plain value reading as an escape", [](ToolArgumentLine &l) { l.addPlain(QStringLiteral("s"), QStringLiteral("1:3A:2")); }},
    };
    for (const Case &c : cases) {
        ToolArgumentLine line;
        c.build(line);
        EXPECT_FALSE(line.isValid()) << c.why;
        // An invalid line gives no text at all, not the items that were accepted before the fault.
        EXPECT_TRUE(line.text().isEmpty()) << c.why;
    }
}

TEST(ToolArgumentLine, ParsingRefusesUnknownRepeatedAndMalformedItems)
{
    // One bad item refuses the whole line, even when the items before it are well formed.
    const char *refused[] = {
        "i=/a|x=1",      // unknown key
        "i=/a|i=/b",     // repeated key
        "i=/a|p=1|p=2",  // repeated password
        "i=/a|q",        // item without "="
        "i=/a||q=1",     // empty item
        "=1",            // empty key
        "",              // nothing at all
    };
    for (const char *text : refused) {
        QString error;
        EXPECT_FALSE(ToolArgumentLine::parse(QString::fromLatin1(text), kRenderKeys, &error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // The colon in "1080:1440" stays as it is because it starts no complete escape. An item with
    // nothing after "=" is still present, so an empty password differs from none.
    const auto items = ToolArgumentLine::parse(QStringLiteral("i=/a:7C:b|s=1080:1440|p="), kRenderKeys);
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->value(QStringLiteral("i")), QStringLiteral("/a|b"));
    EXPECT_EQ(items->value(QStringLiteral("s")), QStringLiteral("1080:1440"));
    EXPECT_TRUE(items->contains(QStringLiteral("p")));
}

TEST(ToolArgumentLine, TheEncodedLineReadsBackOnlyWithItsKey)
{
    // The library is loaded before the keys are requested; two requests must give different keys
    // for the wrong-key check to mean anything.
    loadSvSecurityDylib();
    const auto key = securityGetKeyText();
    const auto otherKey = securityGetKeyText();
    ASSERT_TRUE(key && otherKey);
    ASSERT_NE(*key, *otherKey);
    // Longer than the 4 KB buffers of old: nothing here has a fixed size.
    const QString line = QStringLiteral("i=/dossier/livre ") + QString(5000, QLatin1Char('x'))
                         + QStringLiteral(".pdf|r=3|p=pässwörd");
    const auto encoded = encodeToolArguments(line, *key);
    ASSERT_TRUE(encoded.has_value());
    // Neither the password's UTF-8 bytes nor a line break may appear in the encoded form.
    EXPECT_FALSE(encoded->contains("pässwörd"));
    EXPECT_FALSE(encoded->contains('\n'));
    EXPECT_EQ(decodeToolArguments(*encoded, *key), line);
    // Decoding with the wrong key may fail or give other text; the test accepts both, as long as
    // the original line does not come back.
    EXPECT_NE(decodeToolArguments(*encoded, *otherKey), std::optional<QString>(line));
    // An empty key is refused instead of producing an encoded line.
    EXPECT_FALSE(encodeToolArguments(line, QByteArray()).has_value());
}
