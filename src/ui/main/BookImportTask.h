#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ImportPDFOperation;
class ImportParament;
class QThread;

// Makes the pages of a new book from a PDF on a thread of its own: pages,
// links, outline and search text, with the progress the import reports. The
// result comes back on the thread that started it.
class BookImportTask : public QObject
{
    Q_OBJECT
public:
    explicit BookImportTask(QObject *parent = nullptr);
    ~BookImportTask() override;

    // Starts the import of the PDF with the import dialog's choices and the
    // password that unlocked it (empty for none); false while one runs.
    // Progress arrives through progress(), the end through finished().
    bool start(const ImportParament &parament, const QString &password);
    // The same for every page of the PDF as JPG pages at the quality new
    // books start with, with links, outline and search text.
    bool start(const QString &pdfPath, const QString &password);
    bool isRunning() const { return m_thread != nullptr; }
    void cancel();
    void wait();

signals:
    void progress(int page, int pageCount, const QString &step);
    // `import` holds the results; it failed when it has no page source
    // (lastException() says why, unless it was cancelled).
    void finished(std::shared_ptr<ImportPDFOperation> import);

private:
    std::shared_ptr<ImportPDFOperation> m_import;
    QThread *m_thread = nullptr;
    QString m_taskID;
};
