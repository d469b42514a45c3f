/*
 * Turns parsed listing records into rows of text: childrenFromListing() filters the records and
 * converts the rest with fromListingEntry(), while parentEntry() makes the row for the folder
 * above without a record.
 */
#include "online/FTPFileInfo.h"

#include "online/FTPSession.h"

FTPFileInfo FTPFileInfo::fromListingEntry(const FTPListingRecord &record)
{
    FTPFileInfo info;
    info.group = record.group;
    info.link = record.linkTarget;
    info.date = record.time;
    info.mode = QString::number(record.mode);
    info.name = record.name;
    info.ower = record.owner;
    info.size = QString::number(record.size);
    info.type = QString::number(record.type);
    return info;
}

FTPFileInfo FTPFileInfo::parentEntry()
{
    FTPFileInfo info;
    info.group = info.link = info.date = info.mode = info.ower = info.size = QStringLiteral(" ");
    info.name = QStringLiteral(".");
    // isParentEntry() needs this folder type as well as the name ".".
    info.type = QStringLiteral("4");
    return info;
}

QList<FTPFileInfo> FTPFileInfo::childrenFromListing(const QList<FTPListingRecord> &records)
{
    QList<FTPFileInfo> children;
    for (const FTPListingRecord &record : records) {
        // A "." sent by the server must go, or isParentEntry() would match it too.
        if (record.name.isEmpty() || record.name == u"." || record.name == u".." || record.owner.isEmpty())
            continue;
        children.append(fromListingEntry(record));
    }
    return children;
}
