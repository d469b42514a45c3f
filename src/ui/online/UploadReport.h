#pragma once

#include "online/UploadReportLinks.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// Shows the address of a hosted book: a link, copying and opening it,
// sharing it on four sites, and an embed code of adjustable size that can
// be copied, with help and an example of an embedded book.
class UploadReport : public QDialog
{
    Q_OBJECT
public:
    UploadReport(const QString &bookAddress, const QString &title, QWidget *parent = nullptr);

    // The embed template with "${Width}", "${Height}" and "${URL}" filled in.
    static QString embedCode(const QString &address, int width, int height);
    QString currentEmbedCode() const;
    QString bookAddress() const { return m_address; }
    // Opens the site's page that shares the book.
    void shareBook(UploadReportLinks::Site site);

private:
    void refreshInsertCode();

    QString m_address;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QPlainTextEdit *m_code = nullptr;
};
