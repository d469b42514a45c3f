#pragma once

#include "pages/FlashPageSource.h"
#include "pages/PDFToPageConverter.h"

#include <QList>
#include <QMap>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class ThreadedPageRun;

// Pages rendered from a PDF through a page converter, one after another or
// on a bounded number of worker threads, with the derived normal, thumbnail
// and phone pages. Progress goes out as ImportProgressNotification. The
// generation steps throw ConvertFailure when pages cannot be made; a stopped
// run ends without a failure and keeps what it made.
class FlashPageSourcePDF : public FlashPageSource
{
public:
    // Page classes, as the threaded run and progress name them.
    enum PageClass { Pages = 0, NormalPages = 1, ThumbPages = 2, PhonePages = 3 };
    // Render kinds of the threaded run.
    enum Render { RenderSWF = 0, RenderJPG = 1 };

    static constexpr int kThumbBox = 180;
    static constexpr int kThumbQuality = 80;
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout = std::chrono::seconds(300);

    // Opens the PDF (unlocking it with the password when it is encrypted),
    // selects the pages of `pageRange` and makes the converter.
    FlashPageSourcePDF(const QString &pdfPath, const QString &pageRange, int dpi, int quality,
                       const QString &password);
    ~FlashPageSourcePDF() override;

    // Renders the pages on the calling thread with renderEngineType().
    void generatePages() override;
    // Renders the pages of one class on worker threads, at most
    // MultThreadLimit() at a time. A page is tried three times (the later
    // tries with gentler SWF settings, then three more times as JPG when the
    // try flags allow it); a page given up ends the run with "Convert failed"
    // and the failed page list, and no job start or end within idleTimeout()
    // ends it with "Failed to import!" / "Import PDF time out!". With
    // `isContinue` the results of the previous run are kept and not redone.
    void generateMultThread(int render, int pageClass, bool isContinue);
    void generateNormalPages() override;
    void generateThumbPages() override;
    void generatePhonePages() override;

    // Posts progress for a step of the class being generated; in a threaded
    // run the page reported is a running count instead of `page`.
    void postProgress(int page, int total, int pageClass);

    std::shared_ptr<PDFToPageConverter> toPageConverter() const;
    void setToPageConverter(std::shared_ptr<PDFToPageConverter> converter);
    bool processFlag() const { return m_processFlag.load(); }
    void setProcessFlag(bool post) { m_processFlag.store(post); }
    // Values below 1 run one worker.
    int MultThreadLimit() const { return m_multThreadLimit; }
    void setMultThreadLimit(int limit) { m_multThreadLimit = limit; }
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }
    PdfDocumentRef PDFDoc() const { return m_document; }
    // PDF page numbers to import, from the page range.
    QList<int> needToImportPages() const { return m_needToImportPages; }
    // Box in pixels of rendered page images.
    int pageSize() const { return m_pageSize; }

    // The failure of a render the password could not unlock.
    static ConvertFailure unlockFailure();

protected:
    bool answersLookups() const override { return !stop(); }

private:
    std::optional<QString> makePageInWorker(int position, int render, int pageClass, const ThreadedPageRun &run,
                                            const QMap<int, QString> &earlier);
    QString renderPage(int page, int render);
    QString renderedOrThrow(const QString &path) const;
    FlashPageList &listOfClass(int pageClass);
    static QString labelOfClass(int pageClass);
    int importCount() const { return int(m_needToImportPages.size()); }

    PdfDocumentRef m_document;
    int m_quality;
    std::shared_ptr<PDFToPageConverter> m_converter;
    QList<int> m_needToImportPages;
    std::atomic<bool> m_processFlag{true};
    std::atomic<bool> m_isMultThread{false};
    int m_multThreadLimit = 5;
    std::chrono::milliseconds m_idleTimeout = kDefaultIdleTimeout;
    // Files made by the threaded runs, by 0-based position.
    QMap<int, QString> m_pagesDict;
    std::atomic<int> m_currentType{Pages};
    int m_pageSize = 0;

    std::mutex m_progressMutex;
    int m_pageIndexForMultThread = 0;
};
