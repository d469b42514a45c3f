#include "book/TemplatePropertyChoices.h"

#include <QStringList>

#include <algorithm>

namespace TemplatePropertyChoices {

QString titleOf(const FlashTemplateProperty &property)
{
    return property.title().isEmpty() ? property.key() : property.title();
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
    if (property.valueSource().isEmpty())
        return {};
    const QStringList values = property.valueSource().split(QLatin1Char(','));
    const QStringList labels = property.valueLableSource().split(QLatin1Char(','));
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
    return index < 0 ? property.value() : choicesOf(property).at(index).label;
}

bool isSwitchedOn(const FlashTemplateProperty &property)
{
    const QList<Choice> choices = choicesOf(property);
    return choices.size() == 2 && choices.first().value.compare(property.value(), Qt::CaseInsensitive) == 0;
}

QString switchValue(const FlashTemplateProperty &property, bool on)
{
    const QList<Choice> choices = choicesOf(property);
    if (choices.size() != 2)
        return property.value();
    return on ? choices.first().value : choices.last().value;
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
    if (digits > 0) {
        format.decimals = std::max(digits, 2);
        format.step = 0.1;
    }
    return format;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace TemplatePropertyChoices
