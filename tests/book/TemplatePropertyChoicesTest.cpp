/*
 * Checks the functions that turn a template property's stored value, value list and labels into
 * what an editor shows, and an editor's tick or number back into stored text. Each test builds its
 * properties with one helper and reads the results directly, so nothing is shared between tests.
 * Two ways of reading a switch are kept apart here: the tree's switch goes by the meaning of the
 * word, the group's switch by the place of the value in its two-entry list. Most cases sit in
 * tables whose rows name the input first and the expected results after it.
 */
#include "book/TemplatePropertyChoices.h"

#include <gtest/gtest.h>

namespace {
// Note the argument order: the current value comes before the comma-separated list it is looked up
// in. The caller owns the returned property, and the functions under test take it by reference, so
// it has to stay alive for the length of each call.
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
    // Two values and two labels pair up by place: "Flip" with "Curl", "Slide" with "Slide". The
    // current value is written in lower case on purpose, to differ from its list entry.
    const auto paired = templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, QStringLiteral("slide"), QStringLiteral("Flip,Slide"),
                                 QStringLiteral("Curl,Slide"));
    const auto choices = TemplatePropertyChoices::choicesOf(*paired);
    // The size is asserted rather than expected, because first() on an empty list would be
    // undefined.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.first().value, QStringLiteral("Flip"));
    EXPECT_EQ(choices.first().label, QStringLiteral("Curl"));
    // The value matches without regard to case.
    EXPECT_EQ(TemplatePropertyChoices::choiceIndexOf(*paired), 1);
    EXPECT_EQ(TemplatePropertyChoices::labelOfValue(*paired), QStringLiteral("Slide"));

    // Labels that do not pair up are not used; an empty value is a choice too.
    const auto unpaired = templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, QString(""), QStringLiteral(",Yes,No"),
                                   QStringLiteral("Show,Hide"));
    // The leading comma makes an empty first entry, so ",Yes,No" gives three values against two
    // labels. The counts differ, so each value is its own label: entry 1 reads "Yes", not "Hide".
    // The empty current value finds the empty entry at index 0.
    const auto own = TemplatePropertyChoices::choicesOf(*unpaired);
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(own.at(1).label, QStringLiteral("Yes"));
    EXPECT_EQ(TemplatePropertyChoices::choiceIndexOf(*unpaired), 0);

    // "Fold" is not in the list, so its index is -1 and the value itself serves as its label. An
    // editor can thus still show a value that its list lacks.
    const auto stray = templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, QStringLiteral("Fold"), QStringLiteral("Flip,Slide"));
    EXPECT_EQ(TemplatePropertyChoices::choiceIndexOf(*stray), -1);
    EXPECT_EQ(TemplatePropertyChoices::labelOfValue(*stray), QStringLiteral("Fold"));
    // An empty list gives no choices at all, unlike the empty entry in front of the comma above.
    // The temporary property lives until the end of the full expression, which covers the call.
    EXPECT_TRUE(TemplatePropertyChoices::choicesOf(*templatePropertyChoicesProperty(FlashTemplateProperty::pt_list, {}, {})).isEmpty());
}

TEST(TemplatePropertyChoices, TheTreesSwitchReadsTheValueAndStoresYesOrNo)
{
    struct Case
    {
        QString value;
        QString values;
        QString labels;
        bool on;
        QString title;
    };
    // In the row "hide" with "Show,Hide" and "On,Off", the value reads as false, while the title
    // comes from "Show", the entry that reads as true; its label is "On". In the row with "A,B,C"
    // no entry reads as true and the labels do not pair up, yet the title is still the first
    // label, "On". The last row shows that a missing list leaves the title empty without changing
    // the state.
    const Case cases[] = {
        // Both orders of the two words: ticked by what the value says, not by its place.
        {QStringLiteral("YES"), QStringLiteral("NO,YES"), QString(), true, QStringLiteral("YES")},
        {QStringLiteral("NO"), QStringLiteral("NO,YES"), QString(), false, QStringLiteral("YES")},
        {QStringLiteral("YES"), QStringLiteral("YES,NO"), QString(), true, QStringLiteral("YES")},
        {QStringLiteral("NO"), QStringLiteral("YES,NO"), QString(), false, QStringLiteral("YES")},
        // The title is the label of the value that reads as true.
        {QStringLiteral("Show"), QStringLiteral("NO,YES"), QStringLiteral("Hide,Show"), true, QStringLiteral("Show")},
        {QStringLiteral("hide"), QStringLiteral("Show,Hide"), QStringLiteral("On,Off"), false, QStringLiteral("On")},
        {QStringLiteral("enable"), QStringLiteral("A,B,C"), QStringLiteral("On,Off"), true, QStringLiteral("On")},
        {QStringLiteral("TRUE"), QString(), QString(), true, QString()},
    };
    for (const Case &c : cases) {
        const auto node = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, c.value, c.values, c.labels);
        // The value and list are printed on failure, since the rows share this one line and could
        // not be told apart otherwise.
        EXPECT_EQ(TemplatePropertyChoices::isSwitchedOn(*node), c.on) << qPrintable(c.value + QLatin1Char('/') + c.values);
        EXPECT_EQ(TemplatePropertyChoices::switchTitle(*node), c.title) << qPrintable(c.values + QLatin1Char('/') + c.labels);
    }
    // The stored word depends on the state alone: no property is passed in, so the list has no say
    // in it.
    EXPECT_EQ(TemplatePropertyChoices::switchValue(true), QStringLiteral("YES"));
    EXPECT_EQ(TemplatePropertyChoices::switchValue(false), QStringLiteral("NO"));
    // Without a value list or labels, the alternative title names the box.
    auto bare = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, QStringLiteral("No"), QString());
    // The alternative title is set only here, so the rows above show the titles found without one.
    bare->setATitle(QStringLiteral("Visible"));
    EXPECT_EQ(TemplatePropertyChoices::switchTitle(*bare), QStringLiteral("Visible"));
}

TEST(TemplatePropertyChoices, TheGroupsSwitchReadsItsTwoValuesByTheirPlace)
{
    struct Case
    {
        QString value;
        QString values;
        QString aTitle;
        QString title;
        bool checked;
        QString storedChecked;
        QString storedUnchecked;
    };
    // Take "YES" with "NO,YES": the second entry is "YES", so the box is unticked, its title is
    // the first entry, and a tick stores "NO". With "Yes,No" and the alternative title "No" the
    // roles swap: the value "No" ticks the box, the title becomes "Yes", and a tick stores "No".
    // With one or three entries there is no pair to choose from, so both states give back the
    // current value.
    const Case cases[] = {
        {QStringLiteral("YES"), QStringLiteral("YES,NO"), QString(), QStringLiteral("YES"), true, QStringLiteral("YES"), QStringLiteral("NO")},
        {QStringLiteral("no"), QStringLiteral("YES,NO"), QString(), QStringLiteral("YES"), false, QStringLiteral("YES"), QStringLiteral("NO")},
        // Anything but the second value ticks it.
        {QStringLiteral("maybe"), QStringLiteral("YES,NO"), QString(), QStringLiteral("YES"), true, QStringLiteral("YES"), QStringLiteral("NO")},
        // The other order: the box says "NO" and is ticked while the value is not YES.
        {QStringLiteral("YES"), QStringLiteral("NO,YES"), QString(), QStringLiteral("NO"), false, QStringLiteral("NO"), QStringLiteral("YES")},
        {QStringLiteral("NO"), QStringLiteral("NO,YES"), QString(), QStringLiteral("NO"), true, QStringLiteral("NO"), QStringLiteral("YES")},
        // An alternative title that is the second value turns the box round.
        {QStringLiteral("No"), QStringLiteral("Yes,No"), QStringLiteral("No"), QStringLiteral("Yes"), true, QStringLiteral("No"), QStringLiteral("Yes")},
        // Any other alternative title is the box's title.
        {QStringLiteral("No"), QStringLiteral("Yes,No"), QStringLiteral("Visible"), QStringLiteral("Visible"), false, QStringLiteral("Yes"), QStringLiteral("No")},
        // The words the tree stores stand for the listed value that reads the same.
        {QStringLiteral("NO"), QStringLiteral("Show,Hide"), QString(), QStringLiteral("Show"), false, QStringLiteral("Show"), QStringLiteral("Hide")},
        {QStringLiteral("YES"), QStringLiteral("Show,Hide"), QString(), QStringLiteral("Show"), true, QStringLiteral("Show"), QStringLiteral("Hide")},
        // Not two values: unticked, and the value is kept either way.
        {QStringLiteral("Yes"), QStringLiteral("Yes"), QString(), QString(), false, QStringLiteral("Yes"), QStringLiteral("Yes")},
        {QStringLiteral("A"), QStringLiteral("A,B,C"), QStringLiteral("Pick"), QStringLiteral("Pick"), false, QStringLiteral("A"), QStringLiteral("A")},
    };
    for (const Case &c : cases) {
        const auto node = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, c.value, c.values);
        node->setATitle(c.aTitle);
        const QString name = c.value + QLatin1Char('/') + c.values + QLatin1Char('/') + c.aTitle;
        EXPECT_EQ(TemplatePropertyChoices::groupSwitchTitle(*node), c.title) << qPrintable(name);
        EXPECT_EQ(TemplatePropertyChoices::isGroupSwitchChecked(*node), c.checked) << qPrintable(name);
        // Both states are asked for whatever the current one is, so each row pins what a tick and
        // what clearing it would store.
        EXPECT_EQ(TemplatePropertyChoices::groupSwitchValue(*node, true), c.storedChecked) << qPrintable(name);
        EXPECT_EQ(TemplatePropertyChoices::groupSwitchValue(*node, false), c.storedUnchecked) << qPrintable(name);
    }
}

TEST(TemplatePropertyChoices, AFollowingSwitchTakesTheWordOfItsOwnList)
{
    // The current value is "Hide", yet asking for true gives "Show": the word follows the
    // requested state, not the stored value.
    const auto shown = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, QStringLiteral("Hide"), QStringLiteral("Show,Hide"));
    EXPECT_EQ(TemplatePropertyChoices::switchWordFor(*shown, true), QStringLiteral("Show"));
    EXPECT_EQ(TemplatePropertyChoices::switchWordFor(*shown, false), QStringLiteral("Hide"));
    // Here "YES" is the second entry and still answers for true. The word is chosen by its
    // meaning, whereas the group's switch would store the first entry, "NO", for a tick.
    const auto reversed = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, QStringLiteral("NO"), QStringLiteral("NO,YES"));
    EXPECT_EQ(TemplatePropertyChoices::switchWordFor(*reversed, true), QStringLiteral("YES"));
    EXPECT_EQ(TemplatePropertyChoices::switchWordFor(*reversed, false), QStringLiteral("NO"));
    // With no list to choose from, the plain word "YES" is used.
    const auto unlisted = templatePropertyChoicesProperty(FlashTemplateProperty::pt_bool, QStringLiteral("x"), QString());
    EXPECT_EQ(TemplatePropertyChoices::switchWordFor(*unlisted, true), QStringLiteral("YES"));
}

TEST(TemplatePropertyChoices, NumbersKeepTheirPrecision)
{
    struct Case
    {
        QString number;
        int decimals;
        double step;
    };
    // The decimals are the digits after the point: "0.125" has three, "40." has a point but none
    // after it. The step is 1 without decimals and 0.1 with them, so "0.125" moves by 0.1 and not
    // by 0.001.
    const Case cases[] = {
        {QStringLiteral("40"), 0, 1},    {QStringLiteral("0.4"), 2, 0.1}, {QStringLiteral("0.125"), 3, 0.1},
        {QStringLiteral("40."), 0, 1},   {QStringLiteral(""), 0, 1},
    };
    for (const Case &c : cases) {
        const TemplatePropertyChoices::NumberFormat format = TemplatePropertyChoices::numberFormatOf(c.number);
        EXPECT_EQ(format.decimals, c.decimals) << qPrintable(c.number);
        // The doubles are compared exactly, so the step has to be the same double as the literal
        // 0.1, not a computed value close to it.
        EXPECT_EQ(format.step, c.step) << qPrintable(c.number);
        EXPECT_EQ(format.minimum, 0);
    }
    // A whole number is written without a fraction. The value 123456.25 needs eight significant
    // digits; Qt's default of six would cut it to 123456.
    EXPECT_EQ(TemplatePropertyChoices::numberText(40.0), QStringLiteral("40"));
    EXPECT_EQ(TemplatePropertyChoices::numberText(0.4), QStringLiteral("0.4"));
    EXPECT_EQ(TemplatePropertyChoices::numberText(123456.25), QStringLiteral("123456.25"));
}
