#pragma once

#include <QString>

// The interface-language bundle installed into the user's application folder
// from the shipped package "dataFiles/app.lngs" (layout: StringTableFolder).
class AppLanguageBundle
{
public:
    // "<application folder>/appLanguage/SorvaneLanguage.bundle".
    static QString languageBundlePath();
    // Installs the package when it is shipped and the bundle is missing or its
    // version is older; true when it was installed now.
    static bool installAppLanguage();
};
