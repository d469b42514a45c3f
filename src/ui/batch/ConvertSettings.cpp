/*
 * Edits one ConvertParament through the controls inherited from OutputWindowDelegate. The caller
 * fills convertPara() and calls loadSettings(), which copies the values into the controls and lets
 * CheckOutputSetting() enable what suits the kind and fill in blanks. onSaveSettings() copies the
 * controls back and sets closeMode 1. onAdvanced() works on the same object before OK, so after
 * Cancel convertPara() may differ from what was filled in, and closeMode tells the caller whether
 * to use it.
 */
#include "ui/batch/ConvertSettings.h"

#include "book/ConvertParament.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/ColorText.h"
#include "ui/output/BatchAdvancedSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

namespace {
QString convertSettingsText(const char *english)
{
    return loadAppText("ConvertSettings-", english);
}

// Highest kind loadSettings() accepts. It has to grow with a new kind of a higher number, or a row
// of that kind would open as kind 0.
constexpr int kLastKind = 5;
} // namespace

ConvertSettings::ConvertSettings(QWidget *parent)
    : OutputWindowDelegate(parent), m_convertPara(std::make_unique<ConvertParament>())
{
    setWindowTitle(convertSettingsText("Output Settings"));
    addOutputType(ConvertParament::HtmlFolder, convertSettingsText("HTML"));
    addOutputType(ConvertParament::MacApplication, convertSettingsText("Mac App"));
    addOutputType(ConvertParament::ZipArchive, convertSettingsText("ZIP"));
    addOutputType(ConvertParament::WindowsExecutable, convertSettingsText("EXE"));
    addOutputType(ConvertParament::Html5Book, convertSettingsText("HTML5"));
    addOutputType(ConvertParament::SealedOfflineBook, convertSettingsText("Offline book"));
    initMobileSettingView();
    // This dialog only collects settings, so the progress bar, info line and open button stay
    // hidden, and btnPublic() serves as OK.
    prgBar()->hide();
    lblInfo()->hide();
    btnOpen()->hide();
    btnPublic()->setText(convertSettingsText("OK"));
    btnMobileTmplName()->addItems(AppUtility::detectMobileTemplateName());
    connect(btnPublic(), &QPushButton::clicked, this, &ConvertSettings::onSaveSettings);
    connect(btnCancel(), &QPushButton::clicked, this, &ConvertSettings::onCancel);
    connect(btnAdvanced(), &QPushButton::clicked, this, &ConvertSettings::onAdvanced);
    // idClicked comes from the user's clicks and not from setChecked(), which is why
    // loadSettings() has to call CheckOutputSetting() itself.
    connect(mOutputType(), &QButtonGroup::idClicked, this, &ConvertSettings::CheckOutputSetting);
    // toggled also fires when loadSettings() changes the tick. The isEnabled() test keeps the
    // settings button off while an application kind has the check box disabled.
    connect(btnMakeMobileVersion(), &QCheckBox::toggled, this,
            [this](bool on) { btnMobleSetting()->setEnabled(on && btnMakeMobileVersion()->isEnabled()); });
}

// Defined here because unique_ptr needs the complete ConvertParament to delete it, and the header
// only declares its name.
ConvertSettings::~ConvertSettings() = default;

// HtmlFolder and Html5Book have no case of their own; both take the default.
QString ConvertSettings::extensionOf(int kind)
{
    switch (kind) {
    case ConvertParament::MacApplication:
        return QStringLiteral(".app");
    case ConvertParament::ZipArchive:
        return QStringLiteral(".zip");
    case ConvertParament::WindowsExecutable:
        return QStringLiteral(".exe");
    case ConvertParament::SealedOfflineBook:
        return QStringLiteral(".sdapp");
    default:
        return QStringLiteral(".html");
    }
}

void ConvertSettings::loadSettings()
{
    const ConvertParament &para = *m_convertPara;
    // button() returns null for an id it doesn't know, so a stored kind outside 0 to 5, such as 7,
    // is shown as kind 0.
    const int kind = para.iOutputType() >= 0 && para.iOutputType() <= kLastKind ? para.iOutputType() : 0;
    mOutputType()->button(kind)->setChecked(true);
    txtOutputFolder()->setText(para.strOutputFolder());
    txtOutputName()->setText(para.strOutputName());
    txtTitle()->setText(para.strTitle());
    btnMakeMobileVersion()->setChecked(para.iMobileVersion() != 0);
    btnBasicHtml()->setChecked(para.isConvertBasicHtml() != 0);
    // findText() gives -1 for a template name that is not in the list; the first entry is chosen
    // then.
    const int mobile = btnMobileTmplName()->findText(para.strMobileTemplateName());
    btnMobileTmplName()->setCurrentIndex(std::max(0, mobile));
    setMbBGColor(ColorText::colorFromHexRGB(para.strMobileBGColor()));
    setMbFlipStyle(para.strFlipStyle());
    setMbDoubleSlide(para.strDoublePageSlide());
    CheckOutputSetting();
}

void ConvertSettings::CheckOutputSetting()
{
    const int kind = std::max(0, mOutputType()->checkedId());
    const bool application = kind == ConvertParament::MacApplication || kind == ConvertParament::WindowsExecutable;
    // Disabling leaves the tick as it is, so going from HTML to EXE and back brings the user's
    // choice back.
    btnMakeMobileVersion()->setEnabled(!application);
    btnMobileTmplName()->setEnabled(!application);
    btnMobleSetting()->setEnabled(!application && btnMakeMobileVersion()->isChecked());
    // cleanPath() leaves no slash at the end of the documents path, so /home/u/Documents becomes
    // /home/u/Documents/Tamberlo/.
    if (txtOutputFolder()->text().isEmpty())
        txtOutputFolder()->setText(QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) +
                                   QStringLiteral("/Tamberlo/"));
    exFileName()->setText(extensionOf(kind));
    // This is the stored name, which stays the same while the user types; the field itself is only
    // tested for being empty. A stored "Tamberlo" with the HTML kind shows "Index", while with ZIP
    // the field keeps its text unless it is empty.
    const QString name = m_convertPara->strOutputName();
    if (kind == ConvertParament::HtmlFolder && name == QLatin1String("Tamberlo"))
        txtOutputName()->setText(QStringLiteral("Index"));
    else if (txtOutputName()->text().isEmpty() || name.isEmpty())
        txtOutputName()->setText(kind == ConvertParament::HtmlFolder ? QStringLiteral("Index")
                                                                      : QStringLiteral("Tamberlo"));
    if (txtTitle()->text().isEmpty())
        txtTitle()->setText(QStringLiteral("Demo"));
    btnAdvanced()->setVisible(true);
    btnAdvanced()->setEnabled(true);
}

void ConvertSettings::onAdvanced()
{
    // The advanced dialog gets the parameters and not this window's controls, so the typed title
    // is stored first and read back afterwards, whichever way that dialog closes.
    m_convertPara->setStrTitle(txtTitle()->text());
    BatchAdvancedSetting advanced(*m_convertPara, this);
    advanced.setOutputType(std::max(0, mOutputType()->checkedId()));
    advanced.loadFromParament();
    advanced.exec();
    txtTitle()->setText(m_convertPara->strTitle());
}

void ConvertSettings::onSaveSettings()
{
    // A mobile settings view that is still open is dismissed before its colour, flip style and
    // slide values are read below.
    if (isMobileSettingShown())
        onMobileSettingViewDismiss();
    ConvertParament &para = *m_convertPara;
    para.setStrOutputFolder(txtOutputFolder()->text());
    para.setStrOutputName(txtOutputName()->text());
    para.setStrTitle(txtTitle()->text());
    para.setIOutputType(std::max(0, mOutputType()->checkedId()));
    para.setStrMobileTemplateName(btnMobileTmplName()->currentText());
    para.setIMobileVersion(btnMakeMobileVersion()->isChecked() ? 1 : 0);
    para.setIsConvertBasicHtml(btnBasicHtml()->isChecked() ? 1 : 0);
    para.setStrMobileBGColor(ColorText::colorToHexRGB(mbBGColor()));
    para.setStrFlipStyle(mbFlipStyle());
    para.setStrDoublePageSlide(mbDoubleSlide());
    // Set before accept(), so that code reacting to the dialog's end already finds the new mode.
    setCloseMode(1);
    accept();
}

void ConvertSettings::onCancel()
{
    setCloseMode(0);
    reject();
}
