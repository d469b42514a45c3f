#pragma once

#include "book/ConvertParament.h"
#include "output/BookWriterThread.h"
#include "output/PluginPackageSettings.h"
#include "ui/output/BatchAdvancedSetting.h"
#include "platform/NotificationCenter.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class DesktopFileManager;
class FlashBookOutput;
class FlashBookOutputPlugin;
class OutputOperation;
class OutputReport;
class PPDetailView;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The publish dialog: the user picks the output kind, the folder, the file
// name and the book's title, the load type (with or without the mobile
// version, or that version alone), a basic HTML version, a zip archive, the
// embedded size, version and module ID of a content-management package and
// the advanced settings. Publish checks the input, asks before the file it
// is going to write replaces one of that name (PublishedFileName) and runs
// one OutputOperation on a thread of its own, showing the writer's steps;
// Cancel stops it and the earlier book stays as it was. A finished run
// shows the output report and ends the dialog with 1; Cancel outside a run
// ends it with 0. The opener then reads convertPara(), openPanelNumber()
// and projectFilePath().
class PublishBookWindowDelegate : public QDialog
{
    Q_OBJECT
public:
    // Makes the writer of the open book for a folder and an output name, on
    // the dialog's (main) thread.
    using WriterFactory =
        std::function<std::unique_ptr<FlashBookOutput>(const QString &folder, const QString &name, int kind)>;
    // Runs the output report (modally by default).
    using ReportRunner = std::function<void(OutputReport &)>;

    PublishBookWindowDelegate(WriterFactory makeWriter, QWidget *parent = nullptr,
                              DesktopFileManager *desktop = nullptr);
    // Stops a running publish and waits for it.
    ~PublishBookWindowDelegate() override;

    // Set before the dialog is shown: the controls are filled from it.
    void setConvertPara(const ConvertParament &para);
    const ConvertParament &convertPara() const { return m_convertPara; }
    int openPanelNumber() const { return m_openPanelNumber; }
    QString projectFilePath() const { return m_projectFilePath; }
    int closeMode() const { return m_closeMode; }
    void setReportRunner(ReportRunner runner) { m_reportRunner = std::move(runner); }
    // Whether the report offers the online and FTP uploads (the program's
    // upload workflows); the choice comes back in openPanelNumber().
    void setUploadsAvailable(bool available) { m_uploadsAvailable = available; }
    // Publish asks first when `missing` says the book has no page images for
    // its mobile version: OK starts `make` (the images are reviewed, then the
    // user publishes again), Cancel publishes without the mobile version.
    void setPhonePagesCheck(std::function<bool()> missing, std::function<void()> make);

    // The default output folder: "Tamberlo/" in the user's documents.
    static QString defaultOutputFolder();
    // Why `name` cannot be the book's file name (it must be one plain file
    // name); empty when it can.
    static QString nameProblem(const QString &name);

    // The content-management package options, by the keys of the options
    // record: "width", "height", "unitW", "unitH", "jVer", "jID", "dVer",
    // "dID"; missing keys keep what the fields show (the defaults: 100 %
    // by 100 %, Joomla 2.5 with ID 1, Drupal 7 with ID 1).
    void setPackageOptions(const QVariantMap &options);
    // Keeps the package options shown for the next opening, the module ID of
    // `kind`'s system counted up.
    void rememberPackageOptions(int kind);
    // The versions the packages take: the Joomla box's number ("1.5" below
    // 2.5, its first item "2.5"), the Drupal box's (at least 6).
    QString getJoomlaVersion() const;
    QString getDrupalVersion() const;
    QString getJoomlaID() const;
    QString getDrupalID() const;

    bool isStart() const { return m_isStart; }
    QString taskID() const { return m_taskID; }
    // Stops a running publish and waits for it (quitting the program).
    void stopAndWait();
    // Escape: cancels a run, else ends the dialog with 0.
    void reject() override;

    // --- Actions
    void onChooseOutputTupe(int kind);
    void onPublish();
    void onCancel();
    void onAdvanced();
    void onSelectFolder();
    void onOpenFolder();
    // Width and height 100, both in "%".
    void onDefualtSize();
    // One ConvertBookNotification, on the main thread.
    void ConvertMSG(const QVariantMap &userInfo);

    // --- Controls
    QLineEdit *txtOutputFolder() const { return m_txtOutputFolder; }
    QLineEdit *txtOutputName() const { return m_txtOutputName; }
    QLineEdit *txtTitle() const { return m_txtTitle; }
    QLabel *exFileName() const { return m_exFileName; }
    QLabel *nameProblemLabel() const { return m_lblNameProblem; }
    QButtonGroup *mtxLoadType() const { return m_mtxLoadType; }
    QCheckBox *btnBasicHtml() const { return m_btnBasicHtml; }
    QCheckBox *btnCompressToZip() const { return m_btnCompressToZip; }
    QPushButton *btnPublic() const { return m_btnPublic; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QPushButton *btnAdvanced() const { return m_btnAdvanced; }
    QPushButton *btnBrowse() const { return m_btnBrowse; }
    QPushButton *btnOpen() const { return m_btnOpen; }
    QLabel *lblInfo() const { return m_lblInfo; }
    QProgressBar *prgBar() const { return m_prgBar; }
    QWidget *infoView() const { return m_infoView; }
    // The options of the book folder, application and executable kinds, and
    // those of the content-management packages: only one shows at a time.
    QWidget *outputExtendView() const { return m_outputExtendView; }
    QWidget *pluginExtendView() const { return m_pluginExtendView; }
    QLineEdit *txtWidth() const { return m_txtWidth; }
    QLineEdit *txtHeight() const { return m_txtHeight; }
    QComboBox *comUnit() const { return m_comUnit; }
    QComboBox *comUnit1() const { return m_comUnit1; }
    QPushButton *btnDefaultSize() const { return m_btnDefaultSize; }
    QGroupBox *boxDetail() const { return m_boxDetail; }
    PPDetailView *wordPressDetailView() const { return m_wordPressDetailView; }
    PPDetailView *joomlaDetailView() const { return m_joomlaDetailView; }
    PPDetailView *drupalDetailView() const { return m_drupalDetailView; }
    // The button of a kind this program writes; null for the others.
    QToolButton *outputTypeButton(int kind) const { return m_outputTypeDict.value(kind); }
    BatchAdvancedSetting *advancedSettings() const { return m_advancedSettings; }

signals:
    // A publish started (true) or ended (false).
    void runningChanged(bool running);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void layoutInitial();
    QWidget *makeKindPane();
    QWidget *makeOptionsPane();
    QWidget *makePackagePane();
    // The pane of a package kind's system (WordPress for any other kind).
    PPDetailView *detailView(int kind) const;
    // Gives a package writer the dialog's size, version and module ID.
    void applyPackageOptions(FlashBookOutputPlugin &package, int kind) const;
    void checkDisplayForOutput();
    void saveConvertPara();
    void setButtonsStatus(bool enabled);
    bool askAboutEmptyNameOrTitle();
    // False when the attempt ends for the mobile version's page images.
    bool checkPhonePages();
    // The folder to publish into, made when missing; empty (after telling
    // the user) when it cannot be used. `existed` tells whether it was there.
    QString prepareOutputFolder(bool &existed);
    bool confirmReplacing(const QString &folder);
    void startRun(const QString &folder);
    void publishBookFinished();
    void closeWindowWithCode(int code);

    WriterFactory m_makeWriter;
    DesktopFileManager *m_desktop;
    ReportRunner m_reportRunner;
    bool m_uploadsAvailable = false;
    std::function<bool()> m_phonePagesMissing;
    std::function<void()> m_makePhonePages;
    ConvertParament m_convertPara;
    int m_openPanelNumber = 0;
    QString m_projectFilePath;
    int m_closeMode = 0;
    bool m_isStart = false;
    QString m_taskID;
    bool m_progressDeterminate = false;
    std::shared_ptr<OutputOperation> m_outputOper;
    BookWriterThread m_writerThread;
    NotificationCenter::Token m_convertObserver = 0;
    QPointer<BatchAdvancedSetting> m_advancedSettings;

    QMap<int, QToolButton *> m_outputTypeDict;
    QButtonGroup *m_kindGroup = nullptr;
    QLineEdit *m_txtOutputFolder = nullptr;
    QLineEdit *m_txtOutputName = nullptr;
    QLineEdit *m_txtTitle = nullptr;
    QLabel *m_exFileName = nullptr;
    QLabel *m_lblNameProblem = nullptr;
    QButtonGroup *m_mtxLoadType = nullptr;
    QWidget *m_loadTypePane = nullptr;
    QCheckBox *m_btnBasicHtml = nullptr;
    QCheckBox *m_btnCompressToZip = nullptr;
    QPushButton *m_btnPublic = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnAdvanced = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QWidget *m_infoView = nullptr;
    QLabel *m_lblInfo = nullptr;
    QProgressBar *m_prgBar = nullptr;
    QWidget *m_outputExtendView = nullptr;
    QWidget *m_pluginExtendView = nullptr;
    QLineEdit *m_txtWidth = nullptr;
    QLineEdit *m_txtHeight = nullptr;
    QComboBox *m_comUnit = nullptr;
    QComboBox *m_comUnit1 = nullptr;
    QPushButton *m_btnDefaultSize = nullptr;
    QGroupBox *m_boxDetail = nullptr;
    PPDetailView *m_wordPressDetailView = nullptr;
    PluginPackageSettings m_packageSettings;
    PPDetailView *m_joomlaDetailView = nullptr;
    PPDetailView *m_drupalDetailView = nullptr;
};
