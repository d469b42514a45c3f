/*
 * Pins down how an XML element turns into a QVariantMap: child elements become keys, and each
 * value is a text or a nested map depending on how many child elements it has. The helper parses
 * the text and hands over the root element, whose own name therefore appears in no expected map.
 */
#include "core/Xml2Dict.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

QVariantMap dictOf(const QString &xml)
{
    QDomDocument document;
    // This check does not end the helper, so malformed XML is reported with its text and the
    // conversion still runs.
    EXPECT_TRUE(document.setContent(xml)) << qPrintable(xml);
    return xml2dict(document.documentElement());
}

} // namespace

TEST(Xml2Dict, ChildrenBecomeTextsOrNestedMaps)
{
    struct Case
    {
        QString xml;
        QVariantMap expected;
    };
    const QVariantMap titleAndDesc{{"Title", "T"}, {"Desc", "D"}};
    // The later rows settle the edge cases: attributes are dropped, a repeated name keeps its last
    // text, and a comment does not count as a child.
    const Case cases[] = {
        {QStringLiteral("<Meta><Title>T</Title><Desc>D</Desc></Meta>"), titleAndDesc},
        {QStringLiteral("<Meta><Info><Title>T</Title><Desc>D</Desc></Info></Meta>"), {{"Info", titleAndDesc}}},
        // One child element only: its text, not a map.
        {QStringLiteral("<Meta><Info><Title>T</Title></Info></Meta>"), {{"Info", "T"}}},
        {QStringLiteral("<Meta><Empty/><Name a=\"ignored\">N</Name></Meta>"), {{"Empty", ""}, {"Name", "N"}}},
        {QStringLiteral("<Meta><Name>first</Name><Name>last</Name></Meta>"), {{"Name", "last"}}},
        {QStringLiteral("<Meta><!-- note --><Name><![CDATA[a<b]]></Name></Meta>"), {{"Name", "a<b"}}},
        {QStringLiteral("<Meta><Info><!-- c --><Title>T</Title></Info></Meta>"), {{"Info", "T"}}},
        {QStringLiteral("<Meta/>"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dictOf(c.xml), c.expected) << qPrintable(c.xml);
}

TEST(Xml2Dict, NestsAsDeepAsTheDocument)
{
    const QVariantMap dict = dictOf(QStringLiteral(
        "<Book><User><Name>U</Name><Plan><Kind>free</Kind><Until>2030</Until></Plan></User></Book>"));
    const QVariantMap user = dict.value(QStringLiteral("User")).toMap();
    EXPECT_EQ(user.value(QStringLiteral("Name")), QVariant(QStringLiteral("U")));
    const QVariantMap plan = user.value(QStringLiteral("Plan")).toMap();
    // Plan has two child elements and so stays a map, while Name beside it is plain text.
    EXPECT_EQ(plan, (QVariantMap{{"Kind", "free"}, {"Until", "2030"}}));
}
