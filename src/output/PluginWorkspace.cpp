/*
 * Fills a widget's working folder from its bundle and writes the XML files that belong to the
 * widget. prepare() layers four copies into the same folder, and a copy that reports failure stops
 * the later ones. The two save functions turn an identifier into a relative file name and hand it
 * to saveXmlFile(), which parses the text before it writes. No state is kept between calls: the
 * folder on disk is the only result.
 */
#include "output/PluginWorkspace.h"

#include "platform/AppPaths.h"
#include "platform/XmlReader.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Copies the files of `source` that `target` lacks, or all of them with `replace`.
bool copyFiles(const QString &source, const QString &target, bool replace)
{
    // Paths are taken relative to `source` so that subfolders survive the copy:
    // "/b/html/css/a.css" under "/b/html" becomes "css/a.css" below `target`.
    const QDir sourceDir(source);
    QDirIterator files(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // One failed copy does not end the loop: the remaining files are still tried, and the result
    // stays false.
    bool copied = true;
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = sourceDir.relativeFilePath(file);
        const QString destination = target + QLatin1Char('/') + relative;
        // With `replace` the old file has to go first, because QFile::copy() never overwrites an
        // existing file.
        if (QFileInfo::exists(destination) && (!replace || !QFile::remove(destination)))
            continue;
        // `copied` stands last in the chain on purpose: placed first, an earlier failure would
        // keep the later files from being copied.
        copied = QDir().mkpath(QFileInfo(destination).path()) && QFile::copy(file, destination) && copied;
    }
    return copied;
}

// The book viewer's widget player, for the settings window's preview.
bool copyViewerPlayer(const QString &target)
{
    const QString viewer = AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile/Flip"));
    bool copied = QDir().mkpath(target);
    // Only the file name is kept at the destination, so "javascript/bus.js" and "style/viewer.css"
    // end up side by side in `target`.
    for (const char *file : {"javascript/bus.js", "javascript/widgets.js", "style/viewer.css"}) {
        const QString source = viewer + QLatin1Char('/') + QLatin1String(file);
        const QString destination = target + QLatin1Char('/') + QFileInfo(source).fileName();
        // The result is ignored because on a first run there is nothing to remove; an old file
        // that stays makes the copy below fail.
        QFile::remove(destination);
        copied = QFile::copy(source, destination) && copied;
    }
    return copied;
}

} // namespace

bool PluginWorkspace::prepare(const QString &bundlePath, const QString &folder)
{
    const QString resources = bundlePath + QStringLiteral("/Contents/Resources/");
    // Both template folders are checked before anything is created, so a bundle without them
    // leaves no empty working folder behind.
    if (!QFileInfo(resources + QStringLiteral("html")).isDir() || !QFileInfo(resources + QStringLiteral("data")).isDir())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    // The settings page and its toolkit are the program's: always the
    // installed ones. The data templates only fill what the user lacks.
    return copyFiles(resources + QStringLiteral("html"), folder, true)
        && copyFiles(resources + QStringLiteral("data"), folder, false)
        && copyFiles(AppPaths::resourcePath(QStringLiteral("dataFiles/PluginToolkit")), folder + QStringLiteral("/js"), true)
        && copyViewerPlayer(folder + QStringLiteral("/js/viewer"));
}

namespace {
bool saveXmlFile(const QString &folder, const QString &name, const QString &xml)
{
    // An empty name is what the name functions answer for an unknown identifier; without this test
    // the path would end in a bare slash. Repair is off, so text that does not parse as it stands
    // is refused before the file is touched.
    if (name.isEmpty() || !XmlReader::fromText(xml, XmlReader::Repair::Never).ok())
        return false;
    return AtomicFile::write(folder + QLatin1Char('/') + name, xml.toUtf8());
}
} // namespace

bool PluginWorkspace::saveDataFile(const QString &folder, const QString &identifier, const QString &xml)
{
    return saveXmlFile(folder, dataFileName(identifier), xml);
}

bool PluginWorkspace::saveSecondDataFile(const QString &folder, const QString &identifier, const QString &xml)
{
    return saveXmlFile(folder, secondDataFileName(identifier), xml);
}

QString PluginWorkspace::secondDataFileName(const QString &identifier)
{
    // These two get a file beside their main one, for example "Corvath_title.xml" next to
    // "Corvath_news.xml".
    if (identifier == QLatin1String("Corvath") || identifier == QLatin1String("Dennory"))
        return identifier + QStringLiteral("_title.xml");
    return QString();
}

QString PluginWorkspace::dataFileName(const QString &identifier)
{
    if (identifier == QLatin1String("Arvelle"))
        return QStringLiteral("intro_asset/data.xml");
    if (identifier == QLatin1String("Jorvale"))
        return QStringLiteral("scrollerContent.xml");
    static const QHash<QString, QString> files{
        {QStringLiteral("Boskin"), QStringLiteral("Boskin-data.xml")},
        {QStringLiteral("Corvath"), QStringLiteral("Corvath_news.xml")},
        {QStringLiteral("Dennory"), QStringLiteral("Dennory_news.xml")},
        {QStringLiteral("Esquell"), QStringLiteral("Esquell.xml")},
        {QStringLiteral("Farrowin"), QStringLiteral("Farrowin-data.xml")},
        {QStringLiteral("Galdric"), QStringLiteral("youtubevideobanner.xml")},
        {QStringLiteral("Hollisk"), QStringLiteral("Hollisk.xml")},
        {QStringLiteral("Istrane"), QStringLiteral("Istrane.xml")},
    };
    // An identifier that is not in the table gives an empty string, which the save functions
    // report as false.
    return files.value(identifier);
}
