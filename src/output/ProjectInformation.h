#pragma once

#include <QString>
#include <QVariantMap>

// The title, keywords and description a published book carries in its start
// page, read back when the book is opened as a project or listed as a recent
// one. Keys: "title", "keywords", "description", each only when found.
class ProjectInformation
{
public:
    // The information of the book folder's start page, or an empty map when
    // the folder has no start page. A folder with several ".html" files at its
    // top is taken to have been written together with its last thumbnail: the
    // start page whose modification time lies closest to that thumbnail's.
    static QVariantMap loadFromFolder(const QString &folder);
    // The information of one HTML file; empty when it cannot be read.
    static QVariantMap parseHtml(const QString &htmlPath);
};
