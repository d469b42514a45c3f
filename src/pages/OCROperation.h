#pragma once

#include "pages/FlashPageSource.h"
#include "pages/PDFText.h"
#include "pages/StopFlag.h"

#include <QString>
#include <QMap>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class PDFSearch;

// OCR over the pages of a book, filling the book's search list in place:
// entry n gets page n's text and character boxes. It runs one OCR program
// per core at most, each page with its own time limit; a page that fails
// keeps what it had and is named in failedPages(), the others are kept.
// cancel() stops the running programs within a tenth of a second.
//
// Notifications (object: the operation), posted on worker threads:
// "OCRProcessNotification" after each page ("input", "text", "rect",
// "langs", "status" 0, "process" the share done, "done" and "total" the
// pages done and to do, "id"), and
// "OCRFinishedNotification" at the end, also after a cancel ("status" 0,
// "process" 1.0, "id").
class OCROperation
{
public:
    static constexpr const char *OCRProcessNotification = "OCRProcessNotification";
    static constexpr const char *OCRFinishedNotification = "OCRFinishedNotification";

    // Pages to recognise (ocrMode): none, those without text, or all.
    enum Mode { None = 0, PagesWithoutText = 1, AllPages = 2 };

    // Task identifier the current time ("%f" seconds), a new work folder.
    OCROperation();

    FlashPageSourceRef flashPageSource() const { return m_flashPageSource; }
    void setFlashPageSource(FlashPageSourceRef source) { m_flashPageSource = std::move(source); }
    std::shared_ptr<PDFSearch> pdfSearch() const { return m_pdfSearch; }
    void setPdfSearch(std::shared_ptr<PDFSearch> search) { m_pdfSearch = std::move(search); }
    QString ocrLanguages() const { return m_ocrLanguages; }
    void setOcrLanguages(const QString &codes) { m_ocrLanguages = codes; }
    bool isMSG() const { return m_isMSG; }
    void setIsMSG(bool post) { m_isMSG = post; }
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString &taskID) { m_taskID = taskID; }
    int ocrMode() const { return m_ocrMode; }
    void setOcrMode(int mode) { m_ocrMode = mode; }
    // Where the new text and rectangle files go.
    QString workspace() const { return m_workspace; }
    void setWorkspace(const QString &folder) { m_workspace = folder; }
    // Programs at once; below 1 one per processor core.
    int threads() const { return m_threads; }
    void setThreads(int threads) { m_threads = threads; }
    std::chrono::milliseconds pageTimeLimit() const { return m_pageTimeLimit; }
    void setPageTimeLimit(std::chrono::milliseconds limit) { m_pageTimeLimit = limit; }

    // How many pages a run would recognise now: 0 when every page has its
    // text already (with PagesWithoutText).
    int pagesToRecognise() const;
    // Runs on the calling thread until every page is done or it is cancelled.
    void main();
    // Any thread.
    void cancel() { m_stop.set(true); }
    bool isCancelled() const { return m_stop.isSet(); }
    // Share of the pages to do that are done, 0 to 1.
    double process() const { return m_process.load(); }
    // "<page number>: <reason>" of every page that failed, in page order.
    QStringList failedPages() const;
    // Pages recognised in the last run.
    int recognisedPages() const { return m_recognised.load(); }

private:
    struct PageJob;
    bool isToRecognise(const PDFTextRef &entry) const;
    void recognise(const PageJob &job, int total);

    FlashPageSourceRef m_flashPageSource;
    std::shared_ptr<PDFSearch> m_pdfSearch;
    QString m_ocrLanguages = QStringLiteral("eng");
    bool m_isMSG = true;
    QString m_taskID;
    int m_ocrMode = PagesWithoutText;
    QString m_workspace;
    int m_threads = 0;
    std::chrono::milliseconds m_pageTimeLimit = std::chrono::seconds(120);
    StopFlag m_stop;
    std::atomic<double> m_process{0.0};
    std::atomic<int> m_recognised{0};
    mutable std::mutex m_mutex;
    int m_finished = 0;            // guarded by m_mutex
    QMap<int, QString> m_failures; // guarded by m_mutex
};
