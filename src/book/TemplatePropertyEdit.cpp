#include "book/TemplatePropertyEdit.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyInput.h"
#include "platform/NotificationCenter.h"

namespace TemplatePropertyEdit {

namespace {
// Stores the value; true when the stored value changed.
bool store(FlashTemplate &flashTemplate, FlashTemplateProperty &property, const QString &value)
{
    const std::optional<QString> checked = TemplatePropertyInput::checkedValue(property, value);
    if (!checked)
        return false;
    const QString before = property.value();
    if (!flashTemplate.setValueOfProperty(property.key(), *checked))
        return false;
    // A null and an empty text compare equal: the viewer and the settings file
    // make no difference between them.
    return property.value() != before;
}
} // namespace

bool setValue(FlashTemplate &flashTemplate, const QString &key, const QString &value)
{
    return setValues(flashTemplate, {{key, value}});
}

bool setValues(FlashTemplate &flashTemplate, const QList<std::pair<QString, QString>> &keysAndValues)
{
    FlashTemplateProperty *first = nullptr;
    for (const auto &[key, value] : keysAndValues) {
        FlashTemplateProperty *property = flashTemplate.propertyByKey(key);
        if (property && store(flashTemplate, *property, value) && !first)
            first = property;
    }
    if (!first)
        return false;
    NotificationCenter::defaultCenter().post(FlashTmplProValueChangedNotification, first);
    return true;
}

} // namespace TemplatePropertyEdit
