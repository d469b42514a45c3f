/*
 * Feeds XML to XmlReader as bytes, as decoded text and as files, and checks which path the result
 * took. Sound input ends as Strict and broken input as Recovered, both with a document; input that
 * cannot be repaired ends as Failed and input over the bounds as Refused, both with a null
 * document and an error text. The tests on size and nesting expect the refusal whether or not
 * repair is allowed. The remaining ones pin down how encodings are decoded and that external
 * entities bring in no outside content.
 */
#include "platform/XmlBounds.h"
#include "platform/XmlReader.h"
#include "support/HostileInputs.h"
#include "support/TestEnvironment.h"

#include <QDomElement>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Looks only at direct children of the root and takes the first match. A missing element gives an
// empty string, since a null QDomElement has no text, so a lost tag shows as a failed comparison
// and not as a crash.
QString textOf(const QDomDocument &document, const QString &tag)
{
    return document.documentElement().firstChildElement(tag).text();
}

// The QFile is closed when it goes out of scope, which flushes its buffer, so the content is on
// disk by the time the caller has the path.
QString writeScratchFile(const QString &name, const QByteArray &content)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("xml")) + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}
} // namespace

TEST(XmlReader, AWellFormedDocumentIsReadStrictly)
{
    // The byte 0xE9 is é in ISO-8859-1 and would be malformed UTF-8 here, so the title comes out
    // right only if the declared encoding is followed.
    const XmlReader::Result result = XmlReader::fromData(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<book name=\"A &amp; B\"><title>Caf\xe9</title></book>");
    ASSERT_EQ(result.path, XmlReader::Path::Strict);
    EXPECT_TRUE(result.errorText.isEmpty());
    EXPECT_EQ(result.document.documentElement().attribute(QStringLiteral("name")), QStringLiteral("A & B"));
    EXPECT_EQ(textOf(result.document, QStringLiteral("title")), QStringLiteral("Café"));
}

TEST(XmlReader, BrokenDocumentsAreRepaired)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        const char *tag;
        const char *text;
    };
    // The expected texts show what a repair keeps. The lone ampersand is dropped while the spaces
    // on both sides of it stay, hence the two spaces in "Salt  Pepper". In the last case the title
    // must still be a direct child of book, or textOf() would find nothing.
    const Case cases[] = {
        {"unclosed tag", "<book><title>Spring</title><author>Ann</book>", "author", "Ann"},
        {"stray ampersand", "<book><title>Salt & Pepper</title></book>", "title", "Salt  Pepper"},
        {"missing end of document", "<book><title>Open</title>", "title", "Open"},
        {"end tags in the wrong order", "<book><p><i>x</p></i><title>Late</title></book>", "title", "Late"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlReader::Result result = XmlReader::fromData(c.xml);
        ASSERT_EQ(result.path, XmlReader::Path::Recovered) << result.errorText.toStdString();
        EXPECT_FALSE(result.errorText.isEmpty()) << "the strict reader's complaint is kept";
        EXPECT_EQ(result.document.documentElement().tagName(), QStringLiteral("book"));
        EXPECT_EQ(textOf(result.document, QString::fromLatin1(c.tag)), QString::fromLatin1(c.text));
    }
}

TEST(XmlReader, ExternalEntitiesAreNeverLoaded)
{
    // A string that occurs nowhere in the XML itself, so finding it in the serialised document
    // would prove that the file was read.
    const QByteArray marker = "secret-marker-5f1c";
    const QString secretFile = writeScratchFile(QStringLiteral("secret.txt"), marker);
    const QByteArray url = "file://" + QFile::encodeName(secretFile);
    const QByteArray attempts[] = {
        // General entity, well-formed apart from it.
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r>&x;</r>",
        // The same inside a broken document, so that the recovery reads it.
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r><a>&x;</r>",
        // Parameter entity in the internal subset.
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><r>&amp; <b></r>",
        // An external DTD.
        "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"" + url + "\"><r><a></r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><a>&x;</r>",
    };
    for (const QByteArray &xml : attempts) {
        SCOPED_TRACE(xml.toStdString());
        const XmlReader::Result result = XmlReader::fromData(xml);
        const QString serialised = result.document.toString();
        EXPECT_FALSE(serialised.contains(QString::fromLatin1(marker)));
        EXPECT_FALSE(serialised.contains(QStringLiteral("root:")));
        // An attempt may be read or fail; either outcome is accepted. Only where a tree was built
        // must its root be the one from the input.
        if (result.ok()) {
            EXPECT_EQ(result.document.documentElement().tagName(), QStringLiteral("r"));
        }
    }
}

TEST(XmlReader, TextThatIsNoXmlFailsWithBothReasons)
{
    // The length 3 is needed because the first byte is zero: without it the array would end there
    // and merely repeat the empty case.
    for (const QByteArray &data : {QByteArray(), QByteArray("just words"), QByteArray("\x00\x01\x02", 3)}) {
        const XmlReader::Result result = XmlReader::fromData(data);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.path, XmlReader::Path::Failed);
        EXPECT_TRUE(result.document.isNull());
        EXPECT_TRUE(result.errorText.contains(QStringLiteral("recovery failed"))) << result.errorText.toStdString();
    }
}

TEST(XmlReader, ReadsDecodedTextAndFiles)
{
    // The text is already decoded, so its encoding declaration no longer applies; following it
    // would garble the ë. The open c element sends the text through the repair, which has to
    // respect this as well.
    const XmlReader::Result text = XmlReader::fromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b>Zoë</b><c></a>"));
    ASSERT_EQ(text.path, XmlReader::Path::Recovered) << text.errorText.toStdString();
    EXPECT_EQ(textOf(text.document, QStringLiteral("b")), QStringLiteral("Zoë"));

    const QString path = writeScratchFile(QStringLiteral("Meta.xml"), "<meta><FFlashTemplateName>Neat</FFlashTemplateName></meta>");
    const XmlReader::Result file = XmlReader::fromFile(path);
    ASSERT_EQ(file.path, XmlReader::Path::Strict);
    EXPECT_EQ(textOf(file.document, QStringLiteral("FFlashTemplateName")), QStringLiteral("Neat"));

    const XmlReader::Result missing = XmlReader::fromFile(path + QStringLiteral(".missing"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.errorText.contains(QStringLiteral("cannot open")));
}

TEST(XmlReader, HostileTextIsRefusedUnreadFromEverySource)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("hostile-xml"));
    int index = 0;
    for (const HostileInputs::Case &c : HostileInputs::hostileXml("book")) {
        SCOPED_TRACE(c.what);
        // Refused in both modes means that the bounds come before the choice between strict
        // reading and repair.
        for (const XmlReader::Repair repair : {XmlReader::Repair::Allowed, XmlReader::Repair::Never}) {
            const XmlReader::Result data = XmlReader::fromData(c.data, repair);
            EXPECT_EQ(data.path, XmlReader::Path::Refused) << data.errorText.toStdString();
            EXPECT_FALSE(data.ok());
            EXPECT_TRUE(data.document.isNull());
            EXPECT_FALSE(data.errorText.isEmpty());
        }
        const QString path = folder + QStringLiteral("/hostile-%1.xml").arg(++index);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.data);
        // Closed by hand because fromFile() opens the same path while this object is still alive,
        // and buffered bytes might not have reached the disk.
        file.close();
        const XmlReader::Result fromFile = XmlReader::fromFile(path);
        EXPECT_EQ(fromFile.path, XmlReader::Path::Refused);
        EXPECT_EQ(fromFile.errorText, XmlReader::fromData(c.data).errorText);
    }
    // Decoded text is counted as it stands.
    const XmlReader::Result text = XmlReader::fromText(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + QString::fromUtf8(HostileInputs::nestedXml(200000)));
    EXPECT_EQ(text.path, XmlReader::Path::Refused);
    EXPECT_TRUE(text.errorText.contains(QStringLiteral("deeper than 256"))) << text.errorText.toStdString();
}

TEST(XmlReader, RealisticNestingStillReadsStrictAndRepaired)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        XmlReader::Path path;
    };
    // The depth cases sit on both sides of the bound: maxDepth levels are read, one more is
    // refused. The 5,000 closed elements and the 1,000 tags inside a comment or CDATA would go
    // past 256 if they were counted as open levels.
    const Case cases[] = {
        {"nested to the limit", HostileInputs::nestedXml(XmlBounds::maxDepth), XmlReader::Path::Strict},
        {"one level past it", HostileInputs::nestedXml(XmlBounds::maxDepth + 1), XmlReader::Path::Refused},
        {"self-closed elements keep no depth", QByteArray("<r>") + QByteArray("<e/>").repeated(5000) + "</r>",
         XmlReader::Path::Strict},
        {"a deep outline left open", HostileInputs::unclosedXml(120, "<ols>"), XmlReader::Path::Recovered},
        {"a property list's document type",
         "<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist><dict/></plist>",
         XmlReader::Path::Strict},
        {"markup inside comments and CDATA is not counted",
         "<r><!--" + QByteArray("<a>").repeated(1000) + "--><![CDATA[" + QByteArray("<b>").repeated(1000)
             + "]]><?pi <c><c>?></r>",
         XmlReader::Path::Strict},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlReader::Result result = XmlReader::fromData(c.xml);
        EXPECT_EQ(result.path, c.path) << result.errorText.toStdString();
        // Ties the document to the outcome: it is null exactly when ok() is false.
        EXPECT_EQ(result.document.isNull(), !result.ok());
    }
}

TEST(XmlReader, NestingHiddenBehindAnEncodingSwitchIsCountedAsTheReaderDecodesIt)
{
    const QString deep = QString::fromUtf8(HostileInputs::nestedXml(200000, "a", "<book>", "") + "</book>");
    // Copies the code units as they lie in memory, two bytes each and without a byte order mark,
    // so the result has the byte order of the machine. The cases below call it little-endian.
    const auto utf16 = [](const QString &text) {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size());
    };
    const struct
    {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"UTF-16 after a declaration in ASCII", "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>" + utf16(deep)},
        {"UTF-8 after a declaration in UTF-16",
         "\xFF\xFE" + utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) + deep.toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const XmlReader::Result result = XmlReader::fromData(c.data);
        // Qt's reader keeps to its first decoding where the repair switches:
        // either way the deep text is never made into a tree.
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.document.isNull());
        EXPECT_TRUE(result.errorText.contains(QStringLiteral("deeper than 256"))) << result.errorText.toStdString();
    }
}

TEST(XmlReader, FilesTooLargeAreRefusedBeforeTheyAreRead)
{
    const QString path = writeScratchFile(QStringLiteral("large.xml"), "<r>");
    QFile file(path);
    // One byte past the bound. The file begins with an open tag, so a reader that ignored the size
    // would still have something to parse; the text "too large" shows that the size decided.
    ASSERT_TRUE(file.resize(XmlBounds::maxBytes + 1)); // sparse: nothing is written
    const XmlReader::Result result = XmlReader::fromFile(path);
    EXPECT_EQ(result.path, XmlReader::Path::Refused);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("too large"))) << result.errorText.toStdString();
}

TEST(XmlReader, StrictReadingNeverRepairs)
{
    // The same text is repaired in the test of broken documents. With repair ruled out it fails,
    // and the error keeps the line number of the strict reader.
    const XmlReader::Result result = XmlReader::fromData("<book><title>Open</title>", XmlReader::Repair::Never);
    EXPECT_EQ(result.path, XmlReader::Path::Failed);
    EXPECT_TRUE(result.document.isNull());
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("line 1"))) << result.errorText.toStdString();
}
