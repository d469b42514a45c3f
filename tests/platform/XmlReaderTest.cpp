#include "platform/XmlReader.h"
#include "support/TestEnvironment.h"

#include <QDomElement>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString textOf(const QDomDocument &document, const QString &tag)
{
    return document.documentElement().firstChildElement(tag).text();
}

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
        if (result.ok()) {
            EXPECT_EQ(result.document.documentElement().tagName(), QStringLiteral("r"));
        }
    }
}

TEST(XmlReader, TextThatIsNoXmlFailsWithBothReasons)
{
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
