/*
 * Deletes from a preview's "files" folder what the coming run will write again, together with what
 * nobody claims. clean() looks only at the top level: ownerOf() gives each entry the bit of its
 * part, and an owned entry stays when that bit is missing from the flags. It has to run before the
 * parts write, since it would delete their new output too.
 */
#include "output/PreviewFilesCleaning.h"

#include "output/FlashBookOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
using Flag = FlashBookOutput::ChangeFlag;

// The part that owns an entry of "files"; 0 for entries no part owns.
quint32 ownerOf(const QString &name, const QString &lastPageFolder)
{
    static const QHash<QString, quint32> owners = {
        {QStringLiteral("large"), Flag::ZoomedPagesFlag},
        {QStringLiteral("thumb"), Flag::ThumbPagesFlag},
        {QStringLiteral("extfiles"), Flag::TemplateFilesFlag},
        {QStringLiteral("mobile-ext"), Flag::TemplateFilesFlag},
        {QStringLiteral("downloads"), Flag::TemplateFilesFlag},
        {QStringLiteral("search"), Flag::SearchFlag},
        {QStringLiteral("shot.png"), Flag::CoverShotFlag},
        {QStringLiteral("shot.jpg"), Flag::CoverShotFlag},
        {QStringLiteral("mobile"), Flag::PhonePagesFlag},
        {QStringLiteral("assistant"), Flag::AssistantFlag},
        {QStringLiteral("plugin"), Flag::PluginFlag},
        {QStringLiteral("scenes"), Flag::ScenesFlag},
        {QStringLiteral("basic-html"), Flag::BasicHtmlFlag},
    };
    // The normal page folder has no fixed name, so it is compared before the table is asked.
    if (!lastPageFolder.isEmpty() && name == lastPageFolder)
        return Flag::NormalPagesFlag;
    return owners.value(name, 0);
}
} // namespace

void PreviewFilesCleaning::clean(const QString &previewFolder, quint32 flags, const QString &lastPageFolder)
{
    const QDir files(previewFolder + QStringLiteral("/files"));
    // Hidden and System make the listing include dot files and broken links, which would otherwise
    // stay behind.
    const QFileInfoList entries =
        files.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String("pageConfig"))
            continue;
        const quint32 owner = ownerOf(name, lastPageFolder);
        // With only ThumbPagesFlag set, "thumb" is deleted, "large" stays, and an unknown "old"
        // with owner 0 is deleted.
        if (owner != 0 && (flags & owner) == 0)
            continue;
        // isDir() follows links, so a link to a folder is removed as a file; going into it would
        // empty the folder it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}
