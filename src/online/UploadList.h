#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <optional>

// What an upload tells the service about a book folder: every file with
// its MD5 and, for a file longer than one part, the MD5 of each part, in the
// check request "ToupLoad". The part rule that the senders follow lives
// here too.
class UploadList
{
public:
    static constexpr qint64 partSize = 262144;

    // Number of parts of a file of `length` bytes: 0 for an empty file,
    // 1 up to `limit`, then one more for every further `limit` bytes.
    static qint64 partCount(qint64 length, qint64 limit = partSize);
    // The bytes of 1-based part `index`.
    static QByteArray partBytes(const QByteArray &data, qint64 index, qint64 limit = partSize);
    // The name a part travels under: the file's relative path, ".part" and the index.
    static QString partName(const QString &relativePath, qint64 index);

    // The "Items" element of the folder's files (".DS_Store", folders and
    // links left out), or nothing with `error` set when a file cannot be read.
    static std::optional<QDomElement> uploadListOfFolder(QDomDocument &document, const QString &folder,
                                                          qint64 limit = partSize, QString *error = nullptr);
    static std::optional<QDomElement> uploadItemOfFolder(QDomDocument &document, const QString &folder,
                                                          const QString &relativePath, qint64 limit = partSize);
    // The check request as compact XML text (no declaration, no white space).
    static std::optional<QString> checkRequest(const QString &email, const QString &password, const QString &bookID,
                                               const QString &folder, QString *error = nullptr);
};
