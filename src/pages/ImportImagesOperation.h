#pragma once

#include "pages/ConvertFailure.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/StopFlag.h"
#include "platform/Operation.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// Turns a list of image files into the pages of a book, one page per file in
// the order given, with normal, phone and thumbnail pages. Pages are copies
// of the files (kept as they are), resized copies, or, in a threaded run, the
// files themselves. Progress goes out as ImportProgressNotification. A failure
// is logged and kept in lastException() and no page source is left; a
// cancelled run leaves status() off.
class ImportImagesOperation : public Operation
{
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout = std::chrono::seconds(300);

    // Takes the thread settings from the preferences (so make it on the main
    // thread) and the quality and resolution of import quality level 0;
    // callers set their own after.
    explicit ImportImagesOperation(const QStringList &imageFiles);

    // The pages made; nothing before the run and after a failure.
    std::shared_ptr<FlashPageSourceImg> flashPageSource() const;
    std::optional<ConvertFailure> lastException() const;
    // On once the import ended, well or with a failure.
    bool status() const { return m_status.load(); }

    void cancel() override;

    bool isMultThread() const { return m_isMultThread; }
    void setIsMultThread(bool threaded) { m_isMultThread = threaded; }
    // Pages are resized to fit a square of dpi x 10 pixels.
    int dpi() const { return m_dpi; }
    void setDpi(int dpi) { m_dpi = dpi; }
    int quality() const { return m_quality; }
    void setQuality(int quality) { m_quality = quality; }
    // Values below 1 run one worker.
    int MultThreadLimit() const { return m_multThreadLimit; }
    void setMultThreadLimit(int limit) { m_multThreadLimit = limit; }
    // Keep the images as they are: copied, not resized.
    bool isShowOrginImage() const { return m_isShowOrginImage; }
    void setIsShowOrginImage(bool keep) { m_isShowOrginImage = keep; }
    // Sent as "id" with progress; without one the operation sends a number of its own.
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString &taskID) { m_taskID = taskID; }
    // A threaded run gives up when no file is taken within this time.
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }

    // Posts progress for a step (0 pages, 1 normal, 2 thumbnails, 3 phone);
    // pages of a threaded run report a running count instead of `page`.
    void postProgress(int page, int total, int pageClass);

protected:
    void main() override;

private:
    void makePages(FlashPageSourceImg &source);
    void copyOriginals(FlashPageSourceImg &source);
    void resizeEach(FlashPageSourceImg &source);
    void generateMultThreadPages(FlashPageSourceImg &source);
    void deriveCopies(FlashPageSourceImg &source);
    int fileCount() const { return int(m_fileList.size()); }

    const QStringList m_fileList;
    const qint64 m_operationNumber;
    bool m_isMultThread;
    int m_dpi;
    int m_quality;
    int m_multThreadLimit;
    bool m_isShowOrginImage = false;
    QString m_taskID;
    std::chrono::milliseconds m_idleTimeout = kDefaultIdleTimeout;

    StopFlag m_cancel;
    std::atomic<bool> m_status{false};
    mutable std::mutex m_mutex; // guards the results
    std::shared_ptr<FlashPageSourceImg> m_source;
    std::optional<ConvertFailure> m_lastException;

    std::atomic<bool> m_threadedRunActive{false};
    std::atomic<int> m_pageIndexForMultThread{0};
};
