/*
 * Builds the dialog that collects a book's title, description and options, hands them to an
 * UploadSequence and shows its progress, log and outcome. The constructor wires everything: the
 * sequence gets callbacks for the questions only a window can ask (retry, login, points) and
 * reports back through signals. Starting an upload saves the entries as settings, fills the
 * sequence, switches to the uploading state and only then starts it. The stopped and succeeded
 * signals switch back to idle, and success also closes the window. The uploading flag and the log
 * contents decide which controls are enabled and which areas show.
 */
#include "ui/online/UploadBookWindow.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/OnlineLogin.h"
#include "online/OnlineSettings.h"
#include "online/OnlineUserInf.h"
#include "platform/AppPaths.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/AlertSpot.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookChooser.h"
#include "ui/online/UploadReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Keeps the lookup prefix in one place, so a caption such as "Upload" is looked up together with
// "UploadBookD-".
QString uploadBookText(const char *english)
{
    return loadAppText("UploadBookD-", english);
}
} // namespace

UploadBookWindow::UploadBookWindow(QWidget *parent)
    : QDialog(parent)
    , m_refresh(new OnlineLogin(this))
{
    setObjectName(QStringLiteral("uploadBookWindow"));
    setWindowTitle(uploadBookText("Upload Online"));
    const AppSettings &settings = AppSettings::shareInstance();
    m_sequence.setWorkFolder(defaultWorkFolder());

    m_title = new QLineEdit(settings.lastOutputFileTitle());
    m_title->setObjectName(QStringLiteral("titleField"));
    m_mobile = new QCheckBox(uploadBookText("Make a mobile version"));
    m_mobile->setObjectName(QStringLiteral("mobileBox"));
    m_mobile->setChecked(settings.outputMobileVersion());
    m_mobileTemplate = new QComboBox;
    m_mobileTemplate->setObjectName(QStringLiteral("mobileTemplateBox"));
    m_mobileTemplate->setAccessibleName(uploadBookText("Mobile template"));
    m_mobileTemplate->addItems(AppUtility::detectMobileTemplateName());
    // findText() gives -1 when the remembered template is no longer in the list; max() turns that
    // into 0, the first template. With an empty list the index stays -1, which startUpload()
    // checks for.
    m_mobileTemplate->setCurrentIndex(std::max(0, m_mobileTemplate->findText(settings.mobileTmplName())));
    // The template list is usable only while the mobile box is ticked, so each toggle recomputes
    // the enabled states. Passing the negated flag keeps the controls locked if the box changes
    // during an upload.
    connect(m_mobile, &QCheckBox::toggled, this, [this] { enableButtons(!m_isUploading); });
    auto *mobileRow = new QHBoxLayout;
    mobileRow->addWidget(m_mobile);
    mobileRow->addWidget(m_mobileTemplate);
    mobileRow->addStretch();
    m_override = new QCheckBox(uploadBookText("Replace a book already online"));
    m_override->setObjectName(QStringLiteral("overrideBox"));
    m_overrideName = new QLabel;
    m_choose = new QPushButton(uploadBookText("Choose Book..."));
    m_choose->setObjectName(QStringLiteral("chooseBookButton"));
    // Uses clicked, not toggled: onOverrideToggled() calls setChecked() itself, and toggled would
    // fire again from there and reopen the chooser. The Choose button goes through the same slot
    // as if the box had just been ticked.
    connect(m_override, &QCheckBox::clicked, this, &UploadBookWindow::onOverrideToggled);
    connect(m_choose, &QPushButton::clicked, this, [this] { onOverrideToggled(true); });
    auto *overrideRow = new QHBoxLayout;
    overrideRow->addWidget(m_override);
    overrideRow->addWidget(m_overrideName, 1);
    overrideRow->addWidget(m_choose);

    auto *form = new QFormLayout;
    form->addRow(uploadBookText("Title:"), m_title);
    form->addRow(QString(), mobileRow);
    form->addRow(QString(), overrideRow);

    // The "More" area: what the book's page tells about it.
    m_detailView = new QWidget;
    m_detailView->setObjectName(QStringLiteral("detailView"));
    m_description = new QTextEdit;
    m_description->setObjectName(QStringLiteral("descriptionField"));
    m_description->setAcceptRichText(false);
    m_description->setPlainText(settings.lastOutputDescription());
    m_description->setTabChangesFocus(true);
    m_description->setMaximumHeight(90);
    m_shot = new QPushButton(uploadBookText("Choose..."));
    m_shot->setObjectName(QStringLiteral("shotButton"));
    m_shot->setIconSize(QSize(96, 72));
    m_shot->setToolTip(uploadBookText("The picture shown when the book is shared"));
    connect(m_shot, &QPushButton::clicked, this, &UploadBookWindow::chooseShot);
    auto *detailForm = new QFormLayout(m_detailView);
    detailForm->setContentsMargins(0, 0, 0, 0);
    detailForm->addRow(uploadBookText("Description:"), m_description);
    detailForm->addRow(uploadBookText("Cover shot:"), m_shot);
    m_more = new QPushButton;
    m_more->setObjectName(QStringLiteral("moreButton"));
    m_more->setFlat(true);
    connect(m_more, &QPushButton::clicked, this, &UploadBookWindow::onMoreClick);

    m_progressArea = new QWidget;
    auto *progressLayout = new QVBoxLayout(m_progressArea);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progressText = new QLabel;
    m_progressText->setObjectName(QStringLiteral("progressText"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("uploadProgress"));
    progressLayout->addWidget(m_progressText);
    progressLayout->addWidget(m_progress);

    m_logArea = new QWidget;
    auto *logLayout = new QVBoxLayout(m_logArea);
    logLayout->setContentsMargins(0, 0, 0, 0);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("uploadLog"));
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(140);
    auto *save = new QPushButton(uploadBookText("Save Log..."));
    auto *copy = new QPushButton(uploadBookText("Copy"));
    auto *clear = new QPushButton(uploadBookText("Clear"));
    connect(save, &QPushButton::clicked, this, &UploadBookWindow::saveLog);
    // QPlainTextEdit::copy() does nothing without a selection, so with none the whole log is
    // selected first. An existing selection is copied as it is.
    connect(copy, &QPushButton::clicked, m_log, [this] {
        if (!m_log->textCursor().hasSelection())
            m_log->selectAll();
        m_log->copy();
    });
    connect(clear, &QPushButton::clicked, m_log, &QPlainTextEdit::clear);
    auto *logButtons = new QHBoxLayout;
    logButtons->addStretch();
    logButtons->addWidget(save);
    logButtons->addWidget(copy);
    logButtons->addWidget(clear);
    logLayout->addWidget(m_log);
    logLayout->addLayout(logButtons);

    m_upload = new QPushButton(uploadBookText("Upload"));
    m_upload->setObjectName(QStringLiteral("uploadButton"));
    m_upload->setDefault(true);
    m_cancel = new QPushButton(uploadBookText("Close"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_upload, &QPushButton::clicked, this, &UploadBookWindow::startUpload);
    connect(m_cancel, &QPushButton::clicked, this, &UploadBookWindow::cancelOrClose);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_more);
    buttons->addWidget(m_progressArea, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_upload);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_detailView);
    layout->addLayout(buttons);
    layout->addWidget(m_logArea, 1);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setMinimumWidth(560);

    // Picks the book to replace. An empty optional means the user backed out, which
    // onOverrideToggled() treats as no replacement.
    m_chooser = [](QWidget *parent) -> std::optional<QString> {
        OnlineBookChooser chooser(parent);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.selectedID();
    };
    // The callbacks below let the sequence ask the user without knowing about windows. Each
    // returns a bool that tells the sequence whether the user agreed or the step worked out.
    m_sequence.askRetry = [] { return LogAlert::showOKCancelAlert(uploadBookText("Try to upload again?"), QString()); };
    m_sequence.logInAgain = [this] {
        LoginWindow login(this);
        return login.exec() == QDialog::Accepted;
    };
    // exec() returns 1 for QDialog::Accepted, so dismissing the notice any other way answers
    // false.
    m_sequence.showPointsNotice = [this](const OnlineUserInf &record) {
        AlertSpot notice(record, this);
        return notice.exec() == 1;
    };
    // Declining the purchase returns false at once. Otherwise the purchase page opens in the
    // browser if its address passes the check, and the answer comes from the message shown while
    // the user pays.
    m_sequence.buyPoints = [](const OnlineUserInf &record) {
        if (!LogAlert::showChoiceAlert(uploadBookText("Connection:%i").replace(QStringLiteral("%i"), QStringLiteral("2")),
                                       uploadBookText("Not enough points to upload the book!"),
                                       uploadBookText("Buy Now"), uploadBookText("Cancel")))
            return false;
        const QUrl page = OnlineSettings::pointsPurchasePage(record.text(OnlineUserInf::UserEmail));
        if (OnlineSettings::isAllowedAddress(page))
            QDesktopServices::openUrl(page);
        return AlertSpot::showMessageWaitForPay();
    };
    connect(&m_sequence, &UploadSequence::logLine, this, &UploadBookWindow::addLog);
    // The range is set before the value because QProgressBar ignores a value outside its current
    // range. A total of 0 makes the range 0 to 0, which shows a busy bar. An empty text leaves the
    // previous step's wording in place.
    connect(&m_sequence, &UploadSequence::progress, this, [this](int done, int total, const QString &text) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        if (!text.isEmpty())
            m_progressText->setText(text);
    });
    // The alert is logged before its box opens, so the text is still there to read, copy or save
    // once the box is dismissed.
    connect(&m_sequence, &UploadSequence::alert, this, [this](const QString &title, const QString &text) {
        addLog(title + QStringLiteral(": ") + text);
        LogAlert::showOKAlert(title, text);
    });
    connect(&m_sequence, &UploadSequence::stopped, this, [this] { setUploading(false); });
    connect(&m_sequence, &UploadSequence::succeeded, this, &UploadBookWindow::onSucceeded);
    // A refused refresh asks for the account, as a refused upload does.
    connect(m_refresh, &OnlineLogin::refused, this, [this] {
        if (!m_isUploading && isVisible())
            m_sequence.logInAgain();
    });

    // The first layout comes last because both calls touch widgets from all over the constructor,
    // the log and the detail area among them.
    m_isDetailView = settings.showUploadDetail() != 0;
    onMoreFewerSwitch();
    setUploading(false);
    // Every opening reads the account anew, in the background.
    QTimer::singleShot(0, this, &UploadBookWindow::refreshOnlineUserInfo);
}

UploadBookWindow::~UploadBookWindow() = default;

QString UploadBookWindow::defaultWorkFolder()
{
    return AppUtility::userAppFolderForSubFolder(QStringLiteral("/Tamberlo/%1/tmpProjectForUpload/")
                                                     .arg(AppPaths::appFolderName()));
}

// Takes over the function and stores it in the sequence; this window never calls it itself.
void UploadBookWindow::setConverter(std::function<bool(const QString &)> convert)
{
    m_sequence.convert = std::move(convert);
}

// A file that QPixmap cannot read gives a null picture, and the button then falls back to its
// "Choose..." caption without an icon.
void UploadBookWindow::setShotFile(const QString &path)
{
    m_shotFile = path;
    const QPixmap picture(path);
    m_shot->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    m_shot->setText(picture.isNull() ? uploadBookText("Choose...") : QString());
}

QString UploadBookWindow::logText() const
{
    return m_log->toPlainText();
}

void UploadBookWindow::refreshOnlineUserInfo()
{
    // Without an account there is nothing to read: Upload logs in.
    m_refresh->refreshAccount();
}

// Checks the entries, remembers them as settings and starts the sequence. A second call during a
// run returns before anything is changed.
void UploadBookWindow::startUpload()
{
    if (m_sequence.isRunning())
        return;
    // A title of blanks counts as missing, but an accepted title is stored and passed on
    // untrimmed. The progress area is hidden while idle, so it has to be shown for the message to
    // be seen.
    if (m_title->text().trimmed().isEmpty()) {
        m_progressArea->show();
        m_progressText->setText(uploadBookText("Please give the book a title."));
        m_title->setFocus();
        return;
    }
    AppSettings &settings = AppSettings::shareInstance();
    settings.setLastOutputFileTitle(m_title->text());
    settings.setLastOutputDescription(m_description->toPlainText());
    settings.setOutputMobileVersion(m_mobile->isChecked() ? 1 : 0);
    // Index -1 means there are no templates to choose from; the remembered name is then left alone
    // instead of being overwritten with an empty one.
    if (m_mobileTemplate->currentIndex() >= 0)
        settings.setMobileTmplName(m_mobileTemplate->currentText());
    settings.saveSettings();
    m_log->clear();
    m_sequence.setBook({m_title->text(), m_description->toPlainText(), m_pageCount});
    // m_overrideID keeps the last chosen book even after the box is unticked, so the box decides
    // here. An empty ID is passed when nothing is to be replaced.
    m_sequence.setOverrideBookID(m_override->isChecked() ? m_overrideID : QString());
    // The uploading state must be set before start(): if the sequence stops while start() is still
    // running, its switch back to idle comes second and stands.
    setUploading(true);
    m_sequence.start();
}

// One button with two roles. During a run it only asks the sequence to cancel and the window stays
// open; the stopped signal then restores the idle state. Otherwise it closes the window.
void UploadBookWindow::cancelOrClose()
{
    if (m_sequence.isRunning()) {
        m_sequence.cancel();
        return;
    }
    reject();
}

// accept() and reject() both end in done(), so saving here covers success as well as closing.
void UploadBookWindow::done(int result)
{
    // The next window opens with the "More" area as this one closes.
    AppSettings &settings = AppSettings::shareInstance();
    settings.setShowUploadDetail(m_isDetailView ? 1 : 0);
    settings.saveSettings();
    QDialog::done(result);
}

// The single place that switches between idle and uploading: the flag, the enabled controls, the
// Close or Cancel caption and the visible areas change together.
void UploadBookWindow::setUploading(bool uploading)
{
    m_isUploading = uploading;
    enableButtons(!uploading);
    m_cancel->setText(uploading ? uploadBookText("Cancel") : uploadBookText("Close"));
    m_progressArea->setVisible(uploading);
    // After a run the log stays visible as long as it has lines, so a failed upload can still be
    // looked into. With an empty log it is hidden, as when the window first opens.
    m_logArea->setVisible(uploading || !m_log->document()->isEmpty());
    if (uploading) {
        // A range of 0 to 0 shows a busy bar until the first progress signal brings a real total.
        m_progress->setRange(0, 0);
        m_progressText->setText(uploadBookText("Prepare to upload..."));
    }
    adjustSize();
}

// The Cancel button is left out on purpose, since it must work during an upload. The casts give
// the braced list a single element type, which the loop needs.
void UploadBookWindow::enableButtons(bool idle)
{
    for (QWidget *control : {static_cast<QWidget *>(m_upload), static_cast<QWidget *>(m_title),
                             static_cast<QWidget *>(m_shot), static_cast<QWidget *>(m_mobile),
                             static_cast<QWidget *>(m_override), static_cast<QWidget *>(m_choose),
                             static_cast<QWidget *>(m_more)})
        control->setEnabled(idle);
    // Read-only instead of disabled, so a long description can still be scrolled and copied during
    // the upload.
    m_description->setReadOnly(!idle);
    m_mobileTemplate->setEnabled(idle && m_mobile->isChecked() && m_mobileTemplate->count() > 0);
}

void UploadBookWindow::onMoreClick()
{
    m_isDetailView = !m_isDetailView;
    onMoreFewerSwitch();
    adjustSize();
}

// Applies m_isDetailView without changing it, so the constructor can use it for the stored choice
// and onMoreClick() after flipping the flag.
void UploadBookWindow::onMoreFewerSwitch()
{
    m_detailView->setVisible(m_isDetailView);
    m_more->setText(m_isDetailView ? uploadBookText("Less") : uploadBookText("More"));
    m_more->setIcon(AppIcon::named(m_isDetailView ? QStringLiteral("fewer_up") : QStringLiteral("more_down")));
    m_more->setToolTip(m_isDetailView ? uploadBookText("Hide the description and the cover shot")
                                      : uploadBookText("Show the description and the cover shot"));
}

void UploadBookWindow::addLog(const QString &line)
{
    // Both values go into one arg() call, which replaces the markers in a single pass; a "%1"
    // inside the line itself is therefore kept as text. "Done" becomes "[yyyy-MM-dd HH:mm:ss]Done"
    // with the current time filled in.
    m_log->appendPlainText(QStringLiteral("[%1]%2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), line));
}

// Runs for a click on the box, which has already changed by then, and for the Choose button, which
// passes true. The box ends up ticked only if a book was chosen.
void UploadBookWindow::onOverrideToggled(bool on)
{
    if (!on) {
        m_override->setChecked(false);
        m_overrideName->clear();
        return;
    }
    // A missing chooser counts as a cancelled one. Either way the box is unticked below, so
    // startUpload() sends no ID.
    const std::optional<QString> chosen = m_chooser ? m_chooser(this) : std::nullopt;
    m_override->setChecked(chosen.has_value());
    if (chosen) {
        m_overrideID = *chosen;
        // With the ID 42 the label reads "Book 42", provided the loaded text keeps its "%@"
        // marker.
        m_overrideName->setText(uploadBookText("Book %@").replace(QStringLiteral("%@"), *chosen));
    }
}

void UploadBookWindow::chooseShot()
{
    const QString path = QFileDialog::getOpenFileName(this, uploadBookText("Cover Shot"), QDir::homePath(),
                                                      uploadBookText("Pictures (*.bmp *.jpg *.jpeg *.gif *.png)"));
    // A cancelled file dialog returns an empty path, and the picture chosen earlier stays.
    if (!path.isEmpty())
        setShotFile(path);
}

void UploadBookWindow::saveLog()
{
    QString path = QFileDialog::getSaveFileName(this, uploadBookText("Save log file(*.txt)"), QDir::homePath(),
                                                uploadBookText("Text (*.txt)"));
    if (path.isEmpty())
        return;
    // The suffix is compared without regard to case: "run.TXT" is kept, while "run.log" becomes
    // "run.log.txt".
    if (QFileInfo(path).suffix().toUpper() != QStringLiteral("TXT"))
        path += QStringLiteral(".txt");
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing log intact. The chain stops at the first step that fails, and
    // errorString() describes that step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_log->toPlainText().toUtf8()) < 0 || !file.commit())
        LogAlert::showOKAlert(uploadBookText("The log could not be saved."), file.errorString());
}

// Returns to idle first, so the controls are no longer locked while the report is open. Listeners
// get the address before the report runs, and accept() comes last because it closes this window,
// the report's parent.
void UploadBookWindow::onSucceeded(const QString &address)
{
    setUploading(false);
    addLog(uploadBookText("Uploaded: %@").replace(QStringLiteral("%@"), address));
    emit uploaded(address);
    UploadReport report(address, uploadBookText("Congratulations! uploaded successfully"), this);
    // A runner, if set, takes the place of the modal exec(). The report lives on the stack, so the
    // runner must not keep a reference to it after returning.
    if (m_reportRunner)
        m_reportRunner(report);
    else
        report.exec();
    accept();
}
