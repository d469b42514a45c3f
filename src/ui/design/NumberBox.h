#pragma once

class QDoubleSpinBox;
class QString;

// Sets the box's precision, step and range for the number text, then its value.
void showNumber(QDoubleSpinBox *box, const QString &number);
