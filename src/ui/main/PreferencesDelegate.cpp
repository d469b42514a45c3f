/*
 * Shows the preferences in five panes and edits them on a working copy, m_values. The constructor
 * builds the controls, takes the copy from the store and fills the controls from it; later, simple
 * controls are read back only when saving, while the sub-dialogs and the quality fields write into
 * the copy at once. Only accept() passes the copy on to the store and its file, so cancelling
 * drops it. The LAN preview and the login start entry are kept outside the store and are set
 * separately on saving.
 */
#include "ui/main/PreferencesDelegate.h"

#include "ui_PreferencesDelegate.h"

#include "book/ConvertParament.h"
#include "core/AppLog.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/PreferenceInputRules.h"
#include "server/LanPreviewSetting.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/SWFAdvancedDelegate.h"
#include "ui/controls/SvPanel.h"
#include "ui/batch/BatchFlashTemplateSettings.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/output/BatchAdvancedSetting.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QButtonGroup>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>

namespace {
using Item = PreferencesSettings::Item;

// The English text is also the end of the look-up key, so changing a text in the form or in the
// tables below changes its key. An empty text has no key and comes back as it is.
QString localised(const QString &english)
{
    if (english.isEmpty())
        return english;
    return loadAppString(QStringLiteral("PreferencesD-") + english, english);
}

// The identifier is what gets remembered as the last pane shown, and the tool bar's object names
// are built from it. A renamed identifier is no longer found in stored settings, and the first
// pane opens instead.
struct PaneInfo
{
    const char *identifier;
    const char *title;
    const char *iconName;
};
// In tool bar order; the first is shown when no pane was remembered.
constexpr PaneInfo kPanes[] = {
    {"General", "General", "preferences-system"},
    {"Import", "Import", "import"},
    {"Output", "Output", "page-flip"},
    {"Online", "Online Account", "upload"},
    {"FTP", "FTP Account", "network-server"},
};

// The kind is the number stored in the settings. The numbers have gaps, so a kind is not its place
// in the list: kind 6 stands at index 3. The list therefore carries the kind as item data.
struct OutputKind
{
    int kind;
    const char *title;
};
constexpr OutputKind kOutputKinds[] = {
    {0, "HTML File(*.html)"},       {1, "MAC APP(*.app)"},       {3, "Exe File(*.exe)"},
    {6, "WordPress plugin(*.zip)"}, {7, "Joomla module(*.zip)"}, {8, "Drupal module(*.zip)"},
};

// The index is the stored value, so the order must not change and new entries belong at the end.
constexpr const char *kLoadTypes[] = {"Flash-HTML5", "HTML5-Flash", "Flash only", "Html5 only"};

// The import quality levels, best first (the index is the level).
constexpr const char *kQualityLevels[] = {"Highest", "High", "Medium", "Low", "Lowest"};

constexpr int kToolBarIconSide = 32;
// Room for a folder path of a usual depth, in average characters.
constexpr int kPathFieldChars = 44;

// Turns a button text such as "&Browse" into "Browse" for use as an accessible name.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Takes off one colon at the end: "Title:" becomes "Title", and a text without one stays as it is.
QString withoutColon(const QString &text)
{
    return text.endsWith(QLatin1Char(':')) ? text.chopped(1) : text;
}
} // namespace

PreferencesDelegate::PreferencesDelegate(QWidget *parent)
    : PreferencesDelegate(PreferencesSettings::shareInstance(), LoginStartEntry(), parent)
{
}

// The order of the steps matters. The tool bar makes the panes, whose pages exist only after
// setupUi(). Texts are translated while the labels still hold the form's English, and lists are
// filled before their signals are connected. The stored values must be taken before the controls
// are loaded from them.
PreferencesDelegate::PreferencesDelegate(PreferencesSettings &preferences, const LoginStartEntry &loginStart,
                                         QWidget *parent)
    : QDialog(parent)
    , m_preferences(preferences)
    , m_loginStart(loginStart)
    , m_ui(std::make_unique<Ui::PreferencesDelegate>())
{
    // Made before the panes' controls, so that Tab reaches the panes first.
    buildToolBar();
    m_ui->setupUi(this);
    m_ui->mainLayout->insertWidget(0, m_toolBar);
    // Matched to the panes by position, so this order has to be that of kPanes, with one page for
    // each pane.
    const QList<QWidget *> pages{m_ui->pageGeneral, m_ui->pageImport, m_ui->pageOutput, m_ui->pageOnline,
                                 m_ui->pageFTP};
    for (qsizetype index = 0; index < m_panes.size(); ++index)
        m_panes[index].page = pages.at(index);

    // The button ids are the values stored for the page range and the page format, as loading
    // looks a button up by its id and saving stores the checked id.
    m_pageRangeType = new QButtonGroup(this);
    m_pageRangeType->addButton(m_ui->pageRangeAll, 0);
    m_pageRangeType->addButton(m_ui->pageRangeCustom, 1);
    m_renderEngineType = new QButtonGroup(this);
    m_renderEngineType->addButton(m_ui->renderEngineSWF, 0);
    m_renderEngineType->addButton(m_ui->renderEngineJPG, 1);
    m_ui->txtOutputFolder->setMinimumWidth(fontMetrics().averageCharWidth() * kPathFieldChars);

    localiseTexts();
    fillLists();
    connectControls();
    takeStoredValues();
    loadPreferencesSettings();
}

PreferencesDelegate::~PreferencesDelegate()
{
    // A folder panel's end handler may still be on its way to the output folder field.
    SvPanel::waitForEndHandlers(this);
}

QStringList PreferencesDelegate::paneIdentifiers()
{
    QStringList identifiers;
    for (const PaneInfo &pane : kPanes)
        identifiers.append(QLatin1String(pane.identifier));
    return identifiers;
}

QList<int> PreferencesDelegate::outputKinds()
{
    QList<int> kinds;
    for (const OutputKind &kind : kOutputKinds)
        kinds.append(kind.kind);
    return kinds;
}

// Shortens a list parted by semicolons for the label: "English;French;German" becomes
// "English;French;...", while one or two names are shown whole. The full list goes into the tool
// tip.
QString PreferencesDelegate::shortLanguageName(const QString &languages)
{
    const QStringList names = languages.split(QLatin1Char(';'));
    if (names.size() < 3)
        return languages;
    return QStringLiteral("%1;%2;...").arg(names.at(0), names.at(1));
}

QString PreferencesDelegate::currentPane() const
{
    for (const Pane &pane : m_panes) {
        if (pane.page == m_ui->tabView->currentWidget())
            return pane.identifier;
    }
    return QString();
}

// Brings the page, the checked button, the window title and the remembered identifier into step.
// An identifier that is empty or unknown shows the first pane. Checking an action from code does
// not emit triggered, so this does not call itself through the action group.
void PreferencesDelegate::showPane(const QString &identifier)
{
    const auto found = std::find_if(m_panes.cbegin(), m_panes.cend(),
                                    [&](const Pane &pane) { return pane.identifier == identifier; });
    const Pane &pane = found == m_panes.cend() ? m_panes.first() : *found;
    m_ui->tabView->setCurrentWidget(pane.page);
    for (QAction *action : m_paneActions->actions()) {
        if (action->data().toString() == pane.identifier)
            action->setChecked(true);
    }
    setWindowTitle(pane.title);
    // Goes into the working copy only, so the pane is remembered for next time when the dialog
    // ends with OK.
    value(Item::strSaveIdentifier) = pane.identifier;
}

// Close mode 1 tells the caller that the values were saved; reject() sets 0.
void PreferencesDelegate::accept()
{
    savePreferencesSettings();
    m_closeMode = 1;
    QDialog::accept();
}

// QDialog also comes here for Escape and for the window's close button. The working copy is simply
// not saved.
void PreferencesDelegate::reject()
{
    m_closeMode = 0;
    QDialog::reject();
}

void PreferencesDelegate::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setAccessibleName(localised(QStringLiteral("Preferences")));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(kToolBarIconSide, kToolBarIconSide));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_paneActions = new QActionGroup(this);
    m_paneActions->setExclusive(true);
    for (const PaneInfo &info : kPanes) {
        // The page is still null here; the constructor sets it once the form exists.
        const Pane pane{QLatin1String(info.identifier), localised(QLatin1String(info.title)), nullptr};
        m_panes.append(pane);
        QAction *action = m_toolBar->addAction(AppIcon::named(QLatin1String(info.iconName)), pane.title);
        action->setObjectName(QStringLiteral("pane") + pane.identifier);
        action->setData(pane.identifier);
        action->setCheckable(true);
        m_paneActions->addAction(action);
        // The tool bar makes the button when the action is added, so it can be fetched and named
        // only now.
        QWidget *button = m_toolBar->widgetForAction(action);
        button->setObjectName(QStringLiteral("paneButton") + pane.identifier);
        button->setAccessibleName(pane.title);
        // Tool bars leave their buttons to the mouse; the panes must be reachable by keyboard.
        button->setFocusPolicy(Qt::TabFocus);
    }
    connect(m_paneActions, &QActionGroup::triggered, this,
            [this](QAction *action) { showPane(action->data().toString()); });
}

// Uses the texts in the form as look-up keys, so it must run once and before any values are
// loaded; a second run would look up texts already translated.
void PreferencesDelegate::localiseTexts()
{
    // These two labels show settings, not captions, and loading fills them.
    const QList<QLabel *> valueLabels{m_ui->lblFlashLanguage, m_ui->lblFlashTemplate};
    for (QLabel *label : findChildren<QLabel *>()) {
        if (!valueLabels.contains(label))
            label->setText(localised(label->text()));
    }
    for (QGroupBox *group : findChildren<QGroupBox *>())
        group->setTitle(localised(group->title()));
    // The push buttons are listed one by one because those of the button box get their texts from
    // a table further down.
    QList<QAbstractButton *> buttons{m_ui->btnSWFAdvanced, m_ui->btnBrowse, m_ui->btnFlashLanguage,
                                     m_ui->btnFlashTemplate, m_ui->btnAdvanced};
    for (QCheckBox *box : findChildren<QCheckBox *>())
        buttons.append(box);
    for (QRadioButton *radio : findChildren<QRadioButton *>())
        buttons.append(radio);
    for (QAbstractButton *button : buttons) {
        button->setText(localised(button->text()));
        button->setAccessibleName(withoutMnemonic(button->text()));
    }
    // Fields are named by the label in front of them.
    for (QLabel *label : findChildren<QLabel *>()) {
        // The labels are translated by now, so the accessible name is in the user's language as
        // well. A label "&Width:" names its field "Width".
        if (label->buddy())
            label->buddy()->setAccessibleName(withoutColon(withoutMnemonic(label->text())));
    }
    m_ui->lblFlashLanguage->setAccessibleName(withoutColon(m_ui->lblFlashLanguageTitle->text()));
    m_ui->lblFlashTemplate->setAccessibleName(withoutColon(m_ui->lblFlashTemplateTitle->text()));
    // Both say "Change…"; their names tell them apart.
    m_ui->btnFlashLanguage->setAccessibleName(localised(QStringLiteral("Change the book languages")));
    m_ui->btnFlashTemplate->setAccessibleName(localised(QStringLiteral("Change the template and theme")));
    m_ui->dwpView->setAccessibleName(m_ui->grpWidePages->title());

    const struct
    {
        QDialogButtonBox::StandardButton which;
        const char *objectName;
        const char *title;
    } dialogButtons[] = {
        {QDialogButtonBox::Ok, "btnOK", "OK"},
        {QDialogButtonBox::Cancel, "btnCancel", "Cancel"},
        {QDialogButtonBox::RestoreDefaults, "btnRestoreDefaults", "Restore Defaults"},
        {QDialogButtonBox::Reset, "btnReloadSettings", "Reload"},
    };
    for (const auto &entry : dialogButtons) {
        QPushButton *button = m_ui->buttonBox->button(entry.which);
        button->setObjectName(QLatin1String(entry.objectName));
        button->setText(localised(QLatin1String(entry.title)));
        button->setAccessibleName(withoutMnemonic(button->text()));
    }
}

void PreferencesDelegate::fillLists()
{
    // The index of an entry is the quality level, both in iQualityIndex and in the list of stored
    // quality pairs.
    for (const char *level : kQualityLevels)
        m_ui->importQuality->addItem(localised(QLatin1String(level)));
    for (const OutputKind &kind : kOutputKinds)
        m_ui->popOutputType->addItem(localised(QLatin1String(kind.title)), kind.kind);
    for (const char *loadType : kLoadTypes)
        m_ui->popLoadType->addItem(localised(QLatin1String(loadType)));
}

void PreferencesDelegate::connectControls()
{
    connect(m_ui->btnCustomSize, &QCheckBox::toggled, this, &PreferencesDelegate::updateEnabling);
    connect(m_ui->btnMultThreadImport, &QCheckBox::toggled, this, &PreferencesDelegate::updateEnabling);
    connect(m_renderEngineType, &QButtonGroup::idToggled, this, &PreferencesDelegate::updateEnabling);
    connect(m_ui->importQuality, &QComboBox::currentIndexChanged, this, &PreferencesDelegate::onSelectedQualityIndex);
    connect(m_ui->btnSWFAdvanced, &QPushButton::clicked, this, &PreferencesDelegate::onRenderAdvanced);
    connect(m_ui->btnBrowse, &QPushButton::clicked, this, &PreferencesDelegate::onSelectFolder);
    connect(m_ui->btnFlashLanguage, &QPushButton::clicked, this, &PreferencesDelegate::onSelectLanguage);
    connect(m_ui->btnFlashTemplate, &QPushButton::clicked, this, &PreferencesDelegate::onSelectTemplate);
    connect(m_ui->btnAdvanced, &QPushButton::clicked, this, &PreferencesDelegate::onAdvanced);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDelegate::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &PreferencesDelegate::reject);
    connect(m_ui->buttonBox->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &PreferencesDelegate::onRestoreDefaults);
    connect(m_ui->buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
            &PreferencesDelegate::onReloadSettings);

    // Each field with the rule its text has to pass while the user types. The rules are connected
    // to textEdited, which setText() does not emit, so values filled in from code do not go
    // through them.
    const std::pair<QLineEdit *, QString (*)(const QString &)> rules[] = {
        {m_ui->txtWindowWidth, &PreferenceInputRules::positiveInteger},
        {m_ui->txtWindowHeight, &PreferenceInputRules::positiveInteger},
        {m_ui->txtQualityDPI, &PreferenceInputRules::positiveInteger},
        {m_ui->txtQualityPercent, &PreferenceInputRules::percent},
        {m_ui->txtMultThreadLimit, &PreferenceInputRules::wholeNumber},
        {m_ui->txtOnlineUser, &PreferenceInputRules::accountName},
        {m_ui->txtOnlinePassword, &PreferenceInputRules::password},
        {m_ui->txtFtpPort, &PreferenceInputRules::port},
    };
    for (const auto &[field, rule] : rules) {
        // The new names in the capture copy the pointers, so the lambda does not depend on the
        // loop's variables.
        connect(field, &QLineEdit::textEdited, this, [this, field = field, rule = rule] { applyInputRule(field, rule); });
    }
    // After the rules, so the pair is taken as the fields show it.
    for (QLineEdit *field : {m_ui->txtQualityPercent, m_ui->txtQualityDPI})
        connect(field, &QLineEdit::textEdited, this, &PreferencesDelegate::storeQualityPair);
}

// Replaces the text only when the rule changed it, so normal typing leaves cursor and selection
// alone. If a rule turns "12a" into "12" with the cursor at 3, one character is gone and the
// cursor goes to 3 - 1 = 2. The clamp keeps it inside the text when the rule took away more than
// stood before it.
void PreferencesDelegate::applyInputRule(QLineEdit *field, QString (*rule)(const QString &))
{
    const QString typed = field->text();
    const QString kept = rule(typed);
    if (kept == typed)
        return;
    // The cursor stays after what was typed, less what the rule took away.
    const int cursor = field->cursorPosition() - int(typed.size() - kept.size());
    field->setText(kept);
    field->setCursorPosition(std::clamp(cursor, 0, int(kept.size())));
}

// Overwrites the whole working copy, and with it whatever was changed since the last load.
void PreferencesDelegate::takeStoredValues()
{
    for (int index = 0; index < PreferencesSettings::kItemCount; ++index)
        m_values[index] = m_preferences.valueAtIndex(index);
}

// Fills every control from the working copy; the constructor, Restore Defaults and Reload all end
// here. Values that no control can show are replaced by a near or first choice rather than
// refused, since the settings may hold anything.
void PreferencesDelegate::loadPreferencesSettings()
{
    showPane(text(Item::strSaveIdentifier));
    for (const auto &[box, item] : checkBoxItems())
        box->setChecked(number(item) != 0);
    for (const auto &[field, item] : numberFieldItems())
        field->setText(QString::number(number(item)));
    for (const auto &[field, item] : textFieldItems())
        field->setText(text(item));

    // Read from its own setting, as the working copy has no item for it.
    m_ui->btnLanPreview->setChecked(LanPreviewSetting::isEnabled());
    m_ui->lblFlashLanguage->setText(shortLanguageName(text(Item::strFlashLanguage)));
    m_ui->lblFlashLanguage->setToolTip(text(Item::strFlashLanguage));
    m_ui->lblFlashTemplate->setText(text(Item::strFlashTheme));

    for (QButtonGroup *group : {m_pageRangeType, m_renderEngineType}) {
        const int tag = number(group == m_pageRangeType ? Item::iPageRange : Item::iPageFormat);
        // An id without a button gives null, and the first button is checked instead.
        QAbstractButton *cell = group->button(tag);
        (cell ? cell : group->button(0))->setChecked(true);
    }
    // Kept within the list: with five levels, a stored 7 becomes 4 and a negative number becomes
    // 0.
    const int level = std::clamp(number(Item::iQualityIndex), 0, m_ui->importQuality->count() - 1);
    m_ui->importQuality->setCurrentIndex(level);
    // Called directly because setCurrentIndex() emits nothing when the index stays the same, and
    // the two quality fields would keep their old text.
    onSelectedQualityIndex(level);
    m_ui->dwpView->selectCellByTag(number(Item::iDetectWidePage));

    // A kind the list does not offer shows as the first entry.
    m_ui->popOutputType->setCurrentIndex(std::max(0, int(outputKinds().indexOf(number(Item::iOutputType)))));
    m_ui->popLoadType->setCurrentIndex(std::clamp(number(Item::_loadType), 0, m_ui->popLoadType->count() - 1));

    checkOutputSetting();
    // Needed even though the toggles call it: a control that already had the loaded state sends no
    // signal.
    updateEnabling();
}

// Collects the controls into the working copy first, then writes the whole copy to the store and
// its file. Items without a control here, such as the languages or the quality pairs, are already
// in the copy from their own handlers. A failure of the two settings outside the store is logged
// and does not keep the dialog open.
void PreferencesDelegate::savePreferencesSettings()
{
    for (const auto &[box, item] : checkBoxItems())
        value(item) = box->isChecked() ? 1 : 0;
    // An emptied number field keeps its item: no size or limit of 0 is ever stored from here.
    for (const auto &[field, item] : numberFieldItems()) {
        if (!field->text().isEmpty())
            value(item) = field->text().toInt();
    }
    for (const auto &[field, item] : textFieldItems())
        value(item) = field->text();
    value(Item::iPageRange) = m_pageRangeType->checkedId();
    value(Item::iPageFormat) = m_renderEngineType->checkedId();
    value(Item::iQualityIndex) = m_ui->importQuality->currentIndex();
    value(Item::iDetectWidePage) = m_ui->dwpView->selectedTag();
    // Takes the kind from the item data, not the index, because the kind numbers have gaps.
    value(Item::iOutputType) = m_ui->popOutputType->currentData().toInt();
    value(Item::_loadType) = m_ui->popLoadType->currentIndex();

    for (int index = 0; index < PreferencesSettings::kItemCount; ++index)
        m_preferences.setValue(m_values[index], index);
    // The store reports its own failures to the log.
    m_preferences.saveToSettingsFile();
    if (!LanPreviewSetting::setEnabled(m_ui->btnLanPreview->isChecked()))
        logSave(QStringLiteral("The LAN preview setting could not be stored."));
    // Uses the item that the check boxes have just filled, so it has to stay after that loop.
    if (!m_loginStart.setEnabled(number(Item::isRunAtLoad) != 0)) {
        logSave(QStringLiteral("The login start entry \"%1\" could not be %2.")
                    .arg(m_loginStart.entryPath(),
                         number(Item::isRunAtLoad) != 0 ? QStringLiteral("written") : QStringLiteral("removed")));
    }
}

// Puts a default into the two output fields when they are empty. It changes the fields only; the
// working copy gets the texts on saving.
void PreferencesDelegate::checkOutputSetting()
{
    if (m_ui->txtOutputFolder->text().isEmpty())
        m_ui->txtOutputFolder->setText(AppSettings::defaultOutputFolder());
    if (m_ui->txtTitle->text().isEmpty())
        m_ui->txtTitle->setText(QStringLiteral("Demo"));
}

// Resets the working copy, not the store, so Cancel still brings the user back to the old
// preferences.
void PreferencesDelegate::onRestoreDefaults()
{
    if (!LogAlert::showYesNoAlert(localised(QStringLiteral("Would you want to Reset the preferences to defaults ?")),
                                  localised(QStringLiteral("If invoke this function, all the settings will reset!"))))
        return;
    // The pane shown and the file version are not preferences.
    for (int index = 0; index < PreferencesSettings::kItemCount; ++index) {
        if (index != int(Item::strSaveIdentifier) && index != int(Item::iPrefrencesVersion))
            m_values[index] = PreferencesSettings::defaultValueAtIndex(index);
    }
    loadPreferencesSettings();
}

// Goes back to the values in the store. The pane on show is saved first and put back into the
// copy, because loading would otherwise jump to the pane stored last.
void PreferencesDelegate::onReloadSettings()
{
    if (!LogAlert::showYesNoAlert(localised(QStringLiteral("Would you want to reload the last preferences ?")),
                                  localised(QStringLiteral("If invoke this function, all the changes will invalid !"))))
        return;
    const QString pane = currentPane();
    takeStoredValues();
    value(Item::strSaveIdentifier) = pane;
    loadPreferencesSettings();
}

void PreferencesDelegate::onSelectLanguage()
{
    // An empty setting opens the editor with "English" checked, so it always starts from a
    // language.
    const QString languages = text(Item::strFlashLanguage);
    FlashLanguageWindowController editor(languages.isEmpty() ? QStringLiteral("English") : languages, this);
    const int result = editor.exec();
    // The order of the languages is the editor's own; it stays however it closed.
    editor.saveLanguageOrder();
    if (result != 1)
        return;
    value(Item::strFlashLanguage) = editor.checkedLanguageValue();
    m_ui->lblFlashLanguage->setText(shortLanguageName(text(Item::strFlashLanguage)));
    m_ui->lblFlashLanguage->setToolTip(text(Item::strFlashLanguage));
}

// The setting joins template and theme with "#", as in "Neat#Black". A value that does not split
// into exactly two parts counts as that default pair. Only the template name goes to the picker as
// its starting point; cancelling, or choosing no style, leaves the setting as it was.
void PreferencesDelegate::onSelectTemplate()
{
    QStringList parts = text(Item::strFlashTheme).split(QLatin1Char('#'));
    if (parts.size() != 2)
        parts = {QStringLiteral("Neat"), QStringLiteral("Black")};
    BatchFlashTemplateSettings picker(this);
    picker.setIsModel(true);
    picker.setDefaultTmplateName(parts.first().isEmpty() ? QStringLiteral("Neat") : parts.first());
    if (picker.exec() != 1)
        return;
    const QString style = picker.selectedStyle();
    if (style.isEmpty())
        return;
    // The theme is the last part of the style's folder path, so a folder ending in "/Black" gives
    // "Black".
    value(Item::strFlashTheme) = QStringLiteral("%1#%2").arg(BatchFlashTemplateSettings::templateNameOfStyle(style),
                                                             QDir(BatchFlashTemplateSettings::styleFolderOfStyle(style)).dirName());
    m_ui->lblFlashTemplate->setText(text(Item::strFlashTheme));
}

// Carries the settings to the dialog and back in a ConvertParament. The title and the output type
// come from the controls, since the user may have changed them after loading; the other values
// have no control here and live in the working copy.
void PreferencesDelegate::onAdvanced()
{
    ConvertParament para;
    para.setStrTitle(m_ui->txtTitle->text());
    para.setStrKeywords(text(Item::strKeywords));
    para.setStrDecription(text(Item::strDescription));
    para.setStrScripts(text(Item::strScripts));
    para.setStrAppVersion(text(Item::strAppVersion));
    para.setStrAppIdentifier(text(Item::strAppIdentifier));
    para.setStrAppIconFile(text(Item::strAppIconFile));
    para.setStrAppSize(text(Item::strAppSize));
    para.setStrExeIconFile(text(Item::strExeIconFile));
    para.setStrExeSize(text(Item::strExeSize));
    {
        BatchAdvancedSetting dialog(para, this);
        dialog.setOutputType(m_ui->popOutputType->currentData().toInt());
        dialog.loadFromParament();
        dialog.exec();
    }
    // The dialog changed the parameters only on its OK.
    m_ui->txtTitle->setText(para.strTitle());
    value(Item::strKeywords) = para.strKeywords();
    value(Item::strDescription) = para.strDecription();
    value(Item::strScripts) = para.strScripts();
    value(Item::strAppVersion) = para.strAppVersion();
    value(Item::strAppIdentifier) = para.strAppIdentifier();
    value(Item::strAppIconFile) = para.strAppIconFile();
    value(Item::strAppSize) = para.strAppSize();
    value(Item::strExeIconFile) = para.strExeIconFile();
    value(Item::strExeSize) = para.strExeSize();
}

// Offers folders only, starting at the one in the field. The result is not stored directly: it
// goes into the field, and from there into the settings on saving.
void PreferencesDelegate::onSelectFolder()
{
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setCanChooseDirectories(true);
    panel.setCanChooseFiles(false);
    panel.setPrompt(localised(QStringLiteral("Choose folder")));
    panel.setDirectory(m_ui->txtOutputFolder->text());
    panel.setOwer(this);
    // The handler runs on a thread of its own: the field is set on ours.
    panel.setEndPanelSelector([this](const SvPanelResult &result) {
        const QString folder = result.path();
        // The queued call runs in this dialog's thread, and Qt drops it if the dialog is destroyed
        // first. The path is copied out beforehand, so the call does not need the panel's result.
        QMetaObject::invokeMethod(
            this, [this, folder] { m_ui->txtOutputFolder->setText(folder); }, Qt::QueuedConnection);
    });
    panel.runModel();
}

void PreferencesDelegate::onRenderAdvanced()
{
    // Id 0 is the SWF engine, the only one with options.
    if (m_renderEngineType->checkedId() != 0)
        return;
    // Made once and reused, with the dialog as its parent. Its finished signal is connected here
    // as well, so that a second opening does not add a second connection.
    if (!m_swfADelegate) {
        m_swfADelegate = new SWFAdvancedDelegate(this);
        connect(m_swfADelegate, &QDialog::finished, this, [this] {
            if (m_swfADelegate->closeMode() != 1)
                return;
            value(Item::iSWFMaxTime) = m_swfADelegate->swfMaxTime();
            value(Item::iSWFTryFlag) = m_swfADelegate->swfTryFlag();
        });
    }
    // Set again before each opening, so that edits the user cancelled last time do not show up.
    // open() returns at once; the answer comes through finished.
    m_swfADelegate->setSwfMaxTime(number(Item::iSWFMaxTime));
    m_swfADelegate->setSwfTryFlag(number(Item::iSWFTryFlag));
    m_swfADelegate->open();
}

// Shows the pair stored for a level, written as percent, comma, DPI: "90,150" puts 90 and 150 into
// the fields. If the level has no entry, or the entry is not a pair, the fields keep their text.
// Filling them emits no textEdited, so storeQualityPair() is not called back.
void PreferencesDelegate::onSelectedQualityIndex(int level)
{
    const QStringList levels = value(Item::qualityArray).toStringList();
    if (level < 0 || level >= levels.size())
        return;
    const QStringList pair = levels.at(level).split(QLatin1Char(','));
    if (pair.size() != 2)
        return;
    m_ui->txtQualityPercent->setText(pair.at(0));
    m_ui->txtQualityDPI->setText(pair.at(1));
}

// Writes the pair into the entry of the chosen level at every edit, so that it is still there when
// the user looks at another level and returns.
void PreferencesDelegate::storeQualityPair()
{
    const QString percent = m_ui->txtQualityPercent->text();
    const QString dpi = m_ui->txtQualityDPI->text();
    const int level = m_ui->importQuality->currentIndex();
    // A half-typed pair is not a level yet.
    if (percent.isEmpty() || dpi.isEmpty() || level < 0)
        return;
    QStringList levels = value(Item::qualityArray).toStringList();
    const QStringList defaults = PreferencesSettings::defaultValueAtIndex(int(Item::qualityArray)).toStringList();
    // A stored list that is too short is filled up from the defaults. With one entry and level 2,
    // entries 1 and 2 are added, and then entry 2 is replaced by the typed pair; without this the
    // index would lie outside the list.
    while (levels.size() <= level)
        levels.append(defaults.value(levels.size()));
    levels[level] = percent + QLatin1Char(',') + dpi;
    value(Item::qualityArray) = levels;
}

// Sets each group from the present state and not from the signal, so it can be called at any time
// and in any order.
void PreferencesDelegate::updateEnabling()
{
    const bool customSize = m_ui->btnCustomSize->isChecked();
    for (QWidget *control : QList<QWidget *>{m_ui->txtWindowWidth, m_ui->txtWindowHeight, m_ui->lblWindowWidth,
                                             m_ui->lblWindowHeight, m_ui->lblWidthUnit, m_ui->lblHeightUnit})
        control->setEnabled(customSize);
    const bool threads = m_ui->btnMultThreadImport->isChecked();
    for (QWidget *control : QList<QWidget *>{m_ui->txtMultThreadLimit, m_ui->lblMultThreadLimit, m_ui->lblThreadUnit})
        control->setEnabled(threads);
    // Only the SWF engine has options.
    m_ui->btnSWFAdvanced->setEnabled(m_renderEngineType->checkedId() == 0);
}

// Loading and saving both go through this table, so a plain check box needs only a line here. The
// values are stored as 1 and 0.
QList<std::pair<QCheckBox *, Item>> PreferencesDelegate::checkBoxItems() const
{
    return {
        {m_ui->btnQuitDirect, Item::isQuitDirect},
        {m_ui->btnWithoutProjectPanel, Item::isOldStyle},
        {m_ui->btnCustomSize, Item::isCustomSize},
        {m_ui->btnPriorityPreferences, Item::isPriorityPreferences},
        {m_ui->btnRunAtLoad, Item::isRunAtLoad},
        {m_ui->btnImportBookMark, Item::isImportBookmark},
        {m_ui->btnImportSearch, Item::isImportSearch},
        {m_ui->btnImportLinks, Item::isImportLinks},
        {m_ui->btnMultThreadImport, Item::isMultThread},
        {m_ui->btnCompressToZip, Item::_compressToZip},
        {m_ui->btnConvertBasicHtml, Item::_convertBasicHtml},
        {m_ui->btnOnlineRemPassword, Item::isOnlineSaveAccount},
        {m_ui->btnOnlineAutoLogin, Item::isOnlineAutoLogin},
    };
}

// The quality percent and DPI are left out because they belong to a level and are stored by
// storeQualityPair().
QList<std::pair<QLineEdit *, Item>> PreferencesDelegate::numberFieldItems() const
{
    return {
        {m_ui->txtWindowWidth, Item::iWindowWidth},
        {m_ui->txtWindowHeight, Item::iWindowHeight},
        {m_ui->txtMultThreadLimit, Item::MultThreadLimit},
    };
}

// These texts are stored just as they stand in the field. The FTP port is among them, so it is
// kept as text and may be empty.
QList<std::pair<QLineEdit *, Item>> PreferencesDelegate::textFieldItems() const
{
    return {
        {m_ui->txtOutputFolder, Item::strOutputFolder}, {m_ui->txtTitle, Item::strTitle},
        {m_ui->txtOnlineUser, Item::strOnlineUser},     {m_ui->txtOnlinePassword, Item::strOnlinePassword},
        {m_ui->txtFtpAddress, Item::strFtpAddress},     {m_ui->txtFtpPort, Item::strFtpPort},
        {m_ui->txtFtpUser, Item::strFtpUser},           {m_ui->txtFtpPassword, Item::strFtpPassword},
    };
}
