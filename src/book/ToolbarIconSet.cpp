/*
 * Keeps one row for each icon of a table and works out which picture stands for it: a replacement
 * stored in the work folder, or else the default with the same base name. Replacements come from
 * single images or from a zip, are re-encoded as PNG, and are noted in the row as a path relative
 * to the work folder. A lookup from lower-case key to existing file is derived from the rows, so
 * each change to them is followed by a refresh. The static zip readers use the same name matching
 * and decoding but need no work folder.
 */
#include "book/ToolbarIconSet.h"

#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/PropertyList.h"
#include "platform/XmlReader.h"
#include "platform/ZipArchive.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace {
const QString kConfigName = QStringLiteral(".cfg");
const QString kIconsFolder = QStringLiteral("Icons");
// A picture bigger than this is no toolbar icon: refused before decoding.
constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

// Only the last suffix and the folders are dropped: "Icons/Zoom.In.PNG" gives "zoom.in". Table
// keys are lower-cased wherever they are compared with this result.
QString baseKey(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName().toLower();
}

// The first image of `device` as PNG bytes; empty when it is no picture.
// `name` gives the kind first tried (icon files do not always tell by content).
QByteArray pngOf(QIODevice *device, const QString &name)
{
    QImageReader reader(device, QFileInfo(name).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    // Qt's own allocation limit keeps a hostile header from taking the memory.
    const QImage image = reader.read();
    // A side of exactly 4096 pixels still passes; 4097 does not.
    if (image.isNull() || image.width() > 4096 || image.height() > 4096)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding gives the same empty result as an unreadable picture, so callers test for
    // one case only.
    return image.save(&buffer, "PNG") ? png : QByteArray();
}
} // namespace

QString ToolbarIconSet::resourceFolder()
{
    return AppPaths::resourcePath(QStringLiteral("dataFiles/resource"));
}

QList<ToolbarIconSet::Icon> ToolbarIconSet::iconTable(const QString &tableFile)
{
    QList<Icon> icons;
    const XmlReader::Result xml = XmlReader::fromFile(tableFile);
    if (!xml.ok())
        return icons;
    // Every child element of the root becomes an icon, whatever its tag. Within it, the tag names
    // become field names, and a repeated tag keeps the last text.
    for (QDomElement child = xml.document.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        Icon icon;
        icon.key = child.attribute(QStringLiteral("key"));
        for (QDomElement field = child.firstChildElement(); !field.isNull(); field = field.nextSiblingElement())
            icon.fields.insert(field.tagName(), field.text());
        icons.append(icon);
    }
    return icons;
}

QHash<QString, QString> ToolbarIconSet::defaultPictures(const QString &folder)
{
    QHash<QString, QString> pictures;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Files in different subfolders that share a base name also share an entry, and the one
        // visited last stays.
        pictures.insert(baseKey(path), path);
    }
    return pictures;
}

QStringList ToolbarIconSet::pictureFilters()
{
    return {QStringLiteral("*.ico"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
        QStringLiteral("*.gif"), QStringLiteral("*.png"), QStringLiteral("*.icns")};
}

ToolbarIconSet::ToolbarIconSet(const QString &workSpace, const QString &resources)
    : m_workSpace(workSpace)
    , m_icons(iconTable(resources + QStringLiteral("/PellinIcons.txt")))
    , m_orgPicDict(defaultPictures(resources + QStringLiteral("/Icons")))
{
    // An empty path is replaced before the first refresh, which builds file paths from the work
    // folder.
    if (m_workSpace.isEmpty())
        m_workSpace = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    QDir().mkpath(m_workSpace);
    refreshDict();
}

QString ToolbarIconSet::iconsFolder() const
{
    return m_workSpace + QLatin1Char('/') + kIconsFolder;
}

// Gives every table key an entry, which is empty when the row has no replacement or its file is
// gone. Must run after any change to a row's value, since customPicture() reads this lookup and
// not the row.
void ToolbarIconSet::refreshDict()
{
    m_iconsDict.clear();
    for (const Icon &icon : std::as_const(m_icons)) {
        const QString path = m_workSpace + QLatin1Char('/') + icon.value;
        m_iconsDict.insert(icon.key.toLower(), !icon.value.isEmpty() && QFileInfo(path).isFile() ? path : QString());
    }
}

int ToolbarIconSet::rowOf(const QString &key) const
{
    for (int row = 0; row < m_icons.size(); ++row) {
        if (m_icons.at(row).key.compare(key, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QString ToolbarIconSet::customPicture(int row) const
{
    return row >= 0 && row < m_icons.size() ? m_iconsDict.value(m_icons.at(row).key.toLower()) : QString();
}

QString ToolbarIconSet::defaultPicture(int row) const
{
    return row >= 0 && row < m_icons.size() ? m_orgPicDict.value(m_icons.at(row).key.toLower()) : QString();
}

QString ToolbarIconSet::shownPicture(int row) const
{
    const QString custom = customPicture(row);
    return custom.isEmpty() ? defaultPicture(row) : custom;
}

void ToolbarIconSet::loadConfig(const QString &inputFile)
{
    const QVariantMap config = PropertyList::fromFile(m_workSpace + QLatin1Char('/') + kConfigName).toMap();
    const QVariantMap list = config.value(QStringLiteral("list")).toMap();
    // Without a saved list the rows stay as they are. With one, an icon it doesn't name gets an
    // empty value and so returns to its default.
    if (config.contains(QStringLiteral("list"))) {
        for (Icon &icon : m_icons)
            icon.value = list.value(icon.key).toString();
        refreshDict();
    }
    // Runs after the saved state is applied, so a picture in the zip wins over the saved one for
    // the same key, while the other rows keep theirs.
    if (inputFile.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        loadZip(inputFile);
}

bool ToolbarIconSet::saveConfig() const
{
    QVariantMap list;
    // Icons without a replacement are written too, with an empty value.
    for (const Icon &icon : m_icons)
        list.insert(icon.key, icon.value);
    QVariantMap config;
    config.insert(QStringLiteral("list"), list);
    // This program has no replacement toolbar of another kind: always off.
    config.insert(QStringLiteral("check"), 0);
    config.insert(QStringLiteral("swf"), QString());
    QDir().mkpath(m_workSpace);
    return PropertyList::writeXmlFile(config, m_workSpace + QLatin1Char('/') + kConfigName);
}

bool ToolbarIconSet::setPicture(int row, const QString &imagePath, QString *refusal)
{
    // A row outside the table returns false and leaves the refusal text untouched.
    if (row < 0 || row >= m_icons.size())
        return false;
    QFile source(imagePath);
    QByteArray png;
    // The size is checked before opening, so an oversized file is never read. An oversized,
    // missing or undecodable file leaves the bytes empty and shares the refusal below.
    if (source.size() <= kMaxPictureBytes && source.open(QIODevice::ReadOnly))
        png = pngOf(&source, imagePath);
    if (png.isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("\"%1\" is not a picture this program can read.").arg(imagePath);
        return false;
    }
    QDir().mkpath(iconsFolder());
    Icon &icon = m_icons[row];
    // Named after the table's key, not the chosen file, so a second replacement of the same icon
    // overwrites the first.
    const QString name = kIconsFolder + QLatin1Char('/') + icon.key + QStringLiteral(".png");
    if (!AtomicFile::write(m_workSpace + QLatin1Char('/') + name, png)) {
        if (refusal)
            *refusal = QStringLiteral("The picture could not be stored in \"%1\".").arg(iconsFolder());
        return false;
    }
    // Set only after the write succeeded; a failed one leaves the row's former value in force.
    icon.value = name;
    refreshDict();
    return true;
}

void ToolbarIconSet::setDefault(int row)
{
    if (row < 0 || row >= m_icons.size())
        return;
    // Only the row is cleared here; the stored PNG stays on disk until zipIcons() removes it.
    m_icons[row].value.clear();
    refreshDict();
}

bool ToolbarIconSet::loadZip(const QString &zipPath)
{
    const ZipArchive zip = ZipArchive::openFile(zipPath);
    if (!zip.isOpen())
        return false;
    for (const ZipArchive::Entry &entry : zip.entries()) {
        // Folders inside the zip don't matter: "a/b/Zoom.png" finds the row whose key is "Zoom" or
        // "zoom".
        const int row = rowOf(baseKey(entry.name));
        if (entry.isFolder || row < 0 || entry.size > kMaxPictureBytes)
            continue;
        // The limit is passed again for the unpacking itself, in addition to the check of the size
        // the entry states.
        const std::optional<QByteArray> data = zip.read(entry.name, kMaxPictureBytes);
        if (!data)
            continue;
        QByteArray bytes = *data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray png = pngOf(&buffer, entry.name);
        if (png.isEmpty())
            continue;
        QDir().mkpath(iconsFolder());
        const QString name = kIconsFolder + QLatin1Char('/') + m_icons.at(row).key + QStringLiteral(".png");
        // When several entries match one icon, the last one that decodes and is written stays. A
        // failed write keeps the row's value.
        if (AtomicFile::write(m_workSpace + QLatin1Char('/') + name, png))
            m_icons[row].value = name;
    }
    // One refresh covers all entries. The result is true even when no entry matched, as it only
    // tells that the zip opened.
    refreshDict();
    return true;
}

QString ToolbarIconSet::zipIcons()
{
    const QDir icons(iconsFolder());
    if (!icons.exists())
        return QString();
    // Pictures of icons set back to default stay out of the zip.
    for (const Icon &icon : std::as_const(m_icons)) {
        if (m_iconsDict.value(icon.key.toLower()).isEmpty())
            QFile::remove(icons.filePath(icon.key + QStringLiteral(".png")));
    }
    // Checked after the removals, so a folder that held only pictures of reset icons yields no
    // zip.
    if (icons.entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty())
        return QString();
    const QString zip = m_workSpace + QLatin1Char('/')
                      + QString::number(QDateTime::currentSecsSinceEpoch() * 1000) + QStringLiteral(".zip");
    // The zip lies beside the icons folder, not in it, so neither it nor an earlier one gets
    // packed.
    return ZipArchive::zipFolder(iconsFolder(), zip, ZipArchive::FolderContent::VisibleFilesOnly) ? zip : QString();
}

QMap<QString, QByteArray> ToolbarIconSet::picturesOfZip(const QString &zipPath, const QList<Icon> &table)
{
    QMap<QString, QByteArray> pictures;
    const ZipArchive zip = ZipArchive::openFile(zipPath);
    if (!zip.isOpen())
        return pictures;
    // Maps the lower-case key back to the table's spelling: an entry "ZOOM.PNG" is returned under
    // "Zoom" if the table writes it so.
    QHash<QString, QString> keys;
    for (const Icon &icon : table)
        keys.insert(icon.key.toLower(), icon.key);
    for (const ZipArchive::Entry &entry : zip.entries()) {
        const QString key = baseKey(entry.name);
        if (entry.isFolder || !keys.contains(key) || entry.size > kMaxPictureBytes)
            continue;
        std::optional<QByteArray> data = zip.read(entry.name, kMaxPictureBytes);
        if (!data)
            continue;
        QBuffer buffer(&*data);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray png = pngOf(&buffer, entry.name);
        // A later readable entry for the same key replaces an earlier one; an unreadable one
        // leaves it in place.
        if (!png.isEmpty())
            pictures.insert(keys.value(key), png);
    }
    return pictures;
}

QStringList ToolbarIconSet::writePicturesOfZip(const QString &zipPath, const QString &folder, const QString &resources)
{
    const QMap<QString, QByteArray> pictures
        = picturesOfZip(zipPath, iconTable(resources + QStringLiteral("/PellinIcons.txt")));
    QStringList written;
    // The target folder is created only when there is at least one picture to put in it.
    if (pictures.isEmpty() || !QDir().mkpath(folder))
        return written;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        // A picture that can't be written is left out of the result, and the rest are still tried.
        if (AtomicFile::write(folder + QLatin1Char('/') + it.key() + QStringLiteral(".png"), it.value()))
            written.append(it.key());
    }
    std::sort(written.begin(), written.end());
    return written;
}

QStringList ToolbarIconSet::keysOfZip(const QString &zipPath, const QString &resources)
{
    // Decodes the pictures just as writing would, but touches no folder; the map hands out its
    // keys in ascending order.
    return picturesOfZip(zipPath, iconTable(resources + QStringLiteral("/PellinIcons.txt"))).keys();
}
