#pragma once

#include "book/ConvertParament.h"
#include "output/PluginPackageSettings.h"
#include "output/PublishPlugin.h"
#include "platform/NotificationCenter.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class BatchAdvancedSetting;
class BookWriterThread;
class DesktopFileManager;
class FlashBookOutput;
class OutputOperation;
class PPDetailView;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The website-package dialog: the system (WordPress, Joomla, Drupal), the
// folder, package name and title, the advanced settings of the book's page,
// the embedded book's size and, for Joomla and Drupal, version and module
// ID. Publish asks before an existing package is replaced, then writes the
// open book as that system's package on a thread of its own (the earlier
// package stays until the new one is whole); the run can be cancelled. A
// finished run offers to show the package and ends the dialog with 1. The
// options are kept between runs (PluginPackageSettings): a run counts its
// module ID up, so the next package of that system gets a name of its own.
class PublishPluginDelegate : public QDialog
{
    Q_OBJECT
public:
    using WriterFactory =
        std::function<std::unique_ptr<FlashBookOutput>(const QString &folder, const QString &name, int kind)>;
    PublishPluginDelegate(WriterFactory makeWriter, QWidget *parent = nullptr, DesktopFileManager *desktop = nullptr);
    // Stops a running publish and waits for it.
    ~PublishPluginDelegate() override;

    int closeMode() const { return m_closeMode; }
    bool isRunning() const;
    // The package of the last finished run; empty before.
    QString publishedFile() const { return m_published; }
    const ConvertParament &convertPara() const { return m_convertPara; }
    // Stops a running publish and waits for it (quitting the program).
    void stopAndWait();
    // Escape: cancels a run, else ends the dialog with 0.
    void reject() override;

    // --- Actions
    void onTypeChange();
    void onPublish();
    void onCancel();
    void onOpen();
    void onBrowse();
    void onAdvanced();
    void onDefualtSize();

    // --- Controls
    QButtonGroup *matTypeOptions() const { return m_matTypeOptions; }
    QLineEdit *txtOutputFolder() const { return m_txtOutputFolder; }
    QLineEdit *txtOutputName() const { return m_txtOutputName; }
    QLineEdit *txtTitle() const { return m_txtTitle; }
    QLineEdit *txtWidth() const { return m_txtWidth; }
    QLineEdit *txtHeight() const { return m_txtHeight; }
    QComboBox *comUnit() const { return m_comUnit; }
    QComboBox *comUnit1() const { return m_comUnit1; }
    QGroupBox *boxDetail() const { return m_boxDetail; }
    // The chosen system's logo (our own picture of the kind).
    QLabel *imageView() const { return m_imageView; }
    // The picture's name in the program's icon set.
    static QString logoName(PublishPlugin::System system);
    PPDetailView *detailView(PublishPlugin::System system) const { return m_detailViews[system]; }
    QPushButton *btnDefaultSize() const { return m_btnDefaultSize; }
    QPushButton *btnOpen() const { return m_btnOpen; }
    QPushButton *btnBrowse() const { return m_btnBrowse; }
    QPushButton *btnAdvanced() const { return m_btnAdvanced; }
    QPushButton *btnPublic() const { return m_btnPublic; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QProgressBar *prgIndicator() const { return m_prgIndicator; }
    QLabel *lblMessage() const { return m_message; }
    BatchAdvancedSetting *advancedSettings() const;

signals:
    // A package was written.
    void published(const QString &package);
    // A publish started (true) or ended (false).
    void runningChanged(bool running);

protected:
    // The close box: cancels a run; else keeps the options as they are now.
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makePublishAsBox();
    QWidget *makeOutputOptionsBox();
    QWidget *makeFrameSettingBox();
    QWidget *makeDetailBox();
    void checkChangeDetailView();
    void SetButtonStatus(bool enabled);
    PublishPlugin::System system() const;
    // What stands in the way of a run; empty when the values are fine.
    QString problem() const;
    // The folder field's path, "~" taken as the home folder.
    QString outputFolder() const;
    bool askToReplace(const QString &package, const QString &folder);
    // Makes a missing folder; false (after telling the user) when the
    // package cannot be saved there.
    bool prepareOutputFolder(const QString &folder);
    // Copies the controls' values into the options.
    void saveSettingDictory();
    void saveConvertPara(const QString &folder);
    void startRun(std::shared_ptr<FlashBookOutput> writer);
    void publishFinished(const std::shared_ptr<FlashBookOutput> &writer);
    void AlertMessagePluginOK(const QString &package);
    void AlertMessagePluginFailed(const QString &why);
    void closeWindowWithCode(int code);

    WriterFactory m_makeWriter;
    DesktopFileManager *m_desktop;
    BookWriterThread *m_thread = nullptr;
    std::shared_ptr<OutputOperation> m_operation;
    // Names the running writer's progress notes.
    QString m_taskID;
    NotificationCenter::Token m_convertObserver = 0;
    ConvertParament m_convertPara;
    PluginPackageSettings m_settings;
    QPointer<BatchAdvancedSetting> m_advancedSettings;
    int m_closeMode = 0;
    QString m_published;

    QButtonGroup *m_matTypeOptions = nullptr;
    QLineEdit *m_txtOutputFolder = nullptr;
    QLineEdit *m_txtOutputName = nullptr;
    QLineEdit *m_txtTitle = nullptr;
    QLineEdit *m_txtWidth = nullptr;
    QLineEdit *m_txtHeight = nullptr;
    QComboBox *m_comUnit = nullptr;
    QComboBox *m_comUnit1 = nullptr;
    QGroupBox *m_boxDetail = nullptr;
    QLabel *m_imageView = nullptr;
    PPDetailView *m_detailViews[3] = {};
    QPushButton *m_btnDefaultSize = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnAdvanced = nullptr;
    QPushButton *m_btnPublic = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QProgressBar *m_prgIndicator = nullptr;
    QLabel *m_message = nullptr;
};
