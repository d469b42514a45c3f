/*
 * Edits a scene as a list of pictures or movies, each with a layer and a place, beside a live web
 * preview. The list model is the shared state: the fields below the table and the table's own
 * drop-downs both write to it, and its change signals refresh the fields and the preview. Saving
 * writes the items and the scene's picture to the work folder, which import fills and export
 * packs. Without a work folder items can still be listed and previewed, but nothing is saved,
 * imported or exported.
 */
#include "ui/scenes/ScenesMaker.h"

#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "output/ScenePackage.h"
#include "output/ScenePreviewPage.h"
#include "platform/AppPaths.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/OKCancelButtonBox.h"
#include "ui/scenes/SceneChoiceDelegate.h"
#include "ui/scenes/SceneItemsModel.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
const QString kDragType = QStringLiteral("_ScenesMakerRows");
// Stands for the work folder in the file field: updateDispItem() puts it in to shorten the path
// and onAddIcons() turns it back into the folder.
const QString kWorkspaceToken = QStringLiteral("{sceneworkspace}");

QString scenesMakerText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    // The prefix keeps this window's texts apart from the same words used elsewhere; the plain
    // English word is passed along as the second argument.
    return loadAppString(QStringLiteral("ScenesMaker-") + word, word);
}

QPushButton *textButton(const char *title, const char *image, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(AppIcon::named(QString::fromLatin1(image)), scenesMakerText(title), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}
} // namespace

ScenesMaker::ScenesMaker(QWidget *parent)
    : QDialog(parent)
    , m_model(new SceneItemsModel(this))
    , m_tableView(new QTableView(this))
{
    setObjectName(QStringLiteral("ScenesMaker"));
    setWindowTitle(scenesMakerText("Scene Maker"));
    setMinimumSize(700, 300);

    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Setting the model gives the view a new selection model, so this must come before
    // selectionModel() is connected below.
    m_tableView->setModel(m_model);
    m_tableView->horizontalHeader()->setSectionResizeMode(SceneItemsModel::CaptionColumn, QHeaderView::Stretch);
    m_tableView->setColumnWidth(SceneItemsModel::LayerColumn, 110);
    m_tableView->setColumnWidth(SceneItemsModel::LayoutColumn, 110);
    // A view does not own its delegates; the table is passed as their parent so that they are
    // deleted with it.
    m_tableView->setItemDelegateForColumn(SceneItemsModel::LayerColumn,
                                          new SceneChoiceDelegate(SceneItemsModel::layerNames(), m_tableView));
    m_tableView->setItemDelegateForColumn(SceneItemsModel::LayoutColumn,
                                          new SceneChoiceDelegate(SceneItemsModel::layoutNames(), m_tableView));
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    m_listEditing = new ListEditing(m_tableView, kDragType);
    const ListEditing::Buttons buttons = m_listEditing->makeButtons(QStringLiteral("ScenesMaker-"), this);
    m_btnAdd = buttons.add;
    m_btnRemove = buttons.remove;
    m_btnClearAll = buttons.clearAll;
    m_btnMoveUp = buttons.up;
    m_btnMoveDown = buttons.down;
    m_btnEdit = buttons.edit;

    m_txtCaption = new QLineEdit(scenesMakerText("My scene"), this);
    m_txtCaption->setObjectName(QStringLiteral("txtCaption"));
    m_txtFile = new QLineEdit(this);
    m_txtFile->setObjectName(QStringLiteral("txtFile"));
    m_txtFile->setPlaceholderText(scenesMakerText("A picture, or a movie for Flash players"));
    m_btnBrowse = textButton("Browse...", "slBrose", "btnBrowse", this);
    m_popLayer = new QComboBox(this);
    m_popLayer->setObjectName(QStringLiteral("popLayer"));
    m_popLayer->addItems(SceneItemsModel::layerNames());
    m_popLayout = new QComboBox(this);
    m_popLayout->setObjectName(QStringLiteral("popLayout"));
    m_popLayout->addItems(SceneItemsModel::layoutNames());
    m_txtThumbFile = new QLineEdit(this);
    m_txtThumbFile->setObjectName(QStringLiteral("txtThumbFile"));
    m_txtThumbFile->setReadOnly(true);
    m_txtThumbFile->setPlaceholderText(scenesMakerText("Click the preview to take its picture"));
    m_btnLoadThumb1 = textButton("Choose...", "slBrose", "btnLoadThumb1", this);
    m_btnLoadThumb2 = new QToolButton(this);
    m_btnLoadThumb2->setObjectName(QStringLiteral("btnLoadThumb2"));
    m_btnLoadThumb2->setIconSize(QSize(ScenePreviewPage::kShotSide / 2, ScenePreviewPage::kShotSide / 3));
    m_btnLoadThumb2->setToolTip(scenesMakerText("The scene's picture; click to choose another"));
    m_btnLoadThumb2->setAccessibleName(m_btnLoadThumb2->toolTip());
    m_btnImport = textButton("Import", "document-open", "btnImport", this);
    m_btnExport = textButton("Export", "document-save", "btnExport", this);

    m_webView = new QWebEngineView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setMinimumSize(360, 240);
    // Keyboard focus stays out of the page, so tabbing reaches the button lying over it instead.
    m_webView->setFocusPolicy(Qt::NoFocus);
    // A flat button over the whole preview takes its picture when clicked.
    m_btnSnap = new QPushButton(this);
    m_btnSnap->setObjectName(QStringLiteral("btnSnap"));
    m_btnSnap->setFlat(true);
    m_btnSnap->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                            "QPushButton:focus { border: 2px solid palette(highlight); }"));
    m_btnSnap->setCursor(Qt::PointingHandCursor);
    m_btnSnap->setToolTip(scenesMakerText("Click to take the preview as the scene's picture"));
    m_btnSnap->setAccessibleName(m_btnSnap->toolTip());
    m_btnSnap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *listButtons = new QHBoxLayout;
    for (QToolButton *button : {m_btnAdd, m_btnRemove, m_btnClearAll, m_btnMoveUp, m_btnMoveDown, m_btnEdit})
        listButtons->addWidget(button);
    listButtons->addStretch();
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_txtFile, 1);
    fileRow->addWidget(m_btnBrowse);
    auto *itemFields = new QFormLayout;
    itemFields->addRow(scenesMakerText("File:"), fileRow);
    itemFields->addRow(scenesMakerText("Layer:"), m_popLayer);
    itemFields->addRow(scenesMakerText("Place:"), m_popLayout);
    auto *left = new QVBoxLayout;
    auto *captionRow = new QFormLayout;
    captionRow->addRow(scenesMakerText("Caption:"), m_txtCaption);
    left->addLayout(captionRow);
    left->addWidget(m_tableView, 1);
    left->addLayout(listButtons);
    left->addLayout(itemFields);

    auto *preview = new QGridLayout;
    preview->addWidget(m_webView, 0, 0);
    // Shares the grid cell with the web view. The button was created after the view and therefore
    // lies above it and gets the clicks; creating them the other way round would hide it.
    preview->addWidget(m_btnSnap, 0, 0);
    auto *thumbRow = new QHBoxLayout;
    auto *thumbFields = new QVBoxLayout;
    thumbFields->addWidget(new QLabel(scenesMakerText("Picture of the scene:"), this));
    thumbFields->addWidget(m_txtThumbFile);
    thumbFields->addWidget(m_btnLoadThumb1, 0, Qt::AlignLeft);
    thumbRow->addLayout(thumbFields, 1);
    thumbRow->addWidget(m_btnLoadThumb2);
    auto *right = new QVBoxLayout;
    right->addLayout(preview, 1);
    right->addLayout(thumbRow);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    auto *box = new OKCancelButtonBox(this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_btnImport);
    bottom->addWidget(m_btnExport);
    bottom->addStretch();
    bottom->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    // OK must not close the window directly: onOK() first checks the caption and may keep the
    // window open. Any direct link from the box to accept() is therefore cut before onOK() is
    // connected.
    disconnect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::accepted, this, &ScenesMaker::onOK);

    connect(m_btnAdd, &QToolButton::clicked, this, &ScenesMaker::onAddIcons);
    connect(m_btnEdit, &QToolButton::clicked, this, &ScenesMaker::onEditInformation);
    connect(m_btnBrowse, &QPushButton::clicked, this, &ScenesMaker::onBrowseItem);
    connect(m_btnLoadThumb1, &QPushButton::clicked, this, &ScenesMaker::onBrowseThumb);
    connect(m_btnLoadThumb2, &QToolButton::clicked, this, &ScenesMaker::onBrowseThumb);
    connect(m_btnSnap, &QPushButton::clicked, this, &ScenesMaker::onSnap);
    connect(m_btnImport, &QPushButton::clicked, this, &ScenesMaker::onImport);
    connect(m_btnExport, &QPushButton::clicked, this, &ScenesMaker::onExport);
    // activated is used rather than currentIndexChanged because updateDispItem() sets these boxes
    // from the code; only a choice by the user may write to the model.
    connect(m_popLayer, &QComboBox::activated, this, &ScenesMaker::onLayerChanged);
    connect(m_popLayout, &QComboBox::activated, this, &ScenesMaker::onLayoutChanged);
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ScenesMaker::onSelectionChanged);
    connect(m_listEditing, &ListEditing::listChanged, this, [this] {
        checkButtonStatus();
        loadWebFile();
    });
    // A layer or place chosen in the table shows at once.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        updateDispItem();
        loadWebFile();
    });

    checkButtonStatus();
    // No row is selected yet, so the fields start enabled for describing a first item.
    setEditStatus(true);
    loadWebFile();
    loadThumbnail();
}

QList<SceneObject> ScenesMaker::items() const
{
    return m_model->items();
}

void ScenesMaker::setWorkspace(const QString &folder)
{
    // Cleaning drops a trailing slash, so "/tmp/scene/" becomes "/tmp/scene". The other methods
    // append their own slash and search for this exact text in item paths.
    m_workspace = QDir::cleanPath(folder);
    loadSettings();
    checkButtonStatus();
    updateDispItem();
    loadWebFile();
    loadThumbnail();
}

void ScenesMaker::setTitle(const QString &title)
{
    m_title = title;
    // An empty title keeps the caption already in the field, such as the default one from the
    // constructor.
    if (!title.isEmpty())
        m_txtCaption->setText(title);
}

void ScenesMaker::loadSettings()
{
    if (!m_workspace.isEmpty()) {
        // A package that cannot be read is treated like one without items.
        const QList<SceneObject> objects = SceneObject::loadSceneObjsFromPath(m_workspace).value_or(QList<SceneObject>());
        // A package without items leaves the list as it was.
        if (!objects.isEmpty())
            m_model->setItems(objects);
    }
    // The caption comes from the title given to the window, not from the package, so setTitle()
    // has to run before this method for a new name to show.
    if (!m_title.isEmpty())
        m_txtCaption->setText(m_title);
}

void ScenesMaker::saveSettings()
{
    if (m_workspace.isEmpty())
        return;
    SceneObject::saveSceneObjs(m_model->items(), m_txtCaption->text(), QString(), m_workspace);
    // The scene's picture is picked in order: a file named in the thumbnail field wins, then a
    // picture already taken by onSnap() is left as it is, and otherwise the preview is taken now.
    if (QFileInfo(m_txtThumbFile->text()).isFile())
        ScenePreviewPage::writeShot(QImage(m_txtThumbFile->text()), m_workspace);
    else if (!m_hasSnap)
        snapWebView();
}

void ScenesMaker::loadWebFile()
{
    const QString pageTemplate = ScenePreviewPage::templateForHtml();
    // Without a template the last preview stays.
    if (pageTemplate.isEmpty())
        return;
    m_previewHtml = ScenePreviewPage::html(pageTemplate, m_model->items());
    // The base address must end in a slash for relative names to resolve inside the folder: with
    // "/tmp/scene/" the name "a.png" means "/tmp/scene/a.png", while without the slash it would
    // mean "/tmp/a.png". The temporary folder stands in when there is no work folder.
    m_webView->setHtml(m_previewHtml, QUrl::fromLocalFile(m_workspace.isEmpty() ? QDir::tempPath() + QLatin1Char('/')
                                                                                : m_workspace + QLatin1Char('/')));
}

bool ScenesMaker::snapWebView()
{
    // The folder is tested first, so nothing is grabbed when there is nowhere to write. The grab
    // covers the web view and its children; the button over it is a sibling and does not appear in
    // the picture.
    return !m_workspace.isEmpty() && ScenePreviewPage::writeShot(m_webView->grab().toImage(), m_workspace);
}

void ScenesMaker::loadThumbnail()
{
    const QString shot = m_workspace + QStringLiteral("/shot.jpg");
    // Falls back to the stock picture when there is no work folder or it holds no picture yet.
    const QString picture = !m_workspace.isEmpty() && QFileInfo(shot).isFile()
        ? shot
        : AppPaths::resourcePath(QStringLiteral("scenes/none.png"));
    // Read afresh: the file keeps its name when a new picture replaces it.
    m_btnLoadThumb2->setIcon(QIcon(QPixmap::fromImage(QImage(picture))));
}

void ScenesMaker::checkButtonStatus()
{
    m_listEditing->updateButtons(m_btnRemove, m_btnMoveUp, m_btnMoveDown, m_btnClearAll);
}

void ScenesMaker::updateDispItem()
{
    const int row = m_listEditing->selectedRow();
    // With no row selected the fields keep their contents, which may be the start of a new item.
    if (row < 0)
        return;
    const SceneObject object = m_model->item(row);
    QString file = object.file();
    // With the work folder "/tmp/scene", the file "/tmp/scene/a.png" is shown as
    // "{sceneworkspace}/a.png". The folder must not be empty here, as replacing an empty text
    // would put the token between all characters.
    if (!m_workspace.isEmpty())
        file.replace(m_workspace, kWorkspaceToken);
    m_txtFile->setText(file);
    m_popLayer->setCurrentIndex(object.layerIndex() != SceneObject::Background ? 1 : 0);
    // Read through the model rather than from the object, so a place out of range arrives as a
    // valid entry: a stored 7 selects entry 4.
    m_popLayout->setCurrentIndex(m_model->index(row, SceneItemsModel::LayoutColumn).data(Qt::EditRole).toInt());
}

void ScenesMaker::setEditStatus(bool editing)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnAdd, m_btnBrowse, m_popLayer, m_popLayout, m_txtFile})
        control->setEnabled(editing);
    // Edit is the way from the locked to the unlocked state, so it is on only while the fields are
    // locked and there is a selected row to unlock them for.
    m_btnEdit->setEnabled(!editing && m_listEditing->selectedRow() >= 0);
}

void ScenesMaker::onSelectionChanged()
{
    checkButtonStatus();
    updateDispItem();
    // A selected row locks the fields against accidental changes until Edit is clicked; clearing
    // the selection unlocks them for adding a new item.
    setEditStatus(m_listEditing->selectedRows().isEmpty());
}

void ScenesMaker::onAddIcons()
{
    QString path = m_txtFile->text().trimmed();
    // Undoes the shortening of updateDispItem(), since the file test below needs a real path.
    path.replace(kWorkspaceToken, m_workspace);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        LogAlert::showOKAlert(scenesMakerText("The scene file not found!"),
                              scenesMakerText("Please choose a picture (or a movie for Flash players) first!"));
        m_txtFile->setFocus();
        return;
    }
    SceneObject object;
    object.setFile(QFileInfo(path).absoluteFilePath());
    // The box positions can be stored directly because both boxes were filled from the model's
    // lists, in the order of the layer and place numbers.
    object.setLayerIndex(m_popLayer->currentIndex());
    object.setLayoutIndex(m_popLayout->currentIndex());
    m_model->append(object);
    // The next item starts from an empty field.
    m_txtFile->clear();
}

void ScenesMaker::onEditInformation()
{
    // There is no confirming step: from here on a choice of layer, place or file goes straight
    // into the selected row, and the next change of selection sets the lock anew.
    setEditStatus(true);
    m_btnEdit->setEnabled(false);
    m_popLayer->setFocus();
}

void ScenesMaker::onLayerChanged(int index)
{
    const int row = m_listEditing->selectedRow();
    // Without a selected row the choice just stays in the box, where onAddIcons() reads it for the
    // next item.
    if (row >= 0)
        m_model->setData(m_model->index(row, SceneItemsModel::LayerColumn), index);
}

void ScenesMaker::onLayoutChanged(int index)
{
    const int row = m_listEditing->selectedRow();
    if (row >= 0)
        m_model->setData(m_model->index(row, SceneItemsModel::LayoutColumn), index);
}

QString ScenesMaker::choose(const QString &kind)
{
    // A chooser that was set replaces every dialog below and gets the kind as its only hint. As
    // with a cancelled dialog, an empty answer makes the callers do nothing.
    if (m_fileChooser)
        return m_fileChooser(kind);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (kind == QLatin1String("item"))
        return QFileDialog::getOpenFileName(this, scenesMakerText("Open scene item"), documents,
                                            scenesMakerText("Scene items") + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.svg *.webp *.swf)"));
    if (kind == QLatin1String("thumb"))
        return QFileDialog::getOpenFileName(this, scenesMakerText("Open Thumbnail file"), documents,
                                            scenesMakerText("Pictures") + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.bmp *.tiff)"));
    if (kind == QLatin1String("import"))
        return QFileDialog::getOpenFileName(this, scenesMakerText("Load Scene file"), documents,
                                            scenesMakerText("Scene packages") + QStringLiteral(" (*.scp *.zip)"));
    // Every kind not matched above ends here, in the only dialog that asks for a file to write; it
    // proposes the caption as the name in the documents folder.
    return QFileDialog::getSaveFileName(this, scenesMakerText("Save Scene file"), documents + QLatin1Char('/') + m_txtCaption->text(),
                                        scenesMakerText("Scene packages") + QStringLiteral(" (*.scp *.zip)"));
}

void ScenesMaker::onBrowseItem()
{
    if (const QString path = choose(QStringLiteral("item")); !path.isEmpty())
        onEndBrowseItem(path);
}

void ScenesMaker::onEndBrowseItem(const QString &path)
{
    m_txtFile->setText(path);
    const int row = m_listEditing->selectedRow();
    // Without a selected row the path only waits in the field for Add; with one, the file of that
    // row is replaced at once and its layer and place are kept.
    if (row < 0)
        return;
    SceneObject object = m_model->item(row);
    object.setFile(path);
    m_model->setItem(row, object);
}

void ScenesMaker::onBrowseThumb()
{
    if (const QString path = choose(QStringLiteral("thumb")); !path.isEmpty())
        onEndBrowseThumb(path);
}

void ScenesMaker::onEndBrowseThumb(const QString &path)
{
    // The field has to be set first, because saveSettings() takes the picture from it; only then
    // does the work folder hold what loadThumbnail() shows. The items are saved along with it.
    m_txtThumbFile->setText(path);
    saveSettings();
    loadThumbnail();
}

void ScenesMaker::onSnap()
{
    // An empty scene is not taken, and a failed write leaves the earlier picture and the thumbnail
    // field in force.
    if (m_model->rowCount() == 0 || !snapWebView())
        return;
    m_hasSnap = true;
    // A file left in this field would win over the new picture at the next save and replace it.
    m_txtThumbFile->clear();
    loadThumbnail();
}

void ScenesMaker::onImport()
{
    if (const QString path = choose(QStringLiteral("import")); !path.isEmpty())
        onEndImport(path);
}

void ScenesMaker::onEndImport(const QString &path)
{
    if (m_workspace.isEmpty())
        return;
    // The confined extraction: nothing in the archive can land outside the work folder.
    if (!AppUtility::unzipArchive(path, m_workspace)) {
        LogAlert::showOKAlert(scenesMakerText("The scene could not be imported."), scenesMakerText("The file is no scene package."));
        return;
    }
    // Must precede loadSettings(), which copies the title into the caption. Only the last suffix
    // is dropped, so "garden.v2.scp" gives "garden.v2".
    setTitle(QFileInfo(path).completeBaseName());
    // The file chosen for the earlier scene must not be written into the folder again at the next
    // save.
    m_txtThumbFile->clear();
    loadThumbnail();
    loadSettings();
    checkButtonStatus();
    updateDispItem();
    loadWebFile();
}

void ScenesMaker::onExport()
{
    if (const QString path = choose(QStringLiteral("export")); !path.isEmpty())
        onEndExport(path);
}

bool ScenesMaker::onEndExport(const QString &path)
{
    if (m_workspace.isEmpty())
        return false;
    // The archive is made from the work folder, so the current list, caption and picture have to
    // be there first.
    saveSettings();
    QString archive = path;
    // "garden" becomes "garden.scp", while a name with any suffix, such as "garden.zip", is kept
    // as typed.
    if (QFileInfo(archive).suffix().isEmpty())
        archive += QStringLiteral(".scp");
    if (ScenePackage::exportArchive(m_workspace, archive))
        return true;
    LogAlert::showOKAlert(scenesMakerText("The scene could not be exported."), QDir::toNativeSeparators(archive));
    return false;
}

void ScenesMaker::onOK()
{
    const QString caption = m_txtCaption->text().trimmed();
    // A refused name changes nothing: the window stays open with the caption selected, ready to be
    // typed over.
    if (const auto refusal = ScenePackage::refusalOfName(caption)) {
        LogAlert::showOKAlert(refusal->message, refusal->reason);
        m_txtCaption->setFocus();
        m_txtCaption->selectAll();
        return;
    }
    // saveSettings() reads the caption from the field, so the trimmed text must be back in it
    // before saving; " Garden " is stored as "Garden".
    m_txtCaption->setText(caption);
    m_title = caption;
    m_closeMode = 1;
    saveSettings();
    done(Accepted);
}

void ScenesMaker::done(int result)
{
    // Accepting and rejecting a dialog both pass through done(), so this one place clears the mode
    // that an earlier OK may have left when the window is used again and cancelled.
    if (result != Accepted)
        m_closeMode = 0;
    QDialog::done(result);
}

void ScenesMaker::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    delegate.removeDroppedRows();
    // Removing rows may leave the list empty or without a selection, so the list buttons are
    // checked again afterwards.
    checkButtonStatus();
}
