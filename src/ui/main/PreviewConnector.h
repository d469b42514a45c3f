#pragma once

#include <QObject>
#include <QString>

// The "connector" object the preview page reaches through the web channel:
// the book may open a file it ships and offer one for download, both
// confined to the preview book's folder (PreviewFileAccess), and tells the
// unlock the author typed, for the preview to keep. Only the invokable
// methods are visible to the page.
class PreviewConnector : public QObject
{
    Q_OBJECT
public:
    explicit PreviewConnector(QObject *parent = nullptr);

    void setBookFolder(const QString &folder) { m_bookFolder = folder; }
    // Where downloads go; the user's download folder unless set.
    void setDownloadsFolder(const QString &folder) { m_downloadsFolder = folder; }
    QString downloadsFolder() const;

    // shellrun(path): opens a file of the book with its default application.
    Q_INVOKABLE void openPreviewFile(const QString &path);
    // downloadfile(url): a web address opens in the browser; a file of the
    // book is copied into the download folder.
    Q_INVOKABLE void downloadPreviewFile(const QString &url);
    // The viewer opened a protected book with this reader's name (empty for
    // a book with one password) and password.
    Q_INVOKABLE void keepUnlock(const QString &user, const QString &password);

signals:
    // What keepUnlock() was told, for whoever keeps it.
    void unlockTyped(const QString &user, const QString &password);
    // A download was copied to `destination` (or not: empty).
    void downloadCopied(const QString &destination);

private:
    void copyToDownloads(const QString &file);
    static QString notFoundText(const QString &path);

    QString m_bookFolder;
    QString m_downloadsFolder;
};
