/*
 * Builds the common controls of a publishing dialog and runs the mobile settings overlay on top of
 * them. Output types are added after construction, and the overlay exists only once
 * initMobileSettingView has run. Opening the overlay copies the stored colour, flip style and
 * double-slide setting into its view, and dismissing it copies them back, so the members hold the
 * choices between openings. What a closed window returns is settled in done.
 */
#include "ui/output/OutputWindowDelegate.h"

#include "core/AppStrings.h"
#include "ui/controls/MobileSettingView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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
#include <QVBoxLayout>

namespace {
QString outputWindowDelegateText(const char *english)
{
    return loadAppText("OutputWindowD-", english);
}

// The white panel's margin around the pane.
constexpr int kPanelMargin = 4;
} // namespace

OutputWindowDelegate::OutputWindowDelegate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("outputWindow"));
    auto *layout = new QVBoxLayout(this);

    m_boxType = new QGroupBox(outputWindowDelegateText("Output type"), this);
    auto *types = new QHBoxLayout(m_boxType);
    m_mOutputType = new QButtonGroup(m_boxType);
    // The stretch stays the last item of the row; addOutputType relies on that when it inserts its
    // buttons.
    types->addStretch(1);

    auto *boxPath = new QGroupBox(outputWindowDelegateText("Output"), this);
    auto *form = new QFormLayout(boxPath);
    m_txtOutputFolder = new QLineEdit(boxPath);
    m_btnBrowse = new QPushButton(outputWindowDelegateText("&Browse..."), boxPath);
    m_btnOpen = new QPushButton(outputWindowDelegateText("&Open"), boxPath);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_txtOutputFolder, 1);
    folderRow->addWidget(m_btnBrowse);
    folderRow->addWidget(m_btnOpen);
    form->addRow(outputWindowDelegateText("Output folder:"), folderRow);
    m_txtOutputName = new QLineEdit(boxPath);
    m_exFileName = new QLabel(boxPath);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_txtOutputName, 1);
    nameRow->addWidget(m_exFileName);
    form->addRow(outputWindowDelegateText("File name:"), nameRow);
    m_txtTitle = new QLineEdit(boxPath);
    form->addRow(outputWindowDelegateText("Title:"), m_txtTitle);

    auto *boxOptions = new QGroupBox(outputWindowDelegateText("Options"), this);
    auto *options = new QGridLayout(boxOptions);
    m_btnMakeMobileVersion = new QCheckBox(outputWindowDelegateText("Make the mobile version"), boxOptions);
    m_btnMobileTmplName = new QComboBox(boxOptions);
    m_btnMobileTmplName->setAccessibleName(outputWindowDelegateText("Mobile template"));
    m_btnMobleSetting = new QPushButton(outputWindowDelegateText("Mobile Settings..."), boxOptions);
    m_btnBasicHtml = new QCheckBox(outputWindowDelegateText("Also write a basic HTML version (for search engines)"), boxOptions);
    options->addWidget(m_btnMakeMobileVersion, 0, 0);
    options->addWidget(m_btnMobileTmplName, 0, 1);
    options->addWidget(m_btnMobleSetting, 0, 2);
    options->addWidget(m_btnBasicHtml, 1, 0, 1, 3);

    m_lblInfo = new QLabel(this);
    m_prgBar = new QProgressBar(this);
    m_prgBar->setTextVisible(false);
    auto *buttons = new QHBoxLayout;
    m_btnAdvanced = new QPushButton(outputWindowDelegateText("&Advanced..."), this);
    m_btnCancel = new QPushButton(outputWindowDelegateText("Cancel"), this);
    m_btnPublic = new QPushButton(outputWindowDelegateText("OK"), this);
    m_btnPublic->setDefault(true);
    buttons->addWidget(m_btnAdvanced);
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnPublic);

    layout->addWidget(m_boxType);
    layout->addWidget(boxPath);
    layout->addWidget(boxOptions);
    layout->addStretch(1);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_prgBar);
    layout->addLayout(buttons);
    connect(m_btnBrowse, &QPushButton::clicked, this, &OutputWindowDelegate::onSelectFolder);
    resize(640, 480);
}

// The kind becomes the button's id in the group, so each kind should be added once. A kind of -1
// would not be kept, because Qt then assigns an id of its own.
void OutputWindowDelegate::addOutputType(int kind, const QString &title)
{
    auto *radio = new QRadioButton(title, m_boxType);
    m_mOutputType->addButton(radio, kind);
    auto *row = static_cast<QBoxLayout *>(m_boxType->layout());
    // Inserts before the trailing stretch: with two buttons present the row counts 3 items, and
    // the new one goes to index 2.
    row->insertWidget(row->count() - 1, radio);
    // The first type added is checked, so the group has a selection as soon as it has a button.
    if (m_mOutputType->buttons().size() == 1)
        radio->setChecked(true);
}

void OutputWindowDelegate::initMobileSettingView()
{
    // A second call would stack another overlay and connect the buttons twice.
    if (m_mobileSettingCtrl)
        return;
    // The overlay is itself a button covering the whole dialog, so a click on the dimmed area
    // around the panel dismisses it.
    m_mobileSettingCtrl = new QPushButton(this);
    m_mobileSettingCtrl->setObjectName(QStringLiteral("mobileSettingOverlay"));
    m_mobileSettingCtrl->setFlat(true);
    m_mobileSettingCtrl->setToolTip(outputWindowDelegateText("Dismiss"));
    m_mobileSettingCtrl->setAccessibleName(outputWindowDelegateText("Dismiss"));
    // The selector names this one object, so the style does not spread to the buttons inside the
    // panel.
    m_mobileSettingCtrl->setStyleSheet(QStringLiteral("QPushButton#mobileSettingOverlay { background: rgba(0,0,0,128); border: none; }"));
    m_mobilePanel = new QWidget(m_mobileSettingCtrl);
    // A plain child widget paints no background of its own; without this the dimmed overlay would
    // show through the panel.
    m_mobilePanel->setAutoFillBackground(true);
    QPalette white = m_mobilePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_mobilePanel->setPalette(white);
    auto *panelLayout = new QVBoxLayout(m_mobilePanel);
    panelLayout->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    m_mbSettingView = new MobileSettingView(m_mobilePanel);
    panelLayout->addWidget(m_mbSettingView);
    connect(m_mobileSettingCtrl, &QPushButton::clicked, this, &OutputWindowDelegate::onMobileSettingViewDismiss);
    // Connected only here, so the settings button has no effect until the overlay exists.
    connect(m_btnMobleSetting, &QPushButton::clicked, this, &OutputWindowDelegate::onOpenMBSetting);
    m_mobileSettingCtrl->hide();
    placeOverlay();
}

// Covers the dialog and centres the panel at its preferred size. In a dialog of 640 by 480, a
// panel of 300 by 200 lands at 170, 140. A panel larger than the dialog gets a negative offset and
// is cut off on both sides.
void OutputWindowDelegate::placeOverlay()
{
    if (!m_mobileSettingCtrl)
        return;
    m_mobileSettingCtrl->setGeometry(rect());
    m_mobilePanel->adjustSize();
    const QSize panel = m_mobilePanel->sizeHint();
    m_mobilePanel->setGeometry((width() - panel.width()) / 2, (height() - panel.height()) / 2, panel.width(),
                               panel.height());
}

void OutputWindowDelegate::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps the overlay fitted to the dialog, also while it is hidden. Before the overlay exists
    // this does nothing.
    placeOverlay();
}

void OutputWindowDelegate::onOpenMBSetting()
{
    if (!m_mobileSettingCtrl)
        return;
    // A value that was never set is not passed on, so the view keeps its own setting for it. With
    // none set, no redraw is requested either.
    const bool any = m_mbBGColor.isValid() || !m_mbFlipStyle.isNull() || !m_mbDoubleSlide.isNull();
    if (m_mbBGColor.isValid())
        m_mbSettingView->setMainColor(m_mbBGColor);
    if (!m_mbFlipStyle.isNull())
        m_mbSettingView->setMbFlipStyle(m_mbFlipStyle);
    if (!m_mbDoubleSlide.isNull())
        m_mbSettingView->setMbDoubleSlide(m_mbDoubleSlide);
    if (any)
        m_mbSettingView->setNeedsDisplay(true);
    // Keeps typing out of the dialog's text fields while the overlay lies over them; dismissing
    // enables them again.
    for (QLineEdit *field : {m_txtOutputFolder, m_txtOutputName, m_txtTitle})
        field->setEnabled(false);
    placeOverlay();
    m_mobileSettingCtrl->show();
    // Siblings created after the overlay would otherwise be drawn above it.
    m_mobileSettingCtrl->raise();
    m_mbSettingView->setFocus();
}

// Dismissing always keeps the current choices; there is no way to leave the overlay that discards
// them.
void OutputWindowDelegate::onMobileSettingViewDismiss()
{
    if (!m_mobileSettingCtrl)
        return;
    m_mbBGColor = m_mbSettingView->mainColor();
    m_mbFlipStyle = m_mbSettingView->mbFlipStyle();
    m_mbDoubleSlide = m_mbSettingView->mbDoubleSlide();
    m_mobileSettingCtrl->hide();
    for (QLineEdit *field : {m_txtOutputFolder, m_txtOutputName, m_txtTitle})
        field->setEnabled(true);
}

bool OutputWindowDelegate::isMobileSettingShown() const
{
    // Also false while the dialog itself is hidden, because a child of a hidden window does not
    // count as visible.
    return m_mobileSettingCtrl && m_mobileSettingCtrl->isVisible();
}

// Starts at the typed folder if it exists. An empty text, a missing folder or the path of a file
// leads to the documents folder instead.
QString OutputWindowDelegate::folderChooserStart() const
{
    const QString folder = m_txtOutputFolder->text();
    return QFileInfo(folder).isDir() ? folder : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void OutputWindowDelegate::onSelectFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, outputWindowDelegateText("Choose folder"), folderChooserStart());
    // A cancelled chooser returns an empty string, and the typed folder is then kept.
    if (!folder.isEmpty())
        m_txtOutputFolder->setText(folder);
}

// Only a rejection is replaced by m_closeMode; another code, such as 1 for accepted, passes
// through unchanged. Escape and the window's close button end in a rejection, so they return
// m_closeMode too.
void OutputWindowDelegate::done(int code)
{
    // The subclass's closeMode decides how a closed window ends.
    QDialog::done(code == QDialog::Rejected ? m_closeMode : code);
}
