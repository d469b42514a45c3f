#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// Shows the address of a hosted book: a link, copying and opening it, and
// an embed code of adjustable size that can be copied.
class UploadReport : public QDialog
{
    Q_OBJECT
public:
    UploadReport(const QString &bookAddress, const QString &title, QWidget *parent = nullptr);

    // The embed template with "${Width}", "${Height}" and "${URL}" filled in.
    static QString embedCode(const QString &address, int width, int height);
    QString currentEmbedCode() const;
    QString bookAddress() const { return m_address; }

private:
    void refreshInsertCode();

    QString m_address;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QPlainTextEdit *m_code = nullptr;
};
