/*
 * Holds the package options as a map in memory and mirrors it to a property list. Loading lays the
 * stored values over the defaults and records a digest of the result; saving on leaving compares
 * that digest with the current one to decide whether to write. A package run writes in any case,
 * after raising its system's ID. Load before reading values, since the map is empty until then.
 */
#include "output/PluginPackageSettings.h"

#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>

const QString PluginPackageSettings::fileName = QStringLiteral(".pluginSettings.plist");

QString PluginPackageSettings::filePath()
{
    return QDir(AppPaths::userAppFolderPath()).filePath(fileName);
}

QVariantMap PluginPackageSettings::defaultValues()
{
    return {
        {QStringLiteral("name"), QStringLiteral("zidezido-plugin")},
        {QStringLiteral("width"), QStringLiteral("100")},
        {QStringLiteral("height"), QStringLiteral("100")},
        {QStringLiteral("unitW"), QStringLiteral("%")},
        {QStringLiteral("unitH"), QStringLiteral("%")},
        {QStringLiteral("jVer"), QStringLiteral("2.5")},
        {QStringLiteral("jID"), QStringLiteral("1")},
        {QStringLiteral("dVer"), QStringLiteral("7")},
        {QStringLiteral("dID"), QStringLiteral("1")},
        {QStringLiteral("type"), QStringLiteral("0")},
    };
}

void PluginPackageSettings::loadDictionaryFromFile()
{
    m_settingsDict = defaultValues();
    const QVariant stored = QFileInfo::exists(filePath()) ? PropertyList::fromFile(filePath()) : QVariant();
    // Covers a missing file as well as one whose content is not a dictionary.
    if (stored.typeId() != QMetaType::QVariantMap) {
        m_loadValueMd5.clear();
        saveDictionaryToFile();
        // A successful save has just set the digest. Clearing it again marks the values as
        // defaults, so the next saveSettings() writes them even when nothing changed.
        m_loadValueMd5.clear();
        return;
    }
    const QVariantMap values = stored.toMap();
    // Keys without a default are taken over too and go back into the file on the next save.
    for (auto it = values.begin(); it != values.end(); ++it)
        m_settingsDict.insert(it.key(), it.value());
    m_loadValueMd5 = settingsValueMD5();
}

QString PluginPackageSettings::value(const QString &key) const
{
    return m_settingsDict.value(key).toString();
}

void PluginPackageSettings::setValue(const QString &key, const QString &value)
{
    m_settingsDict.insert(key, value);
}

QString PluginPackageSettings::settingsValueMD5() const
{
    QString values;
    // QVariantMap iterates in key order, so the digest does not depend on the order in which
    // values were set.
    for (auto it = m_settingsDict.begin(); it != m_settingsDict.end(); ++it)
        values += it.value().toString();
    return AppUtility::MD5StringOfString(values);
}

bool PluginPackageSettings::saveForRun(PublishPlugin::System system)
{
    // Other systems have no counter; their values are written unchanged.
    const QString id = system == PublishPlugin::Joomla ? QStringLiteral("jID")
        : system == PublishPlugin::Drupal             ? QStringLiteral("dID")
                                                      : QString();
    // A stored "1" becomes 2. Text that is not a number counts as 0 and so becomes 1. The map now
    // holds a number instead of text, which makes no difference to value() or the digest, as both
    // convert to text.
    if (!id.isEmpty())
        m_settingsDict.insert(id, value(id).toLongLong() + 1);
    return saveDictionaryToFile();
}

bool PluginPackageSettings::saveSettings()
{
    if (!m_loadValueMd5.isEmpty() && m_loadValueMd5 == settingsValueMD5())
        return true;
    return saveDictionaryToFile();
}

bool PluginPackageSettings::saveDictionaryToFile()
{
    QString error;
    if (!QDir().mkpath(AppPaths::userAppFolderPath())
        || !PropertyList::writeXmlFile(m_settingsDict, filePath(), &error)) {
        logSave(QStringLiteral("the website-package options were not saved: ") + error);
        return false;
    }
    // Set only after a successful write, so changes that could not be saved still count as
    // unsaved.
    m_loadValueMd5 = settingsValueMD5();
    return true;
}
