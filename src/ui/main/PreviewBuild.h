#pragma once

#include "output/BookWriterThread.h"

#include <QObject>
#include <QString>

#include <memory>

class FlashBookOutput;
class PageTextReuse;

// Writes the open book into the preview folder with the writer in preview
// mode, on a thread of its own, so the window never waits for it. Requests
// made while a build runs are merged into one build that follows it; the
// preview folder lasts as long as this object and is removed with it.
class PreviewBuild : public QObject
{
    Q_OBJECT
public:
    using WriterFactory = BookWriterThread::WriterFactory;

    explicit PreviewBuild(WriterFactory makeWriter, QObject *parent = nullptr);
    ~PreviewBuild() override;

    // Rebuilds the parts named by `flags` (FlashBookOutput::ChangeFlag bits)
    // now, or right after the build that runs.
    void request(quint32 flags);
    bool isRunning() const { return m_writerThread.isRunning(); }
    // Stops a build being written and waits for it.
    void stopAndWait();
    // The folder the preview book lives in; empty before the first build.
    QString previewFolder() const { return m_folder; }
    // The normal page folder the last build used.
    QString previewPagePath() const { return m_previewPagePath; }

signals:
    // A build ended: `startPage` is the book's start page, or empty when the
    // book could not be written (the earlier book stays).
    void built(const QString &startPage);

private:
    bool prepareFolder();
    void start();
    void onWritten(bool written, const FlashBookOutput &writer);

    WriterFactory m_makeWriter;
    QString m_folder;
    QString m_previewPagePath;
    // The protection the preview's page files were written with
    // (BookSecurity::pageFilesDigest).
    QString m_pageProtection;
    // What the builds made from the page texts, for the next build to take over.
    std::shared_ptr<PageTextReuse> m_pageTextReuse;
    BookWriterThread m_writerThread;
    quint32 m_pendingFlags = 0;
    bool m_isPending = false;
};
