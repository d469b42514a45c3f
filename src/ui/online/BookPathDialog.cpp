#include "ui/online/BookPathDialog.h"

#include <QFileInfo>

BookPathDialog::BookPathDialog(const QString &title, const QString &startPath, QWidget *parent)
    : QFileDialog(parent, title)
{
    setObjectName(QStringLiteral("bookPathDialog"));
    // The platform's own panels choose files or folders, never either: ours can.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    const QFileInfo start(startPath);
    if (start.isDir()) {
        setDirectory(start.absoluteFilePath());
    } else {
        setDirectory(start.absolutePath());
        selectFile(start.fileName());
    }
}

void BookPathDialog::accept()
{
    const QString selected = selectedFiles().value(0);
    if (selected.isEmpty())
        return;
    if (QFileInfo(selected).isDir()) {
        m_chosen = selected;
        QDialog::accept(); // the file panel would open the folder instead
        return;
    }
    QFileDialog::accept(); // it checks that the file exists
    if (result() == QDialog::Accepted)
        m_chosen = selected;
}
