/*
 * Adds files to one working folder and deletes them from it. Both operations first turn the
 * relative name into an absolute path through confined(), whose empty result means refusal, and
 * touch the target only after that.
 */
#include "output/PluginFileDesk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PluginFileDesk::PluginFileDesk(const QString &workingFolder)
    : m_folder(QDir::cleanPath(QFileInfo(workingFolder).absoluteFilePath()))
{
}

QString PluginFileDesk::confined(const QString &relative) const
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\')))
        return QString();
    // The path is cleaned before the test so that ".." steps are resolved. The slash in the prefix
    // matters: for the folder "/w/clock", "../clock2/a.png" becomes "/w/clock2/a.png", which would
    // pass without it.
    const QString path = QDir::cleanPath(m_folder + QLatin1Char('/') + relative);
    return path.startsWith(m_folder + QLatin1Char('/')) ? path : QString();
}

QString PluginFileDesk::adoptFile(const QString &source, const QString &subFolder) const
{
    const QFileInfo info(source);
    if (!info.isFile())
        return QString();
    const QString relative = subFolder.isEmpty() ? info.fileName() : subFolder + QLatin1Char('/') + info.fileName();
    const QString target = confined(relative);
    if (target.isEmpty())
        return QString();
    // Must come before the removal below, which would otherwise delete the source itself.
    if (QFileInfo(target).canonicalFilePath() == info.canonicalFilePath())
        return relative;
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy() does not overwrite an existing file.
    QFile::remove(target);
    return QFile::copy(source, target) ? relative : QString();
}

bool PluginFileDesk::releaseFile(const QString &relative, const QStringList &inUse) const
{
    const QString path = confined(relative);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    for (const QString &used : inUse) {
        // Both sides are compared as cleaned paths, so a row holding "img/./a.png" still protects
        // "img/a.png".
        if (confined(used) == path)
            return false;
    }
    return QFile::remove(path);
}
