/*
 * Edits the default row's settings in one window. loadSettings() copies the item into the widgets
 * and saveSettings() copies them back on Apply, so Cancel drops what was changed in the widgets.
 * The language, template and scene pickers and the advanced window work on the default item
 * directly, so their choices do not wait for Apply. CheckOutputSetting() keeps the enabled state
 * and the extension in line with the chosen output type, and fills empty name fields.
 */
#include "ui/batch/BatchSettings.h"

#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/FlashLanguage.h"
#include "book/FlashTemplate.h"
#include "book/ImportParament.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "ui/batch/BatchRowDialogs.h"
#include "ui/batch/ConvertSettings.h"
#include "ui/batch/ImportSettingsForm.h"
#include "ui/batch/OutputNameFields.h"
#include "ui/controls/DWPView.h"
#include "ui/controls/MobileSettingView.h"
#include "ui/output/BatchAdvancedSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString batchSettingsText(const char *english)
{
    return loadAppText("BatchS-", english);
}
} // namespace

BatchSettings::BatchSettings(ItemForBatchView &defaultItem, const BatchRowDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_defaultItem(defaultItem), m_dialogs(dialogs), m_importForm(new ImportSettingsForm),
      m_mOutputType(new QButtonGroup(this)), m_exFileName(new QLabel),
      m_btnMakeMobileVersion(new QCheckBox(batchSettingsText("Make the mobile version"))),
      m_btnBasicHtml(new QCheckBox(batchSettingsText("Also write basic HTML pages"))),
      m_mbSettingView(new MobileSettingView),
      m_nameFields(new OutputNameFields), m_lblLanguage(new QLabel), m_lblFlashTemplate(new QLabel),
      m_lblFlashScene(new QLabel)
{
    setWindowTitle(batchSettingsText("Batch Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *importBox = new QGroupBox(batchSettingsText("Import"));
    (new QVBoxLayout(importBox))->addWidget(m_importForm);
    layout->addWidget(importBox);

    auto *outputBox = new QGroupBox(batchSettingsText("Output"));
    auto *output = new QGridLayout(outputBox);
    auto *kinds = new QHBoxLayout;
    // The output type is the button's id, so checkedId() gives the value to store. loadSettings()
    // looks up the ids 0 to 5, and a type missing here would leave it with a null button.
    const QList<std::pair<int, QString>> kindTitles = {
        {ConvertParament::HtmlFolder, batchSettingsText("HTML")},
        {ConvertParament::MacApplication, batchSettingsText("Mac App")},
        {ConvertParament::ZipArchive, batchSettingsText("ZIP")},
        {ConvertParament::WindowsExecutable, batchSettingsText("EXE")},
        {ConvertParament::Html5Book, batchSettingsText("HTML5")},
        {ConvertParament::SealedOfflineBook, batchSettingsText("Offline book")}};
    for (const auto &[kind, title] : kindTitles) {
        auto *radio = new QRadioButton(title);
        m_mOutputType->addButton(radio, kind);
        kinds->addWidget(radio);
    }
    kinds->addWidget(m_exFileName);
    kinds->addStretch();
    auto *advanced = new QPushButton(batchSettingsText("Advanced..."));
    advanced->setObjectName(QStringLiteral("btnAdvanced"));
    kinds->addWidget(advanced);
    output->addLayout(kinds, 0, 0, 1, 2);
    output->addWidget(m_btnMakeMobileVersion, 1, 0);
    output->addWidget(m_btnBasicHtml, 2, 0);
    output->addWidget(m_mbSettingView, 1, 1, 2, 1);
    output->addWidget(m_nameFields, 3, 0, 1, 2);
    layout->addWidget(outputBox);

    auto *bookBox = new QGroupBox(batchSettingsText("Book"));
    auto *book = new QGridLayout(bookBox);
    auto *language = new QPushButton(batchSettingsText("Languages..."));
    auto *flashTemplate = new QPushButton(batchSettingsText("Template..."));
    auto *scene = new QPushButton(batchSettingsText("Scene..."));
    book->addWidget(language, 0, 0);
    book->addWidget(m_lblLanguage, 0, 1);
    book->addWidget(flashTemplate, 1, 0);
    book->addWidget(m_lblFlashTemplate, 1, 1);
    book->addWidget(scene, 2, 0);
    book->addWidget(m_lblFlashScene, 2, 1);
    book->setColumnStretch(1, 1);
    layout->addWidget(bookBox);

    auto *buttons = new QHBoxLayout;
    auto *defaults = new QPushButton(batchSettingsText("Default"));
    auto *cancel = new QPushButton(batchSettingsText("Cancel"));
    auto *apply = new QPushButton(batchSettingsText("Apply"));
    apply->setObjectName(QStringLiteral("btnApply"));
    apply->setDefault(true);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);

    // idClicked comes from clicks, not from setChecked(), so loadSettings() and
    // onDefaultSettings() call CheckOutputSetting() themselves.
    connect(m_mOutputType, &QButtonGroup::idClicked, this, &BatchSettings::CheckOutputSetting);
    // toggled also comes from setChecked(), so while loadSettings() runs this can fire before the
    // name fields are loaded; the call near its end settles the state.
    connect(m_btnMakeMobileVersion, &QCheckBox::toggled, this, &BatchSettings::CheckOutputSetting);
    connect(advanced, &QPushButton::clicked, this, &BatchSettings::onAdvanced);
    connect(language, &QPushButton::clicked, this, &BatchSettings::onSelectLanguage);
    connect(flashTemplate, &QPushButton::clicked, this, &BatchSettings::onSelectTemplate);
    connect(scene, &QPushButton::clicked, this, &BatchSettings::onSelectScene);
    connect(defaults, &QPushButton::clicked, this, &BatchSettings::onDefaultSettings);
    connect(apply, &QPushButton::clicked, this, &BatchSettings::onApply);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_closeMode = 0;
        reject();
    });
    loadSettings();
}

QString BatchSettings::languageLabel(const QString &names)
{
    // A trailing semicolon adds no entry. English;French stays as it is, English;French;German
    // becomes English;French;..., and no name at all reads English.
    const QStringList list = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (list.isEmpty())
        return QStringLiteral("English");
    if (list.size() > 2)
        return QStringLiteral("%1;%2;...").arg(list.at(0), list.at(1));
    return list.join(QLatin1Char(';'));
}

void BatchSettings::loadSettings()
{
    m_importForm->load(m_defaultItem.importPara());
    const ConvertParament &para = m_defaultItem.convertPara();
    // A stored type outside 0 to 5 falls back to 0, as button() returns null for an unknown id.
    const int kind = para.iOutputType() >= 0 && para.iOutputType() <= 5 ? para.iOutputType() : 0;
    m_mOutputType->button(kind)->setChecked(true);
    m_btnMakeMobileVersion->setChecked(para.iMobileVersion() != 0);
    m_btnBasicHtml->setChecked(para.isConvertBasicHtml() != 0);
    m_mbSettingView->setMainColor(ColorText::colorFromHexRGB(para.strMobileBGColor()));
    // Empty texts show as Flip and Yes, the values onDefaultSettings() also uses.
    m_mbSettingView->setMbFlipStyle(para.strFlipStyle().isEmpty() ? QStringLiteral("Flip") : para.strFlipStyle());
    m_mbSettingView->setMbDoubleSlide(para.strDoublePageSlide().isEmpty() ? QStringLiteral("Yes")
                                                                          : para.strDoublePageSlide());
    m_mbSettingView->setNeedsDisplay(true);
    m_nameFields->load(m_defaultItem);
    // After the name fields, so that the macro texts go into those still empty after the load.
    CheckOutputSetting();
    showChoices();
}

void BatchSettings::showChoices()
{
    m_lblLanguage->setText(languageLabel(m_defaultItem.flashLanguage().languageName()));
    const FlashTemplate &flashTemplate = m_defaultItem.flashTemplate();
    // Needs both names, as in Neat#Blue; a template without a theme shows the default text.
    m_lblFlashTemplate->setText(!flashTemplate.tmplName().isEmpty() && !flashTemplate.styleName().isEmpty()
                                    ? flashTemplate.tmplName() + QLatin1Char('#') + flashTemplate.styleName()
                                    : batchSettingsText("(the default template)"));
    const FlashScenesDelegate &scenes = m_defaultItem.flashScenesDelegate();
    const int scene = scenes.selectedItemIndex();
    // The first scene is none at all.
    m_lblFlashScene->setText(scene > 0 && scene < scenes.flashScenesList().size()
                                 ? scenes.flashScenesList().at(scene).sceneName()
                                 : batchSettingsText("None"));
}

void BatchSettings::saveSettings()
{
    ConvertParament &para = m_defaultItem.convertPara();
    para.setStrMobileTemplateName(QStringLiteral("Flip"));
    // The form is saved first, because the item's page range is taken from the import parameters
    // it fills. Type 0 is stored as ALL, which BatchRowDialogs::fillImport() reads back as type 0.
    m_importForm->save(m_defaultItem.importPara());
    m_defaultItem.setPageRange(m_defaultItem.importPara().iPageRangeType() != 0
                                   ? m_defaultItem.importPara().strPageRange()
                                   : QStringLiteral("ALL"));
    // checkedId() is -1 with no button checked; that becomes 0.
    para.setIOutputType(std::max(0, m_mOutputType->checkedId()));
    para.setIMobileVersion(m_btnMakeMobileVersion->isChecked() ? 1 : 0);
    para.setIsConvertBasicHtml(m_btnBasicHtml->isChecked() ? 1 : 0);
    para.setStrMobileBGColor(ColorText::colorToHexRGB(m_mbSettingView->mainColor()));
    para.setStrFlipStyle(m_mbSettingView->mbFlipStyle());
    para.setStrDoublePageSlide(m_mbSettingView->mbDoubleSlide());
    // The mobile template keeps the same three values as properties. They are read back from para,
    // so this has to follow the setters above.
    FlashTemplate &mobile = m_defaultItem.mobileTemplate();
    mobile.setValueOfProperty(QStringLiteral("mainColor"), para.strMobileBGColor());
    mobile.setValueOfProperty(QStringLiteral("FlipStyle"), para.strFlipStyle());
    mobile.setValueOfProperty(QStringLiteral("showDoublePage"), para.strDoublePageSlide());
    m_nameFields->save(m_defaultItem);
}

void BatchSettings::onDefaultSettings()
{
    // Resets widgets only: the item keeps its settings until Apply. The basic HTML box, languages,
    // template and scene are left as they are.
    ImportParament import;
    import.setDetectWidePage(1);
    m_importForm->load(import);
    m_importForm->dwpView()->selectCellByTag(1);
    m_mOutputType->button(ConvertParament::HtmlFolder)->setChecked(true);
    m_btnMakeMobileVersion->setChecked(true);
    m_nameFields->comOutputFolder()->setCurrentText(QStringLiteral("{Documents}/Tamberlo/"));
    m_nameFields->comOutputName()->setCurrentText(QStringLiteral("{File Name}"));
    m_nameFields->comTitle()->setCurrentText(QStringLiteral("{PDF Title}"));
    // Back to button 0 in each group before followChoices() runs, so that it sees the reset
    // choices.
    for (QButtonGroup *group : {m_nameFields->mxToPDFFolder(), m_nameFields->mxNameFromPDF(),
                                m_nameFields->mxTitleFromPDF()})
        group->button(0)->setChecked(true);
    m_nameFields->followChoices();
    m_mbSettingView->setMainColor(Qt::black);
    m_mbSettingView->setMbFlipStyle(QStringLiteral("Flip"));
    m_mbSettingView->setMbDoubleSlide(QStringLiteral("Yes"));
    m_mbSettingView->setNeedsDisplay(true);
    // setChecked() on a radio button sends no idClicked, and the mobile box sends toggled only if
    // it was off, so the check is run here.
    CheckOutputSetting();
}

void BatchSettings::CheckOutputSetting()
{
    const int kind = std::max(0, m_mOutputType->checkedId());
    // An application disables the mobile box but leaves its tick, so going back to HTML brings the
    // earlier choice back. The mobile view needs both the tick and a type other than an
    // application: ZIP with the box ticked enables it, EXE does not.
    const bool application = kind == ConvertParament::MacApplication || kind == ConvertParament::WindowsExecutable;
    m_btnMakeMobileVersion->setEnabled(!application);
    m_mbSettingView->setEnabled(!application && m_btnMakeMobileVersion->isChecked());
    m_exFileName->setText(ConvertSettings::extensionOf(kind));
    // An emptied field gets its macro back at the next check, not at the moment it is cleared. The
    // macros stay unexpanded here; BatchRowDialogs::fillOutput() expands those of a row against
    // its PDF.
    if (m_nameFields->comOutputFolder()->currentText().isEmpty())
        m_nameFields->comOutputFolder()->setCurrentText(QStringLiteral("{Documents}/Tamberlo/"));
    if (m_nameFields->comOutputName()->currentText().isEmpty())
        m_nameFields->comOutputName()->setCurrentText(QStringLiteral("{File Name}"));
    if (m_nameFields->comTitle()->currentText().isEmpty())
        m_nameFields->comTitle()->setCurrentText(QStringLiteral("{PDF Title}"));
}

void BatchSettings::onAdvanced()
{
    ConvertParament &para = m_defaultItem.convertPara();
    // The title passes through para: the text typed here goes in before the window opens and is
    // read back after it, however it was closed.
    para.setStrTitle(m_nameFields->comTitle()->currentText());
    BatchAdvancedSetting advanced(para, this);
    // Taken from the buttons, as para holds the stored type until Apply.
    advanced.setOutputType(std::max(0, m_mOutputType->checkedId()));
    advanced.loadFromParament();
    advanced.exec();
    m_nameFields->comTitle()->setCurrentText(para.strTitle());
}

void BatchSettings::onSelectLanguage()
{
    // The picker writes to the item itself; the labels are renewed only when it reports a change.
    if (m_dialogs.chooseLanguages(m_defaultItem.flashLanguage()))
        showChoices();
}

void BatchSettings::onSelectTemplate()
{
    if (m_dialogs.chooseTemplate(m_defaultItem.flashTemplate()))
        showChoices();
}

void BatchSettings::onSelectScene()
{
    if (m_dialogs.chooseScene(m_defaultItem.flashScenesDelegate()))
        showChoices();
}

void BatchSettings::onApply()
{
    // Saved before accept(), so the item is up to date when the window ends; the close mode tells
    // Apply from Cancel.
    saveSettings();
    m_closeMode = 1;
    accept();
}
