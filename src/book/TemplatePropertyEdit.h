#pragma once

#include "book/FlashTmplProValueChangedNotification.h"

#include <QList>
#include <QString>

#include <utility>

class FlashTemplate;

// The one way editors change a template value, so every change is announced.
namespace TemplatePropertyEdit {

// Sets the value of the property `key`, checked by the property's kind
// (TemplatePropertyInput), through the template (file values resolved,
// colours normalised) and posts FlashTmplProValueChangedNotification when the
// stored value changed. False when there is no such property, the kind or the
// template refused the value or it stayed as it was (nothing is posted then).
bool setValue(FlashTemplate &flashTemplate, const QString &key, const QString &value);
// Sets several values as one change: each as setValue() does, and one
// notification (with the first changed property) when any of them changed.
// True when any changed.
bool setValues(FlashTemplate &flashTemplate, const QList<std::pair<QString, QString>> &keysAndValues);

} // namespace TemplatePropertyEdit
