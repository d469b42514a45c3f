#pragma once

#include "pages/FlashPageSource.h"
#include "ui/output/ImageBrowser.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class FlashTemplate;
class QWidget;

// Before the phone view shows a book whose phone page images are out of step
// with its pages (a book read back without them, or pages that changed), the
// images are drawn again from the PDF or the page images and the user reviews
// them; accepted images become the book's phone pages.
class MobileFilesCheck : public QObject
{
    Q_OBJECT
public:
    explicit MobileFilesCheck(QWidget *window, QObject *parent = nullptr);
    ~MobileFilesCheck() override;

    // Whether the phone pages of `source` need making.
    static bool isOutOfStep(const FlashPageSource &source);
    // The size of the images for the book's pages at the import quality of
    // the application settings.
    static QSize imageSize(const FlashTemplate &flashTemplate);

    // Opens the review of new images for `source` when they are out of step
    // (the main window waits for the review). False when they are in step or
    // a review is open already.
    bool start(const FlashPageSource &source, const FlashTemplate &flashTemplate);
    // Makes `images` the phone pages of `source`, in page order.
    static void usePhoneImages(FlashPageSource &source, const QStringList &images);
    // The open review window, if any.
    ImageBrowser *browser() const { return m_browser; }

signals:
    // The review ended; `images` (one per page, in order) were accepted when
    // `accepted`, and are for usePhoneImages().
    void finished(bool accepted, const QStringList &images);

private:
    void onReviewed(int code);

    QWidget *m_window;
    QPointer<ImageBrowser> m_browser;
    // The folder of the images under review.
    QString m_workspace;
};
