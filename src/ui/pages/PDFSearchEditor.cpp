/*
 * Builds a dialog around a table of pages, where selecting a row loads that page's text and
 * picture. Recognition runs on worker threads: a single page goes through m_pageWatcher, the run
 * over pages without text through m_ocrWatcher and the shared m_ocrOper, which is set for as long
 * as such a run lasts. Both lock the controls with buttonStatus() and end on the main thread by
 * reloading the model and calling onSelectedRow(). Closing waits for the workers, and the dialog's
 * result follows m_isChange.
 */
#include "ui/pages/PDFSearchEditor.h"

#include "book/OCRSettings.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/OnlineSettings.h"
#include "pages/OCR.h"
#include "pages/OCRLanguageData.h"
#include "pages/OCROperation.h"
#include "pages/PDFSearch.h"
#include "pages/SearchTextListModel.h"
#include "platform/AppPaths.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/DownloadWindowCtrl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
QString pdfSearchEditorText(const char *key, const char *english)
{
    return loadAppString(QString::fromLatin1(key), QString::fromLatin1(english));
}

constexpr int kThumbnailHeight = 220;
} // namespace

PDFSearchEditor::PDFSearchEditor(QWidget *parent)
    : QDialog(parent)
    , m_model(new SearchTextListModel(this))
    , m_workspace(AppUtility::forceTmpDiractory(AppPaths::appFolderName() + QStringLiteral("/search-text")))
{
    setObjectName(QStringLiteral("PDFSearchEditor"));
    setWindowTitle(pdfSearchEditorText("PDFSearchE-Search Text", "Search Text"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(900, 640);
    m_model->setWorkspace(m_workspace);
    makeControls();
    fillLanguages();
    connect(&m_ocrWatcher, &QFutureWatcher<void>::finished, this, &PDFSearchEditor::autoOCREnd);
    // Progress arrives on the workers; the main thread shows it.
    m_progressObserver = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(OCROperation::OCRProcessNotification), nullptr,
        [this](const Notification &note) {
            // Reports that arrive after autoOCREnd() has reset m_ocrOper, or that belong to
            // another operation, are dropped here.
            if (!m_ocrOper || note.userInfo.value(QStringLiteral("id")).toString() != m_ocrOper->taskID())
                return;
            // onAutoOCR() leaves the bar in its busy state (range 0 to 0); a report gives it a
            // real scale, so a fraction of 0.25 shows as 250 of 1000.
            m_progress->setRange(0, 1000);
            m_progress->setValue(int(note.userInfo.value(QStringLiteral("process")).toDouble() * 1000));
        },
        NotificationCenter::DeliveryMode::MainThread, this);
}

// Stops the reports first, then asks a running operation to cancel, then waits for both workers,
// because they use the search list and its entries until they return.
PDFSearchEditor::~PDFSearchEditor()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    if (m_ocrOper)
        m_ocrOper->cancel();
    m_ocrWatcher.waitForFinished();
    m_pageWatcher.waitForFinished();
}

void PDFSearchEditor::makeControls()
{
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("searchTextTable"));
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(48);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setColumnWidth(SearchTextListModel::IndexColumn, 80);
    m_tableView->setWordWrap(true);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PDFSearchEditor::onSelectedRow);

    m_imageView = new QLabel(this);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setMinimumHeight(kThumbnailHeight);
    m_textEdit = new QPlainTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("pageTextEdit"));
    m_textEdit->setPlaceholderText(pdfSearchEditorText("PDFSearchE-Choose a page to see its text.", "Choose a page to see its text."));
    m_saveText = new QPushButton(pdfSearchEditorText("PDFSearchE-Save Text", "Save Text"), this);
    m_saveText->setShortcut(QKeySequence::Save);
    m_saveText->setToolTip(m_saveText->shortcut().toString(QKeySequence::NativeText));
    m_ocrPage = new QPushButton(pdfSearchEditorText("PDFSearchE-OCR This Page", "OCR This Page"), this);
    connect(m_saveText, &QPushButton::clicked, this, &PDFSearchEditor::onSaveText);
    connect(m_ocrPage, &QPushButton::clicked, this, &PDFSearchEditor::onOCRPage);
    // The worker returns an empty string on success and an error text otherwise, so this either
    // clears the "Recognising" line or shows what failed. onSelectedRow() comes last, to show the
    // new text and settle the buttons.
    connect(&m_pageWatcher, &QFutureWatcher<QString>::finished, this, [this] {
        buttonStatus(true);
        const QString failure = m_pageWatcher.result();
        m_status->setText(failure);
        m_model->reloadSearchText();
        onSelectedRow();
    });

    auto *pageButtons = new QHBoxLayout;
    pageButtons->addWidget(m_ocrPage);
    pageButtons->addStretch();
    pageButtons->addWidget(m_saveText);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_imageView);
    rightLayout->addWidget(m_textEdit, 1);
    rightLayout->addLayout(pageButtons);

    auto *split = new QSplitter(this);
    split->addWidget(m_tableView);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    m_languages = new QComboBox(this);
    m_languages->setObjectName(QStringLiteral("ocrLanguages"));
    auto *languageLabel = new QLabel(pdfSearchEditorText("PDFSearchE-OCR language:", "OCR language:"), this);
    languageLabel->setBuddy(m_languages);
    m_autoOCR = new QPushButton(pdfSearchEditorText("PDFSearchE-Auto OCR", "Auto OCR"), this);
    m_autoOCR->setToolTip(pdfSearchEditorText("PDFSearchE-Recognise the text of every page that has none",
                               "Recognise the text of every page that has none"));
    connect(m_autoOCR, &QPushButton::clicked, this, [this] {
        if (isAutoOCRRunning())
            onCancelAutoOCR();
        else
            onAutoOCR();
    });
    m_progress = new QProgressBar(this);
    m_progress->setMinimumWidth(240);
    m_progress->hide();
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_btnClose = new QPushButton(pdfSearchEditorText("PDFSearchE-Close", "Close"), this);
    connect(m_btnClose, &QPushButton::clicked, this, &PDFSearchEditor::onClose);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(languageLabel);
    bottom->addWidget(m_languages);
    bottom->addWidget(m_autoOCR);
    bottom->addWidget(m_progress);
    bottom->addStretch(1);
    bottom->addWidget(m_btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    layout->addLayout(bottom);
    // Sets the first state of the editor and buttons. It reads the language box as well as the
    // page controls, so all of them must exist by now.
    onSelectedRow();
}

// The box shows names and keeps each code as item data, which ocrLanguage() reads back. With
// nothing installed the box stays empty, as downloads are offered only beside an installed
// language, and the zero count then blocks both OCR actions.
void PDFSearchEditor::fillLanguages()
{
    m_installedCodes = OCR::installedLanguages();
    for (const QString &code : std::as_const(m_installedCodes)) {
        const QString name = OCRSettings::getLanguageName(code);
        m_languages->addItem(name.isEmpty() ? code : name, code);
    }
    // With a service to fetch them from, the other languages are offered
    // too: their data is downloaded when first used.
    if (!m_installedCodes.isEmpty() && !OnlineSettings::serviceAddress().isEmpty()) {
        for (const QString &name : OCRSettings::supportDownloadOCRDataList()) {
            const QString code = OCRSettings::getLanguageString(name);
            if (m_languages->findData(code) < 0)
                m_languages->addItem(name, code);
        }
    }
    const int current = m_languages->findData(OCRSettings::shareInstance().languages());
    m_languages->setCurrentIndex(current >= 0 ? current : 0);
    if (m_installedCodes.isEmpty()) {
        m_status->setText(pdfSearchEditorText("PDFSearchE-The OCR program (tesseract) or its language data is not installed.",
                               "The OCR program (tesseract) or its language data is not installed."));
    }
}

// Runs on the main thread before a worker starts, since it may open the download window and block
// until that closes. A failed download or install returns false, and the caller then starts no
// OCR. For the code deu the address ends in /ocr/ocr-data/deu.zip.
bool PDFSearchEditor::ensureLanguageData()
{
    const QString code = ocrLanguage();
    if (m_installedCodes.contains(code))
        return true;
    DownloadWindowCtrl window(this);
    window.setLogoImageName(QStringLiteral("OCR_Logo"));
    window.setTitle(pdfSearchEditorText("PDFSearchE-Download OCR Data", "Download OCR Data"));
    window.setMessage(pdfSearchEditorText("PDFSearchE-Download OCR Data", "Download OCR Data"));
    window.setDownloadUrlString(OnlineSettings::domain() + QStringLiteral("/ocr/ocr-data/%1.zip").arg(code));
    window.setIsSdappFile(false);
    window.refreshWindow();
    // A refused, failed or cancelled download stops here: the window said why.
    if (window.exec() != QDialog::Accepted)
        return false;
    const QString package = window.downloadFilePath();
    const QString problem = OCRLanguageData::install(package, code);
    QFile::remove(package);
    if (!problem.isEmpty()) {
        LogAlert::showOKAlert(pdfSearchEditorText("PDFSearchE-The OCR language data could not be installed.",
                                   "The OCR language data could not be installed."),
                              problem);
        return false;
    }
    // Noted here because the installed languages are read only once, in fillLanguages(); without
    // this the next run would download the same data again.
    m_installedCodes.append(code);
    return true;
}

// Selecting row 0 calls onSelectedRow() at once, which looks for the picture in m_flashPageSource.
// Set the page source first, or the first page shows no picture, as setFlashPageSource() redraws
// nothing.
void PDFSearchEditor::setPdfSearch(std::shared_ptr<PDFSearch> search)
{
    m_pdfSearch = search;
    m_model->setPdfSearch(std::move(search));
    if (m_model->rowCount() > 0)
        m_tableView->selectRow(0);
}

QString PDFSearchEditor::ocrLanguage() const
{
    return m_languages->currentData().toString();
}

int PDFSearchEditor::selectedRow() const
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Rows count from 0 and page indexes from 1, so row 4 looks up index 5. A page that is itself a
// picture is taken as it is; for a SWF page the phone picture is tried, then the thumbnail. An
// empty path means that none was found.
QString PDFSearchEditor::imageOfRow(int row) const
{
    if (!m_flashPageSource)
        return {};
    const FlashPageRef page = m_flashPageSource->pageAtPosition(row);
    if (page && !page->isSWF())
        return page->pageFilePath();
    FlashPageRef image = FlashPageSource::pageOfIndex(m_flashPageSource->phonePages(), row + 1);
    if (!image)
        image = FlashPageSource::pageOfIndex(m_flashPageSource->thumbPages(), row + 1);
    return image ? image->pageFilePath() : QString();
}

// Also called after each run, not just when the selection moves. Text typed but not saved is
// replaced here, because only onSaveText() passes it to the model. Without a selection the row is
// -1 and the editor is emptied.
void PDFSearchEditor::onSelectedRow()
{
    const int row = selectedRow();
    const bool chosen = row >= 0 && !isAutoOCRRunning() && !m_pageWatcher.isRunning();
    m_ocrPage->setEnabled(chosen && m_languages->count() > 0);
    m_saveText->setEnabled(chosen);
    m_textEdit->setEnabled(chosen);
    m_textEdit->setPlainText(row >= 0 ? m_model->pageText(row) : QString());
    // The page's own thumbnail, when there is one, is small and quick to show.
    FlashPageRef thumb = m_flashPageSource ? FlashPageSource::pageOfIndex(m_flashPageSource->thumbPages(), row + 1)
                                           : nullptr;
    const QPixmap picture(thumb ? thumb->pageFilePath() : imageOfRow(row));
    m_imageView->setPixmap(picture.isNull() ? QPixmap()
                                            : picture.scaledToHeight(kThumbnailHeight, Qt::SmoothTransformation));
}

void PDFSearchEditor::onSaveText()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // A failed save does not mark a change, and the typed text stays in the editor for another
    // try.
    if (!m_model->setPageText(row, m_textEdit->toPlainText())) {
        LogAlert::showOKAlert(pdfSearchEditorText("PDFSearchE-The text could not be saved.", "The text could not be saved."),
                              m_workspace);
        return;
    }
    markChanged();
}

// fillLanguages() preselects what OCRSettings holds. Both OCR actions call this before
// ensureLanguageData(), so the choice is kept even when the download is refused.
void PDFSearchEditor::rememberLanguage()
{
    OCRSettings::shareInstance().setLanguages(ocrLanguage());
    AppSettings::shareInstance().setOcrLanguage(ocrLanguage());
    AppSettings::shareInstance().saveSettings();
}

void PDFSearchEditor::markChanged()
{
    m_isChange = true;
}

void PDFSearchEditor::onOCRPage()
{
    const int row = selectedRow();
    if (row < 0 || !m_pdfSearch || row >= m_pdfSearch->pdfContent().size() || m_languages->count() == 0)
        return;
    rememberLanguage();
    if (!ensureLanguageData())
        return;
    const PDFTextRef entry = m_pdfSearch->pdfContent().at(row);
    // The time in milliseconds and the row name the files of this run: row 4 writes something like
    // 1700000000000_4_text.xml. A failed run thus leaves alone the files the entry already points
    // to.
    const QString stem = QDir(m_workspace).filePath(
        QStringLiteral("%1_%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(row));
    const QString image = imageOfRow(row);
    const QString language = ocrLanguage();
    markChanged();
    buttonStatus(false);
    m_status->setText(pdfSearchEditorText("PDFSearchE-Recognising the page...", "Recognising the page..."));
    // The worker must not touch widgets, so all it needs is copied into the lambda. The entry
    // changes only after OCR is done, so a failure leaves the page's old text in place. Its
    // message counts pages from 1, giving "Page 5" for row 4.
    m_pageWatcher.setFuture(QtConcurrent::run([entry, stem, image, language, row] {
        OCR ocr;
        ocr.setInputFile(image);
        ocr.setTextFile(stem + QStringLiteral("_text.xml"));
        ocr.setRectFile(stem + QStringLiteral("_rect.xml"));
        ocr.setLanguages(language);
        if (ocr.runOCR() != OCR::Result::Done)
            return QStringLiteral("Page %1: %2").arg(row + 1).arg(ocr.errorText());
        // The window waits for this run before it lets go of the list.
        entry->setPageIndex(row + 1);
        entry->setIsMAC(true);
        entry->setPageTextFile(ocr.textFile());
        entry->setPageRectFile(ocr.rectFile());
        return QString();
    }));
}

void PDFSearchEditor::onAutoOCR()
{
    if (!m_pdfSearch || isAutoOCRRunning() || m_languages->count() == 0)
        return;
    rememberLanguage();
    if (!ensureLanguageData())
        return;
    markChanged();
    // Set before buttonStatus(false) below, which keeps the Close button usable only when it sees
    // an operation.
    m_ocrOper = std::make_shared<OCROperation>();
    m_ocrOper->setFlashPageSource(m_flashPageSource);
    m_ocrOper->setPdfSearch(m_pdfSearch);
    m_ocrOper->setOcrLanguages(ocrLanguage());
    m_ocrOper->setOcrMode(OCROperation::PagesWithoutText);
    m_ocrOper->setWorkspace(m_workspace);
    m_progress->setRange(0, 0);
    m_autoOCR->setText(pdfSearchEditorText("PDFSearchE-Cancel", "Cancel"));
    m_status->clear();
    buttonStatus(false);
    // The worker holds its own reference, so the operation lives until main() returns, whatever
    // happens to m_ocrOper.
    const std::shared_ptr<OCROperation> operation = m_ocrOper;
    m_ocrWatcher.setFuture(QtConcurrent::run([operation] { operation->main(); }));
}

// Blocks the main thread until the worker has stopped. The finished signal is handled later by the
// event loop, so isAutoOCRRunning() stays true until autoOCREnd() has run. closeEvent() calls this
// too; without an operation it does nothing.
void PDFSearchEditor::onCancelAutoOCR()
{
    if (!m_ocrOper)
        return;
    m_autoOCR->setEnabled(false);
    m_progress->setRange(0, 0);
    m_ocrOper->cancel();
    m_ocrWatcher.waitForFinished();
}

void PDFSearchEditor::autoOCREnd()
{
    if (!m_ocrOper)
        return;
    // The results are read before the reset, and the reset comes before buttonStatus() and
    // onSelectedRow(), because both take a set m_ocrOper for a run in progress.
    const QStringList failed = m_ocrOper->failedPages();
    const bool cancelled = m_ocrOper->isCancelled();
    m_ocrOper.reset();
    m_model->reloadSearchText();
    m_autoOCR->setText(pdfSearchEditorText("PDFSearchE-Auto OCR", "Auto OCR"));
    m_autoOCR->setEnabled(true);
    buttonStatus(true);
    // Failed pages take precedence over the cancel message when both apply.
    if (!failed.isEmpty()) {
        m_status->setText(pdfSearchEditorText("PDFSearchE-These pages could not be recognised:", "These pages could not be recognised:")
                          + u' ' + failed.join(QStringLiteral("; ")));
    } else if (cancelled) {
        m_status->setText(pdfSearchEditorText("PDFSearchE-Auto OCR was cancelled; the pages done are kept.",
                               "Auto OCR was cancelled; the pages done are kept."));
    }
    onSelectedRow();
}

// The table is locked during a run so that the user cannot move to another page. m_autoOCR is left
// out because it serves as the Cancel button.
void PDFSearchEditor::buttonStatus(bool enabled)
{
    m_languages->setEnabled(enabled);
    m_tableView->setEnabled(enabled);
    // Closing cancels Auto OCR, so Close stays on during it; recognition of a single page has no
    // cancel, so Close waits for its end.
    m_btnClose->setEnabled(enabled || isAutoOCRRunning());
    m_progress->setVisible(!enabled);
    m_ocrPage->setEnabled(enabled && selectedRow() >= 0);
    m_saveText->setEnabled(enabled && selectedRow() >= 0);
    m_textEdit->setEnabled(enabled && selectedRow() >= 0);
}

void PDFSearchEditor::onClose()
{
    close();
}

// Ends both workers before giving the result, so the caller gets a list that they no longer write
// to. QDialog's own handler is not called, since it would go through reject(), which here calls
// close() again.
void PDFSearchEditor::closeEvent(QCloseEvent *event)
{
    onCancelAutoOCR();
    m_pageWatcher.waitForFinished();
    event->accept();
    done(m_isChange ? QDialog::Accepted : QDialog::Rejected);
}
