/*
 * Lets the user choose a PDF or a list of images and a place in the book, imports them and joins
 * the new pages to the book. onImportAction() checks the input, startImportPDF() or
 * startImportImages() sets up the operation, and startRun() resets the progress state and hands it
 * to PageImportRun. That object's signals lead to ImportPageMSG() for the bar and to
 * onImportEnded(), which collects the pages and passes them to the PageInsertionTarget. m_kind
 * records which sort of import is under way, and AppSettings carries the choices over to the next
 * sheet.
 */
#include "ui/pages/SelectInsertPage.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/ImageUtility.h"
#include "pages/BlankPage.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/ImageFileList.h"
#include "pages/ImportImageFiles.h"
#include "pages/ImportImagesOperation.h"
#include "pages/ImportPDFOperation.h"
#include "pages/PDFSearch.h"
#include "pages/PageImportRun.h"
#include "pages/PageInsertion.h"
#include "pages/PageInsertionTarget.h"
#include "pages/PdfInputProblem.h"
#include "platform/AppPaths.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"
#include "ui/pages/ImageFileItemDelegate.h"
#include "ui/pages/ImageListEditing.h"
#include "ui/pages/ImportQualityPopUp.h"
#include "ui/pages/PDFPassword.h"
#include "ui/pages/PdfRangePreview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <poppler-qt6.h>

const QString SelectInsertPage::InsertImageDataType = QStringLiteral("_InsertImageDataType");

namespace {
QString selectInsertPageText(const char *english)
{
    return loadAppText("SelectInsertP-", english);
}

// Progress steps per page: the PDF import draws each page at several sizes
// and reads its text; the image import sends four notes per file.
constexpr int kStepsPerPdfPage = 5;
constexpr int kStepsPerImage = 4;
constexpr int kProgressScale = 1000;
constexpr int kThumbnailSide = 96;
// Typing in the file or range field shows its preview once the typing pauses.
constexpr int kPreviewDelayMs = 250;

// The order matters: the combo box index is the placement number given to
// PageInsertion::insertionPosition() and stored in the settings. Entries up to
// PageInsertion::AfterChosenPage use the page number field, the later ones do not.
const char *const kPlacements[] = {"Before page", "After page", "Before the first page", "After the last page"};

// Goes by the file's presence and its suffix in either case, so "book.PDF" passes and a folder
// named "x.pdf" does not. The contents are not looked at.
bool isPdfFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}
} // namespace

SelectInsertPage::SelectInsertPage(PageInsertionTarget &target, QWidget *parent)
    : QDialog(parent)
    , m_target(target)
    , m_images(new ImageFileList(this))
    , m_run(new PageImportRun(this))
    , m_passwordPrompt([this](const QString &pdfName) { return askPassword(pdfName); })
    , m_fileOpener([](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("SelectInsertPage"));
    setWindowTitle(selectInsertPageText("Insert Pages"));
    setWindowModality(Qt::WindowModal);
    m_images->setThumbnailSize(QSize(kThumbnailSide, kThumbnailSide));
    buildWindow();
    connect(m_run, &PageImportRun::progress, this, &SelectInsertPage::ImportPageMSG);
    connect(m_run, &PageImportRun::finished, this, &SelectInsertPage::onImportEnded);
    // Needs the finished window, since it writes the stored values into the controls and fires
    // their signals.
    loadSettings();
    refreshPageChoice();
}

SelectInsertPage::~SelectInsertPage()
{
    // A running import is cancelled and waited for while the sheet is whole.
    delete m_run;
}

QWidget *SelectInsertPage::buildPdfBox()
{
    auto *box = new QGroupBox(selectInsertPageText("PDF"), this);
    box->setObjectName(QStringLiteral("ImportPDFSetting"));
    m_txtImportFile = new QLineEdit(box);
    m_txtImportFile->setObjectName(QStringLiteral("txtImportFile"));
    m_txtImportFile->setPlaceholderText(selectInsertPageText("Choose or drop a PDF file"));
    m_txtImportFile->setAccessibleName(selectInsertPageText("PDF file"));
    m_btnBrowse = new QPushButton(AppIcon::named(QStringLiteral("document-open")), selectInsertPageText("Browse..."), box);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter could press this
    // one instead of Insert.
    m_btnBrowse->setAutoDefault(false);
    connect(m_btnBrowse, &QPushButton::clicked, this, &SelectInsertPage::onBrowseFileAction);
    m_btnOpen = new QPushButton(selectInsertPageText("Open"), box);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setToolTip(selectInsertPageText("Open the PDF in its own program"));
    m_btnOpen->setAutoDefault(false);
    connect(m_btnOpen, &QPushButton::clicked, this, &SelectInsertPage::onOpenTheFileAction);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_txtImportFile, 1);
    fileRow->addWidget(m_btnBrowse);
    fileRow->addWidget(m_btnOpen);

    auto *allPages = new QRadioButton(selectInsertPageText("All pages"), box);
    auto *rangePages = new QRadioButton(selectInsertPageText("Pages:"), box);
    allPages->setObjectName(QStringLiteral("allPages"));
    rangePages->setObjectName(QStringLiteral("rangePages"));
    m_pageRangeType = new QButtonGroup(box);
    // The ids 0 and 1 are also the values kept in the settings, and pageRange() and
    // enableButtons() test for 1, so they must not be renumbered. The same holds for the SWF and
    // JPG buttons and renderEngineType().
    m_pageRangeType->addButton(allPages, 0);
    m_pageRangeType->addButton(rangePages, 1);
    m_txtPageRange = new QLineEdit(box);
    m_txtPageRange->setObjectName(QStringLiteral("txtPageRange"));
    m_txtPageRange->setPlaceholderText(selectInsertPageText("e.g. 1-3,7"));
    m_txtPageRange->setAccessibleName(selectInsertPageText("Page range"));
    connect(m_pageRangeType, &QButtonGroup::idToggled, this, [this] { enableButtons(!isImporting()); });
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(allPages);
    rangeRow->addWidget(rangePages);
    rangeRow->addWidget(m_txtPageRange, 1);

    m_importQuality = new ImportQualityPopUp(box);
    m_importQuality->setObjectName(QStringLiteral("importQuality"));
    auto *swfPages = new QRadioButton(selectInsertPageText("SWF"), box);
    auto *jpgPages = new QRadioButton(selectInsertPageText("JPG"), box);
    swfPages->setObjectName(QStringLiteral("swfPages"));
    jpgPages->setObjectName(QStringLiteral("jpgPages"));
    m_renderEngineType = new QButtonGroup(box);
    m_renderEngineType->addButton(swfPages, 0);
    m_renderEngineType->addButton(jpgPages, 1);
    auto *engineRow = new QHBoxLayout;
    engineRow->addWidget(swfPages);
    engineRow->addWidget(jpgPages);
    engineRow->addStretch();

    m_pdfPreview = new PdfRangePreview(box);
    m_pdfPreview->setObjectName(QStringLiteral("pdfPreview"));
    m_previewDelay = new QTimer(this);
    m_previewDelay->setSingleShot(true);
    m_previewDelay->setInterval(kPreviewDelayMs);
    // Path and range are read when the timer fires, not when it starts, so the preview gets the
    // text as it stands after the last change.
    connect(m_previewDelay, &QTimer::timeout, this, [this] { m_pdfPreview->setPdf(pdfPath(), pageRange()); });
    // start() on a running timer begins the wait again, so a burst of typing gives one preview,
    // 250 ms after the last key. Text filled in by loadSettings() starts it too, which is how a
    // remembered PDF gets its preview without a call of its own.
    connect(m_txtImportFile, &QLineEdit::textChanged, m_previewDelay, qOverload<>(&QTimer::start));
    connect(m_txtPageRange, &QLineEdit::textChanged, m_previewDelay, qOverload<>(&QTimer::start));
    connect(m_pageRangeType, &QButtonGroup::idToggled, m_previewDelay, qOverload<>(&QTimer::start));

    auto *form = new QFormLayout(box);
    form->addRow(selectInsertPageText("File:"), fileRow);
    form->addRow(selectInsertPageText("Range:"), rangeRow);
    form->addRow(selectInsertPageText("Quality:"), m_importQuality);
    form->addRow(selectInsertPageText("Pages as:"), engineRow);
    form->addRow(m_pdfPreview);
    return box;
}

QWidget *SelectInsertPage::buildImageBox()
{
    auto *box = new QGroupBox(selectInsertPageText("Images"), this);
    box->setObjectName(QStringLiteral("ImageView"));
    m_imageBrowser = new QListView(box);
    m_imageBrowser->setObjectName(QStringLiteral("ImageBrowser"));
    m_imageBrowser->setAccessibleName(selectInsertPageText("Images to insert, in page order"));
    m_imageBrowser->setViewMode(QListView::IconMode);
    m_imageBrowser->setFlow(QListView::LeftToRight);
    m_imageBrowser->setWrapping(true);
    m_imageBrowser->setResizeMode(QListView::Adjust);
    // Static keeps the items on their grid places, so what is seen follows the order of the list,
    // which is the page order, and not positions dragged by hand.
    m_imageBrowser->setMovement(QListView::Static);
    m_imageBrowser->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    // A cell of 124 x 132 pixels leaves room around the 96 pixel thumbnail for the file name the
    // delegate draws.
    m_imageBrowser->setGridSize(QSize(kThumbnailSide + 28, kThumbnailSide + 36));
    m_imageBrowser->setTextElideMode(Qt::ElideMiddle);
    m_imageBrowser->setWordWrap(false);
    m_imageBrowser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_imageBrowser->setItemDelegate(new ImageFileItemDelegate(ImageFileItemDelegate::Caption::Name, m_imageBrowser));
    m_imageBrowser->setSpacing(4);
    // Made before the selection is connected below: a view has no selection model until it is
    // given a model, and this method sets none itself.
    m_editing = new ImageListEditing(m_images, m_imageBrowser, InsertImageDataType);
    connect(m_editing, &ImageListEditing::listChanged, this, [this] { enableButtons(!isImporting()); });
    connect(m_imageBrowser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { enableButtons(!isImporting()); });
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_imageBrowser);
    // Delete removes images when the list itself has the focus; in the text fields the key keeps
    // its usual editing meaning.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &SelectInsertPage::onDeleteImages);

    m_btnImageAdd = new QPushButton(AppIcon::named(QStringLiteral("list-add")), selectInsertPageText("Add Images..."), box);
    m_btnImageAdd->setObjectName(QStringLiteral("btnImageAdd"));
    m_btnImageAddFolder = new QPushButton(AppIcon::named(QStringLiteral("folder-open")), selectInsertPageText("Add Folder..."), box);
    m_btnImageAddFolder->setObjectName(QStringLiteral("btnImageAddFolder"));
    m_btnImageDelete = new QPushButton(AppIcon::named(QStringLiteral("list-remove")), selectInsertPageText("Remove"), box);
    m_btnImageDelete->setObjectName(QStringLiteral("btnImageDelete"));
    m_btnImageDelete->setToolTip(QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText));
    for (QPushButton *button : {m_btnImageAdd, m_btnImageAddFolder, m_btnImageDelete})
        button->setAutoDefault(false);
    connect(m_btnImageAdd, &QPushButton::clicked, this, &SelectInsertPage::onAddImages);
    connect(m_btnImageAddFolder, &QPushButton::clicked, this, &SelectInsertPage::onAddImageFolder);
    connect(m_btnImageDelete, &QPushButton::clicked, this, &SelectInsertPage::onDeleteImages);
    m_imageQuality = new ImportQualityPopUp(box);
    m_imageQuality->setObjectName(QStringLiteral("ImageQuality"));
    auto *qualityLabel = new QLabel(selectInsertPageText("Quality:"), box);
    qualityLabel->setBuddy(m_imageQuality);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnImageAdd);
    buttons->addWidget(m_btnImageAddFolder);
    buttons->addWidget(m_btnImageDelete);
    buttons->addStretch();
    buttons->addWidget(qualityLabel);
    buttons->addWidget(m_imageQuality);

    auto *layout = new QVBoxLayout(box);
    layout->addWidget(m_imageBrowser, 1);
    layout->addLayout(buttons);
    return box;
}

// Builds all the controls but checks neither mode; loadSettings() does that afterwards. The two
// boxes come before the drop overlay because buildImageBox() creates m_editing, which is given the
// overlay near the end.
void SelectInsertPage::buildWindow()
{
    m_pdfChoice = new QRadioButton(selectInsertPageText("Pages of a PDF"), this);
    m_pdfChoice->setObjectName(QStringLiteral("pdfChoice"));
    m_imagesChoice = new QRadioButton(selectInsertPageText("Images"), this);
    m_imagesChoice->setObjectName(QStringLiteral("imagesChoice"));
    m_selectType = new QButtonGroup(this);
    // The tags serve as button ids, so selectType() can read the mode straight from the group and
    // the settings store the same numbers.
    m_selectType->addButton(m_imagesChoice, ImagesTag);
    m_selectType->addButton(m_pdfChoice, PDFTag);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(selectInsertPageText("Insert:"), this));
    modeRow->addWidget(m_pdfChoice);
    modeRow->addWidget(m_imagesChoice);
    modeRow->addStretch();

    m_pdfBox = buildPdfBox();
    m_imageBox = buildImageBox();
    m_boxes = new QStackedWidget(this);
    m_boxes->addWidget(m_imageBox);
    m_boxes->addWidget(m_pdfBox);

    m_insertPosition = new QComboBox(this);
    m_insertPosition->setObjectName(QStringLiteral("InsertPosition"));
    for (const char *placement : kPlacements)
        m_insertPosition->addItem(selectInsertPageText(placement));
    m_insertPosition->setAccessibleName(selectInsertPageText("Where the new pages go"));
    m_chosenPage = new QSpinBox(this);
    m_chosenPage->setObjectName(QStringLiteral("chosenPage"));
    m_chosenPage->setAccessibleName(selectInsertPageText("Page"));
    m_lblPageCount = new QLabel(this);
    m_lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    // Connected after the entries are added and the page field and count label exist. Adding the
    // first entry moves the index from -1 to 0, and an earlier connection would run
    // refreshPageChoice() on controls not yet made.
    connect(m_insertPosition, &QComboBox::currentIndexChanged, this, &SelectInsertPage::refreshPageChoice);
    auto *positionRow = new QHBoxLayout;
    auto *positionLabel = new QLabel(selectInsertPageText("Position:"), this);
    positionLabel->setBuddy(m_insertPosition);
    positionRow->addWidget(positionLabel);
    positionRow->addWidget(m_insertPosition);
    positionRow->addWidget(m_chosenPage);
    positionRow->addWidget(m_lblPageCount);
    positionRow->addStretch();

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_prgBar = new QProgressBar(this);
    m_prgBar->setObjectName(QStringLiteral("prgBar"));
    m_prgBar->setAccessibleName(selectInsertPageText("Insertion progress"));
    m_btnCancel = new QPushButton(loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &SelectInsertPage::onCancelAction);
    m_btnOK = new QPushButton(selectInsertPageText("Insert"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &SelectInsertPage::onImportAction);
    auto *endRow = new QHBoxLayout;
    endRow->addWidget(m_lblInfo);
    endRow->addWidget(m_prgBar, 1);
    endRow->addStretch();
    endRow->addWidget(m_btnCancel);
    endRow->addWidget(m_btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(modeRow);
    layout->addWidget(m_boxes, 1);
    layout->addLayout(positionRow);
    layout->addLayout(endRow);

    // Created after the other child widgets, because a later sibling is stacked above the earlier
    // ones.
    m_dragFileImport = new DragFileImport(this);
    connect(m_dragFileImport, &DragFileImport::filesDropped, this, &SelectInsertPage::ImportDragEnd);
    m_editing->setDropOverlay(m_dragFileImport);
    connect(m_selectType, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A switch of mode toggles two buttons, one off and one on; reacting to the checked one
        // runs the change once.
        if (checked)
            onSelectTypeChange();
    });

    setTabOrder(m_pdfChoice, m_imagesChoice);
    resize(680, 520);
}

// Puts the stored choices into the controls. A stored number outside the known ones falls back to
// a valid button, since button() gives null for an unknown id: a range type of 5 checks button 0,
// and an unknown mode means images.
void SelectInsertPage::loadSettings()
{
    const AppSettings &settings = AppSettings::shareInstance();
    m_txtImportFile->setText(settings.lastImportedFile());
    m_pageRangeType->button(settings.importPageRangeType() == 1 ? 1 : 0)->setChecked(true);
    m_txtPageRange->setText(settings.importPageRange());
    m_renderEngineType->button(settings.renderEngineType() == 1 ? 1 : 0)->setChecked(true);
    // Both quality fields start from the one stored level, which onImportAction() writes from the
    // PDF field.
    m_importQuality->setLevel(settings.importQualityLevel());
    m_imageQuality->setLevel(settings.importQualityLevel());
    const int tag = settings.SelectType() == PDFTag ? PDFTag : ImagesTag;
    m_selectType->button(tag)->setChecked(true);
    // Checking the button has already run this through idToggled if it was not checked before; the
    // direct call covers the case where it was.
    onSelectTypeChange();
}

// Stores the mode and, under that mode's own key, the placement. The remaining PDF choices are
// stored by onImportAction() once the file has passed its checks.
void SelectInsertPage::saveSettings()
{
    AppSettings &settings = AppSettings::shareInstance();
    settings.setSelectType(selectType());
    if (selectType() == PDFTag)
        settings.setInsertPDFPos(m_insertPosition->currentIndex());
    else
        settings.setInsertImagePos(m_insertPosition->currentIndex());
    settings.saveSettings();
}

void SelectInsertPage::onSelectTypeChange()
{
    const bool pdf = selectType() == PDFTag;
    m_boxes->setCurrentWidget(pdf ? m_pdfBox : m_imageBox);
    // Drops follow the mode: PDF files without folders, or image files with folders.
    m_dragFileImport->setFilters(pdf ? QStringList{QStringLiteral("pdf")} : ImportImageFiles::imageTypes());
    m_dragFileImport->setAllowDirectory(!pdf);
    // Each mode keeps its own remembered position.
    const AppSettings &settings = AppSettings::shareInstance();
    const int position = pdf ? settings.insertPDFPos() : settings.insertImagePos();
    // A stored index outside the four entries becomes 0. The stored value replaces whatever the
    // box shows, so a placement changed but not yet saved by an import is given up when the mode
    // changes.
    m_insertPosition->setCurrentIndex(position >= 0 && position < m_insertPosition->count() ? position : 0);
    enableButtons(true);
    AppSettings::shareInstance().setSelectType(selectType());
    AppSettings::shareInstance().saveSettings();
}

// Switches between choosing (true) and importing (false), when the progress text and bar take the
// place of the drop overlay. Of the two boxes it sets the controls of the current mode, so a
// change of mode has to call it again. The Cancel button is left alone here because it is needed
// in both states; startRun(), onCancelAction() and onImportEnded() set it.
void SelectInsertPage::enableButtons(bool enabled)
{
    const bool pdf = selectType() == PDFTag;
    m_btnOK->setEnabled(enabled);
    m_pdfChoice->setEnabled(enabled);
    m_imagesChoice->setEnabled(enabled);
    m_lblInfo->setVisible(!enabled);
    m_prgBar->setVisible(!enabled);
    m_insertPosition->setEnabled(enabled);
    // A page number has a meaning only for the placements before or after a chosen page.
    m_chosenPage->setEnabled(enabled && placement() <= PageInsertion::AfterChosenPage);
    if (pdf) {
        for (QWidget *control : std::initializer_list<QWidget *>{m_txtImportFile, m_importQuality, m_btnBrowse, m_btnOpen})
            control->setEnabled(enabled);
        for (QAbstractButton *button : m_pageRangeType->buttons() + m_renderEngineType->buttons())
            button->setEnabled(enabled);
        // The field also needs "Pages:" to be checked, which is why toggling the range buttons
        // calls this method.
        m_txtPageRange->setEnabled(enabled && m_pageRangeType->checkedId() == 1);
    } else {
        m_btnImageDelete->setEnabled(enabled && !m_editing->selectedRows().isEmpty());
        for (QWidget *control : std::initializer_list<QWidget *>{m_imageQuality, m_btnImageAdd, m_btnImageAddFolder,
                                                                 m_imageBrowser})
            control->setEnabled(enabled);
    }
    m_dragFileImport->setVisible(enabled);
}

// Asks the target for its pages on each call instead of keeping a count, so the limits follow a
// book that has changed.
void SelectInsertPage::refreshPageChoice()
{
    const BookPageParts book = m_target.bookPageParts();
    const int count = book.pages ? int(book.pages->pages().size()) : 0;
    // A spin box needs a valid range even for an empty book, so the upper limit is at least 1
    // while the label says "of 0". Narrowing the range also pulls the value in: page 9 becomes 5
    // when the book has 5 pages.
    m_chosenPage->setRange(1, std::max(count, 1));
    m_lblPageCount->setText(selectInsertPageText("of %1").arg(count));
    m_chosenPage->setEnabled(!isImporting() && placement() <= PageInsertion::AfterChosenPage);
}

void SelectInsertPage::showEvent(QShowEvent *event)
{
    // The book may have gained or lost pages while the sheet was hidden.
    refreshPageChoice();
    QDialog::showEvent(event);
}

int SelectInsertPage::chosenPage() const
{
    return m_chosenPage->value();
}

void SelectInsertPage::setChosenPage(int page)
{
    // setValue() clamps to the present range, so the range is renewed first. If the book grew from
    // 5 to 8 pages, page 8 would otherwise end up as 5.
    refreshPageChoice();
    m_chosenPage->setValue(page);
}

int SelectInsertPage::placement() const
{
    return m_insertPosition->currentIndex();
}

void SelectInsertPage::setPlacement(int placement)
{
    m_insertPosition->setCurrentIndex(placement);
}

int SelectInsertPage::selectType() const
{
    // With no button checked the id is -1, which counts as images.
    return m_selectType->checkedId() == PDFTag ? PDFTag : ImagesTag;
}

void SelectInsertPage::setSelectType(int tag)
{
    // Going through the button fires idToggled, so the boxes, drop filter and placement follow as
    // they do after a click.
    m_selectType->button(tag == PDFTag ? PDFTag : ImagesTag)->setChecked(true);
}

QString SelectInsertPage::pdfPath() const
{
    return m_txtImportFile->text().trimmed();
}

void SelectInsertPage::setPdfPath(const QString &path)
{
    m_txtImportFile->setText(path);
}

QString SelectInsertPage::pageRange() const
{
    // "ALL" stands for the whole PDF, both for the preview and for the import. The field may still
    // hold an earlier range then; it is ignored.
    return m_pageRangeType->checkedId() == 1 ? m_txtPageRange->text().trimmed() : QStringLiteral("ALL");
}

void SelectInsertPage::setPageRange(const QString &range)
{
    const bool all = range.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
    m_pageRangeType->button(all ? 0 : 1)->setChecked(true);
    // For "ALL" the field keeps its text, so the user finds the earlier range again on going back
    // to "Pages:".
    if (!all)
        m_txtPageRange->setText(range);
}

int SelectInsertPage::renderEngineType() const
{
    return m_renderEngineType->checkedId() == 1 ? 1 : 0;
}

void SelectInsertPage::addImages(const QStringList &paths)
{
    m_editing->addPaths(paths);
}

void SelectInsertPage::ImportDragEnd(const QStringList &paths)
{
    // A drop that arrives during an import is ignored, so the input on show stays the one being
    // imported.
    if (isImporting() || paths.isEmpty())
        return;
    if (selectType() == PDFTag)
        m_txtImportFile->setText(paths.first());
    else
        m_editing->addPaths(paths);
    enableButtons(true);
}

void SelectInsertPage::onBrowseFileAction()
{
    const QFileInfo current(pdfPath());
    // Starts in the folder of the file named in the field if that file exists, otherwise, as with
    // an empty field, in the documents folder.
    const QString start = current.exists() ? current.absolutePath() : AppPaths::documentsFolder();
    const QString path = QFileDialog::getOpenFileName(this, selectInsertPageText("Choose a PDF"), start,
                                                      selectInsertPageText("PDF") + QStringLiteral(" (*.pdf *.PDF)"));
    if (!path.isEmpty())
        m_txtImportFile->setText(path);
}

void SelectInsertPage::onOpenTheFileAction()
{
    // The field takes any typed text, so the path is passed on only when it names an existing file
    // with the pdf suffix.
    if (isPdfFile(pdfPath()))
        m_fileOpener(pdfPath());
}

void SelectInsertPage::onAddImages()
{
    m_editing->chooseFiles(selectInsertPageText("Add Images"));
}

void SelectInsertPage::onAddImageFolder()
{
    m_editing->chooseFolder(selectInsertPageText("Add the Images of a Folder"));
}

void SelectInsertPage::onDeleteImages()
{
    if (!isImporting())
        m_editing->removeSelected();
}

void SelectInsertPage::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    if (!isImporting())
        delegate.removeDroppedRows();
}

std::optional<QString> SelectInsertPage::askPassword(const QString &pdfName)
{
    PDFPassword prompt(this);
    prompt.setPdfName(pdfName);
    // 1 is the result of an accepted dialog. Giving nullopt for the rest keeps "cancelled" apart
    // from an empty password, which is returned as an empty string.
    if (prompt.exec() != 1)
        return std::nullopt;
    return prompt.password();
}

// Checks run from cheap to costly, and each one that fails returns before startRun(), leaving the
// sheet open with its input. With no images or no existing PDF a blank page is offered instead.
void SelectInsertPage::onImportAction()
{
    if (isImporting())
        return;
    // Saved ahead of the checks, so mode and placement are remembered even if the import does not
    // start.
    saveSettings();
    if (selectType() == ImagesTag) {
        if (m_images->isEmpty())
            checkInsertBlankPage(selectInsertPageText("No any image file ready to insert!"));
        else
            startImportImages(m_images->files());
        return;
    }

    const QString path = pdfPath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        checkInsertBlankPage(selectInsertPageText("The import PDF file path isn't existed!"));
        return;
    }
    // The same check that the preview uses, so the alert gives the reason already shown there.
    if (const std::optional<QString> problem = PdfInputProblem::of(path)) {
        LogAlert::showOKAlert(selectInsertPageText("The PDF can't be inserted"), *problem);
        return;
    }
    // Opened here for checking alone: the operation is later given the path and password, not this
    // document. Empty passwords come first, so the user is asked only if the PDF stays locked.
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, QByteArray(), QByteArray());
    QString password;
    if (document && document->isLocked()) {
        const std::optional<QString> typed =
            m_passwordPrompt(QStringLiteral("PDF \"%1\"").arg(QFileInfo(path).fileName()));
        if (!typed)
            return;
        password = *typed;
        // The typed text is tried as owner and as user password, so either one opens the file. A
        // wrong one ends the attempt; Insert has to be pressed again for another try.
        document = Poppler::Document::load(path, password.toUtf8(), password.toUtf8());
        if (!document || document->isLocked()) {
            LogAlert::showOKAlert(selectInsertPageText("The input password is invalid!"), selectInsertPageText("Import process will cancel..."));
            return;
        }
    }
    const QString range = pageRange();
    // A PDF that did not load shares this message, with 0 as its page count.
    if (!document || FlashPageSource::pageListFromRange(range, document->numPages()).isEmpty()) {
        LogAlert::showOKAlert(selectInsertPageText("The PDF can't be inserted"),
                              selectInsertPageText("The page range \"%1\" names no page of \"%2\", which has %3 pages.")
                                  .arg(range, QFileInfo(path).fileName())
                                  .arg(document ? document->numPages() : 0));
        return;
    }
    // Stored once the file and range have proved usable, so a refused PDF does not become the
    // remembered one. The password is not stored. The range text is kept even if "All pages" is
    // checked.
    AppSettings &settings = AppSettings::shareInstance();
    settings.setLastImportedFile(path);
    settings.setImportPageRangeType(m_pageRangeType->checkedId());
    settings.setImportQualityLevel(m_importQuality->level());
    settings.setImportPageRange(m_txtPageRange->text());
    settings.saveSettings();
    startImportPDF(path, password, range);
}

void SelectInsertPage::checkInsertBlankPage(const QString &reason)
{
    if (!LogAlert::showOKCancelAlert(selectInsertPageText("Add a blank page?"), reason))
        return;
    // The blank page is written as a file of the book's page size and then imported like a chosen
    // image. This can happen in PDF mode too, so the kind of a running import may differ from
    // selectType().
    const QString blank = BlankPage::write(m_target.bookPageSize());
    if (blank.isEmpty()) {
        LogAlert::showOKAlert(selectInsertPageText("Failed to import!"), selectInsertPageText("The blank page could not be written."));
        return;
    }
    startImportImages({blank});
}

// Sets up the PDF import from the sheet's quality, range and page type; links, search text and
// wide page detection follow the settings. Bookmarks are off, and takeResults() accordingly picks
// up pages, annotations and search data but no outline.
void SelectInsertPage::startImportPDF(const QString &path, const QString &password, const QString &range)
{
    const int level = m_importQuality->level();
    auto operation = std::make_shared<ImportPDFOperation>(path, range, ImageUtility::getImageDPIByLevel(level),
                                                          ImageUtility::getImageQualityByLevel(level), password);
    const AppSettings &settings = AppSettings::shareInstance();
    operation->setImportLinks(settings.importLinks() != 0);
    operation->setImportBookmarks(false);
    operation->setImportSearch(settings.importSearch() != 0);
    operation->setDetectWidePage(settings.detectWidePage());
    operation->setRenderEngineType(renderEngineType());
    const QString taskID = PageImportRun::newTaskID();
    operation->setTaskID(taskID);
    // Kept for takeResults(), which names the file if no page comes out.
    m_importFile = path;
    startRun(Kind::PDF, operation, taskID, selectInsertPageText("Starting to import..."));
}

void SelectInsertPage::startImportImages(const QStringList &files)
{
    const int level = m_imageQuality->level();
    auto operation = std::make_shared<ImportImagesOperation>(files);
    operation->setDpi(ImageUtility::getImageDPIByLevel(level));
    operation->setQuality(ImageUtility::getImageQualityByLevel(level));
    const QString taskID = PageImportRun::newTaskID();
    operation->setTaskID(taskID);
    // Kept so that a failure can be traced back to the files that caused it.
    m_importedImages = files;
    startRun(Kind::Images, operation, taskID, selectInsertPageText("Start to import images..."));
    // Set after startRun(), which resets the count to -1. The number of files is known here, so 3
    // images give 12 steps and ImportPageMSG() need not estimate.
    m_statusCount = kStepsPerImage * int(files.size());
}

// Shared start of both imports. The progress fields, m_kind and the controls are put in order
// first and the run is started last, so its first note meets a fresh state.
void SelectInsertPage::startRun(Kind kind, const std::shared_ptr<Operation> &operation, const QString &taskID,
                                const QString &firstText)
{
    m_kind = kind;
    m_isCancelImport = false;
    m_statusIndex = 0;
    // -1 means not yet known: ImportPageMSG() works the count out from the first note's page
    // total.
    m_statusCount = -1;
    // Matches no page index, so the first note counts as a step.
    m_lastPageIndex = -1;
    m_tmpTyle.clear();
    // An empty range makes the bar show plain activity until the first note gives it something to
    // measure.
    m_prgBar->setRange(0, 0);
    m_lblInfo->setText(firstText);
    enableButtons(false);
    m_btnCancel->setEnabled(true);
    m_run->start(operation, taskID);
}

void SelectInsertPage::ImportPageMSG(int pageIndex, int totalPage, const QString &type)
{
    // A note may still be delivered after the import has ended; it must not disturb the finished
    // bar.
    if (!isImporting())
        return;
    m_lblInfo->setText(pageIndex == 0 ? selectInsertPageText("Starting to import...")
                                      : QStringLiteral("%1:%2/%3").arg(type).arg(pageIndex).arg(totalPage));
    // A step is a change of page or of note type; the same note repeated does not move the bar.
    if (pageIndex != m_lastPageIndex || type != m_tmpTyle)
        ++m_statusIndex;
    m_lastPageIndex = pageIndex;
    m_tmpTyle = type;
    // An estimate for PDFs: 10 pages give 50 steps. The lower limit of 1 keeps a total of 0 from
    // leaving nothing to divide by.
    if (m_statusCount < 0)
        m_statusCount = std::max(kStepsPerPdfPage * totalPage, 1);
    m_prgBar->setRange(0, kProgressScale);
    // Multiplies before dividing, as whole numbers would lose the share: step 5 of 50 is 1000 * 5
    // / 50 = 100, a tenth of the bar, while 5 / 50 alone is 0. The cap holds the bar at its end if
    // more notes come than were estimated.
    m_prgBar->setValue(std::min(kProgressScale, kProgressScale * m_statusIndex / std::max(m_statusCount, 1)));
}

void SelectInsertPage::onImportEnded(const std::shared_ptr<Operation> &operation)
{
    // The flag decides, not how far the operation got: after a cancel its pages are dropped even
    // if it had finished.
    const bool cancelled = m_isCancelImport;
    std::optional<BookPageParts> inserted;
    if (!cancelled)
        inserted = takeResults(*operation);
    m_kind = Kind::None;
    m_isCancelImport = false;
    m_btnCancel->setEnabled(true);
    if (!inserted) {
        // After a cancel or a failure the sheet stays open with its input, ready for another try.
        enableButtons(true);
        emit insertionStopped();
        return;
    }
    m_prgBar->setRange(0, kProgressScale);
    m_prgBar->setValue(kProgressScale);
    insertIntoBook(*inserted);
}

// Takes the new pages out of the finished operation, or shows why there are none and returns
// nullopt. An operation without a source and one with an empty source are treated alike.
std::optional<BookPageParts> SelectInsertPage::takeResults(const Operation &operation)
{
    BookPageParts inserted;
    // m_kind is tested rather than selectType(), since a blank page asked for in PDF mode runs as
    // an image import. The casts below are unchecked and rely on startRun() having been given the
    // matching kind.
    if (m_kind == Kind::PDF) {
        const auto &import = static_cast<const ImportPDFOperation &>(operation);
        const std::shared_ptr<FlashPageSourcePDF> source = import.flashPageSource();
        if (!source || source->pages().isEmpty()) {
            const std::optional<ConvertFailure> failure = import.lastException();
            const QString reason = failure ? failure->reason() : selectInsertPageText("No page was made from it.");
            LogAlert::showOKAlert(selectInsertPageText("Failed to import!"),
                                  QStringLiteral("%1: %2").arg(QFileInfo(m_importFile).fileName(), reason));
            return std::nullopt;
        }
        inserted.pages = source;
        inserted.annotations = import.importedAnnotations();
        inserted.search = import.pdfSearch();
        return inserted;
    }
    const auto &import = static_cast<const ImportImagesOperation &>(operation);
    const std::shared_ptr<FlashPageSourceImg> source = import.flashPageSource();
    if (!source || source->pages().isEmpty()) {
        const std::optional<ConvertFailure> failure = import.lastException();
        QString details =
            failure ? ImportImageFiles::describe(ImportImageFiles::failedFiles(*failure, m_importedImages)) : QString();
        // The message goes from exact to general: the files that failed, else the reason of the
        // failure, else a plain sentence.
        if (details.isEmpty())
            details = failure ? failure->reason() : selectInsertPageText("No page was made.");
        LogAlert::showOKAlert(selectInsertPageText("Failed to import!"), details);
        return std::nullopt;
    }
    // Images bring pages alone; annotations and search are not filled in.
    inserted.pages = source;
    return inserted;
}

void SelectInsertPage::insertIntoBook(const BookPageParts &inserted)
{
    // Asked for now and not when the import began, so the position is worked out from the book as
    // it is at this moment.
    const BookPageParts book = m_target.bookPageParts();
    const int pageCount = book.pages ? int(book.pages->pages().size()) : 0;
    const int position = PageInsertion::insertionPosition(placement(), chosenPage(), pageCount);
    const int count = int(inserted.pages->pages().size());
    // `position` is the number of book pages ahead of the new ones, while pages are counted from
    // 1. With position 3 and 2 new pages, the target is told that they start at page 4 and number
    // 2.
    m_target.takeInsertedPages(PageInsertion::insert(book, inserted, position), position + 1, count);
    // The results and m_closeMode are set before accept(), so whoever reacts to the closing can
    // read them.
    m_firstInsertedPage = position + 1;
    m_insertedPageCount = count;
    m_lblInfo->setText(selectInsertPageText("Import images completely!"));
    // Emptied so that the next use of the sheet does not insert the same images again.
    m_images->clear();
    enableButtons(true);
    refreshPageChoice();
    m_closeMode = 1;
    accept();
}

// Has two meanings. During an import it asks the run to stop and leaves the sheet open, and
// onImportEnded() restores the controls; otherwise it closes the sheet with m_closeMode 0,
// emptying the image list in image mode.
void SelectInsertPage::onCancelAction()
{
    if (isImporting()) {
        // The stop has been asked for already; a further Escape changes nothing.
        if (m_isCancelImport)
            return;
        m_isCancelImport = true;
        m_btnCancel->setEnabled(false);
        m_lblInfo->setText(selectInsertPageText("Stopping..."));
        m_run->cancel();
        return;
    }
    if (selectType() == ImagesTag)
        m_images->clear();
    enableButtons(true);
    m_closeMode = 0;
    // Called by its full name, because this class's own reject() leads back here and would recurse
    // without end.
    QDialog::reject();
}

// Escape and the window's close button reach a dialog through reject(), so they act like Cancel:
// in the middle of an import they stop it and do not close the sheet.
void SelectInsertPage::reject()
{
    onCancelAction();
}
