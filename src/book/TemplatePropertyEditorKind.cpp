/*
 * Chooses the editor for a property from its type and, for file, function-list and other-form
 * types, also from the exact text of its value source. A second function tells which of the chosen
 * kinds need a window. Both depend on their argument alone.
 */
#include "book/TemplatePropertyEditorKind.h"

namespace TemplatePropertyEditorKinds {

TemplatePropertyEditorKind kindOf(const FlashTemplateProperty &property)
{
    using Kind = TemplatePropertyEditorKind;
    const QString source = property.valueSource();
    switch (property.propertyType()) {
    case FlashTemplateProperty::pt_composite:
        return Kind::None;
    case FlashTemplateProperty::pt_color:
        return Kind::Color;
    case FlashTemplateProperty::pt_bool:
        return Kind::Switch;
    case FlashTemplateProperty::pt_file:
        return source == QLatin1String("icons_form") ? Kind::IconSet : Kind::File;
    case FlashTemplateProperty::pt_list_FromFunction:
        return source == QLatin1String("GetFontList") ? Kind::Font : Kind::InPlace;
    case FlashTemplateProperty::pt_form_security:
        return Kind::Security;
    case FlashTemplateProperty::pt_form_language:
        return Kind::Language;
    case FlashTemplateProperty::pt_form_icons:
        return Kind::ExtraIcons;
    case FlashTemplateProperty::pt_form_other:
        if (source == QLatin1String("preloader"))
            return Kind::Preloader;
        if (source == QLatin1String("downloads"))
            return Kind::Downloads;
        if (source == QLatin1String("flashMenu"))
            return Kind::BookMenu;
        if (source == QLatin1String("setsocialsharelinks"))
            return Kind::ShareLinks;
        return Kind::OtherForm;
    // Types without a case of their own, such as pt_text, pt_number and pt_list, are edited in the
    // cell.
    default:
        return Kind::InPlace;
    }
}

bool opensWindow(TemplatePropertyEditorKind kind)
{
    switch (kind) {
    case TemplatePropertyEditorKind::None:
    case TemplatePropertyEditorKind::InPlace:
    case TemplatePropertyEditorKind::Switch:
        return false;
    // A kind added to the enum counts as opening a window unless it is listed above. The colour
    // and font dialogs and OtherForm count as windows too.
    default:
        return true;
    }
}

} // namespace TemplatePropertyEditorKinds
