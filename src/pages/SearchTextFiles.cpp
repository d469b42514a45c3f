/*
 * Builds the paths of a page's text and box files by name alone, except that isWidePage looks on
 * disk.
 */
#include "pages/SearchTextFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString fileIn(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}
} // namespace

QString SearchTextFiles::textOfPage(int page, const QString &folder)
{
    return fileIn(folder, QStringLiteral("text_%1.xml").arg(page));
}

QString SearchTextFiles::rectOfPage(int page, const QString &folder)
{
    return fileIn(folder, QStringLiteral("rect_%1.xml").arg(page));
}

QString SearchTextFiles::getText(int half, int page, const QString &folder)
{
    // The page comes first in the name although `half` is the first parameter: getText(1, 12,
    // folder) ends in "text_12_W1.xml".
    return fileIn(folder, QStringLiteral("text_%1_W%2.xml").arg(page).arg(half));
}

QString SearchTextFiles::getRect(int half, int page, const QString &folder)
{
    return fileIn(folder, QStringLiteral("rect_%1_W%2.xml").arg(page).arg(half));
}

// The left half's text file alone decides.
bool SearchTextFiles::isWidePage(int page, const QString &folder)
{
    return QFileInfo::exists(getText(0, page, folder));
}
