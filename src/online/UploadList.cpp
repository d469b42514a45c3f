/*
 * Builds the XML request that describes a folder to the service by the MD5 of its files and parts.
 * checkRequest starts the document with the account data and has uploadListOfFolder walk the
 * folder, which gets one element per file from uploadItemOfFolder. That in turn cuts long files
 * with partCount, partBytes and partName, whose indexes start at 1. Nothing is kept between calls,
 * and one unreadable file ends the whole request with an empty result.
 */
#include "online/UploadList.h"

#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/OnlineUserInf.h"
#include "online/ServiceXml.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {
QString uploadListText(const char *english)
{
    return loadAppText("UploadBookD-", english);
}
} // namespace

// Rounds up by adding limit - 1 before the division, so limit must be above 0. With the default
// limit, 262144 bytes give 1, 262145 give 2 and 600000 give 3.
qint64 UploadList::partCount(qint64 length, qint64 limit)
{
    return length <= 0 ? 0 : (length + limit - 1) / limit;
}

QByteArray UploadList::partBytes(const QByteArray &data, qint64 index, qint64 limit)
{
    const qint64 start = (index - 1) * limit;
    // An index below 1 or past the end gives an empty array. For 600000 bytes, part 3 starts at
    // 524288, where mid() returns the 75712 bytes left; part 4 would start at 786432 and is empty.
    if (index < 1 || start >= data.size())
        return {};
    return data.mid(start, limit);
}

QString UploadList::partName(const QString &relativePath, qint64 index)
{
    return relativePath + QStringLiteral(".part") + QString::number(index);
}

std::optional<QDomElement> UploadList::uploadItemOfFolder(QDomDocument &document, const QString &folder,
                                                          const QString &relativePath, qint64 limit)
{
    QFile file(QDir(folder).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QDomElement item = document.createElement(QStringLiteral("Item"));
    item.appendChild(ServiceXml::textElement(document, QStringLiteral("Value"), AppUtility::MD5StringOfData(data)));
    item.appendChild(ServiceXml::textElement(document, QStringLiteral("Key"), relativePath));
    const qint64 count = partCount(data.size(), limit);
    // A file that fits in one part gets no part list, since its only part would repeat the file's
    // own MD5.
    if (count >= 2) {
        QDomElement parts = document.createElement(QStringLiteral("Parts"));
        parts.setAttribute(QStringLiteral("count"), QString::number(count));
        for (qint64 i = 1; i <= count; ++i) {
            QDomElement part = document.createElement(QStringLiteral("Part"));
            part.setAttribute(QStringLiteral("index"), QString::number(i));
            part.appendChild(ServiceXml::textElement(document, QStringLiteral("Value"),
                                                     AppUtility::MD5StringOfData(partBytes(data, i, limit))));
            part.appendChild(ServiceXml::textElement(document, QStringLiteral("Key"), partName(relativePath, i)));
            parts.appendChild(part);
        }
        item.appendChild(parts);
        item.setAttribute(QStringLiteral("part"), QStringLiteral("True"));
    }
    return item;
}

std::optional<QDomElement> UploadList::uploadListOfFolder(QDomDocument &document, const QString &folder,
                                                          qint64 limit, QString *error)
{
    QDomElement items = document.createElement(QStringLiteral("Items"));
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String(".DS_Store"))
            continue;
        const QString relative = base.relativeFilePath(path);
        const std::optional<QDomElement> item = uploadItemOfFolder(document, folder, relative, limit);
        // A file left out silently would make the list look complete, so the first failure drops
        // the elements built so far. The error text is optional.
        if (!item) {
            if (error)
                *error = uploadListText("The file \"%1\" cannot be read.").arg(relative);
            return std::nullopt;
        }
        items.appendChild(*item);
    }
    return items;
}

std::optional<QString> UploadList::checkRequest(const QString &email, const QString &password,
                                                const QString &bookID, const QString &folder, QString *error)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("ToupLoad"));
    document.appendChild(root);
    root.appendChild(OnlineUserInf::XmlUserInf(document, email, password, bookID));
    const std::optional<QDomElement> items = uploadListOfFolder(document, folder, partSize, error);
    if (!items)
        return std::nullopt;
    root.appendChild(*items);
    return document.toString(-1);
}
