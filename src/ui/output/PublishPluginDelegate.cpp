#include "ui/output/PublishPluginDelegate.h"

#include "book/ConvertParament.h"
#include "core/AppStrings.h"
#include "output/BookWriterThread.h"
#include "output/FlashBookOutput.h"
#include "output/FlashBookOutputPlugin.h"
#include "output/OutputOperation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QString publishPluginDelegateText(const char *english)
{
    return loadAppText("PublishPluginD-", english);
}

const int kPublishPluginDelegateKinds[] = {ConvertParament::WordPressPackage, ConvertParament::JoomlaPackage, ConvertParament::DrupalPackage};

QLineEdit *numberField(QWidget *parent, const QString &value)
{
    auto *field = new QLineEdit(value, parent);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), field));
    field->setMaximumWidth(90);
    return field;
}

QComboBox *unitBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("%"), QStringLiteral("px")});
    return box;
}

} // namespace

PublishPluginDelegate::PublishPluginDelegate(WriterFactory makeWriter, QWidget *parent)
    : QDialog(parent)
    , m_makeWriter(std::move(makeWriter))
    , m_thread(new BookWriterThread(this))
{
    setWindowTitle(publishPluginDelegateText("Publish plugin"));
    setMinimumSize(700, 530);
    auto *systems = new QHBoxLayout;
    m_system = new QButtonGroup(this);
    const char *names[] = {"WordPress", "Joomla", "Drupal"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(QString::fromLatin1(names[i]), this);
        m_system->addButton(button, i);
        systems->addWidget(button);
    }
    systems->addStretch();
    m_system->button(0)->setChecked(true);

    m_folder = new QLineEdit(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), this);
    m_browse = new QPushButton(publishPluginDelegateText("Browse..."), this);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(m_browse);
    m_name = new QLineEdit(QStringLiteral("zidezido-plugin"), this);
    m_title = new QLineEdit(QStringLiteral("Demo"), this);
    m_width = numberField(this, QStringLiteral("100"));
    m_height = numberField(this, QStringLiteral("100"));
    m_unitW = unitBox(this);
    m_unitH = unitBox(this);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(m_unitW);
    sizeRow->addSpacing(16);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), this));
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(m_unitH);
    sizeRow->addStretch();
    m_version = new QComboBox(this);
    m_id = numberField(this, QStringLiteral("1"));
    m_versionLabel = new QLabel(publishPluginDelegateText("Version:"), this);
    m_idLabel = new QLabel(publishPluginDelegateText("Module ID:"), this);

    auto *form = new QFormLayout;
    form->addRow(publishPluginDelegateText("Publish as:"), systems);
    form->addRow(publishPluginDelegateText("Output folder:"), folderRow);
    form->addRow(publishPluginDelegateText("Package name:"), m_name);
    form->addRow(publishPluginDelegateText("Book title:"), m_title);
    form->addRow(publishPluginDelegateText("Book size:"), sizeRow);
    form->addRow(m_versionLabel, m_version);
    form->addRow(m_idLabel, m_id);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);
    m_busy->hide();
    m_publish = new QPushButton(publishPluginDelegateText("Publish"), this);
    m_publish->setDefault(true);
    m_cancel = new QPushButton(publishPluginDelegateText("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_busy, 1);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_publish);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_system, &QButtonGroup::idClicked, this, &PublishPluginDelegate::onTypeChange);
    connect(m_publish, &QPushButton::clicked, this, &PublishPluginDelegate::onPublish);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_thread->isRunning()) {
            m_thread->stopAndWait();
            setEditable(true);
            m_message->setText(publishPluginDelegateText("Publishing was cancelled."));
            return;
        }
        reject();
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, publishPluginDelegateText("Choose folder"), m_folder->text());
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    connect(m_thread, &BookWriterThread::finished, this, &PublishPluginDelegate::onFinished);
    onTypeChange();
}

PublishPluginDelegate::~PublishPluginDelegate() = default;

bool PublishPluginDelegate::isRunning() const
{
    return m_thread->isRunning();
}

PublishPlugin::System PublishPluginDelegate::system() const
{
    return PublishPlugin::System(qBound(0, m_system->checkedId(), 2));
}

void PublishPluginDelegate::onTypeChange()
{
    const bool module = system() != PublishPlugin::WordPress;
    m_version->clear();
    if (system() == PublishPlugin::Joomla)
        m_version->addItems({publishPluginDelegateText("2.5 and later"), QStringLiteral("1.5")});
    else if (system() == PublishPlugin::Drupal)
        m_version->addItems({QStringLiteral("7"), QStringLiteral("6")});
    for (QWidget *widget : {static_cast<QWidget *>(m_version), static_cast<QWidget *>(m_id),
                            static_cast<QWidget *>(m_versionLabel), static_cast<QWidget *>(m_idLabel)})
        widget->setVisible(module);
}

QString PublishPluginDelegate::problem() const
{
    if (m_folder->text().trimmed().isEmpty())
        return publishPluginDelegateText("Choose the folder for the package.");
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return publishPluginDelegateText("The package name cannot be empty, contain \"/\" or begin with \".\".");
    if (m_width->text().isEmpty() || m_height->text().isEmpty())
        return publishPluginDelegateText("Give the book's width and height as numbers.");
    if (system() != PublishPlugin::WordPress && m_id->text().isEmpty())
        return publishPluginDelegateText("Give the module ID as a number.");
    return QString();
}

void PublishPluginDelegate::setEditable(bool editable)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_folder), static_cast<QWidget *>(m_name),
                            static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_width),
                            static_cast<QWidget *>(m_height), static_cast<QWidget *>(m_version),
                            static_cast<QWidget *>(m_id), static_cast<QWidget *>(m_browse),
                            static_cast<QWidget *>(m_publish)})
        widget->setEnabled(editable);
    for (QAbstractButton *button : m_system->buttons())
        button->setEnabled(editable);
    m_busy->setVisible(!editable);
}

void PublishPluginDelegate::onPublish()
{
    m_message->clear();
    const QString why = problem();
    if (!why.isEmpty()) {
        m_message->setText(why);
        return;
    }
    QString folder = m_folder->text().trimmed();
    if (folder.startsWith(QLatin1Char('~')))
        folder = QDir::homePath() + folder.mid(1);
    folder = QDir::cleanPath(folder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        m_message->setText(publishPluginDelegateText("The package cannot be saved in this folder: choose another one."));
        return;
    }
    const int kind = kPublishPluginDelegateKinds[system()];
    std::shared_ptr<FlashBookOutput> writer = m_makeWriter(folder, m_name->text().trimmed(), kind);
    auto *package = dynamic_cast<FlashBookOutputPlugin *>(writer.get());
    if (!package)
        return;
    PublishPlugin::Options options = package->options();
    options.title = m_title->text();
    options.width = m_width->text() + m_unitW->currentText();
    options.height = m_height->text() + m_unitH->currentText();
    options.id = m_id->text().isEmpty() ? QStringLiteral("1") : m_id->text();
    if (system() == PublishPlugin::Joomla)
        options.version = PublishPlugin::joomlaVersion(m_version->currentIndex() == 0 ? QStringLiteral("2.5") : QStringLiteral("1.5"));
    else if (system() == PublishPlugin::Drupal)
        options.version = PublishPlugin::drupalVersion(m_version->currentText());
    package->setOptions(options);
    setEditable(false);
    m_thread->start(std::move(writer), [](FlashBookOutput &running) { return running.generateBook(); });
}

void PublishPluginDelegate::onFinished(bool written, const std::shared_ptr<FlashBookOutput> &writer)
{
    setEditable(true);
    if (!written) {
        m_message->setStyleSheet(QStringLiteral("color: #b00020"));
        m_message->setText(publishPluginDelegateText("Publish plugin failed!") + QLatin1Char(' ') + writer->failureText());
        return;
    }
    m_published = writer->outputFileName();
    m_message->setStyleSheet(QString());
    m_message->setText(publishPluginDelegateText("Publish plugin successfully!") + QStringLiteral(" ") + m_published);
    emit published(m_published);
}
