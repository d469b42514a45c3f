#pragma once

#include <QList>
#include <QString>

struct FTPListingRecord;

// One entry of a remote folder listing, its fields as texts for showing.
struct FTPFileInfo
{
    QString group;
    QString link; // a link's target
    QString date;
    QString mode; // permission bits in decimal
    QString name;
    QString ower; // owner
    QString size; // bytes in decimal
    QString type; // 4 folder, 8 regular file, 10 symbolic link

    bool isDirectory() const { return type.toInt() & 4; }
    bool isFile() const { return type.toInt() & 8; }
    bool isLink() const { return type.toInt() == 10; }
    // The entry that stands for the folder above: first in every listing but
    // the login folder's.
    bool isParentEntry() const { return name == u"." && isDirectory(); }

    static FTPFileInfo fromListingEntry(const FTPListingRecord &record);
    static FTPFileInfo parentEntry();
    // The entries of a listing worth showing: named, with an owner (the rest
    // are lines the parser could not read).
    static QList<FTPFileInfo> childrenFromListing(const QList<FTPListingRecord> &records);
};
