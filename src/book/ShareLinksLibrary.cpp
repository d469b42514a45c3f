/*
 * Merges the stored library with the links of a property value, and writes either the whole list
 * or just the ticked part. Ticks exist only in memory: load sets them from the value, the editor
 * may change them, and tickedXml turns them back into a value. Saving the library drops them,
 * which is why load needs the value each time.
 */
#include "book/ShareLinksLibrary.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace {
QString readText(const QString &path)
{
    // A file that cannot be opened reads as empty text, which the parser turns into an empty list.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

QString shareLinksSettingFile()
{
    QDir().mkpath(AppPaths::userAppFolderPath());
    return QDir(AppPaths::userAppFolderPath()).filePath(QStringLiteral(".shareLinks"));
}

QList<ShareLinksItem> ShareLinksLibrary::shippedList()
{
    return ShareLinksItem::parseByXmlString(readText(shareLinsLogoInAppPath() + QStringLiteral("sharelinks.xml")));
}

QList<ShareLinksItem> ShareLinksLibrary::load(const QString &value, const QString &libraryFile)
{
    // Existence decides, not content: a library the user has emptied does not bring the shipped
    // entries back.
    QList<ShareLinksItem> items
        = QFile::exists(libraryFile) ? ShareLinksItem::parseByXmlString(readText(libraryFile)) : shippedList();
    QHash<QString, qsizetype> byHost;
    for (qsizetype i = 0; i < items.size(); ++i) {
        items[i].setIsSelected(false);
        // When two library entries share a host, the later index replaces the earlier, so the last
        // one gets the tick.
        byHost.insert(ShareLinksItem::hostKey(items.at(i).links()), i);
    }
    for (ShareLinksItem link : ShareLinksItem::parseByXmlString(value)) {
        const QString host = ShareLinksItem::hostKey(link.links());
        const auto known = byHost.constFind(host);
        if (known != byHost.cend()) {
            // The library's own title, address and logo stay; those of the value link are dropped.
            items[*known].setIsSelected(true);
            continue;
        }
        link.setIsSelected(true);
        // The index is taken before the append, so it is the new entry's position. With hosts a
        // and b in the library, a value of b and c ticks index 1 and adds c at 2; a second c would
        // only tick that entry again.
        byHost.insert(host, items.size());
        items.append(link);
    }
    return items;
}

QString ShareLinksLibrary::xmlOf(const QList<ShareLinksItem> &items)
{
    QDomDocument document;
    document.appendChild(ShareLinksItem::generateShareLinksToXml(items, document));
    // An indent of -1 makes Qt write no line breaks or spaces between elements.
    return document.toString(-1).trimmed();
}

bool ShareLinksLibrary::save(const QList<ShareLinksItem> &items, const QString &libraryFile)
{
    QSaveFile file(libraryFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(xmlOf(items).toUtf8());
    // QSaveFile writes to a temporary file and replaces the target only here; after a failed
    // write, commit returns false and the old library remains.
    return file.commit();
}

QString ShareLinksLibrary::tickedXml(const QList<ShareLinksItem> &items)
{
    QList<ShareLinksItem> ticked;
    for (const ShareLinksItem &item : items) {
        if (item.isSelected())
            ticked.append(item);
    }
    return xmlOf(ticked);
}
