/*
 * Works out what the editors show and store for a template property: titles, list choices, switch
 * states and number formats. The functions keep no state and leave the property unchanged; storing
 * a returned value is up to the caller. Choices come from splitting the value source at commas,
 * and the index and label lookups build on that list. Switches are read in two separate ways, by
 * words that read as true or by first and second place, so one check box must take its title,
 * state and stored value from the same set of functions.
 */
#include "book/TemplatePropertyChoices.h"

#include "book/StringUtil.h"
#include "core/AppStrings.h"

#include <QStringList>

#include <algorithm>

namespace TemplatePropertyChoices {

QString shownTitleOf(const FlashTemplateProperty &property)
{
    // The templates name their settings in English; the table has the
    // names in the interface language.
    return loadAppString(QStringLiteral("FlashTemplateP-") + property.title(), property.title());
}

QString titleOf(const FlashTemplateProperty &property)
{
    return property.title().isEmpty() ? property.key() : shownTitleOf(property);
}

QString outlineTitleOf(const FlashTemplateProperty &property)
{
    if (!property.title().isEmpty())
        return shownTitleOf(property);
    return loadAppString(QStringLiteral("FlashTemplateOutlineD-(Untitled)"), QStringLiteral("(Untitled)"));
}

bool isEditableKind(qint32 propertyType)
{
    switch (propertyType) {
    case FlashTemplateProperty::pt_text:
    case FlashTemplateProperty::pt_number:
    case FlashTemplateProperty::pt_color:
    case FlashTemplateProperty::pt_list:
    case FlashTemplateProperty::pt_bool:
        return true;
    default:
        return false;
    }
}

QList<Choice> choicesOf(const FlashTemplateProperty &property)
{
    // Splitting an empty text would give one empty entry, so a property without a value source is
    // answered here.
    if (property.valueSource().isEmpty())
        return {};
    const QStringList values = property.valueSource().split(QLatin1Char(','));
    const QStringList labels = property.valueLableSource().split(QLatin1Char(','));
    // Labels are used only when the counts match: values "A,B" with labels "One,Two,Three" show
    // "A" and "B".
    const bool labelled = labels.size() == values.size();
    QList<Choice> choices;
    for (qsizetype i = 0; i < values.size(); ++i)
        choices.append({values.at(i), labelled ? labels.at(i) : values.at(i)});
    return choices;
}

int choiceIndexOf(const FlashTemplateProperty &property)
{
    const QList<Choice> choices = choicesOf(property);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices.at(i).value.compare(property.value(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString labelOfValue(const FlashTemplateProperty &property)
{
    const int index = choiceIndexOf(property);
    // The index fits the second list because both are built from the same unchanged property.
    return index < 0 ? property.value() : choicesOf(property).at(index).label;
}

bool isSwitchedOn(const FlashTemplateProperty &property)
{
    return StringUtil::valueAsBool(property.value());
}

QString switchValue(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString switchTitle(const FlashTemplateProperty &property)
{
    const QStringList labels = property.valueLableSource().split(QLatin1Char(','));
    const QStringList values = property.valueSource().split(QLatin1Char(','));
    const bool twoValues = values.size() == 2;
    if (labels.size() == 2) {
        if (!twoValues)
            return labels.first();
        // Only the first value is tested. For values "HIDE,SHOW" and labels "Hidden,Shown", "HIDE"
        // does not read as true, so the title is "Shown".
        return StringUtil::valueAsBool(values.first()) ? labels.first() : labels.last();
    }
    if (twoValues)
        return StringUtil::valueAsBool(values.first()) ? values.first() : values.last();
    return property.aTitle();
}

namespace {
// The two listed values of a simple-mode switch; empty without exactly two.
QStringList groupSwitchOptions(const FlashTemplateProperty &property)
{
    // An empty source splits into one empty entry, so it fails the count of two and gives an empty
    // list.
    const QStringList options = property.valueSource().split(QLatin1Char(','));
    return options.size() == 2 ? options : QStringList();
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the box is turned round: an alternative title equal to the second value.
bool isTurnedRound(const FlashTemplateProperty &property, const QStringList &options)
{
    // The options must not be empty, since last() needs an entry; both callers return before this
    // when they are.
    return sameText(property.aTitle(), options.last());
}

// The value as one of the two options, where a "YES" or "NO" of the settings
// tree stands for the option that reads the same.
QString optionOfValue(const QString &value, const QStringList &options)
{
    if (sameText(value, options.first()) || sameText(value, options.last()))
        return value;
    if (!sameText(value, QStringLiteral("YES")) && !sameText(value, QStringLiteral("NO")))
        return value;
    const bool on = StringUtil::valueAsBool(value);
    // With options "Show,Hide" and the value "NO", only "Hide" reads as off, so it is chosen. With
    // "Left,Right" both read as off, so the value stays "NO".
    const bool firstReads = StringUtil::valueAsBool(options.first()) == on;
    const bool lastReads = StringUtil::valueAsBool(options.last()) == on;
    // Only when exactly one of the two reads so is the meaning clear.
    if (firstReads != lastReads)
        return firstReads ? options.first() : options.last();
    return value;
}
} // namespace

QString groupSwitchTitle(const FlashTemplateProperty &property)
{
    const QStringList options = groupSwitchOptions(property);
    if (!options.isEmpty() && (property.aTitle().isEmpty() || property.aTitle() == options.last()))
        return options.first();
    return property.aTitle();
}

bool isGroupSwitchChecked(const FlashTemplateProperty &property)
{
    const QStringList options = groupSwitchOptions(property);
    if (options.isEmpty())
        return false;
    const bool second = sameText(optionOfValue(property.value(), options), options.last());
    return isTurnedRound(property, options) ? second : !second;
}

QString groupSwitchValue(const FlashTemplateProperty &property, bool checked)
{
    const QStringList options = groupSwitchOptions(property);
    if (options.isEmpty())
        return property.value();
    // For options "Show,Hide", a ticked box stores "Show"; with the alternative title "Hide" it
    // stores "Hide". This must stay the inverse of isGroupSwitchChecked(), or a box would change
    // its state after being stored.
    const bool second = isTurnedRound(property, options) ? checked : !checked;
    return second ? options.last() : options.first();
}

QString switchWordFor(const FlashTemplateProperty &property, bool on)
{
    const QStringList options = groupSwitchOptions(property);
    for (const QString &option : options) {
        // Words such as "Left" and "Right" both read as off, so off gives the first of them and on
        // falls through to "YES".
        if (StringUtil::valueAsBool(option) == on)
            return option;
    }
    return switchValue(on);
}

NumberFormat numberFormatOf(const QString &number)
{
    NumberFormat format;
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    if (point < 0)
        return format;
    int digits = 0;
    for (qsizetype i = point + 1; i < number.size() && number.at(i).isDigit(); ++i)
        ++digits;
    // "0.5" has one digit and gets 2 decimals, "1.250" gets 3. "5." has no digit after the point
    // and keeps the whole-number format.
    if (digits > 0) {
        format.decimals = std::max(digits, 2);
        format.step = 0.1;
    }
    return format;
}

QString numberText(double value)
{
    // Twelve significant digits drop the rounding noise of 0.1 steps: 0.1 + 0.2 becomes "0.3".
    return QString::number(value, 'g', 12);
}

} // namespace TemplatePropertyChoices
