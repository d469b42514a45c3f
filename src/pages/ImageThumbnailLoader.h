#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

// Pictures of image files fitted into a box (never enlarged), read on worker
// threads so that a long list of large photos never holds up the window.
// thumbnail() answers what has been read (a null image until then) and
// starts reading a file it has not seen; thumbnailReady() follows on the
// loader's thread. A file that cannot be read keeps a null picture.
class ImageThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    explicit ImageThumbnailLoader(const QSize &box, QObject *parent = nullptr);
    // Waits for the reads that are running; those still waiting are dropped.
    ~ImageThumbnailLoader() override;

    QSize box() const { return m_box; }
    QImage thumbnail(const QString &path);
    // Reads are waiting or running.
    bool isBusy() const { return !m_pending.isEmpty(); }

    // The picture of `path` fitted into `box`; null when it cannot be read.
    static QImage readThumbnail(const QString &path, const QSize &box);

signals:
    void thumbnailReady(const QString &path);

private:
    const QSize m_box;
    QHash<QString, QImage> m_read;
    QSet<QString> m_pending;
    // Last, so that it is gone (its reads finished) before the rest.
    QThreadPool m_pool;
};
