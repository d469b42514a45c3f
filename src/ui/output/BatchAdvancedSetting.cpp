#include "ui/output/BatchAdvancedSetting.h"

#include "book/ConvertParament.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace {
constexpr int kQuitHides = 1;
constexpr int kQuitEnds = 2;
} // namespace

BatchAdvancedSetting::BatchAdvancedSetting(ConvertParament &para, QWidget *parent)
    : AdvancedSetting(parent)
    , m_para(para)
{
    connect(buttons(), &QDialogButtonBox::accepted, this, &BatchAdvancedSetting::onOK);
    connect(buttons(), &QDialogButtonBox::rejected, this, &BatchAdvancedSetting::onCancel);
}

void BatchAdvancedSetting::loadFromParament()
{
    txtPageTitle()->setText(m_para.strTitle());
    txtPageWords()->setText(m_para.strKeywords());
    txtPageDescription()->setText(m_para.strDecription());
    txtScriptInput()->setPlainText(m_para.strScripts());
    const bool exe = outputType() == ConvertParament::WindowsExecutable;
    txtAppTitle()->setText(m_para.strTitle());
    txtAppVersion()->setText(m_para.strAppVersion());
    txtAppIdentifier()->setText(m_para.strAppIdentifier());
    btnCloseMode()->setChecked(m_para.iAppQuitMode() == kQuitHides);
    const int sizeIndex = exe ? m_para.iExeSiseIndex() : m_para.iAppSiseIndex();
    if (QAbstractButton *size = windowSizeItems()->button(sizeIndex))
        size->setChecked(true);
    const QStringList custom = (exe ? m_para.strExeSize() : m_para.strAppSize()).split(QLatin1Char(','));
    if (custom.size() == 2) {
        txtWindowWidth()->setText(CheckInputNumber(custom.at(0)));
        txtWindowHeight()->setText(CheckInputNumber(custom.at(1)));
    }
    onWindowSizeItemsChange();
    setIconFileName(exe ? m_para.strExeIconFile() : m_para.strAppIconFile());
    txtPassword()->setText(m_para.sdappPassword());
    showPanesOfKind();
}

void BatchAdvancedSetting::onOK()
{
    const bool application = outputType() == ConvertParament::MacApplication
        || outputType() == ConvertParament::WindowsExecutable;
    m_para.setStrTitle(application ? txtAppTitle()->text() : txtPageTitle()->text());
    m_para.setStrKeywords(txtPageWords()->text());
    m_para.setStrDecription(txtPageDescription()->text());
    m_para.setStrScripts(txtScriptInput()->toPlainText());
    if (outputType() == ConvertParament::WindowsExecutable) {
        m_para.setStrExeIconFile(iconFileName());
        m_para.setIExeSiseIndex(windowSizeItems()->checkedId());
        m_para.setStrExeSize(txtWindowWidth()->text() + QLatin1Char(',') + txtWindowHeight()->text());
    } else if (outputType() == ConvertParament::MacApplication) {
        m_para.setStrAppIconFile(iconFileName());
        m_para.setStrAppVersion(txtAppVersion()->text());
        m_para.setStrAppIdentifier(txtAppIdentifier()->text());
        m_para.setIAppQuitMode(btnCloseMode()->isChecked() ? kQuitHides : kQuitEnds);
        m_para.setIAppSiseIndex(windowSizeItems()->checkedId());
        m_para.setStrAppSize(txtWindowWidth()->text() + QLatin1Char(',') + txtWindowHeight()->text());
    } else if (outputType() == ConvertParament::SealedOfflineBook) {
        m_para.setSdappPassword(txtPassword()->text());
    }
    closeWithCode(1);
}

void BatchAdvancedSetting::onCancel()
{
    closeWithCode(0);
}
