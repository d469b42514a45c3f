#pragma once

#include "book/FlashTmplProValueChangedNotification.h"

#include <QString>

class FlashTemplate;

// The one way editors change a template value, so every change is announced.
namespace TemplatePropertyEdit {

// Sets the value of the property `key`, checked by the property's kind
// (TemplatePropertyInput), through the template (file values resolved,
// colours normalised) and posts FlashTmplProValueChangedNotification when the
// stored value changed. False when there is no such property, the kind or the
// template refused the value or it stayed as it was (nothing is posted then).
bool setValue(FlashTemplate &flashTemplate, const QString &key, const QString &value);

} // namespace TemplatePropertyEdit
