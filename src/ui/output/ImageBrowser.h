#pragma once

#include "pages/PageSnapshotSource.h"
#include "pages/StopFlag.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class SvImageCell;
class SvImageManageView;

// The review of the page images made for the mobile version, before they
// become the book's phone pages: one row per page with its number, a
// thumbnail, buttons to open the image, make it again or replace it by a
// picture, and the page it is drawn from with any problem. OK accepts the
// images (the dialog returns 1), Cancel rejects them (0); the image files
// keep whatever was done to them either way.
//
// Images are made on a worker thread, one job at a time, so the window
// keeps answering: a progress line shows the job and its Stop button.
class ImageBrowser : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 94;
    static constexpr qreal kCompression = 0.97;

    explicit ImageBrowser(QWidget *parent = nullptr);
    ~ImageBrowser() override;

    // The pages the images are drawn from, in page order.
    void setSWFs(const QList<PageSnapshotSource> &sources);
    const QList<PageSnapshotSource> &swfsList() const { return m_swfsList; }
    // The page images, one per page; made again and replaced in place, so the
    // paths never change. Makes the thumbnails of those that exist.
    void setImages(const QStringList &images);
    const QStringList &imagesList() const { return m_imagesList; }
    const QStringList &iconsList() const { return m_iconsList; }
    // The size the images are made at; 1080 by 1440 until set.
    float pageWidth() const { return m_pageWidth; }
    void setPageWidth(float width) { m_pageWidth = width; }
    float pageHeight() const { return m_pageHeight; }
    void setPageHeight(float height) { m_pageHeight = height; }
    // The folder of the thumbnails, removed with the window.
    QString workspace() const { return m_workspace; }
    // Where the picture chooser starts.
    QString tmpDir() const { return m_tmpDir; }
    int closeMode() const { return m_closeMode; }

    // Makes every page's image (PageSnapshotter's batch), rows filling in as
    // pages are done. Does nothing while another job runs.
    void makeImages();
    bool isWorking() const { return m_job != nullptr; }
    // The problem of the row's last image, empty when it was made.
    QString rowMessage(int row) const { return m_messages.value(row); }

    QTableWidget *tableView() const { return m_tableView; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QPushButton *btnStop() const { return m_btnStop; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *workLabel() const { return m_workLabel; }
    // The row's view, once the row has been given one.
    SvImageManageView *manageView(int row) const;

    // Row actions; rows outside the lists are ignored.
    void onPreViewImage(int row);
    void onRetryImage(int row);
    void onReplaceImage(int row);
    // The chosen picture redrawn at the page size over the row's image: a
    // picture with a = width / height >= 1 at a * pageHeight by pageHeight,
    // else at pageWidth by pageWidth / a.
    void replaceFinished(int row, const QString &picturePath);
    static QSize replacementSize(const QSize &picture, float pageWidth, float pageHeight);

    void onOK();
    void onCancel();
    void reject() override;

signals:
    // A job (all images, or one made again) has ended.
    void workFinished();

private:
    struct PageOutcome
    {
        int row;
        QString message;
        QImage thumbnail;
    };
    using Job = std::function<void(const std::function<void(const PageOutcome &, int done)> &report)>;

    void buildWindow();
    void addRowActions();
    void reloadTable();
    void fillRow(int row);
    int currentRow() const;
    QSize snapshotSize() const;
    QString iconPathOf(const QString &image) const;
    bool isRowOfImages(int row) const { return row >= 0 && row < m_imagesList.size(); }
    // Runs `job` on the worker thread with progress out of `total` (0: busy).
    void startJob(const QString &label, int total, const Job &job);
    void showOutcome(const PageOutcome &outcome, int done);
    void jobEnded();
    void stopJob();
    void setWorking(bool working);

    QList<PageSnapshotSource> m_swfsList;
    QStringList m_imagesList;
    QStringList m_iconsList;
    QHash<int, QImage> m_thumbnails;
    QHash<int, QString> m_messages;
    QString m_workspace;
    QString m_tmpDir;
    float m_pageWidth = 1080;
    float m_pageHeight = 1440;
    int m_closeMode = 0;

    QTableWidget *m_tableView = nullptr;
    SvImageCell *m_imageCell = nullptr;
    QLabel *m_workLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_btnStop = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;

    QThread *m_job = nullptr;
    StopFlag m_stop;
};
