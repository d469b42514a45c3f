#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Draws the pages of one PDF as pictures for a preview, on a worker thread of
// its own, so that a slow page never holds up the window. Requests made
// while another is drawn replace it: only the newest request is answered.
// The password unlocks the document and is kept only in memory.
class PdfPagePainter : public QObject
{
    Q_OBJECT
public:
    explicit PdfPagePainter(QObject *parent = nullptr);
    // Waits for the page being drawn.
    ~PdfPagePainter() override;

    // Opens the PDF, unlocked with `password` when it is encrypted; false
    // (and no document) when it does not open, stays locked or has no pages.
    bool open(const QString &path, const QString &password);
    void close();
    bool isOpen() const { return m_pageCount > 0; }
    int pageCount() const { return m_pageCount; }

    // Draws page `page` (from 1) as large as fits into `box` device pixels;
    // pageDrawn() follows on this object's thread unless a newer request
    // or close() came first. Nothing for a page outside the document.
    void requestPage(int page, const QSize &box);

signals:
    void pageDrawn(int page, const QImage &picture);

private:
    struct Document;

    std::shared_ptr<Document> m_document;
    int m_pageCount = 0;
    std::shared_ptr<std::atomic<quint64>> m_newestRequest;
    // One thread: the document is drawn by one request at a time.
    QThreadPool m_worker;
};
