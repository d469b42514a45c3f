#pragma once

#include "online/UploadSequence.h"

#include <QDialog>

#include <functional>

class OnlineLogin;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class UploadReport;

// Sends the open book to the hosting service: title, mobile version with
// its template, and either a new hosted book or one chosen to be replaced;
// the "More" area adds the description and the cover shot. While the
// upload runs it shows progress and a log; Cancel stops it (the service
// drops the task) and Upload can start again. After success the report
// shows the address and the window closes. Each opening reads the account
// record anew.
class UploadBookWindow : public QDialog
{
    Q_OBJECT
public:
    using ReportRunner = std::function<void(UploadReport &)>;
    using BookChooser = std::function<std::optional<QString>(QWidget *parent)>;

    explicit UploadBookWindow(QWidget *parent = nullptr);
    ~UploadBookWindow() override;

    // Writes the open book into a folder (the upload's work folder).
    void setConverter(std::function<bool(const QString &folder)> convert);
    void setPageCount(int pageCount) { m_pageCount = pageCount; }
    void setShotFile(const QString &path);
    QString shotFile() const { return m_shotFile; }
    // Runs the report (modal by default); tests and the tour give their own.
    void setReportRunner(ReportRunner runner) { m_reportRunner = std::move(runner); }
    // Picks the hosted book to replace (the online book chooser by default).
    void setBookChooser(BookChooser chooser) { m_chooser = std::move(chooser); }

    UploadSequence &sequence() { return m_sequence; }
    QString logText() const;
    static QString defaultWorkFolder();
    bool isDetailView() const { return m_isDetailView; }

    void startUpload();
    void cancelOrClose();

signals:
    void uploaded(const QString &address);

protected:
    void done(int result) override;

private:
    void refreshOnlineUserInfo();
    void setUploading(bool uploading);
    void enableButtons(bool idle);
    void onMoreClick();
    void onMoreFewerSwitch();
    void addLog(const QString &line);
    void onOverrideToggled(bool on);
    void chooseShot();
    void saveLog();
    void onSucceeded(const QString &address);

    UploadSequence m_sequence;
    OnlineLogin *m_refresh = nullptr;
    int m_pageCount = 0;
    bool m_isDetailView = false;
    bool m_isUploading = false;
    QString m_shotFile;
    QString m_overrideID;
    ReportRunner m_reportRunner;
    BookChooser m_chooser;
    QLineEdit *m_title = nullptr;
    QWidget *m_detailView = nullptr;
    QTextEdit *m_description = nullptr;
    QPushButton *m_shot = nullptr;
    QCheckBox *m_mobile = nullptr;
    QComboBox *m_mobileTemplate = nullptr;
    QCheckBox *m_override = nullptr;
    QLabel *m_overrideName = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_more = nullptr;
    QWidget *m_progressArea = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_logArea = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QPushButton *m_upload = nullptr;
    QPushButton *m_cancel = nullptr;
};
