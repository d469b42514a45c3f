/*
 * Answers the plug-in questions with constants and filters version text character by character.
 */
#include "core/FlashPlayerPlugin.h"

bool FlashPlayerPlugin::isFlashPlayerPluginInstalled()
{
    return false;
}

QString FlashPlayerPlugin::flashPlayerMajorVersion()
{
    return QString();
}

bool FlashPlayerPlugin::isX11Installed()
{
    return true;
}

QString FlashPlayerPlugin::getFlashPlayerVersionFromStr(const QString &text)
{
    QString version;
    version.reserve(text.size());
    // Other characters are dropped without a separator: "11,2 r202" becomes "112202", and a text
    // without digits or dots becomes empty.
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if ((c >= u'0' && c <= u'9') || c == u'.')
            version.append(character);
    }
    return version;
}
