#include "book/TemplatePropertyChoices.h"

#include <gtest/gtest.h>

namespace {
std::unique_ptr<FlashTemplateProperty> templatePropertyChoicesProperty(qint32 type, const QString &value, const QString &values,
                                                const QString &labels = QString())
{
    auto node = std::make_unique<FlashTemplateProperty>();
    node->setPropertyType(type);
    node->setValueSource(values);
    node->setValueLableSource(labels);
    node->setValue(value);
    return node;
}
} // namespace

TEST(TemplatePropertyChoices, ListsPairValuesWithTheirLabels)
{
    const auto paired = templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, QStringLiteral("slide"), QStringLiteral("Flip,Slide"),
                                 QStringLiteral("Curl,Slide"));
    const auto choices = TemplatePropertyChoices::choicesOf(*paired);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.first().value, QStringLiteral("Flip"));
    EXPECT_EQ(choices.first().label, QStringLiteral("Curl"));
    // The value matches without regard to case.
    EXPECT_EQ(TemplatePropertyChoices::choiceIndexOf(*paired), 1);
    EXPECT_EQ(TemplatePropertyChoices::labelOfValue(*paired), QStringLiteral("Slide"));

    // Labels that do not pair up are not used; an empty value is a choice too.
    const auto unpaired = templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, QString(""), QStringLiteral(",Yes,No"),
                                   QStringLiteral("Show,Hide"));
    const auto own = TemplatePropertyChoices::choicesOf(*unpaired);
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(own.at(1).label, QStringLiteral("Yes"));
    EXPECT_EQ(TemplatePropertyChoices::choiceIndexOf(*unpaired), 0);

    const auto stray = templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, QStringLiteral("Fold"), QStringLiteral("Flip,Slide"));
    EXPECT_EQ(TemplatePropertyChoices::choiceIndexOf(*stray), -1);
    EXPECT_EQ(TemplatePropertyChoices::labelOfValue(*stray), QStringLiteral("Fold"));
    EXPECT_TRUE(TemplatePropertyChoices::choicesOf(*templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, {}, {})).isEmpty());
}

TEST(TemplatePropertyChoices, SwitchesStoreTheFirstChoiceWhenOn)
{
    struct Case
    {
        QString value;
        QString values;
        bool on;
        QString storedOn;
        QString storedOff;
    };
    const Case cases[] = {
        {QStringLiteral("Yes"), QStringLiteral("Yes,No"), true, QStringLiteral("Yes"), QStringLiteral("No")},
        {QStringLiteral("hide"), QStringLiteral("Show,Hide"), false, QStringLiteral("Show"), QStringLiteral("Hide")},
        // Not a two-way choice: off, and the value is kept either way.
        {QStringLiteral("Yes"), QStringLiteral("Yes"), false, QStringLiteral("Yes"), QStringLiteral("Yes")},
        {QStringLiteral("A"), QStringLiteral("A,B,C"), false, QStringLiteral("A"), QStringLiteral("A")},
    };
    for (const Case &c : cases) {
        const auto node = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, c.value, c.values);
        EXPECT_EQ(TemplatePropertyChoices::isSwitchedOn(*node), c.on) << qPrintable(c.values);
        EXPECT_EQ(TemplatePropertyChoices::switchValue(*node, true), c.storedOn) << qPrintable(c.values);
        EXPECT_EQ(TemplatePropertyChoices::switchValue(*node, false), c.storedOff) << qPrintable(c.values);
    }
}

TEST(TemplatePropertyChoices, NumbersKeepTheirPrecision)
{
    struct Case
    {
        QString number;
        int decimals;
        double step;
    };
    const Case cases[] = {
        {QStringLiteral("40"), 0, 1},    {QStringLiteral("0.4"), 2, 0.1}, {QStringLiteral("0.125"), 3, 0.1},
        {QStringLiteral("40."), 0, 1},   {QStringLiteral(""), 0, 1},
    };
    for (const Case &c : cases) {
        const TemplatePropertyChoices::NumberFormat format = TemplatePropertyChoices::numberFormatOf(c.number);
        EXPECT_EQ(format.decimals, c.decimals) << qPrintable(c.number);
        EXPECT_EQ(format.step, c.step) << qPrintable(c.number);
        EXPECT_EQ(format.minimum, 0);
    }
    EXPECT_EQ(TemplatePropertyChoices::numberText(40.0), QStringLiteral("40"));
    EXPECT_EQ(TemplatePropertyChoices::numberText(0.4), QStringLiteral("0.4"));
    EXPECT_EQ(TemplatePropertyChoices::numberText(123456.25), QStringLiteral("123456.25"));
}
