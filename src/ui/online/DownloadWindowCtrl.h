#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class DownloadOperation;
class OperationQueue;
class QLabel;
class QProgressBar;
class QPushButton;
struct Notification;

// Downloads one component the program does not ship (an OCR language data
// package, say) into the shared download folder: a logo, a message, a
// progress bar, Download and Cancel. The finished file is checked (its MD5
// when one is given, the owner's seal when asked for) before the window
// ends accepted; a failed or refused file is removed and the window offers
// a new try. Cancel while downloading asks first and stops the transfer.
class DownloadWindowCtrl : public QDialog
{
    Q_OBJECT
public:
    explicit DownloadWindowCtrl(QWidget *parent = nullptr);
    ~DownloadWindowCtrl() override;

    // The logo: one of the program's icons ("OCR_Logo", say).
    void setLogoImageName(const QString &name) { m_logoName = name; }
    void setTitle(const QString &title) { m_title = title; }
    void setMessage(const QString &message) { m_message = message; }
    void setDownloadUrlString(const QString &address) { m_address = address; }
    QString downloadUrlString() const { return m_address; }
    // The file must be a package sealed with the owner key.
    void setIsSdappFile(bool sealed) { m_isSdappFile = sealed; }
    // The MD5 (hex) the file must have; empty for none.
    void setExpectedMD5(const QString &md5) { m_expectedMD5 = md5; }
    // Shows the title, message and logo set.
    void refreshWindow();

    // Where the finished file lies: the download folder and the address's
    // last component, decoded; empty when that is no plain file name.
    QString downloadFilePath() const;
    bool isDownloading() const { return m_isDownloading; }
    QString downloadIdentifier() const { return m_identifier; }
    // Pause before each step of the ending (success mark, close).
    void setStepDelayMs(int ms) { m_stepMs = ms; }

    void onDownload();
    void onCancelDownload();

    // Escape and Cancel: while downloading, asks whether to stop.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onProgress(const Notification &note);
    void onEnd(const Notification &note);
    void showFailure(const QString &detail);
    void cancelDownloadProcess();
    void resetView();
    void showLogo(const QImage &mark);

    QString m_logoName;
    QString m_title;
    QString m_message;
    QString m_address;
    QString m_expectedMD5;
    bool m_isSdappFile = false;
    bool m_isDownloading = false;
    QString m_identifier;
    QString m_lastError;
    int m_stepMs = 500;
    std::unique_ptr<OperationQueue> m_queue;
    std::shared_ptr<DownloadOperation> m_operation;

    QLabel *m_logoView = nullptr;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_cancel = nullptr;
};
