#include "pages/ImageThumbnailLoader.h"

#include <QImageReader>
#include <QPointer>

#include <algorithm>

namespace {
// Decoding is bound by the disk and memory as much as by the processor.
constexpr int kMostReaders = 4;
} // namespace

ImageThumbnailLoader::ImageThumbnailLoader(const QSize &box, QObject *parent)
    : QObject(parent)
    , m_box(box)
{
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kMostReaders));
}

ImageThumbnailLoader::~ImageThumbnailLoader()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QImage ImageThumbnailLoader::thumbnail(const QString &path)
{
    const auto found = m_read.constFind(path);
    if (found != m_read.constEnd())
        return *found;
    if (path.isEmpty() || m_pending.contains(path))
        return QImage();
    m_pending.insert(path);
    const QSize box = m_box;
    QPointer<ImageThumbnailLoader> self(this);
    m_pool.start([self, path, box] {
        const QImage picture = readThumbnail(path, box);
        // A loader that is going waits for this read, so `self` is still
        // there; the queued call is dropped once the loader is gone.
        QMetaObject::invokeMethod(
            self.data(),
            [self, path, picture] {
                self->m_pending.remove(path);
                self->m_read.insert(path, picture);
                emit self->thumbnailReady(path);
            },
            Qt::QueuedConnection);
    });
    return QImage();
}

QImage ImageThumbnailLoader::readThumbnail(const QString &path, const QSize &box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Formats that scale while decoding (JPEG) then read far less.
    if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    // A picture the camera turned comes out turned: fit it once more.
    if (!picture.isNull() && (picture.width() > box.width() || picture.height() > box.height()))
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}
