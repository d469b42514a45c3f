#pragma once

#include "book/FlashTemplateProperty.h"

// Which editor a template property's value is changed with: in place (a
// text field, number box or choice list), a check box, a colour or font
// dialog, or a window of its own opened from a button in the value cell.
enum class TemplatePropertyEditorKind {
    None,       // a group of settings: no value
    InPlace,    // text, number, list and plain texts of the other kinds
    Switch,     // a check box
    Color,      // the colour dialog, from the swatch
    Font,       // the font dialog (a list from "GetFontList")
    File,       // the file or address chooser
    IconSet,    // the toolbar icon set editor (file kind, "icons_form")
    Security,   // the book protection window
    Language,   // the interface-language editor
    ExtraIcons, // the extra toolbar icons editor
    Preloader,  // the preloader picker
    Downloads,  // the download-button configuration
    BookMenu,   // the book menu editor
    ShareLinks, // the share-links editor
    OtherForm,  // a form of its own that this program does not know
};

namespace TemplatePropertyEditorKinds {

TemplatePropertyEditorKind kindOf(const FlashTemplateProperty &property);
// Edited in a window opened from the value cell's button.
bool opensWindow(TemplatePropertyEditorKind kind);

} // namespace TemplatePropertyEditorKinds
