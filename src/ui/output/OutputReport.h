#pragma once

#include <QDialog>
#include <QString>

class DesktopFileManager;
class QLabel;
class QPushButton;

// Shown after a book was published: names the written output and offers to
// view it, to show it in its folder, to upload it (online or by FTP: the
// choice is kept in openPanelNumber for the opener) or to close.
class OutputReport : public QDialog
{
    Q_OBJECT
public:
    enum FollowUp { NoFollowUp = 0, OnlineUpload = 1, FtpUpload = 2 };

    explicit OutputReport(const QString &fileName, QWidget *parent = nullptr,
                          DesktopFileManager *desktop = nullptr);

    QString outputFileName() const { return m_outputFileName; }
    int outputType() const { return m_outputType; }
    // View book is offered for every kind but the executable's (and the
    // kinds that write no single output).
    void setOutputType(int type);
    int openPanelNumber() const { return m_openPanelNumber; }
    // The upload buttons show only where the upload workflows exist.
    void setUploadsAvailable(bool available);

    void onViewBook();
    void onOpenFolder();

    QPushButton *viewBookButton() const { return m_btnViewBook; }
    QPushButton *openFolderButton() const { return m_btnOpenFolder; }
    QPushButton *uploadOnlineButton() const { return m_btnUploadOnline; }
    QPushButton *ftpUploadButton() const { return m_btnFTPUpload; }
    QPushButton *closeButton() const { return m_btnClose; }

private:
    void closeWith(int followUp);

    QString m_outputFileName;
    int m_outputType = 0;
    int m_openPanelNumber = NoFollowUp;
    DesktopFileManager *m_desktop;
    QLabel *m_lblFileName = nullptr;
    QPushButton *m_btnViewBook = nullptr;
    QPushButton *m_btnOpenFolder = nullptr;
    QPushButton *m_btnUploadOnline = nullptr;
    QPushButton *m_btnFTPUpload = nullptr;
    QPushButton *m_btnClose = nullptr;
};
