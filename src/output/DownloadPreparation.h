#pragma once

#include "output/DownloadConfig.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class PDFSeparate;

// Prepares the download work folder for the settings chosen in the download
// window, on a worker thread: copies the offered PDF (or writes the chosen
// page range of it) and the attachments into the folder, and cuts the book's
// source PDF into one PDF per book page when single pages are offered and
// the "pages" folder does not already hold them. Page files are written into
// a scratch folder first and replace the "pages" folder only when every page
// was written, so a failed or stopped run leaves the previous pages as they
// were.
class DownloadPreparation
{
public:
    // The book's source PDF as the import read it; the password stays in memory.
    struct BookSource
    {
        QString pdfFile;
        QString password;
        QString pageRange = QStringLiteral("ALL");
        int detectWidePage = 0;
    };
    enum class Outcome {
        Done,
        FileMissing,    // an offered file is gone (the others were copied)
        RangeFailed,    // the page range selects no page of the PDF, or it does not open
        SplitFailed,    // the source PDF could not be cut into pages
        Stopped,        // stop() came before the pages were all written
    };
    // Called on the worker thread after each step.
    using Progress = std::function<void(int index, int count)>;

    DownloadPreparation(BookSource source, QString workspace);
    ~DownloadPreparation();

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Runs on the calling thread with the settings as they were when the
    // user pressed OK; on Done `config.pages` lists the page files.
    Outcome run(DownloadConfig &config);
    // Thread-safe, also before run(); the run ends after the pages in work
    // and answers Stopped from then on.
    void stop();
    // What failed, naming the file (empty on Done).
    QString errorString() const { return m_error; }

    // Copies `source` onto `target` unless both hold the same bytes; nothing
    // when the source is missing.
    static bool copyFromFile(const QString &source, const QString &target);
    // The book page count the source gives (spreads cut in two); 0 when the
    // PDF is missing or does not open.
    static int bookPageCount(const BookSource &source);

private:
    bool pagesNeedSplit(const DownloadConfig &config, int &pageCount) const;
    void step();
    Outcome copyOfferedPdf(const DownloadConfig &config, const QString &snapshot);
    bool copyAttachments(const DownloadConfig &config, const QString &snapshot);
    Outcome splitPages(DownloadConfig &config);

    const BookSource m_source;
    const QString m_workspace;
    Progress m_progress;
    std::atomic<bool> m_stopped = false;
    std::mutex m_separateLock; // guards m_separate against stop()
    PDFSeparate *m_separate = nullptr;
    int m_index = 0;
    int m_count = 0;
    QString m_error;
};
