#pragma once

#include "output/PublishPlugin.h"

#include <QDialog>

#include <functional>
#include <memory>

class BookWriterThread;
class FlashBookOutput;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The content-management publish dialog: the system (WordPress, Joomla,
// Drupal), folder, package name, title, the embedded book's size and, for
// Joomla and Drupal, version and module ID. Publish writes the open book as
// that system's package on a thread of its own; a wrong value is said in
// place, the run shows its progress and can be cancelled.
class PublishPluginDelegate : public QDialog
{
    Q_OBJECT
public:
    using WriterFactory =
        std::function<std::unique_ptr<FlashBookOutput>(const QString &folder, const QString &name, int kind)>;
    explicit PublishPluginDelegate(WriterFactory makeWriter, QWidget *parent = nullptr);
    ~PublishPluginDelegate() override;

    QButtonGroup *matTypeOptions() const { return m_system; }
    QLineEdit *txtOutputFolder() const { return m_folder; }
    QLineEdit *txtOutputName() const { return m_name; }
    QLineEdit *txtTitle() const { return m_title; }
    QLineEdit *txtWidth() const { return m_width; }
    QLineEdit *txtHeight() const { return m_height; }
    QComboBox *comVersion() const { return m_version; }
    QLineEdit *txtID() const { return m_id; }
    QPushButton *btnPublic() const { return m_publish; }
    QLabel *lblMessage() const { return m_message; }
    bool isRunning() const;
    // The package of the last finished run; empty before.
    QString publishedFile() const { return m_published; }

signals:
    void published(const QString &package);

private:
    void onTypeChange();
    void onPublish();
    void onFinished(bool written, const std::shared_ptr<FlashBookOutput> &writer);
    void setEditable(bool editable);
    PublishPlugin::System system() const;
    // What stands in the way of a run; empty when the values are fine.
    QString problem() const;

    WriterFactory m_makeWriter;
    BookWriterThread *m_thread = nullptr;
    QButtonGroup *m_system = nullptr;
    QLineEdit *m_folder = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QComboBox *m_unitW = nullptr;
    QComboBox *m_unitH = nullptr;
    QLabel *m_versionLabel = nullptr;
    QComboBox *m_version = nullptr;
    QLabel *m_idLabel = nullptr;
    QLineEdit *m_id = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_busy = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_publish = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_published;
};
