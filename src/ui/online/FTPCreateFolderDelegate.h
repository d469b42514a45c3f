#pragma once

#include <QDialog>

class FTPConnector;
class QLineEdit;
class QPushButton;

// Asks for the name of a new remote folder; refuses a name that is already a
// folder in the listing and an empty one.
class FTPCreateFolderDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit FTPCreateFolderDelegate(const FTPConnector &connector, QWidget *parent = nullptr);

    QString getDirName() const { return m_dirName; }
    void accept() override;

private:
    const FTPConnector &m_connector;
    QString m_dirName;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
};
