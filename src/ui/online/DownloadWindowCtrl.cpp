/*
 * Downloads one file and reports on it in a small dialog. onDownload puts a DownloadOperation on a
 * queue, and the answers come back through NotificationCenter to onProgress and onEnd on the main
 * thread. Both handlers act only while m_isDownloading is set and the note carries m_identifier,
 * so notes of another download or of a cancelled one are dropped. A good ending runs a short chain
 * of timers and accepts the dialog; a failed one goes through showFailure, which makes the buttons
 * ready for another try.
 */
#include "ui/online/DownloadWindowCtrl.h"

#include "core/AppStrings.h"
#include "core/ImageUtility.h"
#include "online/DownloadOperation.h"
#include "online/ServicePath.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/LogAlert.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString downloadWindowText(const char *english)
{
    return loadAppText("DownloadWindowC-", english);
}

constexpr int logoSide = 64;
constexpr int componentFileKind = 2;

} // namespace

DownloadWindowCtrl::DownloadWindowCtrl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("downloadWindow"));
    m_logoView = new QLabel;
    m_logoView->setObjectName(QStringLiteral("logoView"));
    m_logoView->setFixedSize(logoSide, logoSide);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("lblDownload"));
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(320);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("prgBar"));
    // A range of 0 to 0 makes Qt draw a busy bar; onProgress gives it a real range once a
    // percentage is known.
    m_bar->setRange(0, 0);
    m_bar->hide();
    m_download = new QPushButton(loadAppText("DownloadFF-", "Download"));
    m_download->setObjectName(QStringLiteral("btnOK"));
    m_download->setDefault(true);
    m_cancel = new QPushButton(loadAppText("DownloadFF-", "Cancel"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_download, &QPushButton::clicked, this, &DownloadWindowCtrl::onDownload);
    connect(m_cancel, &QPushButton::clicked, this, &DownloadWindowCtrl::onCancelDownload);

    auto *top = new QHBoxLayout;
    top->addWidget(m_logoView, 0, Qt::AlignTop);
    top->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_download);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    // The handlers change widgets, so delivery on the main thread is required. Passing this as the
    // last argument ties both observers to the window, and the destructor removes them by it.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(DownloadOperation::TemplateDownloadNotification, nullptr,
                       [this](const Notification &note) { onProgress(note); },
                       NotificationCenter::DeliveryMode::MainThread, this);
    center.addObserver(DownloadOperation::endTemplateDownloadNotification, nullptr,
                       [this](const Notification &note) { onEnd(note); },
                       NotificationCenter::DeliveryMode::MainThread, this);
}

DownloadWindowCtrl::~DownloadWindowCtrl()
{
    // Observers go first, so that cancelling the operation below can't call back into a window
    // that is being destroyed.
    NotificationCenter::defaultCenter().removeObservers(this);
    if (m_operation)
        m_operation->cancel();
    m_queue.reset();
}

void DownloadWindowCtrl::refreshWindow()
{
    if (!m_title.isEmpty())
        setWindowTitle(m_title);
    m_text->setText(m_message);
    showLogo(QImage());
}

void DownloadWindowCtrl::showLogo(const QImage &mark)
{
    // Starts from a transparent 64 by 64 square, so the label keeps its size when no logo name is
    // set and a status mark can still be drawn alone.
    QImage logo(logoSide, logoSide, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    if (!m_logoName.isEmpty()) {
        QPainter painter(&logo);
        AppIcon::named(m_logoName).paint(&painter, logo.rect());
    }
    if (!mark.isNull()) {
        // The mark fits a square of 64 * 3 / 8 = 24 pixels, offset by 64 - 24 = 40 both ways,
        // which is the lower right corner.
        const int side = logoSide * 3 / 8;
        logo = ImageUtility::combineImage(logo, mark.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                          QPointF(logoSide - side, logoSide - side));
    }
    m_logoView->setPixmap(QPixmap::fromImage(logo));
}

QString DownloadWindowCtrl::downloadFilePath() const
{
    const QUrl address = QUrl::fromUserInput(m_address);
    // The name is cut off while the path is still encoded and decoded afterwards, so an encoded
    // slash can't pass for a folder separator. "/data/b%20c.zip" gives "b c.zip", while
    // "/data/x%2Fy" gives "x/y" and is refused below.
    const QString name =
        QUrl::fromPercentEncoding(QFileInfo(address.path(QUrl::FullyEncoded)).fileName().toUtf8());
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return ServicePath::confined(DownloadOperation::templateDownloadPath(), name).value_or(QString());
}

void DownloadWindowCtrl::onDownload()
{
    if (m_isDownloading)
        return;
    m_download->setEnabled(false);
    m_bar->setRange(0, 0);
    m_bar->show();
    showLogo(AppIcon::named(QStringLiteral("downloadIcon")).pixmap(48, 48).toImage());
    m_text->setText(downloadWindowText("Downloading..."));
    m_lastError.clear();
    // Set before the operation is queued, because onProgress and onEnd ignore notes while it is
    // false.
    m_isDownloading = true;
    m_queue = std::make_unique<OperationQueue>();
    // The time in seconds with six decimals marks this attempt: 5000123 ms becomes "5000.123000".
    // Notes of an earlier attempt carry another text.
    m_identifier = QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6);
    m_operation = std::make_shared<DownloadOperation>(m_address, m_identifier, componentFileKind);
    if (!m_expectedMD5.isEmpty())
        m_operation->setExpectedMD5(m_expectedMD5);
    m_queue->addOperation(m_operation);
}

void DownloadWindowCtrl::onProgress(const Notification &note)
{
    const QVariantMap &info = note.userInfo;
    if (!m_isDownloading || info.value(QStringLiteral("id")).toString() != m_identifier)
        return;
    // The reason is kept before the status is looked at, so a note that is not Running can supply
    // it too. onEnd shows it later; the 8 skipped characters are the length of "Error - ".
    const QString message = info.value(QStringLiteral("msg")).toString();
    if (message.startsWith(QLatin1String("Error - ")))
        m_lastError = message.mid(8).trimmed();
    const int percent = info.value(QStringLiteral("percent")).toInt();
    if (info.value(QStringLiteral("status")).toInt() != DownloadOperation::Running || percent <= 0)
        return;
    m_bar->setRange(0, 100);
    m_bar->setValue(std::min(percent, 100));
    m_text->setText(fillAppText(downloadWindowText("Downloading: %i%%"), {QString::number(percent)}));
}

void DownloadWindowCtrl::onEnd(const Notification &note)
{
    const QVariantMap &info = note.userInfo;
    if (info.value(QStringLiteral("id")).toString() != m_identifier || !m_isDownloading)
        return;
    // Cleared before the result is handled, so later notes with the same identifier are ignored.
    m_isDownloading = false;
    m_operation.reset();
    const int status = info.value(QStringLiteral("status")).toInt();
    if (status == DownloadOperation::Cancelled)
        return;
    if (status != DownloadOperation::Finished) {
        showFailure(m_lastError);
        return;
    }
    m_bar->setRange(0, 100);
    m_bar->setValue(100);
    m_text->setText(downloadWindowText("Validating the files..."));
    const QString path = downloadFilePath();
    // A file without a valid seal is deleted at once and doesn't stay in the download folder under
    // its final name.
    if (m_isSdappFile && !securityVerifySealedFile(path, productOwer())) {
        QFile::remove(path);
        showFailure(downloadWindowText("The file is not a package sealed by the maker."));
        return;
    }
    m_cancel->setEnabled(false);
    // Three equal pauses follow each other: with the default 500 ms the success mark comes after
    // 500, the bar goes at 1000 and the dialog is accepted at 1500. With this as context, the
    // timers die with the window.
    QTimer::singleShot(m_stepMs, this, [this] {
        showLogo(AppIcon::named(QStringLiteral("emblem-ok")).pixmap(48, 48).toImage());
        m_text->setText(downloadWindowText("Download successfully!"));
        QTimer::singleShot(m_stepMs, this, [this] {
            m_bar->hide();
            QTimer::singleShot(m_stepMs, this, [this] { done(QDialog::Accepted); });
        });
    });
}

void DownloadWindowCtrl::showFailure(const QString &detail)
{
    resetView();
    showLogo(AppIcon::named(QStringLiteral("dialog-error")).pixmap(48, 48).toImage());
    QString text = downloadWindowText("Download failed!");
    if (!detail.isEmpty())
        text += QStringLiteral("\n") + detail;
    m_text->setText(text);
    // The window stays for another try; the alert tells the user so.
    LogAlert::showOKAlert(downloadWindowText("Please try to download again."), detail);
}

void DownloadWindowCtrl::onCancelDownload()
{
    if (!m_isDownloading) {
        // Calls the base class directly, since the reject of this class leads back here and would
        // recurse without end.
        QDialog::reject();
        return;
    }
    if (LogAlert::showOKCancelAlert(downloadWindowText("Cancel download process?"), QString()))
        cancelDownloadProcess();
}

void DownloadWindowCtrl::cancelDownloadProcess()
{
    // With the flag down first, onEnd ignores the end note of the cancelled operation, and the
    // view is restored here instead.
    m_isDownloading = false;
    if (m_operation)
        m_operation->cancel();
    m_operation.reset();
    if (m_queue)
        m_queue->cancelAllOperations();
    resetView();
    refreshWindow();
}

void DownloadWindowCtrl::resetView()
{
    m_bar->hide();
    m_bar->setRange(0, 0);
    m_download->setEnabled(true);
    m_cancel->setEnabled(true);
}

void DownloadWindowCtrl::reject()
{
    onCancelDownload();
}

void DownloadWindowCtrl::closeEvent(QCloseEvent *event)
{
    // Closing the window stops a running download.
    if (m_isDownloading)
        cancelDownloadProcess();
    // The base handler calls reject() on a visible dialog. As the download flag is already down,
    // that closes the window without the question asked by onCancelDownload.
    QDialog::closeEvent(event);
}
