#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class UpdateManagement;

// Tells the user that a newer version is available, with its release
// notes, and offers the product home page. Closing it stores the state of
// "ignore this version" with the manager (which starts the quiet time again).
class UpdateDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateDelegate(QWidget *parent = nullptr);

    void setUpdateManagement(UpdateManagement *manager);
    UpdateManagement *updateManagement() const { return m_manager; }
    void refreshView();
    // The release notes with their placeholders filled.
    static QString filledRecord(const QString &record, const QString &appName, const QString &appVersion,
                                const QString &onlineVersion);

protected:
    void done(int result) override;

private:
    void onUpdate();

    UpdateManagement *m_manager = nullptr;
    QLabel *m_imageView = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblVersion = nullptr;
    QTextBrowser *m_textView = nullptr;
    QCheckBox *m_btnIgnore = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    QPushButton *m_btnClose = nullptr;
};
