#include "book/TemplatePropertyEdit.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyInput.h"
#include "platform/NotificationCenter.h"

namespace TemplatePropertyEdit {

bool setValue(FlashTemplate &flashTemplate, const QString &key, const QString &value)
{
    FlashTemplateProperty *property = flashTemplate.propertyByKey(key);
    if (!property)
        return false;
    const std::optional<QString> checked = TemplatePropertyInput::checkedValue(*property, value);
    if (!checked)
        return false;
    const QString before = property->value();
    if (!flashTemplate.setValueOfProperty(key, *checked))
        return false;
    // A null and an empty text compare equal: the viewer and the settings file
    // make no difference between them.
    if (property->value() == before)
        return false;
    NotificationCenter::defaultCenter().post(FlashTmplProValueChangedNotification, property);
    return true;
}

} // namespace TemplatePropertyEdit
