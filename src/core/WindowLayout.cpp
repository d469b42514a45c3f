/*
 * Picks the layout file of a window by trying three resource paths, from the one for the current
 * language to the one without a language folder.
 */
#include "core/WindowLayout.h"

#include "core/AppLanguage.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

QString WindowLayout::layoutPath(const QString &layoutName)
{
    const QString file = layoutName + QStringLiteral(".ui");
    const QString candidates[] = {
        QStringLiteral("%1.lproj/%2").arg(AppLanguage::languageCodeOrEnglish(), file),
        QStringLiteral("en.lproj/") + file,
        file,
    };
    for (const QString &candidate : candidates) {
        const QString path = AppPaths::resourcePath(candidate);
        // isFile() makes the search pass over a folder that bears the layout's name.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
