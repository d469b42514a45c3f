/*
 * Asks for a PDF and how to import it, and returns the choices with the password. A file that is
 * typed, dropped or browsed for ends up in examineFile, which reads it into m_pdf; the preview,
 * the messages and the enabled controls all follow from that. Accepting reads the file afresh, and
 * only when file, password and page range pass does it store the choices in the settings, write
 * the workspace's info file and close with 1. Every refusal leaves the window open for another
 * try.
 */
#include "ui/pages/ImportWindowDelegate.h"

#include "ui_ImportWindowDelegate.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/PDFToSWFPageConverter.h"
#include "pages/PageRangeText.h"
#include "platform/PropertyList.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/SvPanel.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
// The English text is part of the key, so rewording a text here or in the form also changes the
// key it is looked up by.
QString localised(const QString &english)
{
    return loadAppString(QStringLiteral("ImportWindowD-") + english, english);
}

// Takes out the access key marker, which has no place in a name read aloud: "&Browse" becomes
// "Browse".
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The import quality levels, best first (the index is the level).
constexpr const char *kQualityLevels[] = {"Highest", "High", "Medium", "Low", "Lowest"};

// How long typing may pause before the file is read again.
constexpr int kExaminePauseMs = 300;
// Room for a long path and a readable page beside the choices.
constexpr QSize kPreferredSize(980, 660);
// The share of the screen the window may take at most.
constexpr double kScreenShare = 0.9;

// A message that names the file.
QString aboutFile(const char *english, const QString &path)
{
    // Filled in after the lookup, so translations must keep the "%@" mark. Only the file's name is
    // shown, without its folder.
    return localised(QLatin1String(english)).replace(QLatin1String("%@"), QFileInfo(path).fileName());
}

// Ignores case and looks only behind the last dot: "Book.Pdf" passes, "book.pdf.zip" does not.
bool hasPdfExtension(const QString &path)
{
    return QFileInfo(path).suffix().toUpper() == QLatin1String("PDF");
}

// A message in place under a field; problems stand out in the error colour.
void showMessage(QLabel *label, const QString &text, bool problem)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    // Starts from the parent's palette each time, so the error colour goes away once the problem
    // is solved.
    QPalette palette = label->parentWidget()->palette();
    if (problem)
        palette.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x28));
    label->setPalette(palette);
}
} // namespace

// Shows the window modally and gives nothing back unless it ended with 1. The choices and the
// password are copied out before the dialog goes out of scope.
std::optional<ImportWindowDelegate::Choice> ImportWindowDelegate::run(QWidget *parent, const QString &pdfPath,
                                                                      const QString &downloadCfgWorkspace)
{
    ImportWindowDelegate dialog(parent);
    // An empty path keeps the file that the constructor filled in from the settings.
    if (!pdfPath.isEmpty())
        dialog.setImportFile(pdfPath);
    dialog.setDownloadCfgWorkspace(downloadCfgWorkspace);
    if (dialog.exec() != 1)
        return std::nullopt;
    return Choice{dialog.importParament(), dialog.pdfPassword()};
}

ImportWindowDelegate::ImportWindowDelegate(QWidget *parent)
    : ImportWindowDelegate(AppSettings::shareInstance(), parent)
{
}

ImportWindowDelegate::ImportWindowDelegate(AppSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_ui(std::make_unique<Ui::ImportWindowDelegate>())
    , m_pageRangeType(new QButtonGroup(this))
    , m_renderEngineType(new QButtonGroup(this))
    , m_examine(new QTimer(this))
{
    m_ui->setupUi(this);
    // The button numbers are the values of the page range type, 0 for all and 1 for custom, so
    // checkedId can be stored as it is. The engine buttons below use their format constants in the
    // same way.
    m_pageRangeType->addButton(m_ui->pageRangeAll, 0);
    m_pageRangeType->addButton(m_ui->pageRangeCustom, 1);
    m_renderEngineType->addButton(m_ui->renderEngineSWF, FlashPageSourcePDF::RenderSWF);
    m_renderEngineType->addButton(m_ui->renderEngineJPG, FlashPageSourcePDF::RenderJPG);
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // A PDF dropped anywhere on the window becomes the file to import.
    m_drop = new DragFileImport(this);
    m_drop->setFilters({QStringLiteral("pdf")});
    // Each start begins the pause anew, so a path typed quickly is read once, 300 ms after the
    // last key, and not at every letter.
    m_examine->setSingleShot(true);
    m_examine->setInterval(kExaminePauseMs);

    // The order matters: the texts come first because they decide the minimum size and fill the
    // quality box that fillControls selects from. The controls are filled before they are
    // connected, so no handler runs on the way, and examineFile then does their work once.
    localiseTexts();
    fitToScreen();
    fillControls(ImportParament::fromAppSettings(m_settings));
    connectControls();
    examineFile();
    if (m_pdf.access() == ChosenPdf::Access::Locked)
        m_ui->txtPassword->setFocus();
}

// The handler given to the panel in onBrowseFileAction holds a pointer to this window and runs on
// another thread, so the window must outlive it.
ImportWindowDelegate::~ImportWindowDelegate()
{
    // The open panel's end handler may still be on its way to the file field.
    SvPanel::waitForEndHandlers(this);
}

// Takes the form's own texts as the English originals and replaces them, so it may run only once:
// a second pass would look up texts already translated.
void ImportWindowDelegate::localiseTexts()
{
    setWindowTitle(localised(windowTitle()));
    for (QGroupBox *box : findChildren<QGroupBox *>())
        box->setTitle(localised(box->title()));
    for (QLabel *label : findChildren<QLabel *>()) {
        // The preview names its own controls.
        if (m_ui->pdfPreview->isAncestorOf(label))
            continue;
        // Labels without a text are left alone, so no lookup is made for an empty key.
        if (!label->text().isEmpty())
            label->setText(localised(label->text()));
        // A field is named by the label in front of it.
        if (label->buddy())
            label->buddy()->setAccessibleName(withoutMnemonic(label->text()).remove(QLatin1Char(':')));
    }
    const QList<QAbstractButton *> buttons{m_ui->btnBrowse,         m_ui->pageRangeAll,    m_ui->pageRangeCustom,
                                           m_ui->renderEngineJPG,   m_ui->renderEngineSWF, m_ui->btnImportLinks,
                                           m_ui->btnImportBookMark, m_ui->btnImportSearch};
    for (QAbstractButton *button : buttons) {
        button->setText(localised(button->text()));
        button->setAccessibleName(withoutMnemonic(button->text()));
    }
    // Comes after the loop, because it borrows the text of the radio button that was translated
    // there.
    m_ui->txtPageRange->setAccessibleName(withoutMnemonic(m_ui->pageRangeCustom->text()).remove(QLatin1Char(':')));
    m_ui->txtPassword->setPlaceholderText(localised(QStringLiteral("Only needed for an encrypted PDF")));
    m_ui->dwpView->setAccessibleName(m_ui->boxWidePages->title());
    m_ui->pdfPreview->setAccessibleName(m_ui->boxPreview->title());
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setText(localised(QStringLiteral("OK")));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(localised(QStringLiteral("Cancel")));
    for (const char *level : kQualityLevels)
        m_ui->importQuality->addItem(localised(QLatin1String(level)));
    m_ui->lblSWFUnavailable->setText(localised(
        QStringLiteral("Not available here: SWF pages need Flash, and no PDF-to-SWF converter is installed.")));
}

// The screen's limit is applied last and so wins over the preferred size. With 1024 by 768
// available the room is 922 by 691, and the preferred 980 by 660 becomes 922 by 660, provided the
// minimum is no larger.
void ImportWindowDelegate::fitToScreen()
{
    QSize size = kPreferredSize.expandedTo(minimumSizeHint());
    if (const QScreen *shown = screen()) {
        const QSize room = shown->availableGeometry().size() * kScreenShare;
        size = size.boundedTo(room);
    }
    resize(size);
}

// Turns stored settings into valid choices, so that each group has a checked button whatever the
// settings hold.
void ImportWindowDelegate::fillControls(const ImportParament &parament)
{
    m_ui->txtImportFile->setText(parament.strImportFile());
    // Any type other than 1 counts as all pages. Asking the group for an unknown number would give
    // a null button.
    m_pageRangeType->button(parament.iPageRangeType() == 1 ? 1 : 0)->setChecked(true);
    m_ui->txtPageRange->setText(PageRangeText::filtered(parament.strPageRange()));
    // A stored 7 becomes 4 and a -1 becomes 0. The five names must already be in the box: with
    // none, the upper bound would be -1, below the lower one.
    m_ui->importQuality->setCurrentIndex(std::clamp(parament.iQualityIndex(), 0, m_ui->importQuality->count() - 1));
    m_ui->btnImportLinks->setChecked(parament.isImportLinks() == 1);
    m_ui->btnImportBookMark->setChecked(parament.isImportBookMark() == 1);
    m_ui->btnImportSearch->setChecked(parament.isImportSearch() == 1);
    m_ui->dwpView->selectCellByTag(parament.detectWidePage());

    // Without a converter the SWF engine is shown, with the reason, but cannot be chosen.
    const bool swfAvailable = PDFToSWFPageConverter::isSWFEngineAvailable();
    m_ui->renderEngineSWF->setEnabled(swfAvailable);
    m_ui->lblSWFUnavailable->setVisible(!swfAvailable);
    m_ui->renderEngineSWF->setToolTip(swfAvailable ? QString() : m_ui->lblSWFUnavailable->text());
    // A stored choice of SWF falls back to JPG where the converter is missing, so the disabled
    // button is never the checked one.
    const bool swf = swfAvailable && parament.iPageFormatIndex() == FlashPageSourcePDF::RenderSWF;
    m_renderEngineType->button(swf ? FlashPageSourcePDF::RenderSWF : FlashPageSourcePDF::RenderJPG)->setChecked(true);
}

void ImportWindowDelegate::connectControls()
{
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &ImportWindowDelegate::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &ImportWindowDelegate::reject);
    connect(m_ui->btnBrowse, &QPushButton::clicked, this, &ImportWindowDelegate::onBrowseFileAction);
    // Of several files dropped together, only the first is taken.
    connect(m_drop, &DragFileImport::filesDropped, this,
            [this](const QStringList &paths) { setImportFile(paths.first()); });
    // textEdited comes only from typing, so setImportFile can set the field without starting the
    // timer. A password belongs to one file and is cleared as soon as the path changes.
    connect(m_ui->txtImportFile, &QLineEdit::textEdited, this, [this] {
        m_ui->txtPassword->clear();
        m_examine->start();
    });
    connect(m_ui->txtPassword, &QLineEdit::textEdited, m_examine, qOverload<>(&QTimer::start));
    connect(m_examine, &QTimer::timeout, this, &ImportWindowDelegate::examineFile);
    // One switch sends this signal twice, for the button going off and for the one coming on; only
    // the second is acted on.
    connect(m_pageRangeType, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked)
            return;
        updateRangeInfo();
        updateEnabling();
        // Comes after updateEnabling, because a disabled field cannot take the focus.
        if (id == 1)
            m_ui->txtPageRange->setFocus();
    });
    connect(m_ui->txtPageRange, &QLineEdit::textEdited, this, &ImportWindowDelegate::onRangeEdited);
}

QString ImportWindowDelegate::importFile() const
{
    return m_ui->txtImportFile->text();
}

// Reads the new file at once, so a read still waiting from typing is stopped. The password has to
// be cleared before examineFile, which would otherwise try the old one on the new file.
void ImportWindowDelegate::setImportFile(const QString &path)
{
    m_examine->stop();
    m_ui->txtImportFile->setText(path);
    m_ui->txtPassword->clear();
    examineFile();
    if (m_pdf.access() == ChosenPdf::Access::Locked)
        m_ui->txtPassword->setFocus();
}

// Reads the controls as they stand, without checking them; accept does that. The range text is
// included even when all pages are chosen, and the type tells whether it counts. The password is
// not part of it.
ImportParament ImportWindowDelegate::importParament() const
{
    ImportParament parament;
    parament.setStrImportFile(importFile());
    parament.setIPageRangeType(m_pageRangeType->checkedId());
    parament.setStrPageRange(m_ui->txtPageRange->text());
    parament.setIPageFormatIndex(m_renderEngineType->checkedId());
    parament.setIQualityIndex(m_ui->importQuality->currentIndex());
    parament.setIsImportLinks(m_ui->btnImportLinks->isChecked() ? 1 : 0);
    parament.setIsImportBookMark(m_ui->btnImportBookMark->isChecked() ? 1 : 0);
    parament.setIsImportSearch(m_ui->btnImportSearch->isChecked() ? 1 : 0);
    parament.setDetectWidePage(m_ui->dwpView->selectedTag());
    return parament;
}

void ImportWindowDelegate::onBrowseFileAction()
{
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setCanChooseFiles(true);
    panel.setTypes({QStringLiteral("pdf")});
    panel.setTitle(localised(QStringLiteral("Choose the PDF to import")));
    const QFileInfo current(importFile());
    // The panel opens in the folder of the current file, if that file exists.
    if (current.exists())
        panel.setDirectory(current.absolutePath());
    panel.setOwer(this);
    // The handler runs on a thread of its own: the field is set on ours.
    panel.setEndPanelSelector([this](const SvPanelResult &result) {
        // The queued call may run after this handler has returned, so it takes a copy of the path
        // and not the result.
        const QString path = result.path();
        QMetaObject::invokeMethod(this, [this, path] { setImportFile(path); }, Qt::QueuedConnection);
    });
    panel.runModel();
}

// Drops characters a page range cannot hold, while typing goes on. Setting the text by code does
// not emit textEdited, so this does not call itself.
void ImportWindowDelegate::onRangeEdited(const QString &typed)
{
    const QString kept = PageRangeText::filtered(typed);
    if (kept != typed) {
        // Setting the text would move the cursor to the end, so its place is worked out by
        // filtering only what stands before it. If x is dropped from "1x2" with the cursor at 2,
        // then "1x" shrinks to "1" and the cursor goes to 1.
        const int cursor = int(PageRangeText::filtered(typed.left(m_ui->txtPageRange->cursorPosition())).size());
        m_ui->txtPageRange->setText(kept);
        m_ui->txtPageRange->setCursorPosition(cursor);
    }
    updateRangeInfo();
}

// Reads the file with the typed password and brings everything that depends on it up to date. The
// three calls at the end rely on the new m_pdf, so they must stay behind the reading.
void ImportWindowDelegate::examineFile()
{
    m_pdf = ChosenPdf::read(importFile(), m_ui->txtPassword->text());
    PDFPreview *preview = m_ui->pdfPreview;
    // Path and password are handed over before the switch, since refreshView takes no arguments of
    // its own.
    preview->setPdfFile(importFile());
    preview->setPdfPassword(m_ui->txtPassword->text());
    switch (m_pdf.access()) {
    case ChosenPdf::Access::Open:
        preview->refreshView();
        break;
    case ChosenPdf::Access::Locked:
        preview->setPlaceholderText(localised(QStringLiteral("Type the password to preview this PDF.")));
        preview->clear();
        break;
    case ChosenPdf::Access::NotOpened:
        preview->setPlaceholderText(localised(QStringLiteral("This file cannot be previewed.")));
        preview->clear();
        break;
    case ChosenPdf::Access::NoFile:
        preview->setPlaceholderText(localised(QStringLiteral("No PDF to preview")));
        preview->clear();
        break;
    }
    showFileInfo();
    updateRangeInfo();
    updateEnabling();
}

// The first case that fits decides the message. A missing file comes before a wrong ending, and
// the ending before access, so a readable PDF named "book.txt" is told about its ending.
void ImportWindowDelegate::showFileInfo()
{
    const QString path = importFile();
    QString text;
    // Counts as a problem unless a branch says otherwise; only the prompt for an empty field and
    // the page count do.
    bool problem = true;
    if (path.isEmpty()) {
        text = localised(QStringLiteral("Choose the PDF to import, or drop it on this window."));
        problem = false;
    } else if (m_pdf.access() == ChosenPdf::Access::NoFile) {
        text = aboutFile("The file \"%@\" does not exist!", path);
    } else if (!hasPdfExtension(path)) {
        text = localised(QStringLiteral("Only files ending in \".pdf\" can be imported."));
    } else if (m_pdf.access() == ChosenPdf::Access::NotOpened) {
        text = aboutFile("The file \"%@\" could not be opened!", path);
    } else if (m_pdf.access() == ChosenPdf::Access::Locked) {
        // An empty field gets a request for the password, a filled one the news that it is wrong.
        text = m_ui->txtPassword->text().isEmpty()
                   ? localised(QStringLiteral("This PDF is encrypted: type its password."))
                   : localised(QStringLiteral("This password does not unlock the PDF."));
    } else {
        text = localised(QStringLiteral("Pages: %1")).arg(m_pdf.pageCount());
        problem = false;
    }
    showMessage(m_ui->lblFileInfo, text, problem);
}

// Without a page count the text stays empty, which hides the message. A custom range that selects
// 3 pages of 10 is summed up with "(3 of 10)", and one that selects none is shown as a problem.
void ImportWindowDelegate::updateRangeInfo()
{
    const int total = m_pdf.pageCount();
    QString text;
    bool problem = false;
    if (total > 0 && m_pageRangeType->checkedId() == 0) {
        text = localised(QStringLiteral("All pages (%1)")).arg(total);
    } else if (total > 0) {
        const QList<int> pages = PageRangeText::selectedPages(1, m_ui->txtPageRange->text(), total);
        problem = pages.isEmpty();
        text = problem ? localised(QStringLiteral("Check the page range!"))
                       : localised(QStringLiteral("Pages %1 (%2 of %3)"))
                             .arg(PageRangeText::summary(pages))
                             .arg(pages.size())
                             .arg(total);
    }
    showMessage(m_ui->lblRangeInfo, text, problem);
}

void ImportWindowDelegate::updateEnabling()
{
    // A locked file counts as well, so that OK can be pressed and accept can say that the password
    // is wrong.
    const bool readable =
        m_pdf.access() == ChosenPdf::Access::Open || m_pdf.access() == ChosenPdf::Access::Locked;
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(readable && hasPdfExtension(importFile()));
    // The field serves only a PDF that needs a password.
    m_ui->txtPassword->setEnabled(m_pdf.access() == ChosenPdf::Access::Locked
                                  || !m_ui->txtPassword->text().isEmpty());
    m_ui->txtPageRange->setEnabled(m_pageRangeType->checkedId() == 1);
}

// Tries without a password first, so one typed for a file that needs none is not passed on.
// Otherwise the typed text is returned untested; accept checks it with its own read.
QString ImportWindowDelegate::passwordThatOpens() const
{
    if (ChosenPdf::read(importFile(), QString()).access() == ChosenPdf::Access::Open)
        return QString();
    return m_ui->txtPassword->text();
}

// Checks file, password and range in that order, and stores nothing until all have passed. Each
// failure shows an alert, returns to the window and leaves the settings as they were.
void ImportWindowDelegate::accept()
{
    // A waiting read must not go off while one of the alerts below is open.
    m_examine->stop();
    const QString path = importFile();
    const QString password = passwordThatOpens();
    // Read again instead of using m_pdf, which can lag behind the typing by the length of the
    // pause, and the file itself may have changed since.
    const ChosenPdf pdf = ChosenPdf::read(path, password);
    if (pdf.access() == ChosenPdf::Access::Locked) {
        LogAlert::showOKAlert(localised(QStringLiteral("The input password is invalid!")),
                              localised(QStringLiteral("Import process will cancel...")));
        // Refreshes the window first, which enables the password field for the focus. With its
        // text selected, the next typing replaces it.
        examineFile();
        m_ui->txtPassword->setFocus();
        m_ui->txtPassword->selectAll();
        return;
    }
    // The ending is tested here too, since the OK button may still reflect the path before the
    // last keys.
    if (pdf.access() != ChosenPdf::Access::Open || !hasPdfExtension(path)) {
        LogAlert::showOKAlert(pdf.access() == ChosenPdf::Access::NoFile
                                  ? aboutFile("The file \"%@\" does not exist!", path)
                                  : aboutFile("The file \"%@\" could not be opened!", path),
                              QString());
        examineFile();
        return;
    }
    const ImportParament parament = importParament();
    // Judged against the page count just read, not the one on display.
    if (PageRangeText::selectedPages(parament.iPageRangeType(), parament.strPageRange(), pdf.pageCount())
            .isEmpty()) {
        LogAlert::showOKAlert(localised(QStringLiteral("Check the page range!")),
                              localised(QStringLiteral("Import process will cancel...")));
        m_ui->txtPageRange->setFocus();
        return;
    }
    // Both groups of values go into the settings before the single save, so they are written
    // together.
    parament.storeInAppSettings(m_settings);
    storeOutputDefaults(pdf);
    m_settings.saveSettings();
    writeWorkspaceInfo(parament);
    // Set only now, after every check, for run to hand to the caller.
    m_pdfPassword = password;
    m_closeMode = 1;
    QDialog::accept();
}

// Leaves the settings untouched; the waiting read is stopped because its result is no longer
// needed.
void ImportWindowDelegate::reject()
{
    m_examine->stop();
    m_closeMode = 0;
    QDialog::reject();
}

// Derives the output's defaults from the PDF just accepted. It only changes the settings object;
// accept saves it afterwards.
void ImportWindowDelegate::storeOutputDefaults(const ChosenPdf &pdf) const
{
    // Only the last ending is cut off: "report.v2.pdf" gives "report.v2".
    m_settings.setLastOutputFileName(QFileInfo(importFile()).completeBaseName());
    // A PDF without a title leaves the title setting as it is, while keywords and description are
    // overwritten in any case.
    if (!pdf.title().isEmpty())
        m_settings.setLastOutputFileTitle(pdf.title());
    m_settings.setLastOutputKeyWords(pdf.keywords());
    m_settings.setLastOutputDescription(QString());
}

// Writes the choices to a file in the download workspace; without a workspace there is nothing to
// write.
void ImportWindowDelegate::writeWorkspaceInfo(const ImportParament &parament) const
{
    if (m_downloadCfgWorkspace.isEmpty())
        return;
    // The password never reaches a file: the download editor gets it from memory.
    const QVariantMap info{
        {QStringLiteral("pdf"), parament.strImportFile()},
        {QStringLiteral("pwd"), QString()},
        {QStringLiteral("range"), PageRangeText::rangeFor(parament.iPageRangeType(), parament.strPageRange())},
        {QStringLiteral("detect"), parament.detectWidePage()},
    };
    PropertyList::writeXmlFile(info, QDir(m_downloadCfgWorkspace).filePath(QStringLiteral(".info")));
}
