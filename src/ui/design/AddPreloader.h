#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;

// The dialog behind the preloader picker's Add: a thumbnail picture and a
// preloader movie, chosen with Browse or dropped on the dialog. OK needs both
// files to exist and says which one is missing otherwise.
class AddPreloader : public QDialog
{
    Q_OBJECT
public:
    explicit AddPreloader(QWidget *parent = nullptr);

    QString thumbFile() const;
    QString preloaderFile() const;
    void setThumbFile(const QString &path);
    void setPreloaderFile(const QString &path);
    // The last movie and the last picture among dropped paths go into their fields.
    void onDragFileEnd(const QStringList &paths);
    int closeMode() const { return m_closeMode; }

    void onOK();
    void onCancel();
    // Tests choose files without a panel: (title, filter) -> path.
    void setFileChooser(std::function<QString(const QString &, const QString &)> chooser)
    {
        m_chooser = std::move(chooser);
    }

private:
    void browse(QLineEdit *field, const QString &title, const QString &filter);

    QLineEdit *m_txtThumb;
    QLineEdit *m_txtPreloader;
    int m_closeMode = 0;
    std::function<QString(const QString &, const QString &)> m_chooser;
};
