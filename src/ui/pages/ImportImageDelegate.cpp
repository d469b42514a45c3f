/*
 * Gathers image files in an ordered list and turns them into pages, holding the results for
 * whoever opened the dialog. The constructor builds widgets, shortcuts and the run's connections;
 * edits go through ImageListEditing to the ImageFileList model, and its listChanged signal brings
 * the buttons, count and start tip up to date. onStartImport takes a snapshot of the list and
 * gives an operation to PageImportRun, whose progress signal moves the bar and whose finished
 * signal leads to onImportEnded, which closes the window or gives the list back. m_importing
 * separates the two states: while it is set, drops, rows dragged out and button updates are
 * ignored.
 */
#include "ui/pages/ImportImageDelegate.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/ImageUtility.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/ImageFileList.h"
#include "pages/ImageHelpGuide.h"
#include "pages/ImportImageFiles.h"
#include "pages/ImportImagesOperation.h"
#include "pages/PageImportRun.h"
#include "platform/AppPaths.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/LogAlert.h"
#include "ui/pages/ImageFileItemDelegate.h"
#include "ui/pages/ImageListEditing.h"
#include "ui/pages/ImportQualityPopUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

const QString ImportImageDelegate::ImportImageDataType = QStringLiteral("_ImportImageDataType");

namespace {
QString importImageDelegateText(const char *english)
{
    return loadAppText("ImportImageD-", english);
}

// The progress notes an import sends for each file: the page, its normal,
// phone and thumbnail copies.
constexpr int kNotesPerFile = 4;
constexpr int kMinimumWidth = 416;
constexpr int kMinimumHeight = 386;

// The index of a name is the model's sort mode, so the order here must follow the modes. More
// names than modes do not compile, but a mode without a name would leave a null pointer at the
// end.
const char *const kSortOrders[ImageFileList::kSortModeCount] = {
    "Name, A to Z", "Characters, A to Z", "Language, A to Z", "Ignoring case, A to Z",
    "Name, Z to A", "Characters, Z to A", "Language, Z to A", "Ignoring case, Z to A",
};
} // namespace

ImportImageDelegate::ImportImageDelegate(QWidget *parent)
    : QDialog(parent)
    , m_files(new ImageFileList(this))
    , m_run(new PageImportRun(this))
    , m_fileOpener([](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("ImportImageDelegate"));
    setWindowTitle(importImageDelegateText("Import Images"));
    // Thumbnails are 48 - 2 = 46 pixels square, the same size buildWindow gives the view for its
    // icons; change both together.
    m_files->setThumbnailSize(QSize(kRowHeight - 2, kRowHeight - 2));
    // The window comes first: the shortcuts attach to its buttons and list, and the calls below
    // read its widgets.
    buildWindow();
    buildShortcuts();
    connect(m_run, &PageImportRun::progress, this, &ImportImageDelegate::showImportProcessInfoMSG);
    connect(m_run, &PageImportRun::finished, this, &ImportImageDelegate::onImportEnded);
    // Hides the progress area and gives the buttons their first state for an empty list.
    setButtonEnabled(true);
    checkTextCommentHidden();
}

// Left to its parent, the run would be deleted only by the base class destructor, after this
// class's own members are gone.
ImportImageDelegate::~ImportImageDelegate()
{
    // The run cancels and waits for a running import while the window is still whole.
    delete m_run;
}

QPushButton *ImportImageDelegate::makeButton(const char *name, const char *english, const char *iconName,
                                             void (ImportImageDelegate::*action)())
{
    auto *button = new QPushButton(AppIcon::named(QLatin1String(iconName)), importImageDelegateText(english), this);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take the Enter key from Import, the default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

// Creates the widgets, lays them out and connects them. The two calls near the end bring the
// dependent widgets in line with the starting values.
void ImportImageDelegate::buildWindow()
{
    m_btnAdd = makeButton("btnAdd", "Add Files...", "list-add", &ImportImageDelegate::onAdd);
    m_btnAddFolder = makeButton("btnAddFolder", "Add Folder...", "folder-open", &ImportImageDelegate::onAddFolder);
    m_btnMoveUp = makeButton("btnMoveUp", "Move Up", "go-up", &ImportImageDelegate::onMoveUp);
    m_btnMoveDown = makeButton("btnMoveDown", "Move Down", "go-down", &ImportImageDelegate::onMoveDown);
    m_btnRemove = makeButton("btnRemove", "Remove", "list-remove", &ImportImageDelegate::onRemoveSelected);
    m_btnClearAll = makeButton("btnClearAll", "Clear All", "edit-delete", &ImportImageDelegate::onClearAll);

    m_sortOrder = new QComboBox(this);
    m_sortOrder->setObjectName(QStringLiteral("sortOrder"));
    for (const char *order : kSortOrders)
        m_sortOrder->addItem(importImageDelegateText(order));
    m_sortOrder->setAccessibleName(importImageDelegateText("Order"));
    m_sortOrder->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_sortOrder->setToolTip(importImageDelegateText("Name: as a file browser orders names, numbers by value. Characters: by character "
                                 "codes. Language: in the language's order. Ignoring case: capitals and small "
                                 "letters alike."));
    // Chosen again, the order sorts the list again.
    connect(m_sortOrder, &QComboBox::activated, this, &ImportImageDelegate::selectSortMode);
    auto *sortLabel = new QLabel(importImageDelegateText("Order:"), this);
    sortLabel->setBuddy(m_sortOrder);

    // The buttons wrap where the window is too narrow for their texts.
    auto *buttonFlow = new FlowLayout;
    for (QPushButton *button : {m_btnAdd, m_btnAddFolder})
        buttonFlow->addWidget(button);
    buttonFlow->addSpacing(12);
    for (QPushButton *button : {m_btnMoveUp, m_btnMoveDown})
        buttonFlow->addWidget(button);
    buttonFlow->addSpacing(12);
    for (QPushButton *button : {m_btnRemove, m_btnClearAll})
        buttonFlow->addWidget(button);
    auto *sorting = new QHBoxLayout;
    sorting->addWidget(sortLabel);
    sorting->addWidget(m_sortOrder);
    auto *listButtons = new QHBoxLayout;
    listButtons->addLayout(buttonFlow, 1);
    listButtons->addLayout(sorting);
    // Keeps the order box level with the first row of buttons when the others wrap below it.
    listButtons->setAlignment(sorting, Qt::AlignTop);

    m_tableView = new QTreeView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setAccessibleName(importImageDelegateText("Images, in page order"));
    m_tableView->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which holds only while the delegate
    // gives every row the same height.
    m_tableView->setUniformRowHeights(true);
    m_tableView->setIconSize(QSize(kRowHeight - 2, kRowHeight - 2));
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setTextElideMode(Qt::ElideMiddle);
    m_tableView->setItemDelegate(new ImageFileItemDelegate(ImageFileItemDelegate::Caption::NameAndFolder, m_tableView));
    // Must come before the selection model is connected below: this method never sets a model on
    // the view itself, and a view without one has no selection model.
    m_editing = new ImageListEditing(m_files, m_tableView, ImportImageDataType);
    m_tableView->header()->setSectionsClickable(true);
    m_tableView->header()->setToolTip(importImageDelegateText("Click to sort the list in the next order."));
    // From the last mode, 7, this asks for 8; what becomes of that is up to the model, and
    // selectSortMode shows the mode it settles on.
    connect(m_tableView->header(), &QHeaderView::sectionClicked, this, [this] { selectSortMode(m_files->sortMode() + 1); });
    connect(m_tableView, &QTreeView::doubleClicked, this, &ImportImageDelegate::onTableViewDoubleClick);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ImportImageDelegate::checkButtonStatus);
    // Rows can come and go without a change of selection, as when files are dropped, so the tip
    // and the buttons follow the list as well.
    connect(m_editing, &ImageListEditing::listChanged, this, [this] {
        checkTextCommentHidden();
        checkButtonStatus();
    });

    // The start tip, over the list while it is empty.
    m_txtComment = new QLabel(ImageHelpGuide::nextTip(AppPaths::userAppFolderPath()), m_tableView->viewport());
    m_txtComment->setObjectName(QStringLiteral("txtComment"));
    m_txtComment->setWordWrap(true);
    m_txtComment->setAlignment(Qt::AlignCenter);
    // The tip is shown letter for letter, even if it holds something that looks like markup.
    m_txtComment->setTextFormat(Qt::PlainText);
    // Clicks pass through the tip to the list below it.
    m_txtComment->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont tipFont = m_txtComment->font();
    // A 10 point font becomes 14 points here.
    tipFont.setPointSizeF(tipFont.pointSizeF() * 1.4);
    m_txtComment->setFont(tipFont);
    m_txtComment->setForegroundRole(QPalette::PlaceholderText);
    // The tip sits in the viewport without a layout, so the filter has to fit it again after each
    // resize.
    m_tableView->viewport()->installEventFilter(this);

    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));

    m_imageQuality = new ImportQualityPopUp(this);
    m_imageQuality->setObjectName(QStringLiteral("ImageQuality"));
    // Starts from the level that onStartImport saved last.
    m_imageQuality->setLevel(AppSettings::shareInstance().importQualityLevel());
    auto *qualityLabel = new QLabel(importImageDelegateText("Quality:"), this);
    qualityLabel->setBuddy(m_imageQuality);
    m_btnOrginQuality = new QCheckBox(importImageDelegateText("Keep the images as they are (no resizing)"), this);
    m_btnOrginQuality->setObjectName(QStringLiteral("btnOrginQuality"));
    // Set before the connection, so the slot does not run yet. The check box starts checked each
    // time; this window saves only the quality level.
    m_btnOrginQuality->setChecked(true);
    connect(m_btnOrginQuality, &QCheckBox::toggled, this, &ImportImageDelegate::onChangeOrginQuality);
    auto *settings = new QHBoxLayout;
    settings->addWidget(m_btnOrginQuality);
    settings->addSpacing(12);
    settings->addWidget(qualityLabel);
    settings->addWidget(m_imageQuality);
    settings->addStretch();
    settings->addWidget(m_lblCount);

    m_tipView = new QWidget(this);
    m_tipView->setObjectName(QStringLiteral("tipView"));
    m_lblMessage = new QLabel(importImageDelegateText("Start to import images..."), m_tipView);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_prgBar = new QProgressBar(m_tipView);
    m_prgBar->setObjectName(QStringLiteral("prgBar"));
    // The bar counts in thousandths, so its range stays the same for a short and a long list.
    m_prgBar->setRange(0, 1000);
    m_prgBar->setAccessibleName(importImageDelegateText("Import progress"));
    auto *progress = new QVBoxLayout(m_tipView);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(m_lblMessage);
    progress->addWidget(m_prgBar);

    m_btnCancel = new QPushButton(loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &ImportImageDelegate::onCancel);
    m_btnImport = new QPushButton(AppIcon::named(QStringLiteral("import")), importImageDelegateText("Import"), this);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnImport->setDefault(true);
    connect(m_btnImport, &QPushButton::clicked, this, &ImportImageDelegate::onStartImport);
    auto *endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(m_btnCancel);
    endButtons->addWidget(m_btnImport);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listButtons);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(settings);
    layout->addWidget(m_tipView);
    layout->addLayout(endButtons);

    m_dragFileImport = new DragFileImport(this);
    m_dragFileImport->setFilters(ImportImageFiles::imageTypes());
    // Folders have to pass the type filter too, since addPaths looks for the images inside them.
    m_dragFileImport->setAllowDirectory(true);
    connect(m_dragFileImport, &DragFileImport::filesDropped, this, &ImportImageDelegate::doWithDragResult);
    m_editing->setDropOverlay(m_dragFileImport);

    // Each call places the second widget right after the first, so the chain must run in order
    // without a gap. By order of creation the quality box would come before the check box that
    // governs it.
    setTabOrder(m_btnAdd, m_btnAddFolder);
    setTabOrder(m_btnAddFolder, m_btnMoveUp);
    setTabOrder(m_btnMoveUp, m_btnMoveDown);
    setTabOrder(m_btnMoveDown, m_btnRemove);
    setTabOrder(m_btnRemove, m_btnClearAll);
    setTabOrder(m_btnClearAll, m_sortOrder);
    setTabOrder(m_sortOrder, m_tableView);
    setTabOrder(m_tableView, m_btnOrginQuality);
    setTabOrder(m_btnOrginQuality, m_imageQuality);
    setTabOrder(m_imageQuality, m_btnCancel);
    setTabOrder(m_btnCancel, m_btnImport);

    // The check box is on, so this disables the quality box; the next call sets mode 0 in the
    // model, the order box and the header's tip together.
    onChangeOrginQuality();
    selectSortMode(0);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(880, 580);
}

void ImportImageDelegate::buildShortcuts()
{
    // Clicks the button instead of calling its action, so a shortcut does nothing while its button
    // is disabled, for example during an import. The keys also become the button's tool tip.
    const auto add = [this](const QKeySequence &keys, QPushButton *button, QWidget *scope, Qt::ShortcutContext context) {
        auto *shortcut = new QShortcut(keys, scope);
        shortcut->setContext(context);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
        button->setToolTip(keys.toString(QKeySequence::NativeText));
    };
    add(QKeySequence::Open, m_btnAdd, this, Qt::WindowShortcut);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), m_btnAddFolder, this, Qt::WindowShortcut);
    // These three work only while the list itself has the focus, so that the order and quality
    // boxes keep their own use of Alt with the arrow keys.
    add(QKeySequence(Qt::ALT | Qt::Key_Up), m_btnMoveUp, m_tableView, Qt::WidgetShortcut);
    add(QKeySequence(Qt::ALT | Qt::Key_Down), m_btnMoveDown, m_tableView, Qt::WidgetShortcut);
    add(QKeySequence::Delete, m_btnRemove, m_tableView, Qt::WidgetShortcut);
}

QStringList ImportImageDelegate::fileList() const
{
    return m_files->files();
}

int ImportImageDelegate::qualityLevel() const
{
    return m_imageQuality->level();
}

bool ImportImageDelegate::keepsOriginalImages() const
{
    return m_btnOrginQuality->isChecked();
}

int ImportImageDelegate::sortMode() const
{
    return m_files->sortMode();
}

// The one way to change the order, used by the header, the order box and buildWindow. The box
// takes the mode the model reports back, not the argument, which may lie past the last mode.
void ImportImageDelegate::selectSortMode(int mode)
{
    m_files->setSortMode(mode);
    // A change made by code does not emit activated, so this does not call the method again. It
    // must come before the tip, which uses the box's current text.
    m_sortOrder->setCurrentIndex(m_files->sortMode());
    m_tableView->header()->setToolTip(importImageDelegateText("Sorted: %1. Click to sort in the next order.")
                                          .arg(m_sortOrder->currentText()));
}

// Ignored during an import, because the list has to come back unchanged after a cancel or a
// failure. The count addPaths returns is not needed: it names refused files itself.
void ImportImageDelegate::doWithDragResult(const QStringList &paths)
{
    if (m_importing)
        return;
    m_editing->addPaths(paths);
}

void ImportImageDelegate::onAdd()
{
    m_editing->chooseFiles(importImageDelegateText("Add Images"));
}

void ImportImageDelegate::onAddFolder()
{
    m_editing->chooseFolder(importImageDelegateText("Add the Images of a Folder"));
}

// The rows are ascending, so the first one decides whether there is room above. Rows 3 and 5 go
// before row 2 and end up as 2 and 3: a scattered selection closes up into one block.
void ImportImageDelegate::onMoveUp()
{
    const QList<int> rows = m_editing->selectedRows();
    if (!rows.isEmpty() && rows.first() > 0)
        m_editing->moveSelectedBefore(rows.first() - 1);
    checkButtonStatus();
}

void ImportImageDelegate::onMoveDown()
{
    const QList<int> rows = m_editing->selectedRows();
    // The row to pass is last + 1, so the block goes before last + 2. With six rows, 1 and 3 go
    // before row 5 and become 3 and 4; with row 4 last, the destination 6 means the end.
    if (!rows.isEmpty() && rows.last() < m_files->rowCount() - 1)
        m_editing->moveSelectedBefore(rows.last() + 2);
    checkButtonStatus();
}

void ImportImageDelegate::onRemoveSelected()
{
    m_editing->removeSelected();
    checkButtonStatus();
}

void ImportImageDelegate::onClearAll()
{
    m_files->clear();
    checkButtonStatus();
}

// The quality box is usable only when images are to be resized and no import runs. It depends on
// both, so it is called when the check box changes and from setButtonEnabled.
void ImportImageDelegate::onChangeOrginQuality()
{
    m_imageQuality->setEnabled(!m_importing && !m_btnOrginQuality->isChecked());
}

// An invalid index gives an empty path, and a file that has since been moved or deleted fails the
// second test; neither is opened.
void ImportImageDelegate::onTableViewDoubleClick(const QModelIndex &index)
{
    const QString path = index.data(ImageFileList::FilePathRole).toString();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        m_fileOpener(path);
}

// The controller's answer to rows dropped outside the window. While an import runs the rows stay
// in the list.
void ImportImageDelegate::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    if (!m_importing)
        delegate.removeDroppedRows();
    checkButtonStatus();
}

// Sets what depends on the selection and the row count. With a single row selected in a list of
// one, both move buttons are off: 0 > 0 and 0 < 0 are false.
void ImportImageDelegate::checkButtonStatus()
{
    // A late selection or list signal must not switch on again what setButtonEnabled turned off
    // for the import.
    if (m_importing)
        return;
    const QList<int> rows = m_editing->selectedRows();
    const int count = m_files->rowCount();
    m_btnRemove->setEnabled(!rows.isEmpty());
    m_btnMoveUp->setEnabled(!rows.isEmpty() && rows.first() > 0);
    m_btnMoveDown->setEnabled(!rows.isEmpty() && rows.last() < count - 1);
    m_btnImport->setEnabled(count > 0);
    m_btnClearAll->setEnabled(count > 0);
    m_lblCount->setText(count == 1 ? importImageDelegateText("1 image") : importImageDelegateText("%1 images").arg(count));
}

// Switches the window between editing and importing. Callers set m_importing first, because
// onChangeOrginQuality and checkButtonStatus read it.
void ImportImageDelegate::setButtonEnabled(bool enabled)
{
    m_tipView->setVisible(!enabled);
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnImport, m_btnAdd, m_btnAddFolder, m_btnClearAll,
                                                             m_sortOrder, m_btnOrginQuality})
        control->setEnabled(enabled);
    m_tableView->setEnabled(enabled);
    m_dragFileImport->setVisible(enabled);
    onChangeOrginQuality();
    if (enabled) {
        // Comes after the loop, which has just enabled Import and Clear All: with an empty list
        // this turns them off again.
        checkButtonStatus();
    } else {
        // These three are not in the loop above, since their state while editing depends on the
        // selection.
        for (QPushButton *button : {m_btnMoveDown, m_btnMoveUp, m_btnRemove})
            button->setEnabled(false);
    }
}

// Shows the tip only over an empty list and fits it with a margin of 10 pixels: a viewport of 600
// by 300 gives it 580 by 280.
void ImportImageDelegate::checkTextCommentHidden()
{
    m_txtComment->setVisible(m_files->isEmpty());
    m_txtComment->setGeometry(m_tableView->viewport()->rect().adjusted(10, 10, -10, -10));
}

// Only watches: the event goes on to the base class, so the list still handles its own resize.
bool ImportImageDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        checkTextCommentHidden();
    return QDialog::eventFilter(watched, event);
}

void ImportImageDelegate::onStartImport()
{
    if (m_importing || m_files->isEmpty())
        return;
    AppSettings &settings = AppSettings::shareInstance();
    // Saved before the import starts, so the chosen level is remembered even if the import is
    // cancelled or fails.
    settings.setImportQualityLevel(m_imageQuality->level());
    settings.saveSettings();

    // This copy feeds the operation and later lets onExceptionOccur match a failure to its files.
    m_importedFiles = m_files->files();
    auto operation = std::make_shared<ImportImagesOperation>(m_importedFiles);
    // Resolution and quality are passed on even when the images are kept as they are; the flag
    // below tells the operation which it is.
    operation->setDpi(ImageUtility::getImageDPIByLevel(m_imageQuality->level()));
    operation->setQuality(ImageUtility::getImageQualityByLevel(m_imageQuality->level()));
    operation->setIsShowOrginImage(m_btnOrginQuality->isChecked());
    const QString taskID = PageImportRun::newTaskID();
    operation->setTaskID(taskID);

    // All state is set before the run starts, since showImportProcessInfoMSG drops every note that
    // finds m_importing false.
    m_importing = true;
    m_cancelAsked = false;
    m_prgIndex = 0;
    // Five files make 4 * 5 = 20 expected notes.
    m_prgTotal = kNotesPerFile * int(m_importedFiles.size());
    m_prgBar->setValue(0);
    m_lblMessage->setText(importImageDelegateText("Start to import images..."));
    setButtonEnabled(false);
    // Cancel is not among the controls setButtonEnabled handles, so it is switched on here.
    m_btnCancel->setEnabled(true);
    m_run->start(operation, taskID);
}

// Each call counts as one note, whichever page it names. With 20 notes expected, the seventh sets
// the bar to 1000 * 7 / 20 = 350.
void ImportImageDelegate::showImportProcessInfoMSG(int pageIndex, int totalPage, const QString &type)
{
    if (!m_importing)
        return;
    m_lblMessage->setText(QStringLiteral("%1:%2/%3").arg(type).arg(pageIndex).arg(totalPage));
    // More notes than expected leave the bar at its end instead of pushing it past the maximum.
    m_prgIndex = std::min(m_prgIndex + 1, m_prgTotal);
    if (m_prgTotal > 0)
        m_prgBar->setValue(m_prgBar->maximum() * m_prgIndex / m_prgTotal);
}

void ImportImageDelegate::onImportEnded(const std::shared_ptr<Operation> &operation)
{
    // The cast holds because onStartImport gives the run only operations of this type.
    const auto import = std::static_pointer_cast<ImportImagesOperation>(operation);
    const std::shared_ptr<FlashPageSourceImg> source = import->flashPageSource();
    // A cancel counts even if the pages were finished in the meantime. The test for pages is
    // needed because onFinishedImport reads the first one.
    if (!m_cancelAsked && import->status() && source && !source->pages().isEmpty()) {
        onFinishedImport(source);
        return;
    }
    // Must be cleared before setButtonEnabled, or the buttons would stay as they were during the
    // import.
    m_importing = false;
    // A cancel the user asked for is not reported as a failure.
    if (!m_cancelAsked)
        onExceptionOccur(*import);
    m_lblMessage->setText(importImageDelegateText("Start to import images..."));
    // onCancel disabled this button when it stopped the run.
    m_btnCancel->setEnabled(true);
    setButtonEnabled(true);
    // Comes last, so receivers find the window ready for editing.
    emit importStopped();
}

// Picks the most telling text there is: the files that failed, else the reason given by the
// failure, else that no page was made.
void ImportImageDelegate::onExceptionOccur(const ImportImagesOperation &operation)
{
    const std::optional<ConvertFailure> failure = operation.lastException();
    QString details = failure ? ImportImageFiles::describe(ImportImageFiles::failedFiles(*failure, m_importedFiles))
                              : QString();
    if (details.isEmpty())
        details = failure ? failure->reason() : importImageDelegateText("No page was made.");
    LogAlert::showOKAlert(importImageDelegateText("Failed to import!"), details);
}

// Stores the results before the window closes, since callers read them once it has ended. The
// caller has checked that source has at least one page.
void ImportImageDelegate::onFinishedImport(const std::shared_ptr<FlashPageSourceImg> &source)
{
    m_importing = false;
    m_prgBar->setValue(m_prgBar->maximum());
    m_lblMessage->setText(importImageDelegateText("Import images completely!"));
    m_flashPageSource = source;
    m_pageWidth = 1080;
    m_pageHeight = 1440;
    const QSize firstPage = QImageReader(source->pages().first()->pageFilePath()).size();
    // QSize counts 0 by 0 as valid, so emptiness is tested too; otherwise a page size of zero
    // could replace the 1080 by 1440 set above.
    if (firstPage.isValid() && !firstPage.isEmpty()) {
        m_pageWidth = firstPage.width();
        m_pageHeight = firstPage.height();
    }
    setButtonEnabled(true);
    m_closeMode = 1;
    accept();
}

// Closes the window when nothing is running. During an import it asks first, and then only
// requests the stop: the window stays open until the run reports its end to onImportEnded.
void ImportImageDelegate::onCancel()
{
    if (!m_importing) {
        m_closeMode = 0;
        // Names the base class on purpose: this class's own reject calls onCancel and would go
        // round without end.
        QDialog::reject();
        return;
    }
    if (m_cancelAsked)
        return;
    if (!LogAlert::showOKCancelAlert(importImageDelegateText("Cancel progress"), importImageDelegateText("Are you sure you want to cancel the import progress?")))
        return;
    // Set before the run is told to stop, so that its end is taken as a cancel and shows no
    // failure message.
    m_cancelAsked = true;
    m_btnCancel->setEnabled(false);
    m_lblMessage->setText(importImageDelegateText("Stopping the import..."));
    m_run->cancel();
}

// Escape and the window's close button arrive here, so they too ask before stopping an import.
void ImportImageDelegate::reject()
{
    onCancel();
}
