#pragma once

#include <QString>

// Readings of setting texts shared by the template and its editors.
class StringUtil {
public:
    // True for "YES", "SHOW", "ENABLE" and "TRUE" in any letter case.
    static bool valueAsBool(const QString &text);
    // The number of a property type name ("pt_color" -> 2); 0 for unknown names.
    static qint32 propertyTypeValue(const QString &name);
};
