/*
 * Saves and restores a map of layout settings as two files in one folder, the layout and an
 * encoded version number that decides whether the layout may be used. save() writes the version
 * first, and restore() reads the layout only once versionAccepted() has passed that version.
 */
#include "core/ToolbarConfigurationFile.h"

#include "core/WorkingFolders.h"
#include "platform/AtomicFile.h"
#include "platform/PropertyList.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFile>

ToolbarConfigurationFile::ToolbarConfigurationFile(const QString &folder)
    : m_folder(folder)
{
}

ToolbarConfigurationFile ToolbarConfigurationFile::inApplicationFolder()
{
    return ToolbarConfigurationFile(WorkingFolders::applicationFolder());
}

QString ToolbarConfigurationFile::configurationPath() const
{
    return QDir(m_folder).filePath(QStringLiteral(".toolbar"));
}

QString ToolbarConfigurationFile::versionPath() const
{
    return QDir(m_folder).filePath(QStringLiteral(".tbVer"));
}

bool ToolbarConfigurationFile::save(const QVariantMap &configuration) const
{
    // When the version cannot be encoded, its file is left as it was and the layout is still
    // written; the result tells of the layout alone.
    if (const std::optional<QString> version = securityEncodeText(QString::number(currentVersion)))
        AtomicFile::write(versionPath(), version->toUtf8());
    return PropertyList::writeXmlFile(configuration, configurationPath());
}

std::optional<QVariantMap> ToolbarConfigurationFile::restore() const
{
    if (!versionAccepted()) {
        QFile::remove(configurationPath());
        return std::nullopt;
    }
    const QVariant stored = PropertyList::fromFile(configurationPath());
    // Content that is not a dictionary counts as no layout, but unlike a refused version it does
    // not get the file deleted.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return stored.toMap();
}

bool ToolbarConfigurationFile::versionAccepted() const
{
    QFile file(versionPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QString> version = securityDecodeText(QString::fromUtf8(file.readAll()));
    bool isNumber = false;
    // A failed decoding and a text that is not a number both leave isNumber false and are refused.
    // With currentVersion 2, "2" and "3" pass and "1" does not.
    const int number = version ? version->trimmed().toInt(&isNumber) : 0;
    return isNumber && number >= currentVersion;
}
