/*
 * Shows a dialog that publishes a book as a WordPress, Joomla or Drupal package and runs the
 * writer on a background thread. The controls are filled from the stored settings; onPublish()
 * checks them, makes a writer, settles questions about the target and stores the values before
 * startRun() hands the writer to the thread. While a run is under way m_operation is set, and
 * cancelling, closing and the progress messages all depend on it. The thread's finished signal
 * leads to publishFinished(), which clears m_operation and reports the outcome. The chosen radio
 * button's ID serves as index for the package kinds, logos and detail panes.
 */
#include "ui/output/PublishPluginDelegate.h"

#include "book/FlashTemplate.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "output/BookWriterThread.h"
#include "output/ConvertBookInfo.h"
#include "output/ConvertBookNotification.h"
#include "output/FlashBookOutput.h"
#include "output/FlashBookOutputPlugin.h"
#include "output/OutputOperation.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/BatchAdvancedSetting.h"
#include "ui/output/DesktopFileManager.h"
#include "ui/output/PPDetailView.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
constexpr int kLogoSide = 64;


// Each text is looked up with the prefix and the English string together, so rewording a literal
// in this dialog also changes what loadAppText() is asked for.
QString publishPluginDelegateText(const char *english)
{
    return loadAppText("PublishPluginD-", english);
}

// Indexed by system(), so the order must stay that of PublishPlugin::System: 0 WordPress, 1
// Joomla, 2 Drupal.
const int kPublishPluginDelegateKinds[] = {ConvertParament::WordPressPackage, ConvertParament::JoomlaPackage,
                                           ConvertParament::DrupalPackage};

// The validator lets the user type up to five digits. It also accepts an empty field, which is why
// problem() tests for that separately.
QLineEdit *numberField(QWidget *parent, const QString &value)
{
    auto *field = new QLineEdit(value, parent);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), field));
    field->setMaximumWidth(90);
    return field;
}

// findText() gives -1 for a unit that is not in the list, such as an empty stored value; qMax
// turns that into 0, so the box falls back to "%".
QComboBox *unitBox(QWidget *parent, const QString &unit)
{
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("%"), QStringLiteral("px")});
    box->setCurrentIndex(qMax(0, box->findText(unit)));
    return box;
}

} // namespace

PublishPluginDelegate::PublishPluginDelegate(WriterFactory makeWriter, QWidget *parent, DesktopFileManager *desktop)
    : QDialog(parent)
    , m_makeWriter(std::move(makeWriter))
    , m_desktop(desktop ? desktop : &DesktopFileManager::system())
    , m_thread(new BookWriterThread(this))
{
    setObjectName(QStringLiteral("publishPluginWindow"));
    setWindowTitle(publishPluginDelegateText("Publish plugin"));
    setMinimumSize(700, 530);
    // Must come before the make...Box() calls below, which read their starting values from
    // m_settings.
    m_settings.loadDictionaryFromFile();
    const AppSettings &settings = AppSettings::shareInstance();
    m_convertPara.setStrKeywords(settings.lastOutputKeyWords());
    m_convertPara.setStrDecription(settings.lastOutputDescription());
    m_convertPara.setStrScripts(settings.lastOutputAddScript());

    auto *top = new QHBoxLayout;
    top->addWidget(makePublishAsBox());
    auto *right = new QVBoxLayout;
    right->addWidget(makeOutputOptionsBox());
    right->addWidget(makeFrameSettingBox());
    right->addWidget(makeDetailBox(), 1);
    top->addLayout(right, 1);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_prgIndicator = new QProgressBar(this);
    // An empty range makes Qt show a busy indicator instead of a percentage.
    m_prgIndicator->setRange(0, 0);
    m_prgIndicator->setAccessibleName(publishPluginDelegateText("Publishing"));
    m_btnPublic = new QPushButton(publishPluginDelegateText("Publish"), this);
    m_btnPublic->setDefault(true);
    m_btnCancel = new QPushButton(publishPluginDelegateText("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_prgIndicator, 1);
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnPublic);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_message);
    layout->addLayout(buttons);

    connect(m_matTypeOptions, &QButtonGroup::idClicked, this, &PublishPluginDelegate::onTypeChange);
    connect(m_btnPublic, &QPushButton::clicked, this, &PublishPluginDelegate::onPublish);
    connect(m_btnCancel, &QPushButton::clicked, this, &PublishPluginDelegate::onCancel);
    connect(m_btnBrowse, &QPushButton::clicked, this, &PublishPluginDelegate::onBrowse);
    connect(m_btnOpen, &QPushButton::clicked, this, &PublishPluginDelegate::onOpen);
    connect(m_btnAdvanced, &QPushButton::clicked, this, &PublishPluginDelegate::onAdvanced);
    connect(m_btnDefaultSize, &QPushButton::clicked, this, &PublishPluginDelegate::onDefualtSize);
    // The success flag is ignored, because publishFinished() takes the outcome from the
    // operation's status, which also tells a cancelled run from a failed one.
    connect(m_thread, &BookWriterThread::finished, this,
            [this](bool, const std::shared_ptr<FlashBookOutput> &writer) { publishFinished(writer); });
    // Step messages arrive through the shared notification center, so the handler filters them: a
    // run must be under way, the type must be a number below lastType, and the task must be this
    // dialog's own. Delivery on the main thread is needed because the handler changes a label.
    m_convertObserver = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr,
        [this](const Notification &note) {
            bool isNumber = false;
            const int type = note.userInfo.value(QStringLiteral("type")).toInt(&isNumber);
            if (m_operation && isNumber && type < ConvertBookInfo::lastType
                && ConvertBookNotification::isForTask(note.userInfo, m_taskID))
                m_message->setText(ConvertBookInfo::localizedStepText(type));
        },
        NotificationCenter::DeliveryMode::MainThread, this);
    // Both calls need all the boxes to exist. Setting the radio button in code emits no idClicked,
    // so the first pane and logo have to be chosen here; SetButtonStatus(true) hides the busy
    // indicator.
    checkChangeDetailView();
    SetButtonStatus(true);
}

// The observer goes first, so no further step is registered for a dialog that is ending. Then the
// run is stopped while the members it reports to still exist.
PublishPluginDelegate::~PublishPluginDelegate()
{
    NotificationCenter::defaultCenter().removeObserver(m_convertObserver);
    stopAndWait();
}

QWidget *PublishPluginDelegate::makePublishAsBox()
{
    auto *box = new QGroupBox(publishPluginDelegateText("Publish as"), this);
    auto *column = new QVBoxLayout(box);
    m_matTypeOptions = new QButtonGroup(box);
    // The button IDs are the PublishPlugin::System values, and system() casts the checked ID
    // straight back.
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(PPDetailView::systemName(PublishPlugin::System(i)), box);
        button->setMinimumHeight(48);
        m_matTypeOptions->addButton(button, i);
        column->addWidget(button);
    }
    column->addStretch(1);
    // The chosen system's picture, below its name.
    m_imageView = new QLabel(box);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setFixedSize(kLogoSide, kLogoSide);
    column->addWidget(m_imageView, 0, Qt::AlignHCenter);
    // Missing or non-numeric text becomes 0 through toInt(), and a number outside 0 to 2 is
    // replaced by 0 below, so one button is checked from the start. A stored "7" therefore selects
    // WordPress.
    const int type = m_settings.value(QStringLiteral("type")).toInt();
    m_matTypeOptions->button(type >= 0 && type <= 2 ? type : 0)->setChecked(true);
    return box;
}

// Folder and title come from the application settings, the package name from this dialog's own
// m_settings. The two stores are written separately, by saveConvertPara() and
// saveSettingDictory().
QWidget *PublishPluginDelegate::makeOutputOptionsBox()
{
    const AppSettings &settings = AppSettings::shareInstance();
    auto *box = new QGroupBox(publishPluginDelegateText("Output options"), this);
    QString folder = settings.lastOutputFileFolder();
    if (folder.isEmpty())
        folder = AppSettings::defaultOutputFolder() + QLatin1Char('/');
    QString title = settings.lastOutputFileTitle();
    if (title.isEmpty())
        title = QStringLiteral("Demo");
    m_txtOutputFolder = new QLineEdit(folder, box);
    m_btnBrowse = new QPushButton(publishPluginDelegateText("Browse..."), box);
    m_btnOpen = new QPushButton(publishPluginDelegateText("Open"), box);
    m_btnOpen->setToolTip(publishPluginDelegateText("Show the folder"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_txtOutputFolder, 1);
    folderRow->addWidget(m_btnBrowse);
    folderRow->addWidget(m_btnOpen);
    m_txtOutputName = new QLineEdit(m_settings.value(QStringLiteral("name")), box);
    m_txtTitle = new QLineEdit(title, box);
    m_btnAdvanced = new QPushButton(publishPluginDelegateText("Advanced..."), box);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_txtTitle, 1);
    titleRow->addWidget(m_btnAdvanced);
    auto *form = new QFormLayout(box);
    form->addRow(publishPluginDelegateText("Output folder:"), folderRow);
    form->addRow(publishPluginDelegateText("Package name:"), m_txtOutputName);
    form->addRow(publishPluginDelegateText("Book title:"), titleRow);
    return box;
}

QWidget *PublishPluginDelegate::makeFrameSettingBox()
{
    auto *box = new QGroupBox(publishPluginDelegateText("Size of the book on the page"), this);
    m_txtWidth = numberField(box, m_settings.value(QStringLiteral("width")));
    m_txtHeight = numberField(box, m_settings.value(QStringLiteral("height")));
    m_txtWidth->setAccessibleName(publishPluginDelegateText("Width"));
    m_txtHeight->setAccessibleName(publishPluginDelegateText("Height"));
    const QString unitW = m_settings.value(QStringLiteral("unitW"));
    const QString unitH = m_settings.value(QStringLiteral("unitH"));
    m_comUnit = unitBox(box, unitW);
    // Settings without a height unit use the width's: with unitW "px" and unitH empty, both boxes
    // show "px".
    m_comUnit1 = unitBox(box, unitH.isEmpty() ? unitW : unitH);
    m_comUnit->setAccessibleName(publishPluginDelegateText("Width unit"));
    m_comUnit1->setAccessibleName(publishPluginDelegateText("Height unit"));
    m_btnDefaultSize = new QPushButton(publishPluginDelegateText("Default size"), box);
    auto *row = new QHBoxLayout(box);
    row->addWidget(new QLabel(publishPluginDelegateText("Width:"), box));
    row->addWidget(m_txtWidth);
    row->addWidget(m_comUnit);
    row->addSpacing(16);
    row->addWidget(new QLabel(publishPluginDelegateText("Height:"), box));
    row->addWidget(m_txtHeight);
    row->addWidget(m_comUnit1);
    row->addStretch(1);
    row->addWidget(m_btnDefaultSize);
    return box;
}

// Builds one pane per system and stacks them, so that switching systems keeps what was entered in
// the hidden panes. The Joomla and Drupal panes must have an ID field, as it is used here without
// a null test.
QWidget *PublishPluginDelegate::makeDetailBox()
{
    m_boxDetail = new QGroupBox(this);
    auto *stack = new QStackedLayout(m_boxDetail);
    for (int i = 0; i < 3; ++i) {
        auto *view = new PPDetailView(PublishPlugin::System(i), m_boxDetail);
        m_detailViews[i] = view;
        stack->addWidget(view);
    }
    PPDetailView *joomla = m_detailViews[PublishPlugin::Joomla];
    PPDetailView *drupal = m_detailViews[PublishPlugin::Drupal];
    joomla->setVersion(m_settings.value(QStringLiteral("jVer")));
    drupal->setVersion(m_settings.value(QStringLiteral("dVer")));
    joomla->txtID()->setText(m_settings.value(QStringLiteral("jID")));
    drupal->txtID()->setText(m_settings.value(QStringLiteral("dID")));
    return m_boxDetail;
}

bool PublishPluginDelegate::isRunning() const
{
    return m_thread->isRunning();
}

// checkedId() is -1 when no button is checked; qBound turns that into 0, so the result can be used
// as an array index without a further test.
PublishPlugin::System PublishPluginDelegate::system() const
{
    return PublishPlugin::System(qBound(0, m_matTypeOptions->checkedId(), 2));
}

void PublishPluginDelegate::onTypeChange()
{
    checkChangeDetailView();
}

// Brings the pane, its title and the logo in line with the checked button. The cast relies on
// makeDetailBox() having given m_boxDetail a QStackedLayout.
void PublishPluginDelegate::checkChangeDetailView()
{
    const PublishPlugin::System chosen = system();
    static_cast<QStackedLayout *>(m_boxDetail->layout())->setCurrentWidget(m_detailViews[chosen]);
    m_boxDetail->setTitle(PPDetailView::systemName(chosen));
    m_imageView->setPixmap(AppIcon::named(logoName(chosen)).pixmap(kLogoSide, kLogoSide));
    m_imageView->setAccessibleName(PPDetailView::systemName(chosen));
}

// The names follow the order of PublishPlugin::System, and the index is not checked, so a new
// system needs an entry here too.
QString PublishPluginDelegate::logoName(PublishPlugin::System system)
{
    static const char *const names[] = {"WordPressLogo", "joomlaLogo", "DrupalLogo"};
    return QString::fromLatin1(names[system]);
}

// Locks the input for the length of a run, so the fields keep the values the run was started with.
// The indicator is shown exactly while the input is locked.
void PublishPluginDelegate::SetButtonStatus(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_btnPublic, m_btnAdvanced, m_btnBrowse, m_btnOpen, m_txtOutputFolder, m_txtOutputName, m_txtTitle,
             m_txtWidth, m_txtHeight, m_comUnit, m_comUnit1, m_btnDefaultSize})
        control->setEnabled(enabled);
    for (QAbstractButton *button : m_matTypeOptions->buttons())
        button->setEnabled(enabled);
    for (PPDetailView *view : m_detailViews)
        view->setFieldsEnabled(enabled);
    // Cancel stays: during a run it stops the run.
    m_prgIndicator->setVisible(!enabled);
}

void PublishPluginDelegate::onDefualtSize()
{
    m_txtWidth->setText(QStringLiteral("100"));
    m_txtHeight->setText(QStringLiteral("100"));
    m_comUnit->setCurrentIndex(m_comUnit->findText(QStringLiteral("%")));
    m_comUnit1->setCurrentIndex(m_comUnit1->findText(QStringLiteral("%")));
}

// Returns the first obstacle found as a text for the user, or an empty string when publishing may
// go on. Only the chosen system's pane is checked, so an empty Drupal ID does not stop a Joomla
// package.
QString PublishPluginDelegate::problem() const
{
    if (m_txtOutputFolder->text().trimmed().isEmpty())
        return publishPluginDelegateText("Choose the folder for the package.");
    // The name is judged trimmed, in the same form as onPublish() gives to the writer. " shop "
    // passes as "shop", while "a/b" and ".shop" are refused.
    const QString name = m_txtOutputName->text().trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return publishPluginDelegateText("The package name cannot be empty, contain \"/\" or begin with \".\".");
    if (m_txtWidth->text().isEmpty() || m_txtHeight->text().isEmpty())
        return publishPluginDelegateText("Give the book's width and height as numbers.");
    const PPDetailView *view = m_detailViews[system()];
    // A pane may have no ID field, so the pointer is tested before its text.
    if (view->txtID() && view->txtID()->text().isEmpty())
        return publishPluginDelegateText("Give the module ID as a number.");
    return QString();
}

// Turns the typed folder into a clean absolute path. With the home folder /home/user, "~/Books/"
// becomes "/home/user/Books"; a relative path is resolved against the working directory. A form
// such as "~other" is not expanded.
QString PublishPluginDelegate::outputFolder() const
{
    QString folder = m_txtOutputFolder->text().trimmed();
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Returns true when nothing is in the way or the user agrees to replace it. It only asks and
// removes nothing; on refusal the name is selected, ready to be typed over.
bool PublishPluginDelegate::askToReplace(const QString &package, const QString &folder)
{
    if (!QFileInfo::exists(package))
        return true;
    const bool replace = LogAlert::showDestructiveYesNoAlert(
        publishPluginDelegateText("\"%@\" already exists. Do you want to replace it?")
            .replace(QStringLiteral("%@"), QFileInfo(package).fileName()),
        publishPluginDelegateText("A file with the same name already exists in the folder \"%@\". Replacing it will "
                                  "overwrite its current contents.")
            .replace(QStringLiteral("%@"), QDir(folder).dirName()));
    if (!replace) {
        m_txtOutputName->setFocus();
        m_txtOutputName->selectAll();
    }
    return replace;
}

// An existing folder must be writable; otherwise the folder is created together with its missing
// parents. mkpath() also fails when a plain file has that path. Each failure shows an alert and
// puts the focus back in the folder field.
bool PublishPluginDelegate::prepareOutputFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir()) {
        if (QFileInfo(folder).isWritable())
            return true;
        LogAlert::showOKAlert(publishPluginDelegateText("The application can't save the plugin data to the selected folder!"),
                              publishPluginDelegateText("Please try the folder \"~/Documents/\"."));
    } else if (QDir().mkpath(folder)) {
        return true;
    } else {
        LogAlert::showOKAlert(publishPluginDelegateText("Failed to creates a directory!"),
                              publishPluginDelegateText("Please check it again!"));
    }
    m_txtOutputFolder->setFocus();
    m_txtOutputFolder->selectAll();
    return false;
}

// Copies the fields into m_settings in memory only; the callers save them afterwards. All systems'
// versions and IDs are kept, not just the chosen one's, so switching systems later finds them
// again.
void PublishPluginDelegate::saveSettingDictory()
{
    const PPDetailView *joomla = m_detailViews[PublishPlugin::Joomla];
    const PPDetailView *drupal = m_detailViews[PublishPlugin::Drupal];
    m_settings.setValue(QStringLiteral("name"), m_txtOutputName->text());
    m_settings.setValue(QStringLiteral("width"), m_txtWidth->text());
    m_settings.setValue(QStringLiteral("height"), m_txtHeight->text());
    m_settings.setValue(QStringLiteral("unitW"), m_comUnit->currentText());
    m_settings.setValue(QStringLiteral("unitH"), m_comUnit1->currentText());
    m_settings.setValue(QStringLiteral("jVer"), joomla->version());
    m_settings.setValue(QStringLiteral("jID"), joomla->txtID()->text());
    m_settings.setValue(QStringLiteral("dVer"), drupal->version());
    m_settings.setValue(QStringLiteral("dID"), drupal->txtID()->text());
    m_settings.setValue(QStringLiteral("type"), QString::number(system()));
}

// Fills m_convertPara and stores the folder, name and title for the next opening. It has to run
// before startRun(), which builds the operation from m_convertPara.
void PublishPluginDelegate::saveConvertPara(const QString &folder)
{
    m_convertPara.setIOutputType(kPublishPluginDelegateKinds[system()]);
    m_convertPara.setStrOutputFolder(folder);
    m_convertPara.setStrOutputName(m_txtOutputName->text().trimmed());
    m_convertPara.setStrTitle(m_txtTitle->text());
    AppSettings &settings = AppSettings::shareInstance();
    settings.setLastOutputFileFolder(folder);
    settings.setLastOutputFileName(m_convertPara.strOutputName());
    settings.setLastOutputFileTitle(m_convertPara.strTitle());
    settings.saveSettings();
}

// Nothing is stored until the checks have passed and the questions are answered, so a refused
// attempt leaves the settings as they were.
void PublishPluginDelegate::onPublish()
{
    if (isRunning())
        return;
    // Clears the message of an earlier attempt, such as a cancellation notice.
    m_message->clear();
    const QString why = problem();
    if (!why.isEmpty()) {
        m_message->setText(why);
        return;
    }
    const QString folder = outputFolder();
    const int kind = kPublishPluginDelegateKinds[system()];
    std::shared_ptr<FlashBookOutput> writer = m_makeWriter(folder, m_txtOutputName->text().trimmed(), kind);
    // The cast also gives null for a null writer. Passing this test is what makes the static_cast
    // in startRun() valid.
    if (!dynamic_cast<FlashBookOutputPlugin *>(writer.get()))
        return;
    // The question names the very file the writer makes.
    if (!askToReplace(writer->outputFileName(), folder) || !prepareOutputFolder(folder))
        return;
    saveSettingDictory();
    m_settings.saveForRun(system());
    saveConvertPara(folder);
    startRun(std::move(writer));
}

// Configures the writer completely before the thread gets it: after start() it belongs to the run
// and must not be changed from here.
void PublishPluginDelegate::startRun(std::shared_ptr<FlashBookOutput> writer)
{
    m_operation = std::make_shared<OutputOperation>(m_convertPara);
    m_operation->configureWriter(*writer, writer->flashTemplate().otherScript());
    auto *package = static_cast<FlashBookOutputPlugin *>(writer.get());
    // Starts from the writer's own options, so those not set below keep their values.
    PublishPlugin::Options options = package->options();
    // Number and unit are joined to one text: "100" and "%" give "100%".
    options.width = m_txtWidth->text() + m_comUnit->currentText();
    options.height = m_txtHeight->text() + m_comUnit1->currentText();
    const PPDetailView *view = m_detailViews[system()];
    // The WordPress package always gets version "1.0" here; a pane without an ID field gives the
    // ID "1".
    options.version = system() == PublishPlugin::WordPress ? QStringLiteral("1.0") : view->version();
    options.id = view->txtID() ? view->txtID()->text() : QStringLiteral("1");
    package->setOptions(options);
    // The ID is the current time in seconds with six decimals; 1500 ms would give "1.500000". It
    // must be set before the thread starts, since the observer compares each step's task with
    // m_taskID.
    m_taskID = QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6);
    writer->setTaskID(m_taskID);
    writer->setIsProcess(true);
    SetButtonStatus(false);
    // The lambda holds its own reference, so the operation outlives a reset of m_operation for as
    // long as the thread uses it.
    const std::shared_ptr<OutputOperation> operation = m_operation;
    m_thread->start(std::move(writer), [operation](FlashBookOutput &running) { return operation->main(running); });
    emit runningChanged(true);
}

void PublishPluginDelegate::publishFinished(const std::shared_ptr<FlashBookOutput> &writer)
{
    // Moving leaves m_operation null before any alert opens. While those alerts are shown,
    // onCancel() and closeEvent() thus already treat the run as over.
    const std::shared_ptr<OutputOperation> operation = std::move(m_operation);
    // onCancel() disables this button during a run, and SetButtonStatus() does not touch it, so it
    // is enabled separately.
    m_btnCancel->setEnabled(true);
    SetButtonStatus(true);
    emit runningChanged(false);
    // stopAndWait() may have dropped the operation already; then there is no outcome to report.
    if (!operation)
        return;
    switch (operation->status()) {
    case OutputOperation::Finished:
        m_published = writer->outputFileName();
        // Emitted before the alert, which ends by closing the dialog.
        emit published(m_published);
        AlertMessagePluginOK(m_published);
        break;
    case OutputOperation::Cancelled:
        m_message->setText(publishPluginDelegateText("Publishing was cancelled."));
        break;
    // After a failure, as after a cancellation, the dialog stays open with its input, so the user
    // can change something and publish again.
    default:
        AlertMessagePluginFailed(operation->failureText());
        break;
    }
}

// The answer only decides whether the package is shown in its folder; the dialog ends with 1
// either way.
void PublishPluginDelegate::AlertMessagePluginOK(const QString &package)
{
    if (LogAlert::showYesNoAlert(publishPluginDelegateText("Publish plugin successfully!"),
                                 publishPluginDelegateText("Reveal now?")))
        m_desktop->showItem(package);
    closeWindowWithCode(1);
}

void PublishPluginDelegate::AlertMessagePluginFailed(const QString &why)
{
    LogAlert::showOKAlert(publishPluginDelegateText("Publish plugin failed!"), why);
}

// Has two roles: during a run it requests a stop and returns at once, leaving the dialog open;
// otherwise it ends the dialog with 0.
void PublishPluginDelegate::onCancel()
{
    if (m_operation) {
        // The run ends at the writer's next step; its end enables the dialog again.
        m_btnCancel->setEnabled(false);
        m_message->setText(publishPluginDelegateText("Cancelling..."));
        // This only asks for the stop. publishFinished() runs later and shows the cancellation,
        // provided the operation's status is Cancelled by then.
        m_operation->cancel();
        return;
    }
    closeWindowWithCode(0);
}

// Escape reaches a dialog through reject(). Sending it to onCancel() keeps the dialog from closing
// under a running publish.
void PublishPluginDelegate::reject()
{
    onCancel();
}

// m_closeMode is set before done(), so it is already right for whoever reacts to the dialog's
// finished signal.
void PublishPluginDelegate::closeWindowWithCode(int code)
{
    m_closeMode = code;
    done(code);
}

void PublishPluginDelegate::closeEvent(QCloseEvent *event)
{
    // Closing the window during a run counts as Cancel: the event is refused and the window stays
    // until it is closed again after the run.
    if (m_operation) {
        event->ignore();
        onCancel();
        return;
    }
    saveSettingDictory();
    m_settings.saveSettings();
    m_closeMode = 0;
    // For a visible dialog QDialog calls reject() from here, which comes back through onCancel()
    // and ends it with 0. The settings are therefore saved beforehand.
    QDialog::closeEvent(event);
}

// Cancelling comes first, so that the wait lasts only until the run notices it. The call blocks
// the calling thread.
void PublishPluginDelegate::stopAndWait()
{
    if (m_operation)
        m_operation->cancel();
    m_thread->stopAndWait();
    // If the operation is still set, publishFinished() has not handled this run. Dropping it here
    // keeps a late finish from showing alerts, and the signal tells listeners that the run has
    // ended.
    if (m_operation) {
        m_operation.reset();
        emit runningChanged(false);
    }
}

// Does nothing for a folder that does not exist yet; it is only created on publishing.
void PublishPluginDelegate::onOpen()
{
    const QString folder = outputFolder();
    if (QFileInfo(folder).isDir())
        m_desktop->openFile(folder);
}

void PublishPluginDelegate::onBrowse()
{
    const QString current = outputFolder();
    // A folder that does not exist yet cannot be shown, so the chooser starts in the user's
    // documents instead.
    const QString start = QFileInfo(current).isDir() ? current : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileDialog::getExistingDirectory(this, publishPluginDelegateText("Choose folder"), start);
    // The chooser returns an empty string when it is dismissed, and the field then keeps its text.
    if (!folder.isEmpty())
        m_txtOutputFolder->setText(folder);
}

// Brings m_convertPara up to date from the stored settings and the title field, then opens the
// advanced dialog on it. open() returns at once, so the result is handled in the lambda.
void PublishPluginDelegate::onAdvanced()
{
    const AppSettings &settings = AppSettings::shareInstance();
    m_convertPara.setStrKeywords(settings.lastOutputKeyWords());
    m_convertPara.setStrDecription(settings.lastOutputDescription());
    m_convertPara.setStrScripts(settings.lastOutputAddScript());
    m_convertPara.setStrTitle(m_txtTitle->text());
    if (!m_advancedSettings) {
        m_advancedSettings = new BatchAdvancedSetting(m_convertPara, this);
        m_advancedSettings->setOutputType(0);
        m_advancedSettings->loadFromParament();
    }
    m_advancedSettings->setWindowModality(Qt::WindowModal);
    // A new connection is made at each opening. Single-shot removes it after one result, otherwise
    // a dialog that is opened again would run the handler several times.
    connect(m_advancedSettings, &QDialog::finished, this, [this](int code) {
        if (code != 1)
            return;
        // Only code 1 gets this far. The values are read from m_convertPara, the object the
        // advanced dialog was made with, and stored so that the next opening starts from them.
        m_txtTitle->setText(m_convertPara.strTitle());
        AppSettings &stored = AppSettings::shareInstance();
        stored.setLastOutputFileTitle(m_convertPara.strTitle());
        stored.setLastOutputKeyWords(m_convertPara.strKeywords());
        stored.setLastOutputDescription(m_convertPara.strDecription());
        stored.setLastOutputAddScript(m_convertPara.strScripts());
        stored.saveSettings();
        // The dialog is still emitting its finished signal here, so it must not be deleted
        // directly; deleteLater() waits for the event loop.
        m_advancedSettings->deleteLater();
    }, Qt::SingleShotConnection);
    m_advancedSettings->open();
}

BatchAdvancedSetting *PublishPluginDelegate::advancedSettings() const
{
    return m_advancedSettings;
}
