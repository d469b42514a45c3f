#pragma once

#include <QString>

// Qt's own texts (the file and colour choosers, standard buttons, the key
// names of shortcuts) in the interface language: Qt's translations as
// installed with the system (Debian's qt6-translations-l10n).
class QtTranslation
{
public:
    // Installs the translation of `code` ("de", "zh-Hans") into the
    // application object, which must exist. False for English, for a code
    // Qt has no translation for and when none is installed: Qt then speaks English.
    static bool install(const QString &code);
};
