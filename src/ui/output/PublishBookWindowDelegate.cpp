/*
 * Runs the dialog that publishes a book: it collects the output kind, folder, name, title and
 * options, then writes the book on a worker thread and reports the result. The settings live in
 * m_convertPara, which setConvertPara shows in the widgets and saveConvertPara fills from them
 * again just before a run. onPublish goes through the questions and checks in a fixed order and
 * ends in startRun; progress then arrives in ConvertMSG and the end in publishBookFinished.
 * m_isStart marks a run in progress, and while it is set, closing or cancelling only asks the run
 * to stop.
 */
#include "ui/output/PublishBookWindowDelegate.h"

#include "book/FlashTemplate.h"
#include "book/RecentProjectItem.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "output/ConvertBookInfo.h"
#include "output/ConvertBookNotification.h"
#include "output/EarlierOutput.h"
#include "output/FlashBookOutput.h"
#include "output/FlashBookOutputPlugin.h"
#include "output/OutputOperation.h"
#include "output/PluginPackageSettings.h"
#include "output/PublishPlugin.h"
#include "output/PublishedFileName.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/BatchAdvancedSetting.h"
#include "ui/output/DesktopFileManager.h"
#include "ui/output/OutputReport.h"
#include "ui/output/PPDetailView.h"

#include <QButtonGroup>
#include <QCheckBox>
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
#include <QStandardPaths>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Looks up a text of this dialog under the "OutputWindowD-" prefix, with the English wording as
// the second argument.
QString publishBookWindowDelegateText(const char *english)
{
    return loadAppText("OutputWindowD-", english);
}

// Every kind the publish dialog knows, in the order of its buttons; only
// those the program writes get a button.
struct OutputKind
{
    // Doubles as the button's ID in m_kindGroup and as its key in m_outputTypeDict, so the values
    // must be distinct.
    int kind;
    const char *title;
    const char *icon;
};
const OutputKind kKinds[] = {
    {ConvertParament::HtmlFolder, "Book folder (HTML)", "page-flip"},
    {ConvertParament::MacApplication, "Mac application", "computer_logo"},
    {ConvertParament::WindowsExecutable, "Windows executable", "computer_logo"},
    {ConvertParament::WordPressPackage, "WordPress plug-in", "upload"},
    {ConvertParament::JoomlaPackage, "Joomla module", "upload"},
    {ConvertParament::DrupalPackage, "Drupal module", "upload"},
};

// Indexed by load type, so the order must follow the OutputOperation load types and the table must
// reach kLastLoadType.
const char *const kLoadTypeTitles[] = {
    "Desktop viewer with the mobile version",
    "Mobile version first",
    "Without the mobile version",
    "HTML5 version only",
};

// The content-management systems by the publish kind that packages for each.
struct PackageSystem
{
    int kind;
    PublishPlugin::System system;
};
// Decides which detail view is shown, enabled and remembered. makePackagePane and detailView also
// pick the views by kind, so a further system needs a branch in both besides its row here.
const PackageSystem kPackageSystems[] = {
    {ConvertParament::WordPressPackage, PublishPlugin::WordPress},
    {ConvertParament::JoomlaPackage, PublishPlugin::Joomla},
    {ConvertParament::DrupalPackage, PublishPlugin::Drupal},
};

// Only digits are typed into a number field: a last character that is none
// is taken away again.
void checkNumTextField(QLineEdit *field)
{
    // Runs after each edit, so looking at the last character is enough for typing at the end:
    // "12a" becomes "12". Calling setText does not emit textEdited, so the correction does not
    // start this function again.
    const QString text = field->text();
    if (!text.isEmpty() && !(text.back() >= QLatin1Char('0') && text.back() <= QLatin1Char('9')))
        field->setText(text.chopped(1));
}

const QString kDefaultName = QStringLiteral("Index");
const QString kDefaultTitle = QStringLiteral("Demo");
// The progress bar counts in thousandths of the whole, independent of how many steps a book has.
constexpr int kProgressMaximum = 1000;
constexpr int kLastLoadType = OutputOperation::Html5Only;
} // namespace

PublishBookWindowDelegate::PublishBookWindowDelegate(WriterFactory makeWriter, QWidget *parent,
                                                     DesktopFileManager *desktop)
    : QDialog(parent)
    , m_makeWriter(std::move(makeWriter))
    , m_desktop(desktop ? desktop : &DesktopFileManager::system())
    , m_reportRunner([](OutputReport &report) { report.exec(); })
{
    setObjectName(QStringLiteral("publishBookWindow"));
    setWindowTitle(publishBookWindowDelegateText("Publish"));
    setMinimumSize(800, 600);
    // The widgets have to exist before the name is set and before the observer can deliver a
    // message that writes to them.
    layoutInitial();
    m_txtOutputName->setText(kDefaultName);
    connect(&m_writerThread, &BookWriterThread::finished, this, [this] { publishBookFinished(); });
    // The handler changes widgets, so the notifications are delivered on the main thread, not on
    // the thread that writes the book.
    m_convertObserver = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr, [this](const Notification &note) { ConvertMSG(note.userInfo); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

PublishBookWindowDelegate::~PublishBookWindowDelegate()
{
    // The observer's lambda holds this object, so it is removed first. After that the running
    // write is cancelled and waited for, so the thread does not outlive the dialog it reports to.
    NotificationCenter::defaultCenter().removeObserver(m_convertObserver);
    stopAndWait();
}

QString PublishBookWindowDelegate::defaultOutputFolder()
{
    // The slash at the end is only for display in the field; prepareOutputFolder strips it through
    // cleanPath before the path is used.
    return AppSettings::defaultOutputFolder() + QLatin1Char('/');
}

// Returns the text of the first rule the name breaks, or an empty string when it breaks none. The
// live check while typing and the final check in onPublish both use it, so the two agree.
QString PublishBookWindowDelegate::nameProblem(const QString &name)
{
    // An empty name counts as no problem here, since askAboutEmptyNameOrTitle deals with it and
    // offers a default.
    if (name.isEmpty())
        return QString();
    // The name is joined to the chosen folder, so a separator in it would lead to another folder:
    // "a/b" would aim at a subfolder "a".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return publishBookWindowDelegateText("The file name cannot contain \"/\" or \"\\\".");
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.startsWith(QLatin1Char('.')))
        return publishBookWindowDelegateText("The file name cannot begin with \".\".");
    // Compares the name with its trimmed form, so " Index" and "Index " are both refused. A tab at
    // either end is caught here too, as trimmed() removes all white space.
    if (name.trimmed() != name)
        return publishBookWindowDelegateText("The file name cannot begin or end with a blank.");
    // Control characters at the ends that count as white space were refused above; this loop finds
    // the others, such as a tab in the middle of "In\tdex".
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return publishBookWindowDelegateText("The file name cannot contain control characters.");
    }
    return QString();
}

// Creates the widgets from top to bottom and connects them at the end. The panes made by the three
// helpers must exist by then, because the zip box that gets connected is created in
// makeOptionsPane.
void PublishBookWindowDelegate::layoutInitial()
{
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    body->addWidget(makeKindPane());
    auto *right = new QVBoxLayout;

    auto *paths = new QGroupBox(publishBookWindowDelegateText("Output"), this);
    auto *form = new QFormLayout(paths);
    m_txtOutputFolder = new QLineEdit(paths);
    m_txtOutputFolder->setObjectName(QStringLiteral("txtOutputFolder"));
    m_btnBrowse = new QPushButton(publishBookWindowDelegateText("&Browse..."), paths);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    m_btnOpen = new QPushButton(publishBookWindowDelegateText("&Open"), paths);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setToolTip(publishBookWindowDelegateText("Show the folder in the file manager"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_txtOutputFolder, 1);
    folderRow->addWidget(m_btnBrowse);
    folderRow->addWidget(m_btnOpen);
    auto *folderLabel = new QLabel(publishBookWindowDelegateText("Output &folder:"), paths);
    folderLabel->setBuddy(m_txtOutputFolder);
    form->addRow(folderLabel, folderRow);

    m_txtOutputName = new QLineEdit(paths);
    m_txtOutputName->setObjectName(QStringLiteral("txtOutputName"));
    m_exFileName = new QLabel(paths);
    m_exFileName->setObjectName(QStringLiteral("ExFileName"));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_txtOutputName, 1);
    nameRow->addWidget(m_exFileName);
    auto *nameLabel = new QLabel(publishBookWindowDelegateText("File &name:"), paths);
    nameLabel->setBuddy(m_txtOutputName);
    form->addRow(nameLabel, nameRow);
    m_lblNameProblem = new QLabel(paths);
    m_lblNameProblem->setObjectName(QStringLiteral("lblNameProblem"));
    m_lblNameProblem->setWordWrap(true);
    QPalette warning = m_lblNameProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xc0, 0x39, 0x2b));
    m_lblNameProblem->setPalette(warning);
    m_lblNameProblem->hide();
    // The row has an empty label and starts hidden; the text check below shows it only while the
    // name breaks a rule.
    form->addRow(QString(), m_lblNameProblem);

    m_txtTitle = new QLineEdit(paths);
    m_txtTitle->setObjectName(QStringLiteral("txtTitle"));
    auto *titleLabel = new QLabel(publishBookWindowDelegateText("&Title:"), paths);
    titleLabel->setBuddy(m_txtTitle);
    form->addRow(titleLabel, m_txtTitle);
    right->addWidget(paths);
    m_outputExtendView = makeOptionsPane();
    right->addWidget(m_outputExtendView);
    m_pluginExtendView = makePackagePane();
    right->addWidget(m_pluginExtendView);
    right->addStretch(1);

    m_infoView = new QWidget(this);
    auto *info = new QVBoxLayout(m_infoView);
    info->setContentsMargins(0, 0, 0, 0);
    m_lblInfo = new QLabel(m_infoView);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_prgBar = new QProgressBar(m_infoView);
    m_prgBar->setObjectName(QStringLiteral("prgBar"));
    m_prgBar->setTextVisible(false);
    info->addWidget(m_lblInfo);
    info->addWidget(m_prgBar);
    // The progress area stays hidden until setButtonsStatus shows it for a run.
    m_infoView->hide();
    right->addWidget(m_infoView);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    m_btnAdvanced = new QPushButton(publishBookWindowDelegateText("&Advanced..."), this);
    m_btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    m_btnCancel = new QPushButton(publishBookWindowDelegateText("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnPublic = new QPushButton(publishBookWindowDelegateText("&Publish"), this);
    m_btnPublic->setObjectName(QStringLiteral("btnPublic"));
    m_btnPublic->setDefault(true);
    buttons->addWidget(m_btnAdvanced);
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnPublic);
    layout->addLayout(buttons);

    connect(m_btnBrowse, &QPushButton::clicked, this, &PublishBookWindowDelegate::onSelectFolder);
    connect(m_btnOpen, &QPushButton::clicked, this, &PublishBookWindowDelegate::onOpenFolder);
    connect(m_btnAdvanced, &QPushButton::clicked, this, &PublishBookWindowDelegate::onAdvanced);
    connect(m_btnPublic, &QPushButton::clicked, this, &PublishBookWindowDelegate::onPublish);
    connect(m_btnCancel, &QPushButton::clicked, this, &PublishBookWindowDelegate::onCancel);
    // The zip choice changes the extension shown beside the name, so each toggle refreshes the
    // display.
    connect(m_btnCompressToZip, &QCheckBox::toggled, this, &PublishBookWindowDelegate::checkDisplayForOutput);
    // textEdited fires for the user's edits but not for setText, so names set by the program skip
    // this check. setConvertPara hides the message itself, and onPublish checks the name again.
    connect(m_txtOutputName, &QLineEdit::textEdited, this, [this](const QString &name) {
        const QString problem = nameProblem(name);
        m_lblNameProblem->setText(problem);
        m_lblNameProblem->setVisible(!problem.isEmpty());
    });
    resize(860, 620);
}

QWidget *PublishBookWindowDelegate::makeKindPane()
{
    auto *pane = new QGroupBox(publishBookWindowDelegateText("Output type"), this);
    auto *column = new QVBoxLayout(pane);
    m_kindGroup = new QButtonGroup(pane);
    m_kindGroup->setExclusive(true);
    for (const OutputKind &kind : kKinds) {
        // A kind skipped here gets no entry in m_outputTypeDict either, and this is how
        // setConvertPara and onChooseOutputTupe recognise a kind that cannot be chosen.
        if (!OutputOperation::isKindAvailable(kind.kind))
            continue;
        auto *button = new QToolButton(pane);
        button->setObjectName(QStringLiteral("btnOPKind%1").arg(kind.kind));
        button->setText(publishBookWindowDelegateText(kind.title));
        button->setIcon(AppIcon::named(QString::fromLatin1(kind.icon)));
        button->setIconSize(QSize(40, 40));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        // As wide as the column, never narrower than its title.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_kindGroup->addButton(button, kind.kind);
        m_outputTypeDict.insert(kind.kind, button);
        column->addWidget(button);
    }
    // The kinds are at least 150 wide, and never narrower than their titles.
    column->addItem(new QSpacerItem(150, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    column->addStretch(1);
    // idClicked is emitted for clicks only, not when setConvertPara checks a button, so that
    // method stores the kind and refreshes the display on its own.
    connect(m_kindGroup, &QButtonGroup::idClicked, this, &PublishBookWindowDelegate::onChooseOutputTupe);
    return pane;
}

QWidget *PublishBookWindowDelegate::makeOptionsPane()
{
    auto *pane = new QGroupBox(publishBookWindowDelegateText("Options"), this);
    auto *column = new QVBoxLayout(pane);
    m_loadTypePane = new QWidget(pane);
    auto *loadTypes = new QVBoxLayout(m_loadTypePane);
    loadTypes->setContentsMargins(0, 0, 0, 0);
    m_mtxLoadType = new QButtonGroup(pane);
    // The button ID is the load type itself, so checkedId() can be stored as the load type without
    // a conversion.
    for (int type = 0; type <= kLastLoadType; ++type) {
        auto *radio = new QRadioButton(publishBookWindowDelegateText(kLoadTypeTitles[type]), m_loadTypePane);
        radio->setObjectName(QStringLiteral("loadType%1").arg(type));
        m_mtxLoadType->addButton(radio, type);
        loadTypes->addWidget(radio);
    }
    column->addWidget(m_loadTypePane);
    m_btnBasicHtml = new QCheckBox(publishBookWindowDelegateText("Also write a basic HTML version (for search engines)"), pane);
    m_btnBasicHtml->setObjectName(QStringLiteral("btnBasicHtml"));
    m_btnCompressToZip = new QCheckBox(publishBookWindowDelegateText("Compress into a zip archive"), pane);
    m_btnCompressToZip->setObjectName(QStringLiteral("btnCompressToZip"));
    column->addWidget(m_btnBasicHtml);
    column->addWidget(m_btnCompressToZip);
    return pane;
}

QWidget *PublishBookWindowDelegate::makePackagePane()
{
    // Builds the size row and one detail view for each system, then fills them from the stored
    // settings. The filling comes last because setPackageOptions reads and writes all of these
    // widgets.
    auto *pane = new QGroupBox(publishBookWindowDelegateText("Embedded book"), this);
    pane->setObjectName(QStringLiteral("pluginExtendView"));
    auto *column = new QVBoxLayout(pane);
    auto *sizeRow = new QHBoxLayout;
    const auto numberField = [pane](const char *name) {
        auto *field = new QLineEdit(pane);
        field->setObjectName(QString::fromLatin1(name));
        field->setMaximumWidth(90);
        return field;
    };
    const auto unitBox = [pane](const char *name) {
        auto *box = new QComboBox(pane);
        box->setObjectName(QString::fromLatin1(name));
        // The first item is selected when the list is filled, so the unit is "%" until a stored
        // one replaces it.
        box->addItems({QStringLiteral("%"), QStringLiteral("px")});
        return box;
    };
    m_txtWidth = numberField("txtWidth");
    m_comUnit = unitBox("comUnit");
    m_txtHeight = numberField("txtHeight");
    m_comUnit1 = unitBox("comUnit1");
    auto *widthLabel = new QLabel(publishBookWindowDelegateText("&Width:"), pane);
    widthLabel->setBuddy(m_txtWidth);
    auto *heightLabel = new QLabel(publishBookWindowDelegateText("&Height:"), pane);
    heightLabel->setBuddy(m_txtHeight);
    m_btnDefaultSize = new QPushButton(publishBookWindowDelegateText("Default size"), pane);
    m_btnDefaultSize->setObjectName(QStringLiteral("btnDefaultSize"));
    sizeRow->addWidget(widthLabel);
    sizeRow->addWidget(m_txtWidth);
    sizeRow->addWidget(m_comUnit);
    sizeRow->addSpacing(12);
    sizeRow->addWidget(heightLabel);
    sizeRow->addWidget(m_txtHeight);
    sizeRow->addWidget(m_comUnit1);
    sizeRow->addStretch(1);
    sizeRow->addWidget(m_btnDefaultSize);
    column->addLayout(sizeRow);

    m_boxDetail = new QGroupBox(pane);
    m_boxDetail->setObjectName(QStringLiteral("boxDetail"));
    auto *details = new QVBoxLayout(m_boxDetail);
    // The three views share one box; checkDisplayForOutput later shows the one that fits the
    // chosen kind.
    for (const PackageSystem &system : kPackageSystems) {
        auto *view = new PPDetailView(system.system, m_boxDetail);
        details->addWidget(view);
        if (system.kind == ConvertParament::WordPressPackage)
            m_wordPressDetailView = view;
        else if (system.kind == ConvertParament::JoomlaPackage)
            m_joomlaDetailView = view;
        else
            m_drupalDetailView = view;
    }
    column->addWidget(m_boxDetail);

    // Only the Joomla and Drupal views have an ID field. The WordPress view returns null from
    // txtID(), so it must not join this list.
    for (QLineEdit *field : {m_txtWidth, m_txtHeight, m_joomlaDetailView->txtID(), m_drupalDetailView->txtID()})
        connect(field, &QLineEdit::textEdited, this, [field] { checkNumTextField(field); });
    connect(m_btnDefaultSize, &QPushButton::clicked, this, &PublishBookWindowDelegate::onDefualtSize);
    m_packageSettings.loadDictionaryFromFile();
    QVariantMap stored;
    // The keys of the default values decide what is read from the settings, so a key without a
    // default is not passed on to the fields.
    for (const QString &key : PluginPackageSettings::defaultValues().keys())
        stored.insert(key, m_packageSettings.value(key));
    setPackageOptions(stored);
    return pane;
}

// Any kind other than Joomla and Drupal gives the WordPress view, so the result is not null once
// makePackagePane has run.
PPDetailView *PublishBookWindowDelegate::detailView(int kind) const
{
    if (kind == ConvertParament::JoomlaPackage)
        return m_joomlaDetailView;
    return kind == ConvertParament::DrupalPackage ? m_drupalDetailView : m_wordPressDetailView;
}

// Puts the values of the map into the fields. A missing key keeps the field's current value, so a
// map with only "width" leaves the height and the IDs as they are; the height unit alone follows a
// rule of its own.
void PublishBookWindowDelegate::setPackageOptions(const QVariantMap &options)
{
    const auto value = [&options](const char *key, const QString &current) {
        return options.value(QString::fromLatin1(key), current).toString();
    };
    m_txtWidth->setText(value("width", m_txtWidth->text()));
    m_txtHeight->setText(value("height", m_txtHeight->text()));
    // The unit boxes are not editable, so setCurrentText selects a matching item and ignores a
    // text that is not in the list.
    m_comUnit->setCurrentText(value("unitW", m_comUnit->currentText()));
    // A stored width unit without a height unit serves both.
    m_comUnit1->setCurrentText(options.contains(QStringLiteral("unitH")) ? value("unitH", QString())
                                                                         : m_comUnit->currentText());
    m_joomlaDetailView->setVersion(value("jVer", getJoomlaVersion()));
    m_joomlaDetailView->txtID()->setText(value("jID", getJoomlaID()));
    m_drupalDetailView->setVersion(value("dVer", getDrupalVersion()));
    m_drupalDetailView->txtID()->setText(value("dID", getDrupalID()));
}

// Gives the version after the system's version rule, not the raw text of the box; the same value
// goes into the package and into the stored settings.
QString PublishBookWindowDelegate::getJoomlaVersion() const
{
    return m_joomlaDetailView->version();
}

QString PublishBookWindowDelegate::getDrupalVersion() const
{
    return m_drupalDetailView->version();
}

QString PublishBookWindowDelegate::getJoomlaID() const
{
    return m_joomlaDetailView->txtID()->text();
}

QString PublishBookWindowDelegate::getDrupalID() const
{
    return m_drupalDetailView->txtID()->text();
}

void PublishBookWindowDelegate::onDefualtSize()
{
    m_txtWidth->setText(QStringLiteral("100"));
    m_txtHeight->setText(QStringLiteral("100"));
    m_comUnit->setCurrentText(QStringLiteral("%"));
    m_comUnit1->setCurrentText(QStringLiteral("%"));
}

// Copies the fields into the options of the package writer. It starts from the options the package
// already has, so whatever is not set here keeps the package's own value.
void PublishBookWindowDelegate::applyPackageOptions(FlashBookOutputPlugin &package, int kind) const
{
    PublishPlugin::Options options = package.options();
    // Number and unit are joined into one text: "100" and "%" give "100%".
    options.width = m_txtWidth->text() + m_comUnit->currentText();
    options.height = m_txtHeight->text() + m_comUnit1->currentText();
    if (kind == ConvertParament::JoomlaPackage) {
        options.version = getJoomlaVersion();
        options.id = getJoomlaID();
    } else if (kind == ConvertParament::DrupalPackage) {
        options.version = getDrupalVersion();
        options.id = getDrupalID();
    } else {
        // The WordPress view has neither a version nor an ID field, so fixed values fill both.
        options.version = QStringLiteral("1.0");
        options.id = QStringLiteral("1");
    }
    package.setOptions(options);
}

// Stores the fields of all systems, whichever kind is being published, so values typed for another
// system are kept as well. The kind only decides how the settings are saved.
void PublishBookWindowDelegate::rememberPackageOptions(int kind)
{
    const QList<QPair<const char *, QString>> values{
        {"width", m_txtWidth->text()},   {"height", m_txtHeight->text()},
        {"unitW", m_comUnit->currentText()}, {"unitH", m_comUnit1->currentText()},
        {"jVer", getJoomlaVersion()},    {"jID", getJoomlaID()},
        {"dVer", getDrupalVersion()},    {"dID", getDrupalID()},
    };
    for (const auto &[key, value] : values)
        m_packageSettings.setValue(QString::fromLatin1(key), value);
    // Each press of Publish for a package lets the next one of its system
    // propose the next module ID, even when this attempt stops at a question;
    // the package written now takes the ID shown. A failed write is logged
    // and costs only the count-up.
    for (const PackageSystem &system : kPackageSystems) {
        if (system.kind == kind) {
            m_packageSettings.saveForRun(system.system);
            return;
        }
    }
    m_packageSettings.saveSettings();
}

// Loads the settings to start from into the dialog. The kind and load type are first brought into
// the range the dialog can show, and m_convertPara keeps the corrected values.
void PublishBookWindowDelegate::setConvertPara(const ConvertParament &para)
{
    m_convertPara = para;
    // A number above the last known kind is taken as a Drupal package; the test that follows then
    // checks whether that kind has a button.
    int kind = std::min(para.iOutputType(), int(ConvertParament::DrupalPackage));
    // A kind without a button here is published as a book folder.
    if (!m_outputTypeDict.contains(kind))
        kind = ConvertParament::HtmlFolder;
    m_convertPara.setIOutputType(kind);
    if (QToolButton *button = m_outputTypeDict.value(kind))
        button->setChecked(true);
    // Out-of-range values move to the nearest end, so -1 becomes 0. Without this, button() could
    // return null for an unknown ID, and the next line uses its result at once.
    m_convertPara.setLoadType(std::clamp(para.loadType(), 0, kLastLoadType));
    m_mtxLoadType->button(m_convertPara.loadType())->setChecked(true);
    m_txtOutputFolder->setText(para.strOutputFolder().isEmpty() ? defaultOutputFolder() : para.strOutputFolder());
    m_txtTitle->setText(para.strTitle().isEmpty() ? kDefaultTitle : para.strTitle());
    // Only here: a name the user typed stays when the kind or the zip choice changes.
    m_txtOutputName->setText(para.strOutputName().isEmpty() ? kDefaultName : para.strOutputName());
    m_lblNameProblem->hide();
    m_btnBasicHtml->setChecked(para.isConvertBasicHtml() != 0);
    // A change of this box already triggers checkDisplayForOutput, which reads the kind from
    // m_convertPara; the kind therefore has to be set before this point.
    m_btnCompressToZip->setChecked(para.compressToZip() != 0);
    // Called explicitly as well, since toggled is not emitted when the box already had this state.
    checkDisplayForOutput();
}

// Brings the visible panes, the extension and the box title into line with the chosen kind and zip
// setting. It also fills an empty folder or title with the default, but leaves an empty file name
// alone.
void PublishBookWindowDelegate::checkDisplayForOutput()
{
    const int kind = m_convertPara.iOutputType();
    // Both tests compare kinds by number, so they depend on the order of the values in
    // ConvertParament.
    m_pluginExtendView->setVisible(kind >= ConvertParament::Html5Book);
    m_outputExtendView->setVisible(kind <= ConvertParament::WindowsExecutable);
    // Goes through all systems, so the view of the previous kind is hidden in the same pass that
    // shows the new one.
    for (const PackageSystem &system : kPackageSystems) {
        detailView(system.kind)->setVisible(system.kind == kind);
        if (system.kind == kind)
            m_boxDetail->setTitle(PPDetailView::systemName(system.system));
    }
    m_btnBasicHtml->setEnabled(kind != ConvertParament::MacApplication && kind != ConvertParament::WindowsExecutable);
    if (m_txtOutputFolder->text().isEmpty())
        m_txtOutputFolder->setText(defaultOutputFolder());
    m_exFileName->setText(QLatin1Char('.') + OutputOperation::outputExtension(kind, m_btnCompressToZip->isChecked()));
    if (m_txtTitle->text().isEmpty())
        m_txtTitle->setText(kDefaultTitle);
}

void PublishBookWindowDelegate::onChooseOutputTupe(int kind)
{
    // Only a kind that has a button is accepted; any other becomes the book folder.
    m_convertPara.setIOutputType(m_outputTypeDict.contains(kind) ? kind : int(ConvertParament::HtmlFolder));
    checkDisplayForOutput();
}

// Copies the widgets into m_convertPara. The output kind is not read here because
// onChooseOutputTupe stores it at each click.
void PublishBookWindowDelegate::saveConvertPara()
{
    m_convertPara.setStrOutputFolder(m_txtOutputFolder->text());
    m_convertPara.setStrOutputName(m_txtOutputName->text());
    m_convertPara.setStrTitle(m_txtTitle->text());
    m_convertPara.setIsConvertBasicHtml(m_btnBasicHtml->isChecked() ? 1 : 0);
    // checkedId() is -1 when no button is checked, and the first load type is stored then.
    m_convertPara.setLoadType(m_mtxLoadType->checkedId() < 0 ? 0 : m_mtxLoadType->checkedId());
    m_convertPara.setCompressToZip(m_btnCompressToZip->isChecked() ? 1 : 0);
}

// Returns true only if publishing may go on. Filling in the defaults also returns false, so the
// user sees the inserted texts and has to press Publish again.
bool PublishBookWindowDelegate::askAboutEmptyNameOrTitle()
{
    const bool noName = m_txtOutputName->text().isEmpty();
    const bool noTitle = m_txtTitle->text().isEmpty();
    if (!noName && !noTitle)
        return true;
    QStringList lines;
    // The number comes from the lines collected so far: with both fields empty the name gets 1 and
    // the title 2, while a missing title alone gets 1.
    if (noName)
        lines.append(publishBookWindowDelegateText("%i.Input the file name!").replace(QStringLiteral("%i"), QString::number(lines.size() + 1)));
    if (noTitle)
        lines.append(
            publishBookWindowDelegateText("%i.Input the title recommend.").replace(QStringLiteral("%i"), QString::number(lines.size() + 1)));
    // A title may be left out but a file name may not, so the first button reads "Ignore" only
    // when the title alone is missing, and "Go Back" otherwise.
    const bool titleOnly = noTitle && !noName;
    const bool first = LogAlert::showChoiceAlert(publishBookWindowDelegateText("Warning"), lines.join(QLatin1Char('\n')),
                                                 titleOnly ? publishBookWindowDelegateText("Ignore") : publishBookWindowDelegateText("Go Back"), publishBookWindowDelegateText("Default Input"));
    if (!first) {
        if (noName)
            m_txtOutputName->setText(kDefaultName);
        if (noTitle)
            m_txtTitle->setText(kDefaultTitle);
        return false;
    }
    if (titleOnly)
        return true;
    // Reached only when the name is missing and the user chose to go back, so the cursor is put in
    // the name field.
    m_txtOutputName->setFocus();
    m_txtOutputName->selectAll();
    return false;
}

// Takes two functions from the caller: one tells whether the pages for the mobile version are
// missing, the other makes them. Without the first, checkPhonePages lets each run pass.
void PublishBookWindowDelegate::setPhonePagesCheck(std::function<bool()> missing, std::function<void()> make)
{
    m_phonePagesMissing = std::move(missing);
    m_makePhonePages = std::move(make);
}

bool PublishBookWindowDelegate::checkPhonePages()
{
    // The order of the tests matters: the function is called only if it was set and the chosen
    // load type needs mobile pages.
    if (!m_phonePagesMissing || m_mtxLoadType->checkedId() == OutputOperation::FlashOnly || !m_phonePagesMissing())
        return true;
    if (!LogAlert::showOKCancelAlert(publishBookWindowDelegateText("No any images for mobile version!"),
                                     publishBookWindowDelegateText("Press enter key and try to generate the mobile version."))) {
        // Declining switches to the load type without the mobile version and goes on. As onPublish
        // calls saveConvertPara after this check, the run gets the changed choice.
        m_mtxLoadType->button(OutputOperation::FlashOnly)->setChecked(true);
        return true;
    }
    if (m_makePhonePages)
        m_makePhonePages();
    // Once the pages have been requested, this attempt ends and the user starts publishing again.
    return false;
}

// Turns the text of the folder field into an absolute, cleaned path and creates the folder if
// needed. Returns an empty string after telling the user about a failure; existed tells onPublish
// whether there can be anything to replace.
QString PublishBookWindowDelegate::prepareOutputFolder(bool &existed)
{
    QString folder = m_txtOutputFolder->text().trimmed();
    // Only the user's own home is expanded: "~/Books" becomes the home path followed by "/Books".
    // A form such as "~name" is left as it is.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    // A relative path is resolved against the current directory. cleanPath also removes a slash at
    // the end, which confirmReplacing needs because dirName() takes the text after the last slash.
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Must be asked before mkpath, since afterwards the folder is there in either case.
    existed = QFileInfo(folder).isDir();
    if (!existed && !QDir().mkpath(folder)) {
        LogAlert::showOKAlert(publishBookWindowDelegateText("Failed to Create the directory !"), publishBookWindowDelegateText("Please check it again!"));
        m_txtOutputFolder->setFocus();
        m_txtOutputFolder->selectAll();
        return QString();
    }
    // Checked for new and existing folders alike, so a folder that cannot be written to stops the
    // attempt before a writer is created.
    if (!QFileInfo(folder).isWritable()) {
        LogAlert::showOKAlert(publishBookWindowDelegateText("The application can't publish the book data to the selected folder!"),
                              publishBookWindowDelegateText("Please try the folder \"~/Documents/\"."));
        return QString();
    }
    return folder;
}

// Returns true if nothing is in the way or the user agrees to replace it. It reads the name, kind
// and zip choice from m_convertPara, so saveConvertPara must have run before.
bool PublishBookWindowDelegate::confirmReplacing(const QString &folder)
{
    const bool zipped = m_convertPara.compressToZip() != 0;
    // The very file the run writes: an application is named without the
    // name's extension, an executable replaces it, an archive keeps it.
    const QString target = PublishedFileName::of(m_convertPara.strOutputName(), m_convertPara.iOutputType(), zipped);
    const QString folderName = QDir(folder).dirName();
    const QString targetPath = QDir(folder).filePath(target);
    // The test of what is there changes only the wording between "project" and "file"; the
    // question is asked in both cases.
    if (QFileInfo::exists(targetPath)) {
        // A file of the user's own (a plain web page, an archive) is no project.
        const bool isEarlierBook = m_convertPara.iOutputType() == ConvertParament::HtmlFolder && !zipped
            ? AppUtility::isFlipProject(targetPath)
            : EarlierOutput::refusal(targetPath, m_convertPara.iOutputType()).isEmpty();
        const QString consequence = isEarlierBook
            ? publishBookWindowDelegateText("A project with the same name already exists in the folder \"%@\". Replacing it will "
                                            "overwrite its current contents.")
            : publishBookWindowDelegateText("A file with the same name already exists in the folder \"%@\". Replacing it will "
                                            "overwrite its current contents.");
        return LogAlert::showDestructiveYesNoAlert(
            publishBookWindowDelegateText("\"%@\" already exists. Do you want to replace it?").replace(QStringLiteral("%@"), target),
            QString(consequence).replace(QStringLiteral("%@"), folderName));
    }
    // An unzipped book folder also uses a folder called "files". One left by a book of another
    // name is not found by the target test above, so it gets a question of its own.
    if (m_convertPara.iOutputType() == ConvertParament::HtmlFolder && !zipped
        && QFileInfo(QDir(folder).filePath(QStringLiteral("files"))).isDir())
        return LogAlert::showDestructiveYesNoAlert(
            publishBookWindowDelegateText("\"files\" folder already exists in the folder \"%@\". Do you want to replace it?")
                .replace(QStringLiteral("%@"), folderName),
            publishBookWindowDelegateText("Another project already exists in the folder \"%@\".Replacing it will overwrite its current "
                 "contents.")
                .replace(QStringLiteral("%@"), folderName));
    return true;
}

// The order is deliberate: questions about the fields come first, then the values are stored, and
// only then is the disk touched. Any step that fails or is declined ends the attempt before a run
// starts, and the dialog stays open.
void PublishBookWindowDelegate::onPublish()
{
    if (m_isStart)
        return;
    if (!askAboutEmptyNameOrTitle())
        return;
    // Checked again because a name set by the program, such as one from setConvertPara, has not
    // passed through the check for typed text.
    const QString problem = nameProblem(m_txtOutputName->text());
    if (!problem.isEmpty()) {
        m_lblNameProblem->setText(problem);
        m_lblNameProblem->show();
        m_txtOutputName->setFocus();
        return;
    }
    if (!checkPhonePages())
        return;
    // Comes after the questions, as they may change fields, and before confirmReplacing, which
    // works from the stored values.
    saveConvertPara();
    rememberPackageOptions(m_convertPara.iOutputType());
    bool existed = false;
    const QString folder = prepareOutputFolder(existed);
    if (folder.isEmpty())
        return;
    // A folder created a moment ago is empty, so the question is needed only for one that was
    // there before.
    if (existed && !confirmReplacing(folder))
        return;
    // The run gets the expanded absolute path, while the field keeps the text as the user entered
    // it.
    m_convertPara.setStrOutputFolder(folder);
    startRun(folder);
}

// Starts the worker thread for the settings now in m_convertPara. Controls, flag and task ID are
// set before the thread starts, so the first message from the run finds the dialog ready for it.
void PublishBookWindowDelegate::startRun(const QString &folder)
{
    setButtonsStatus(false);
    // A range from 0 to 0 makes the bar show a moving busy state; ConvertMSG switches to real
    // progress with the first message of this run.
    m_prgBar->setRange(0, 0);
    m_progressDeterminate = false;
    m_lblInfo->setText(ConvertBookInfo::localizedStepText(0));
    m_isStart = true;
    // Identifies the messages of this run by its start time in seconds with six decimals: 5250 ms
    // gives "5.250000".
    m_taskID = QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6);
    m_outputOper = std::make_shared<OutputOperation>(m_convertPara);
    std::shared_ptr<FlashBookOutput> writer = m_makeWriter(folder, m_convertPara.strOutputName(), m_convertPara.iOutputType());
    m_outputOper->configureWriter(*writer, writer->flashTemplate().otherScript());
    // Only writers that make a package have these options; for the others the cast gives null and
    // the step is skipped. It has to happen here, since the writer is handed to the thread below.
    if (auto *package = dynamic_cast<FlashBookOutputPlugin *>(writer.get()))
        applyPackageOptions(*package, m_convertPara.iOutputType());
    writer->setTaskID(m_taskID);
    writer->setIsProcess(true);
    // The thread's function holds its own share of the operation, which therefore lives as long as
    // the function does, even if m_outputOper is replaced.
    const std::shared_ptr<OutputOperation> operation = m_outputOper;
    m_writerThread.start(std::move(writer), [operation](FlashBookOutput &running) { return operation->main(running); });
    emit runningChanged(true);
}

// Shows the progress of the current run. Messages that arrive when no run is active or that carry
// another task ID are ignored.
void PublishBookWindowDelegate::ConvertMSG(const QVariantMap &userInfo)
{
    if (!m_isStart || !ConvertBookNotification::isForTask(userInfo, m_taskID))
        return;
    if (!m_progressDeterminate) {
        m_progressDeterminate = true;
        m_prgBar->setRange(0, kProgressMaximum);
    }
    const int count = userInfo.value(QStringLiteral("count")).toInt();
    // The test for a positive count avoids a division by zero. The product is formed before the
    // division because this is integer arithmetic: index 3 of 12 gives 3 * 1000 / 12 = 250.
    if (count > 0)
        m_prgBar->setValue(userInfo.value(QStringLiteral("index")).toInt() * kProgressMaximum / count);
    bool isNumber = false;
    const int type = userInfo.value(QStringLiteral("type")).toInt(&isNumber);
    // A message without a numeric type still moves the bar but leaves the text as it was.
    if (!isNumber)
        return;
    // The last type has no step text here: it shows the compressing message if a zip was asked
    // for, and otherwise the label keeps its previous text.
    if (type >= ConvertBookInfo::firstType && type < ConvertBookInfo::lastType)
        m_lblInfo->setText(ConvertBookInfo::localizedStepText(type));
    else if (type == ConvertBookInfo::lastType && m_convertPara.compressToZip() != 0)
        m_lblInfo->setText(publishBookWindowDelegateText("Compressing the book..."));
}

// Handles the end of a run, whether finished, failed or cancelled. A cancelled run matches neither
// status tested below, so the dialog just becomes usable again without a message.
void PublishBookWindowDelegate::publishBookFinished()
{
    // A local share keeps the operation alive while the alerts and the report below run their own
    // event loops.
    const std::shared_ptr<OutputOperation> operation = m_outputOper;
    m_isStart = false;
    // onCancel disabled this button, and setButtonsStatus does not handle it, so it is enabled
    // again here.
    m_btnCancel->setEnabled(true);
    emit runningChanged(false);
    if (!operation)
        return;
    if (m_convertPara.iOutputType() == ConvertParament::WindowsExecutable && operation->isFileInfoError())
        LogAlert::showOKAlert(publishBookWindowDelegateText("Some files of the eBook may lose!"),
                              publishBookWindowDelegateText("Some files are invalid due to the incorrect file name, before "
                                                            "importing files, please rename with letters, numbers or "
                                                            "underlines."));
    const int status = operation->status();
    if (status == OutputOperation::Finished) {
        m_projectFilePath = operation->projectFilePath();
        // A Windows program is no project the start panel could open again.
        if (m_convertPara.loadType() != OutputOperation::Html5Only
            && m_convertPara.iOutputType() != ConvertParament::WindowsExecutable)
            RecentProjectItem(m_convertPara.strTitle(), m_projectFilePath).saveToFile();
    }
    // Runs after the status has been read and before the report or failure message appears, so the
    // dialog behind them is already back in its normal state.
    setButtonsStatus(true);
    if (status == OutputOperation::Finished) {
        // For an unzipped book folder the project path is the folder, so the report gets the index
        // page inside it; for other kinds it gets the project path itself.
        QString reportPath = m_projectFilePath;
        if (m_convertPara.iOutputType() == ConvertParament::HtmlFolder && m_convertPara.compressToZip() == 0)
            reportPath = QDir(reportPath).filePath(PublishedFileName::indexPage(m_convertPara.strOutputName()));
        OutputReport report(reportPath, this, m_desktop);
        report.setOutputType(m_convertPara.iOutputType());
        report.setUploadsAvailable(m_uploadsAvailable);
        m_reportRunner(report);
        // Kept in a member because the report is a local object and is gone after this block,
        // while the caller may still need the choice.
        m_openPanelNumber = report.openPanelNumber();
        // Queued so that the dialog closes only after this function has returned and the local
        // report, a child of this dialog, has been destroyed.
        QMetaObject::invokeMethod(this, [this] { closeWindowWithCode(1); }, Qt::QueuedConnection);
    } else if (status == OutputOperation::Failed) {
        LogAlert::showOKAlert(publishBookWindowDelegateText("The book could not be published."), operation->failureText());
    }
}

// Has two meanings: during a run it asks the writer to stop and keeps the dialog open, otherwise
// it closes the dialog with code 0.
void PublishBookWindowDelegate::onCancel()
{
    if (m_isStart) {
        // The run ends by itself at the writer's next step; its end re-enables the dialog.
        m_btnCancel->setEnabled(false);
        m_lblInfo->setText(publishBookWindowDelegateText("Cancelling..."));
        m_outputOper->cancel();
        return;
    }
    QMetaObject::invokeMethod(this, [this] { closeWindowWithCode(0); }, Qt::QueuedConnection);
}

// Blocks until the writer thread has ended, unlike onCancel, which returns at once. The cancel
// request comes first so that the wait lasts only until the writer reacts.
void PublishBookWindowDelegate::stopAndWait()
{
    if (m_outputOper)
        m_outputOper->cancel();
    m_writerThread.stopAndWait();
    // The running state is ended here, and listeners are told only if a run was active.
    if (m_isStart) {
        m_isStart = false;
        emit runningChanged(false);
    }
}

// closeMode is set before done(), because done() emits finished and a handler may already read it.
void PublishBookWindowDelegate::closeWindowWithCode(int code)
{
    m_closeMode = code;
    done(code);
}

void PublishBookWindowDelegate::closeEvent(QCloseEvent *event)
{
    if (m_isStart) {
        // Closing while a book is written cancels it first.
        event->ignore();
        onCancel();
        return;
    }
    m_closeMode = 0;
    // For a visible dialog the base class calls reject(), so this path also ends in
    // closeWindowWithCode(0).
    QDialog::closeEvent(event);
}

// Also reached through the Escape key, which therefore cancels a run first instead of closing the
// dialog in the middle of it.
void PublishBookWindowDelegate::reject()
{
    if (m_isStart)
        onCancel();
    else
        closeWindowWithCode(0);
}

// Switches between editing (true) and running (false). The Cancel button is left out so that a run
// can be stopped.
void PublishBookWindowDelegate::setButtonsStatus(bool enabled)
{
    for (QAbstractButton *button : m_mtxLoadType->buttons())
        button->setEnabled(enabled);
    for (QAbstractButton *button : m_kindGroup->buttons())
        button->setEnabled(enabled);
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnBasicHtml, m_btnAdvanced, m_btnPublic, m_btnBrowse,
                                                             m_btnOpen, m_btnCompressToZip, m_txtWidth, m_txtHeight,
                                                             m_comUnit, m_comUnit1, m_btnDefaultSize})
        control->setEnabled(enabled);
    // Covers the hidden views too, so their fields have the right state whichever kind is shown
    // next.
    for (const PackageSystem &system : kPackageSystems)
        detailView(system.kind)->setFieldsEnabled(enabled);
    // The text fields become read-only instead of disabled, so their text can still be selected
    // and copied during a run.
    for (QLineEdit *field : {m_txtOutputFolder, m_txtOutputName, m_txtTitle})
        field->setReadOnly(!enabled);
    m_infoView->setVisible(!enabled);
    if (enabled) {
        m_prgBar->setRange(0, kProgressMaximum);
        m_prgBar->setValue(0);
        m_lblInfo->clear();
        // Needed after the loop above, which enabled the basic HTML box for all kinds; this call
        // disables it again for the Mac and Windows applications.
        checkDisplayForOutput();
    }
}

// Opens the advanced settings without blocking; the result arrives through the finished signal.
// The title goes into m_convertPara first, so the dialog starts from what the user has typed.
void PublishBookWindowDelegate::onAdvanced()
{
    m_convertPara.setStrTitle(m_txtTitle->text());
    if (!m_advancedSettings) {
        m_advancedSettings = new BatchAdvancedSetting(m_convertPara, this);
        const int kind = m_convertPara.iOutputType();
        // Only the two application kinds are passed on as they are; all others use 0 in the
        // advanced dialog.
        m_advancedSettings->setOutputType(
            kind == ConvertParament::MacApplication || kind == ConvertParament::WindowsExecutable ? kind : 0);
        m_advancedSettings->loadFromParament();
    }
    m_advancedSettings->setWindowModality(Qt::WindowModal);
    // The connection ends after one signal, so a dialog that is opened again does not gather one
    // handler per opening. With a code other than 1 the title field stays unchanged and the dialog
    // is not deleted.
    connect(m_advancedSettings, &QDialog::finished, this, [this](int code) {
        if (code != 1)
            return;
        m_txtTitle->setText(m_convertPara.strTitle());
        m_advancedSettings->deleteLater();
    }, Qt::SingleShotConnection);
    m_advancedSettings->open();
}

void PublishBookWindowDelegate::onSelectFolder()
{
    // The chooser starts in the folder of the field if that exists, and otherwise in the user's
    // documents.
    const QString start = QFileInfo(m_txtOutputFolder->text()).isDir()
        ? m_txtOutputFolder->text()
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileDialog::getExistingDirectory(this, publishBookWindowDelegateText("Choose folder"), start);
    // An empty result means the chooser was cancelled, and the field then keeps its text.
    if (!folder.isEmpty())
        m_txtOutputFolder->setText(folder);
}

void PublishBookWindowDelegate::onOpenFolder()
{
    const QString folder = m_txtOutputFolder->text();
    // Nothing happens for a folder that does not exist yet; it is created only when publishing.
    if (QFileInfo(folder).isDir())
        m_desktop->openFile(folder);
}
