/*
 * Fills the settings sheet from m_para and writes the edited values back to it on OK. The order is
 * setOutputType, then loadFromParament, then showing the sheet, because the kind decides which
 * size and icon are read, which panes appear and which values onOK stores. The title is one
 * parameter with a field in both the application and the index-page pane, and onOK takes it from
 * the pane of the current kind.
 */
#include "ui/output/BatchAdvancedSetting.h"

#include "book/ConvertParament.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "output/AppWindowSize.h"
#include "ui/controls/DragFileImport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {
// The application's close mode: 2 quits with the window, 1 hides the window.
constexpr int kQuitHides = 1;
constexpr int kQuitEnds = 2;

QString batchAdvancedText(const char *english)
{
    return loadAppText("BatchAdvancedS-", english);
}

QString shownOr(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}
} // namespace

// Connects the buttons but loads nothing, as the output kind is set after construction and loading
// depends on it.
BatchAdvancedSetting::BatchAdvancedSetting(ConvertParament &para, QWidget *parent)
    : AdvancedSetting(parent)
    , m_para(para)
{
    connect(buttons(), &QDialogButtonBox::accepted, this, &BatchAdvancedSetting::onOK);
    connect(buttons(), &QDialogButtonBox::rejected, this, &BatchAdvancedSetting::onCancel);
}

// The script tags are fixed and the comment line between them is looked up, with the English
// wording as its default.
QString BatchAdvancedSetting::defaultScript()
{
    return QStringLiteral("<script type=text/javascript>\n")
        + loadAppString(QStringLiteral("BatchAdvancedS-put your javascript code below"),
                        QStringLiteral("//put your javascript code below"))
        + QStringLiteral("\n</script>");
}

void BatchAdvancedSetting::loadFromParament()
{
    txtPageTitle()->setText(shownOr(m_para.strTitle(), QStringLiteral("Demo")));
    txtPageWords()->setText(m_para.strKeywords());
    txtPageDescription()->setText(m_para.strDecription());
    // The default goes into m_para itself and not just into the box, so it is there however the
    // sheet is ended.
    if (m_para.strScripts().isEmpty())
        m_para.setStrScripts(defaultScript());
    txtScriptInput()->setPlainText(m_para.strScripts());
    txtAppTitle()->setText(shownOr(m_para.strTitle(), QStringLiteral("Demo")));
    txtAppVersion()->setText(shownOr(m_para.strAppVersion(), QStringLiteral("1.0")));
    txtAppIdentifier()->setText(shownOr(m_para.strAppIdentifier(), AppSettings::defaultIdentifierName()));
    // Any mode other than 2 shows as unchecked.
    btnCloseMode()->setChecked(m_para.iAppQuitMode() == kQuitEnds);
    const bool exe = outputType() == ConvertParament::WindowsExecutable;
    // The Windows program has its own size and icon parameters. The other kinds read the
    // application's, though their panes don't show them.
    loadWindowSize(exe ? m_para.strExeSize() : m_para.strAppSize());
    txtPassword()->setText(m_para.sdappPassword());
    // Comes after loadWindowSize, because for a Mac application it moves a loaded full-screen
    // choice to the largest window. Loading afterwards would check the hidden button again.
    arrangeForKind();
    setIconFileName(exe ? m_para.strExeIconFile() : m_para.strAppIconFile());
}

void BatchAdvancedSetting::loadWindowSize(const QString &sizeText)
{
    // The fields offer the screen's size until a custom size gives its own.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    txtWindowWidth()->setText(QString::number(screen.width()));
    txtWindowHeight()->setText(QString::number(screen.height()));
    const AppWindowSize::Reading reading = AppWindowSize::read(sizeText);
    // The choice is used as the button's id. Checking it from code sends no idClicked, so the
    // fields are enabled or disabled at the end of this method.
    windowSizeItems()->button(reading.choice)->setChecked(true);
    // A size is present when the text gives one, for example 800 by 600, and then replaces the
    // screen's size in both fields.
    if (reading.size) {
        txtWindowWidth()->setText(QString::number(reading.size->width()));
        txtWindowHeight()->setText(QString::number(reading.size->height()));
    }
    txtWindowWidth()->setEnabled(reading.size.has_value());
    txtWindowHeight()->setEnabled(reading.size.has_value());
}

void BatchAdvancedSetting::arrangeForKind()
{
    const int kind = outputType();
    const bool exe = kind == ConvertParament::WindowsExecutable;
    const bool app = kind == ConvertParament::MacApplication;
    const bool sdapp = kind == ConvertParament::SealedOfflineBook;
    appView()->setVisible(app || exe);
    // Every kind but the two applications has an index page. A sealed book shows this pane
    // together with the password.
    htmlView()->setVisible(!app && !exe);
    sdappView()->setVisible(sdapp);
    // Dropped files are held to the same types as the file dialog offers.
    dragFileImport()->setFilters(iconFileTypes());
    QString title = batchAdvancedText("Html Advanced Setting");
    if (exe) {
        title = batchAdvancedText("Exe Advanced Setting");
        boxAppInfo()->setTitle(batchAdvancedText("Exe Window Info"));
        btnIcon()->setToolTip(batchAdvancedText("support *.ico,*.bmp,*.jpg,*.jpeg,*.gif,*.png"));
    } else if (app) {
        title = batchAdvancedText("App Advanced Setting");
        btnIcon()->setToolTip(batchAdvancedText("support *.icns,the other picture type, use \"Icon Composer\" convert it first!"));
        // An application window is never shown full screen.
        QAbstractButton *fullScreen = windowSizeItems()->button(AppWindowSize::FullScreen);
        // The buttons exclude each other, so a checked one is cleared by checking another. This is
        // done before hiding it, or the sheet would keep a choice that can't be seen.
        if (fullScreen->isChecked())
            windowSizeItems()->button(AppWindowSize::LargestWindow)->setChecked(true);
        fullScreen->setEnabled(false);
        fullScreen->setVisible(false);
    } else if (sdapp) {
        title = batchAdvancedText("Offline book Advanced Setting");
    }
    tabAdvanced()->setTabText(0, title);
    // The program's window has no version, identifier or close mode.
    for (QWidget *control : std::initializer_list<QWidget *>{lblVersion(), txtAppVersion(), lblIdentifier(),
                                                             txtAppIdentifier(), btnCloseMode()}) {
        control->setVisible(!exe);
        control->setEnabled(!exe);
    }
}

// Stores the values of the current kind and leaves the parameters of the others as they were.
void BatchAdvancedSetting::onOK()
{
    const int kind = outputType();
    if (kind == ConvertParament::MacApplication || kind == ConvertParament::WindowsExecutable) {
        m_para.setStrTitle(txtAppTitle()->text());
        // The numbers are read whichever choice is checked, and the id tells AppWindowSize::text
        // which one applies. The filter is needed here too, as text set by code doesn't pass
        // through it. A number beyond the int range, such as 3000000000, becomes 0 in toInt.
        const QString size = AppWindowSize::text(windowSizeItems()->checkedId(),
                                                 CheckInputNumber(txtWindowWidth()->text()).toInt(),
                                                 CheckInputNumber(txtWindowHeight()->text()).toInt());
        if (kind == ConvertParament::WindowsExecutable) {
            m_para.setStrExeSize(size);
            m_para.setStrExeIconFile(iconFileName());
        } else {
            m_para.setStrAppVersion(txtAppVersion()->text());
            m_para.setStrAppIdentifier(txtAppIdentifier()->text());
            m_para.setStrAppSize(size);
            m_para.setStrAppIconFile(iconFileName());
            // Stores 2 or 1 and nothing else, so any other loaded mode becomes 1 if the box stays
            // unchecked.
            m_para.setIAppQuitMode(btnCloseMode()->isChecked() ? kQuitEnds : kQuitHides);
        }
    } else {
        m_para.setStrTitle(txtPageTitle()->text());
        m_para.setStrKeywords(txtPageWords()->text());
        m_para.setStrDecription(txtPageDescription()->text());
        m_para.setStrScripts(txtScriptInput()->toPlainText());
        if (kind == ConvertParament::SealedOfflineBook)
            m_para.setSdappPassword(txtPassword()->text());
    }
    // Ends the sheet after the values are stored, so a caller that sees 1, the value of
    // QDialog::Accepted, finds them in m_para.
    closeWithCode(1);
}

void BatchAdvancedSetting::onCancel()
{
    // Ends with 0, the value of QDialog::Rejected, without reading the controls.
    closeWithCode(0);
}
