#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

#include <optional>

// One file (or part of a file) that the service lists: the files it still
// wants during an upload, and the files of a book it offers for download.
struct UploadFile
{
    int index = 0; // a part's 1-based index; 0 for files
    QString fileMD5;
    QString filePath;
    std::optional<QList<UploadFile>> fileParts; // the parts of a file sent or fetched in parts

    // The files of a reply's "Items" list (attribute "count", lower case);
    // nothing without a list, or when the count is 0 or does not match.
    static std::optional<QList<UploadFile>> fileListWithXml(const QDomElement &reply);
};
