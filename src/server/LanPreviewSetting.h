#pragma once

#include <QString>

// The user's choice to offer the preview to other machines on the network
// ("preview/lanEnabled" in UserDefaults); off unless switched on.
class LanPreviewSetting
{
public:
    static const QString key;
    static bool isEnabled();
    // False when the setting could not be stored.
    static bool setEnabled(bool enabled);
};
