/*
 * Reads and writes one boolean in the standard user defaults, holding no copy of its own in
 * between.
 */
#include "server/LanPreviewSetting.h"

#include "platform/UserDefaults.h"

const QString LanPreviewSetting::key = QStringLiteral("preview/lanEnabled");

bool LanPreviewSetting::isEnabled()
{
    return UserDefaults::standard().value(key, false).toBool();
}

bool LanPreviewSetting::setEnabled(bool enabled)
{
    return UserDefaults::standard().setValue(key, enabled);
}
