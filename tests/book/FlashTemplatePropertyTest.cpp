/*
 * Checks how a template property is read from its XML element, how its colour texts are normalised
 * and how its children are linked to it. Most tests build a property element as text, parse it
 * into a QDomDocument and hand the root to loadFromPropertyElement, then look at the resulting
 * fields. The colour, switch and type name conversions are also called directly with tables of
 * inputs. The document is kept by the test for as long as the element is read.
 */
#include "book/FlashTemplateProperty.h"
#include "book/StringUtil.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

// The caller supplies the document so that the tree the returned element belongs to outlives this
// function. Malformed XML fails the test here and yields a null element.
QDomElement elementOf(QDomDocument &document, const QString &xml)
{
    EXPECT_TRUE(document.setContent(xml)) << qPrintable(xml);
    return document.documentElement();
}

// The extra text lands after the fixed children, which is where the nested childProperties go. The
// spelling defalutValue is the name the loader looks for, so it has to stay as it is. All three
// texts go into one arg call, so a percent sign inside a nested property is not taken for a
// placeholder.
QString propertyXml(const QString &attributes, const QString &value, const QString &extra = QString())
{
    return QStringLiteral("<property %1><key>k</key><title>T</title><desc>D</desc><value>%2</value>"
                          "<valueSource>a,b</valueSource><defalutValue>d</defalutValue>%3</property>")
        .arg(attributes, value, extra);
}

} // namespace

TEST(FlashTemplatePropertyTest, NormalizedColorReadsEveryColourTextForm)
{
    // Leading blanks and a 0x prefix in either case are skipped, then hex digits are read up to
    // the first other character and padded to six. So "0xabc\r" gives 0x000ABC, and "red" stops at
    // once and gives zero. Longer numbers are not cut to 24 bits: 0x1ABCDEF0 keeps its eight
    // digits, and the nine digits of 123456789 end at the 32-bit maximum.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("ff0000"), QStringLiteral("0xFF0000")},
        {QStringLiteral("0x1a"), QStringLiteral("0x00001A")},
        {QStringLiteral("  0XabcDEF"), QStringLiteral("0xABCDEF")},
        {QStringLiteral("#ff0000"), QStringLiteral("0x000000")},      // "#" stops an ASCII text
        {QStringLiteral("\uFF03ff0000"), QStringLiteral("0xFF0000")}, // full-width "#": digits kept
        {QStringLiteral("0xabc\r"), QStringLiteral("0x000ABC")},
        {QStringLiteral("red"), QStringLiteral("0x000000")},
        {QStringLiteral("123456789"), QStringLiteral("0xFFFFFFFF")}, // saturates at 32 bits
        {QStringLiteral("0x1ABCDEF0"), QStringLiteral("0x1ABCDEF0")},
        {QStringLiteral(""), QStringLiteral("0x000000")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlashTemplateProperty::normalizedColor(c.text), c.expected) << qPrintable(c.text);
    // A null text stays null, while the empty text in the table becomes black, so the two inputs
    // can be told apart afterwards.
    EXPECT_TRUE(FlashTemplateProperty::normalizedColor(QString()).isNull());
}

TEST(FlashTemplatePropertyTest, TypeComesFromTheTypeAttribute)
{
    // A missing or unknown type name falls back to pt_text instead of failing the load. In the
    // third case pt_list together with an aType attribute is read as pt_bool.
    const struct {
        QString attributes;
        qint32 expected;
    } cases[] = {
        {QStringLiteral("type=\"pt_color\""), FlashTemplateProperty::pt_color},
        {QStringLiteral("type=\"pt_form_other\""), FlashTemplateProperty::pt_form_other},
        {QStringLiteral("type=\"pt_list\" aType=\"x\""), FlashTemplateProperty::pt_bool},
        {QStringLiteral("type=\"pt_colour\""), FlashTemplateProperty::pt_text}, // misspelt
        {QString(), FlashTemplateProperty::pt_text},
    };
    for (const auto &c : cases) {
        QDomDocument document;
        // A fresh property for each case, so that a type kept from the case before cannot pass for
        // the result of this one.
        FlashTemplateProperty property;
        ASSERT_TRUE(
            property.loadFromPropertyElement(elementOf(document, propertyXml(c.attributes, QStringLiteral("v")))));
        EXPECT_EQ(property.propertyType(), c.expected) << qPrintable(c.attributes);
    }
}

TEST(FlashTemplatePropertyTest, ReadsFieldsAndKeepsColoursNormalised)
{
    QDomDocument document;
    FlashTemplateProperty property;
    ASSERT_TRUE(property.loadFromPropertyElement(
        elementOf(document, propertyXml(QStringLiteral("type=\"pt_color\""), QStringLiteral("ff8000")))));
    EXPECT_EQ(property.key(), QStringLiteral("k"));
    EXPECT_EQ(property.title(), QStringLiteral("T"));
    EXPECT_EQ(property.desc(), QStringLiteral("D"));
    EXPECT_EQ(property.value(), QStringLiteral("0xFF8000"));
    EXPECT_EQ(property.valueSource(), QStringLiteral("a,b"));
    EXPECT_EQ(property.defaultValue(), QStringLiteral("d"));
    // Absent optional elements give empty texts, not null ones.
    EXPECT_FALSE(property.valueLableSource().isNull());
    EXPECT_TRUE(property.valueLableSource().isEmpty());
    EXPECT_FALSE(property.aTitle().isNull());
    EXPECT_TRUE(property.aTitle().isEmpty());

    // The setter normalises too, not just the loader, because the property already has the colour
    // type: three digits are padded to six.
    property.setValue(QStringLiteral("abc"));
    EXPECT_EQ(property.value(), QStringLiteral("0x000ABC"));
}

TEST(FlashTemplatePropertyTest, NestedChildrenPointToTheirParents)
{
    const QString inner = propertyXml(QString(), QStringLiteral("3"));
    const QString middle = propertyXml(
        QString(), QStringLiteral("2"), QStringLiteral("<childProperties>%1</childProperties>").arg(inner));
    // The same middle text is inserted twice, so the top gets two children with equal contents,
    // each with a child of its own.
    const QString outer = propertyXml(QStringLiteral("type=\"pt_composite\""), QString(),
        QStringLiteral("<childProperties>%1%1</childProperties>").arg(middle));
    QDomDocument document;
    FlashTemplateProperty top;
    ASSERT_TRUE(top.loadFromPropertyElement(elementOf(document, outer)));

    EXPECT_EQ(top.parent(), nullptr);
    ASSERT_EQ(top.childCount(), 2);
    // Bound by reference because the parent links are compared by address, and a copy would have
    // another address.
    const FlashTemplateProperty &second = *top.childProperties().at(1);
    EXPECT_EQ(second.parent(), &top);
    ASSERT_EQ(second.childCount(), 1);
    EXPECT_EQ(second.childProperties().front()->parent(), &second);
    EXPECT_EQ(second.childProperties().front()->value(), QStringLiteral("3"));
}

TEST(FlashTemplatePropertyTest, RefusesOtherElementsAndMissingRequiredChildren)
{
    QDomDocument document;
    FlashTemplateProperty property;
    // The key is set beforehand to show that an element with the wrong name is turned down before
    // any of its children is read into the property.
    property.setKey(QStringLiteral("before"));
    EXPECT_FALSE(property.loadFromPropertyElement(elementOf(document, QStringLiteral("<prop><key>x</key></prop>"))));
    EXPECT_EQ(property.key(), QStringLiteral("before"));

    QString reason;
    // Just valueSource is left out, so the refusal and its reason can be put down to that one
    // element.
    const QString withoutSource = QStringLiteral("<property><key>k</key><title>T</title><desc>D</desc><value>v</"
                                                 "value><defalutValue>d</defalutValue></property>");
    EXPECT_FALSE(property.loadFromPropertyElement(elementOf(document, withoutSource), &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("valueSource"))) << qPrintable(reason);
}

TEST(FlashTemplatePropertyTest, SwitchTextsAndTypeNames)
{
    // The accepted words are matched without regard to case. Texts such as "1" and "on" count as
    // false, so a switch has to be written with one of the words.
    for (const char *text : {"yes", "Show", "enable", "TRUE"})
        EXPECT_TRUE(StringUtil::valueAsBool(QLatin1String(text))) << text;
    for (const char *text : {"1", "on", "", "No", "Hide"})
        EXPECT_FALSE(StringUtil::valueAsBool(QLatin1String(text))) << text;

    // Plain numbers instead of enumerators, so that a change to the numbering shows up here. Type
    // names do depend on case: "PT_COLOR" is not recognised and gives 0.
    EXPECT_EQ(StringUtil::propertyTypeValue(QStringLiteral("pt_form_other")), 13);
    EXPECT_EQ(StringUtil::propertyTypeValue(QStringLiteral("pt_list_FromFunction")), 6);
    EXPECT_EQ(StringUtil::propertyTypeValue(QStringLiteral("PT_COLOR")), 0);
}
