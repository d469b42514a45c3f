/*
 * Fits a spin box to a number's text before giving it the value, since QDoubleSpinBox rounds a
 * value to its current decimals and clamps it to its current range.
 */
#include "ui/design/NumberBox.h"

#include "book/TemplatePropertyChoices.h"

#include <QDoubleSpinBox>

void showNumber(QDoubleSpinBox *box, const QString &number)
{
    const TemplatePropertyChoices::NumberFormat format = TemplatePropertyChoices::numberFormatOf(number);
    box->setDecimals(format.decimals);
    box->setSingleStep(format.step);
    box->setRange(format.minimum, format.maximum);
    box->setValue(number.toDouble());
}
