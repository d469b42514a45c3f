/*
 * Makes small PDF and PNG files for tests, reads image sizes back, and records import progress
 * notifications. The file makers create the parent folder first and return the path they were
 * given. ProgressRecorder listens from construction to destruction and guards its notes with a
 * mutex.
 */
#include "PageFixtures.h"

#include "pages/ImportProgressNotification.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

QString PageFixtures::makePdf(const QString &path, const QList<QSizeF> &pageSizes)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    // At 72 dpi one device unit is one point, so the page sizes serve directly as painting
    // coordinates.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    for (int i = 0; i < pageSizes.size(); ++i) {
        const QPageSize size(pageSizes.at(i), QPageSize::Point);
        // The first size must be set before begin(), which opens the first page; later sizes apply
        // from the following newPage().
        if (i == 0) {
            writer.setPageSize(size);
            painter.begin(&writer);
        } else {
            writer.setPageSize(size);
            writer.newPage();
        }
        // Greys run from 40 to 220 in steps of 20, so page index 10 has the same grey as index 0.
        const int grey = 40 + (i * 20) % 200;
        painter.fillRect(QRectF(QPointF(0, 0), pageSizes.at(i)), QColor(grey, grey, grey));
    }
    painter.end();
    return path;
}

QString PageFixtures::makePdf(const QString &path, int pageCount)
{
    return makePdf(path, QList<QSizeF>(pageCount, QSizeF(595, 842)));
}

QString PageFixtures::makePng(const QString &path, int width, int height, const QColor &color)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(path, "PNG");
    return path;
}

QSize PageFixtures::imageSize(const QString &path)
{
    QImageReader reader(path);
    // Goes by the file's bytes, so a misleading extension does not matter.
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

QList<int> PageFixtures::oneTo(int last)
{
    QList<int> pages;
    for (int page = 1; page <= last; ++page)
        pages.append(page);
    return pages;
}

QList<int> PageFixtures::indexesOf(const FlashPageList &list)
{
    QList<int> indexes;
    for (const FlashPageRef &page : list)
        indexes.append(page->pageIndex());
    return indexes;
}

// The token is the last member, so the mutex and the list exist before a notification can arrive.
ProgressRecorder::ProgressRecorder()
    : m_token(NotificationCenter::defaultCenter().addObserver(
          ImportProgressNotification::name(), nullptr, [this](const Notification &note) {
              std::unique_lock lock(m_mutex);
              m_notes.append(note.userInfo);
          }))
{
}

ProgressRecorder::~ProgressRecorder()
{
    // The observer captures this, so it is removed before the members are destroyed.
    NotificationCenter::defaultCenter().removeObserver(m_token);
}

QList<QVariantMap> ProgressRecorder::notes() const
{
    std::unique_lock lock(m_mutex);
    return m_notes;
}

QList<int> ProgressRecorder::pageIndexesOf(const QString &type) const
{
    QList<int> indexes;
    // Works on a copy, so the mutex is not held during the loop.
    for (const QVariantMap &note : notes()) {
        if (note.value(QStringLiteral("type")).toString() == type)
            indexes.append(note.value(QStringLiteral("pageIndex")).toInt());
    }
    return indexes;
}
