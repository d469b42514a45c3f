#pragma once

#include "book/FlashTemplateProperty.h"

#include <QList>
#include <QString>

// How the editors read and write a template property of each kind: the
// choices of a list, the two states of a switch, the precision of a number.
// Lists and numbers read the same in the simple-mode rows and the settings
// tree; switches have a rule for each (see below).
namespace TemplatePropertyChoices {

struct Choice
{
    QString value; // what the property stores
    QString label; // what the user sees
};

// The property's own title in the interface language.
QString shownTitleOf(const FlashTemplateProperty &property);
// The title shown for the property: its own, or its key when it has none.
QString titleOf(const FlashTemplateProperty &property);
// The title the settings tree shows: its own, or the localised "(Untitled)".
QString outlineTitleOf(const FlashTemplateProperty &property);

// Kinds a plain editor can change: text, number, colour, list and switch.
bool isEditableKind(qint32 propertyType);

// The values of `valueSource` split at ",", each with its label from
// `valueLableSource` (the value itself when the labels do not pair up).
QList<Choice> choicesOf(const FlashTemplateProperty &property);
// The position of the property's value among its choices, letter case
// ignored; -1 when it is not one of them.
int choiceIndexOf(const FlashTemplateProperty &property);
// The label of the property's value, or the value itself when it is not a choice.
QString labelOfValue(const FlashTemplateProperty &property);

// The settings tree's switch: ticked when the value reads as true ("YES",
// "SHOW", "ENABLE" or "TRUE" in any case), and it stores "YES" or "NO"
// whatever words the value list uses. Its title is the label (or else the
// value) of the listed value that reads as true, when the value list and the
// labels pair up in two; else the property's alternative title.
bool isSwitchedOn(const FlashTemplateProperty &property);
QString switchValue(bool on);
QString switchTitle(const FlashTemplateProperty &property);

// The simple-mode group's switch, which reads its two listed values by their
// place: titled with the first value (unless an alternative title other than
// the second value is set, which is then the title), it is ticked while the
// value is not the second one, and stores the first value when ticked. An
// alternative title equal to the second value turns this round: ticked for
// the second value, which it then stores. Letter case is ignored. A value that
// is neither of the two but a "YES" or "NO" the settings tree stored counts
// as the listed value that reads the same. Without exactly two values the box
// is unticked and keeps the value.
QString groupSwitchTitle(const FlashTemplateProperty &property);
bool isGroupSwitchChecked(const FlashTemplateProperty &property);
QString groupSwitchValue(const FlashTemplateProperty &property, bool checked);
// The word of a two-way switch for on or off: the first listed value that
// reads so, or "YES" / "NO" when the list offers none.
QString switchWordFor(const FlashTemplateProperty &property, bool on);

// How a number box shows a number text. Whole numbers step by 1 and show no
// decimals; fractions step by 0.1 and show their digits, at least two, so one
// more digit can be typed. The templates' numbers are sizes and strengths,
// none below zero.
struct NumberFormat
{
    int decimals = 0;
    double step = 1;
    double minimum = 0;
    double maximum = 100000;
};
NumberFormat numberFormatOf(const QString &number);
// The text a number editor stores: the shortest that reads back as `value`.
QString numberText(double value);

} // namespace TemplatePropertyChoices
