#pragma once

#include "book/FlashTemplateProperty.h"

#include <QList>
#include <QString>

// How the editors read and write a template property of each kind: the
// choices of a list, the two states of a switch, the precision of a number.
// Shared by the simple-mode rows and the settings tree, so both show and
// store a value the same way.
namespace TemplatePropertyChoices {

struct Choice
{
    QString value; // what the property stores
    QString label; // what the user sees
};

// The title shown for the property: its own, or its key when it has none.
QString titleOf(const FlashTemplateProperty &property);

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

// A switch stores the first of its two choices when on ("Yes", "Show") and the
// second when off. Without exactly two choices it is off and keeps its value.
bool isSwitchedOn(const FlashTemplateProperty &property);
QString switchValue(const FlashTemplateProperty &property, bool on);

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
