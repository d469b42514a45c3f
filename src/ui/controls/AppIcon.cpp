/*
 * Turns an icon name into a picture in two stages. filePath() checks the name, swaps an alias for
 * the drawing it shares and looks for that SVG among the resources. named() loads the file if
 * there is one and otherwise asks the desktop's icon theme, so an empty path means "try the theme"
 * and is not an error.
 */
#include "ui/controls/AppIcon.h"

#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QHash>

namespace {
// Window names for a picture the set keeps under another name.
const QHash<QString, QString> &sharedPictures()
{
    // Built on the first call and then kept. The lookup takes a single step, so each value has to
    // be the name of a drawing and not another key of this table.
    static const QHash<QString, QString> names = {
        {QStringLiteral("preview"), QStringLiteral("imagePreview")},
        {QStringLiteral("retry"), QStringLiteral("imageRetry")},
        {QStringLiteral("replace"), QStringLiteral("imageReplace")},
        {QStringLiteral("flashMenuAdd"), QStringLiteral("list-add")},
        {QStringLiteral("flashMenuRemove"), QStringLiteral("list-remove")},
        {QStringLiteral("flashMenuClearAll"), QStringLiteral("edit-delete")},
        {QStringLiteral("bkDelete"), QStringLiteral("edit-delete")},
        {QStringLiteral("flashMenuEdit"), QStringLiteral("document-edit")},
        {QStringLiteral("bkEdit"), QStringLiteral("document-edit")},
        {QStringLiteral("flashMenuUp"), QStringLiteral("go-up")},
        {QStringLiteral("bmkMoveUp"), QStringLiteral("go-up")},
        {QStringLiteral("flashMenuDown"), QStringLiteral("go-down")},
        {QStringLiteral("bmkMoveDown"), QStringLiteral("go-down")},
        {QStringLiteral("PreviewFirst"), QStringLiteral("go-first")},
        {QStringLiteral("PreviewPrevious"), QStringLiteral("go-previous")},
        {QStringLiteral("PreviewNext"), QStringLiteral("go-next")},
        {QStringLiteral("PreviewLast"), QStringLiteral("go-last")},
        {QStringLiteral("slBrose"), QStringLiteral("folder-open")},
        {QStringLiteral("batchImportSetting"), QStringLiteral("import")},
        {QStringLiteral("pfRestore"), QStringLiteral("undo")},
        {QStringLiteral("fontLogo"), QStringLiteral("format-text")},
        {QStringLiteral("bkPrivate"), QStringLiteral("securityLogo")},
        {QStringLiteral("batchLanguageSetting"), QStringLiteral("languageLogo")},
        {QStringLiteral("batchConvert"), QStringLiteral("media-playback-start")},
        {QStringLiteral("batchStop"), QStringLiteral("process-stop")},
        {QStringLiteral("ftpStopUpload"), QStringLiteral("process-stop")},
        {QStringLiteral("ftpStartUpload"), QStringLiteral("upload")},
        {QStringLiteral("downloadIcon"), QStringLiteral("downloadLogo")},
        {QStringLiteral("Downloading"), QStringLiteral("downloadLogo")},
        {QStringLiteral("bkDisplay"), QStringLiteral("view-preview")},
        {QStringLiteral("bkRefresh"), QStringLiteral("view-refresh")},
        {QStringLiteral("RecentFileLogo"), QStringLiteral("page-flip")},
        {QStringLiteral("ProjectPanelOpen"), QStringLiteral("folder-open")},
        // A press looks the same on a selected row as on any other.
        {QStringLiteral("btn-selected-mouse"), QStringLiteral("btn-normal-mouse")},
        {QStringLiteral("info-selected-mouse"), QStringLiteral("info-normal-mouse")},
    };
    return names;
}
} // namespace

// A dot is refused only at the start of the name, a slash anywhere in it. A refused name and a
// missing file give the same empty answer.
QString AppIcon::filePath(const QString &name)
{
    // Names are ours, but keep any slash or dot from reaching outside the set.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    // A name without an alias stands for itself: "undo" stays "undo", and "pfRestore" becomes
    // "undo" as well.
    const QString file = sharedPictures().value(name, name);
    const QString path = AppPaths::resourcePath(QStringLiteral("icons/%1.svg").arg(file));
    return QFileInfo(path).isFile() ? path : QString();
}

QIcon AppIcon::named(const QString &name)
{
    const QString path = filePath(name);
    if (!path.isEmpty())
        return QIcon(path);
    // The theme is asked for the name as the caller gave it; the alias table plays no part here.
    return QIcon::fromTheme(name);
}
