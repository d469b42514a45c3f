/*
 * Keeps a generator's type, length and excluded symbols in a property list; class percentages are
 * not stored. A missing file is written first and then read back like an existing one, so both
 * cases take the same path through load().
 */
#include "book/PasswordGeneratorSettings.h"

#include "book/PasswordGenerator.h"
#include "core/StoredValue.h"
#include "core/WorkingFolders.h"
#include "platform/PropertyList.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Text that is no number, and negative numbers, become 0. Without the max(), -1 would turn into
// 4294967295, which the generator would cut to its longest length.
quint32 storedCount(const QVariant &value)
{
    return static_cast<quint32>(std::max(0, StoredValue::toInt(value).value_or(0)));
}

QVariantMap settingsOf(quint32 type, quint32 length, const QString &excludeSymbols)
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("length"), length},
            {QStringLiteral("excludeSymbols"), excludeSymbols}};
}
} // namespace

PasswordGeneratorSettings::PasswordGeneratorSettings(const QString &fileName)
    : m_path(WorkingFolders::applicationFolder() + QLatin1Char('/') + fileName)
{
}

QString PasswordGeneratorSettings::path() const
{
    return m_path;
}

bool PasswordGeneratorSettings::load(PasswordGenerator &generator) const
{
    if (!QFileInfo::exists(m_path)
        && !PropertyList::writeXmlFile(settingsOf(defaultType, defaultLength, QString()), m_path))
        return false;
    const QVariant root = PropertyList::fromFile(m_path);
    // Returns before any setter runs, so a file of another form leaves the generator unchanged.
    if (root.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = root.toMap();
    generator.setType(storedCount(map.value(QStringLiteral("type"))));
    generator.setLength(storedCount(map.value(QStringLiteral("length"))));
    generator.setDisableChars(StoredValue::toText(map.value(QStringLiteral("excludeSymbols"))).value_or(QString()));
    return true;
}

bool PasswordGeneratorSettings::save(const PasswordGenerator &generator) const
{
    return PropertyList::writeXmlFile(settingsOf(generator.type(), generator.length(), generator.disableChars()),
                                      m_path);
}
