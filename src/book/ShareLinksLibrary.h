#pragma once

#include "book/ShareLinksItem.h"

#include <QList>
#include <QString>

// The user's library file of share links, ".shareLinks" in the application
// folder (made when missing).
QString shareLinksSettingFile();

// The share-links editor's list: the user's whole library (the shipped list
// until the library file exists), with the links of a property value ticked.
// A value link ticks the library entry of the same service (equal host key)
// instead of adding a second one; links the library lacks join its end.
class ShareLinksLibrary
{
public:
    // The library (or the shipped list) with the links of `value` ticked.
    static QList<ShareLinksItem> load(const QString &value, const QString &libraryFile = shareLinksSettingFile());
    // The shipped list, nothing ticked.
    static QList<ShareLinksItem> shippedList();
    // Writes every entry (ticked or not) compactly, replacing the file at once.
    static bool save(const QList<ShareLinksItem> &items, const QString &libraryFile = shareLinksSettingFile());
    // The compact share-links XML of the ticked entries, in list order.
    static QString tickedXml(const QList<ShareLinksItem> &items);
    static QString xmlOf(const QList<ShareLinksItem> &items);
};
