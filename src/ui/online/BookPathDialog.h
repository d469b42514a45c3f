#pragma once

#include <QFileDialog>

// The panel that chooses the book to send by FTP: a published book folder, a
// single file or an application bundle. A double click opens a folder; the
// accept button with a folder selected takes that folder as the book.
class BookPathDialog : public QFileDialog
{
    Q_OBJECT
public:
    BookPathDialog(const QString &title, const QString &startPath, QWidget *parent = nullptr);

    // The chosen file or folder; empty until the panel was accepted.
    QString chosenPath() const { return m_chosen; }
    void accept() override;

private:
    QString m_chosen;
};
