#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The sheet of a project download, with three faces: progress (title,
// message, bar, Cancel), finished (Open project, Save local copy, Remove
// cache) and failed (Close, Try again). It does no work itself: each button
// is a signal for the book manager, which acts and closes or resets it.
class DownloadProjectDelegate : public QDialog
{
    Q_OBJECT
public:
    enum Face { Progress, Finished, Failed };

    explicit DownloadProjectDelegate(QWidget *parent = nullptr);

    void resetViews();
    void setTitle(const QString &title);
    QString title() const;
    void setMessage(const QString &message);
    QString message() const;
    // Values above 1 show a full bar.
    void setProcess(float value);
    float process() const;
    void onEndProcess();
    void showFailedWindow(const QString &name);
    // The finished face for a package downloaded earlier.
    void showOperateWindow(const QString &name);
    void setProjectName(const QString &name) { m_projectName = name; }
    QString projectName() const { return m_projectName; }
    Face face() const;

signals:
    void cancelDownload();
    void openProject();
    void saveProject();
    void removeProject();
    void tryAgain();

private:
    void showFace(Face face);

    QStackedWidget *m_faces = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_finishedTitle = nullptr;
    QLabel *m_failedTitle = nullptr;
    QString m_projectName;
};
