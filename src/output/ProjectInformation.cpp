/*
 * Reads a book's title, keywords and description back out of its start page by plain text search,
 * without an HTML parser. loadFromFolder() picks the page, by way of closestStartPage() when there
 * are several, and parseHtml() collects the values it finds. Each failure ends in an empty map, so
 * callers cannot tell a missing page from one without information.
 */
#include "output/ProjectInformation.h"

#include "core/TextTemplate.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <optional>

namespace {
// A start page is small; a huge file named ".html" is not read whole.
constexpr qint64 kMaxHtmlBytes = 16 * 1024 * 1024;

std::optional<QString> textBetweenTitleTags(const QString &html)
{
    // For "<title>My Book</title>" open is 0, start is 7 and close is 14, so the seven characters
    // "My Book" are returned. An empty title is still a value, not nullopt.
    const qsizetype open = html.indexOf(QLatin1String("<title>"));
    const qsizetype close = html.indexOf(QLatin1String("</title>"));
    const qsizetype start = open + 7;
    // The second test covers a missing closing tag (-1) as well as one that stands before the
    // opening tag.
    if (open < 0 || close < start)
        return std::nullopt;
    return html.mid(start, close - start);
}

// The first double-quoted value after `marker`, without its quotes; a
// backslash escapes a quote inside it. The marker's case does not matter:
// our start pages write `name="keywords"`, older ones `name="Keywords"`.
QString quotedValueAfter(const QString &html, QLatin1String marker)
{
    const qsizetype at = html.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // The search starts behind the marker, so the quotes inside the marker itself are not taken
    // for the value.
    const TextTemplate::Range range =
        TextTemplate::rangeOfString(html, QLatin1Char('"'), QLatin1Char('"'), at + marker.size(), true);
    if (range.length < 2)
        return QString();
    // The range includes both quotes: a range of length 6 at 20 gives the four characters from 21
    // on.
    return html.mid(range.location + 1, range.length - 2);
}

QFileInfo closestStartPage(const QFileInfoList &pages, const QString &folder)
{
    QDirIterator thumbs(folder + QStringLiteral("/files/thumb"), QDir::Files, QDirIterator::Subdirectories);
    QFileInfo lastThumb;
    while (thumbs.hasNext()) {
        const QFileInfo info(thumbs.next());
        if (info.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
            lastThumb = info;
    }
    // Without a thumbnail there is nothing to compare with; the default QFileInfo does not exist,
    // which loadFromFolder() turns into an empty map.
    if (!lastThumb.exists())
        return QFileInfo();
    const QDateTime thumbTime = lastThumb.lastModified();
    QFileInfo best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QFileInfo &page : pages) {
        // The distance has no sign, so pages written before and after the thumbnail compete
        // equally: 3 seconds before beats 5 seconds after.
        const qint64 distance = qAbs(page.lastModified().msecsTo(thumbTime));
        // On a tie the earlier page stays, which is the first by name because the caller's list is
        // sorted.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = page;
        }
    }
    return best;
}
} // namespace

QVariantMap ProjectInformation::loadFromFolder(const QString &folder)
{
    QFileInfoList pages;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
            pages.append(entry);
    }
    if (pages.isEmpty())
        return {};
    // A single page is taken without looking at thumbnails, so a book that has none can still be
    // read.
    const QFileInfo page = pages.size() == 1 ? pages.first() : closestStartPage(pages, folder);
    return page.exists() ? parseHtml(page.filePath()) : QVariantMap();
}

QVariantMap ProjectInformation::parseHtml(const QString &htmlPath)
{
    QFile file(htmlPath);
    // The size is checked before opening, so an oversized file is never loaded into memory. A
    // missing file has size 0 and is caught by open().
    if (file.size() > kMaxHtmlBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    QVariantMap info;
    if (const std::optional<QString> title = textBetweenTitleTags(html))
        info.insert(QStringLiteral("title"), *title);
    const QString keywords = quotedValueAfter(html, QLatin1String("name=\"Keywords\""));
    if (!keywords.isEmpty())
        info.insert(QStringLiteral("keywords"), keywords);
    const QString description = quotedValueAfter(html, QLatin1String("name=\"Description\""));
    if (!description.isEmpty())
        info.insert(QStringLiteral("description"), description);
    return info;
}
