#include "ui/online/UploadBookWindow.h"

#include "core/AppSettings.h"
#include "core/AppUtility.h"
#include "online/OnlineSettings.h"
#include "online/OnlineUserInf.h"
#include "online/UploadPointsRule.h"
#include "platform/AppPaths.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookChooser.h"
#include "ui/online/UploadReport.h"

#include <QCheckBox>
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
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The service's purchase page for the account, when the service address may be used.
void openPurchasePage(const OnlineUserInf &record)
{
    QUrl page(OnlineSettings::domain() + QStringLiteral("/recharge/buypoint.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("u"), record.text(OnlineUserInf::UserEmail));
    page.setQuery(query);
    if (OnlineSettings::isAllowedAddress(page))
        QDesktopServices::openUrl(page);
}

bool waitForPayment()
{
    return LogAlert::showChoiceAlert(QObject::tr("Pause"),
                                     QObject::tr("Click \"Continue\" to upload the book when you recharge back."),
                                     QObject::tr("Continue"), QObject::tr("Cancel"));
}

} // namespace

UploadBookWindow::UploadBookWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("uploadBookWindow"));
    setWindowTitle(tr("Upload Online"));
    const AppSettings &settings = AppSettings::shareInstance();
    m_sequence.setWorkFolder(defaultWorkFolder());

    m_title = new QLineEdit(settings.lastOutputFileTitle());
    m_title->setObjectName(QStringLiteral("titleField"));
    m_description = new QTextEdit;
    m_description->setObjectName(QStringLiteral("descriptionField"));
    m_description->setAcceptRichText(false);
    m_description->setPlainText(settings.lastOutputDescription());
    m_description->setTabChangesFocus(true);
    m_description->setMaximumHeight(90);
    m_shot = new QPushButton(tr("Choose..."));
    m_shot->setObjectName(QStringLiteral("shotButton"));
    m_shot->setIconSize(QSize(96, 72));
    m_shot->setToolTip(tr("The picture shown when the book is shared"));
    connect(m_shot, &QPushButton::clicked, this, &UploadBookWindow::chooseShot);
    m_mobile = new QCheckBox(tr("Make a mobile version"));
    m_mobile->setObjectName(QStringLiteral("mobileBox"));
    m_mobile->setChecked(settings.outputMobileVersion());
    m_override = new QCheckBox(tr("Replace a book already online"));
    m_override->setObjectName(QStringLiteral("overrideBox"));
    m_overrideName = new QLabel;
    m_choose = new QPushButton(tr("Choose Book..."));
    m_choose->setObjectName(QStringLiteral("chooseBookButton"));
    connect(m_override, &QCheckBox::clicked, this, &UploadBookWindow::onOverrideToggled);
    connect(m_choose, &QPushButton::clicked, this, [this] { onOverrideToggled(true); });
    auto *overrideRow = new QHBoxLayout;
    overrideRow->addWidget(m_override);
    overrideRow->addWidget(m_overrideName, 1);
    overrideRow->addWidget(m_choose);

    auto *form = new QFormLayout;
    form->addRow(tr("Title:"), m_title);
    form->addRow(tr("Description:"), m_description);
    form->addRow(tr("Cover shot:"), m_shot);
    form->addRow(QString(), m_mobile);
    form->addRow(QString(), overrideRow);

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
    auto *save = new QPushButton(tr("Save Log..."));
    auto *copy = new QPushButton(tr("Copy"));
    auto *clear = new QPushButton(tr("Clear"));
    connect(save, &QPushButton::clicked, this, &UploadBookWindow::saveLog);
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

    m_upload = new QPushButton(tr("Upload"));
    m_upload->setObjectName(QStringLiteral("uploadButton"));
    m_upload->setDefault(true);
    m_cancel = new QPushButton(tr("Close"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_upload, &QPushButton::clicked, this, &UploadBookWindow::startUpload);
    connect(m_cancel, &QPushButton::clicked, this, &UploadBookWindow::cancelOrClose);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progressArea, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_upload);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_logArea, 1);
    setMinimumWidth(560);

    m_chooser = [](QWidget *parent) -> std::optional<QString> {
        OnlineBookChooser chooser(parent);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.selectedID();
    };
    m_sequence.askRetry = [this] { return LogAlert::showOKCancelAlert(tr("Try to upload again?"), QString()); };
    m_sequence.logInAgain = [this] {
        LoginWindow login(this);
        return login.exec() == QDialog::Accepted;
    };
    m_sequence.showPointsNotice = [](const OnlineUserInf &record) {
        const int points = record.text(OnlineUserInf::UserSpot).toInt();
        const QString text =
            tr("You have %1 left, 1 point can be used to pay for the service for 1 book within a month.\n\n"
               "Need to upload more books? Buy points on the service's page.")
                .arg(UploadPointsRule::pointsText(points));
        if (!LogAlert::showChoiceAlert(tr("Online points"), text, tr("Buy Points"), tr("Close")))
            return false;
        openPurchasePage(record);
        return waitForPayment();
    };
    m_sequence.buyPoints = [](const OnlineUserInf &record) {
        if (!LogAlert::showChoiceAlert(tr("Connection:%1").arg(2), tr("Not enough points to upload the book!"),
                                       tr("Buy Now"), tr("Cancel")))
            return false;
        openPurchasePage(record);
        return waitForPayment();
    };
    connect(&m_sequence, &UploadSequence::logLine, this, &UploadBookWindow::addLog);
    connect(&m_sequence, &UploadSequence::progress, this, [this](int done, int total, const QString &text) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
        if (!text.isEmpty())
            m_progressText->setText(text);
    });
    connect(&m_sequence, &UploadSequence::alert, this, [this](const QString &title, const QString &text) {
        addLog(title + QStringLiteral(": ") + text);
        LogAlert::showOKAlert(title, text);
    });
    connect(&m_sequence, &UploadSequence::stopped, this, [this] { setUploading(false); });
    connect(&m_sequence, &UploadSequence::succeeded, this, &UploadBookWindow::onSucceeded);
    setUploading(false);
}

UploadBookWindow::~UploadBookWindow() = default;

QString UploadBookWindow::defaultWorkFolder()
{
    return AppUtility::userAppFolderForSubFolder(QStringLiteral("/Tamberlo/%1/tmpProjectForUpload/")
                                                     .arg(AppPaths::appFolderName()));
}

void UploadBookWindow::setConverter(std::function<bool(const QString &)> convert)
{
    m_sequence.convert = std::move(convert);
}

void UploadBookWindow::setShotFile(const QString &path)
{
    m_shotFile = path;
    const QPixmap picture(path);
    m_shot->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    m_shot->setText(picture.isNull() ? tr("Choose...") : QString());
}

QString UploadBookWindow::logText() const
{
    return m_log->toPlainText();
}

void UploadBookWindow::startUpload()
{
    if (m_sequence.isRunning())
        return;
    if (m_title->text().trimmed().isEmpty()) {
        m_progressArea->show();
        m_progressText->setText(tr("Please give the book a title."));
        m_title->setFocus();
        return;
    }
    AppSettings &settings = AppSettings::shareInstance();
    settings.setLastOutputFileTitle(m_title->text());
    settings.setLastOutputDescription(m_description->toPlainText());
    settings.setOutputMobileVersion(m_mobile->isChecked() ? 1 : 0);
    settings.saveSettings();
    m_log->clear();
    m_sequence.setBook({m_title->text(), m_description->toPlainText(), m_pageCount});
    m_sequence.setOverrideBookID(m_override->isChecked() ? m_overrideID : QString());
    setUploading(true);
    m_sequence.start();
}

void UploadBookWindow::cancelOrClose()
{
    if (m_sequence.isRunning()) {
        m_sequence.cancel();
        return;
    }
    AppSettings::shareInstance().saveSettings();
    reject();
}

void UploadBookWindow::setUploading(bool uploading)
{
    for (QWidget *control : {static_cast<QWidget *>(m_upload), static_cast<QWidget *>(m_title),
                             static_cast<QWidget *>(m_shot), static_cast<QWidget *>(m_mobile),
                             static_cast<QWidget *>(m_override), static_cast<QWidget *>(m_choose)})
        control->setEnabled(!uploading);
    m_description->setReadOnly(uploading);
    m_cancel->setText(uploading ? tr("Cancel") : tr("Close"));
    m_progressArea->setVisible(uploading);
    m_logArea->setVisible(uploading || !m_log->document()->isEmpty());
    if (uploading) {
        m_progress->setRange(0, 0);
        m_progressText->setText(tr("Prepare to upload..."));
    }
    adjustSize();
}

void UploadBookWindow::addLog(const QString &line)
{
    m_log->appendPlainText(QStringLiteral("[%1]%2").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), line));
}

void UploadBookWindow::onOverrideToggled(bool on)
{
    if (!on) {
        m_override->setChecked(false);
        m_overrideName->clear();
        return;
    }
    const std::optional<QString> chosen = m_chooser ? m_chooser(this) : std::nullopt;
    m_override->setChecked(chosen.has_value());
    if (chosen) {
        m_overrideID = *chosen;
        m_overrideName->setText(tr("Book %1").arg(*chosen));
    }
}

void UploadBookWindow::chooseShot()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Cover Shot"), QDir::homePath(),
                                                      tr("Pictures (*.bmp *.jpg *.jpeg *.gif *.png)"));
    if (!path.isEmpty())
        setShotFile(path);
}

void UploadBookWindow::saveLog()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save log file(*.txt)"), QDir::homePath(),
                                                tr("Text (*.txt)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().toUpper() != QStringLiteral("TXT"))
        path += QStringLiteral(".txt");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_log->toPlainText().toUtf8()) < 0 || !file.commit())
        LogAlert::showOKAlert(tr("The log could not be saved."), file.errorString());
}

void UploadBookWindow::onSucceeded(const QString &address)
{
    setUploading(false);
    addLog(tr("Uploaded: %1").arg(address));
    emit uploaded(address);
    UploadReport report(address, tr("Congratulations! uploaded successfully"), this);
    if (m_reportRunner)
        m_reportRunner(report);
    else
        report.exec();
    accept();
}
