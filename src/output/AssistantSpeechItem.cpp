/*
 * Keeps the three playback values in two forms: attributes of the package's "PlayInfo" element and
 * a property list in the user's application folder. The names differ between them: "delay" is the
 * pause after a finished narration and "mute" the one on an empty spread.
 */
#include "output/AssistantSpeechItem.h"

#include "core/AppUtility.h"
#include "core/ProductIdentity.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>
#include <QXmlStreamWriter>

void AssistantSpeechItem::writePlayInfoElement(QXmlStreamWriter &writer) const
{
    writer.writeEmptyElement(QStringLiteral("PlayInfo"));
    writer.writeAttribute(QStringLiteral("playMode"), QString::number(m_playMode));
    writer.writeAttribute(QStringLiteral("defaultPauseTimeWhenFinished"), QString::number(m_pauseWhenFinished));
    writer.writeAttribute(QStringLiteral("defaultPauseTimeWhenEmpty"), QString::number(m_pauseWhenEmpty));
}

void AssistantSpeechItem::loadFromPlayInfoElement(const QDomElement &playInfo)
{
    // A null element therefore sets all three values to 0 rather than keeping the initial 3000 ms
    // pauses.
    m_playMode = playInfo.attribute(QStringLiteral("playMode")).toInt();
    m_pauseWhenFinished = playInfo.attribute(QStringLiteral("defaultPauseTimeWhenFinished")).toInt();
    m_pauseWhenEmpty = playInfo.attribute(QStringLiteral("defaultPauseTimeWhenEmpty")).toInt();
}

QString AssistantSpeechItem::settingFile()
{
    // Blanks become underscores for the folder name: "My App" gives "My_App".
    const QString product = ProductIdentity::appName().replace(QLatin1Char(' '), QLatin1Char('_'));
    return QDir(AppUtility::userAppFolderForSubFolder(QStringLiteral("/Tamberlo/%1/").arg(product)))
        .filePath(QStringLiteral(".AssistantSpeechOptions.plist"));
}

void AssistantSpeechItem::loadSettings()
{
    const QString path = settingFile();
    if (!QFileInfo::exists(path)) {
        // The values in memory stay as they are, whether or not this write succeeds.
        saveSettings();
        return;
    }
    // Content that is not a map counts as an empty one, and a missing key reads as 0, not as the
    // value held before.
    const QVariantMap values = PropertyList::fromFile(path).toMap();
    m_playMode = values.value(QStringLiteral("mode")).toInt();
    m_pauseWhenFinished = values.value(QStringLiteral("delay")).toInt();
    m_pauseWhenEmpty = values.value(QStringLiteral("mute")).toInt();
}

bool AssistantSpeechItem::saveSettings() const
{
    const QVariantMap values{{QStringLiteral("mode"), m_playMode},
                             {QStringLiteral("delay"), m_pauseWhenFinished},
                             {QStringLiteral("mute"), m_pauseWhenEmpty}};
    return PropertyList::writeXmlFile(values, settingFile());
}
