/*
 * Lets the user pick a preloader from a picture list and manages the files of the user's own ones.
 * Row n of the view's model stands for entry n of m_flashPreloaderList; choosing, removing and
 * enabling the button all rely on that, so a change to the list is followed by reloadChange(). The
 * chosen entry, m_selectedItemIndex, is separate from the view's selection, which may cover
 * several rows and serves Remove. Add opens a second dialog and continues in
 * AddPreloaderWindowDidEnd() when that one finishes.
 */
#include "ui/design/FlashPreloaderDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "core/AppStrings.h"
#include "core/ShippedResource.h"
#include "core/ThumbnailStateTips.h"
#include "core/AppUtility.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/design/AddPreloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString flashPreloaderDelegateText(const QString &english)
{
    return loadAppString(QStringLiteral("FlashPreloaderD-") + english, english);
}

QString userPreloaderFolder()
{
    return AppUtility::userAppResourcePath() + QStringLiteral("/dataFiles/Preloaders");
}
} // namespace

FlashPreloaderDelegate::FlashPreloaderDelegate(const QString &preloaderName, QWidget *parent)
    : QDialog(parent)
    , m_imageView(new QListView)
    , m_items(new TmplStyleItemModel(this))
    , m_btnAdd(new QPushButton(flashPreloaderDelegateText(QStringLiteral("Add"))))
    , m_btnRemove(new QPushButton(flashPreloaderDelegateText(QStringLiteral("Remove"))))
{
    setObjectName(QStringLiteral("FlashPreloaderDelegate"));
    setWindowTitle(flashPreloaderDelegateText(QStringLiteral("Loading animation")));
    resize(520, 380);
    m_items->setThumbnailSize(QSize(96, 96));
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setViewMode(QListView::IconMode);
    m_imageView->setResizeMode(QListView::Adjust);
    m_imageView->setMovement(QListView::Static);
    m_imageView->setIconSize(QSize(96, 96));
    m_imageView->setSpacing(8);
    // Several rows may be marked at once for Remove; choosing takes the one row that is activated.
    m_imageView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_imageView->setModel(m_items);
    m_imageView->setAccessibleName(flashPreloaderDelegateText(QStringLiteral("preloader")));
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnRemove->setObjectName(QStringLiteral("btnRemove"));
    // Without this, Return could press Add or Remove when it is meant to activate the current
    // picture.
    m_btnAdd->setAutoDefault(false);
    m_btnRemove->setAutoDefault(false);

    auto *tip = new QLabel(flashPreloaderDelegateText(QStringLiteral("Double click to select the preloader. The published book shows its own loading ring in the browser.")));
    tip->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnRemove);
    buttons->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_imageView, 1);
    column->addWidget(tip);
    column->addLayout(buttons);

    connect(m_btnAdd, &QPushButton::clicked, this, &FlashPreloaderDelegate::onAdd);
    connect(m_btnRemove, &QPushButton::clicked, this, &FlashPreloaderDelegate::onRemove);
    connect(m_imageView, &QListView::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
    // The selection model comes with setModel(), so this connection has to follow it.
    connect(m_imageView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FlashPreloaderDelegate::checkRemoveStatus);

    QDir().mkpath(userPreloaderFolder());
    FlashTemlPreloaderItem::collectPreloaders(QString(), m_flashPreloaderList);
    // The name can be looked up only once the list is filled, and reloadChange() then marks the
    // entry found. An unknown name gives -1 and marks nothing.
    m_selectedItemIndex = preloaderNamed(preloaderName);
    reloadChange();
    // If no row was marked, no selectionChanged arrived, so the button's first state is set here.
    checkRemoveStatus();
}

FlashPreloaderDelegate::~FlashPreloaderDelegate() = default;

// The result of the run is ignored on purpose: the returned optional always holds a name, also
// after the window was merely closed.
std::optional<QString> FlashPreloaderDelegate::launch(const FlashTemplateProperty &property, PropertyEditorRunner &runner)
{
    FlashPreloaderDelegate picker(property.value(), runner.owner());
    runner.run(picker);
    return picker.getSelectedPreloaderName();
}

int FlashPreloaderDelegate::preloaderNamed(const QString &name) const
{
    return FlashTemlPreloaderItem::preloaderNamed(name, m_flashPreloaderList);
}

// Not const, because a missing choice is turned into index 0 for good. value() yields a default
// entry when the list is empty, where at() would assert.
QString FlashPreloaderDelegate::getSelectedPreloaderName()
{
    if (m_selectedItemIndex < 0)
        m_selectedItemIndex = 0;
    return m_flashPreloaderList.value(m_selectedItemIndex).prlName();
}

void FlashPreloaderDelegate::updateTips()
{
    const ThumbnailStateTips tips(QStringLiteral("FlashPreloaderD-"), flashPreloaderDelegateText(QStringLiteral("preloader")));
    m_items->setToolTips(tips.tipsFor(m_items->rowCount(), m_selectedItemIndex, false));
}

void FlashPreloaderDelegate::choose(int index)
{
    // The index and the mode are set before done(), so slots on finished() see the final choice.
    m_selectedItemIndex = index;
    updateTips();
    m_closeMode = 1;
    done(1);
}

void FlashPreloaderDelegate::reloadChange()
{
    QList<IKBTmplStyleItem> items;
    for (const FlashTemlPreloaderItem &preloader : std::as_const(m_flashPreloaderList))
        items.append(IKBTmplStyleItem(QImage(preloader.prlShot()), preloader.prlShot(), preloader.prlName()));
    m_items->setItems(items);
    // The tips depend on the row count, so they are made after the new items are in.
    updateTips();
    if (m_selectedItemIndex >= 0)
        m_imageView->selectionModel()->select(m_items->index(m_selectedItemIndex), QItemSelectionModel::ClearAndSelect);
}

QList<int> FlashPreloaderDelegate::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_imageView->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection's order is not the row order; onRemove() needs ascending rows for its walk
    // from the end.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FlashPreloaderDelegate::checkRemoveStatus()
{
    const QList<int> rows = selectedRows();
    // One user entry among the selected rows is enough, since onRemove() passes over the shipped
    // ones. With nothing selected any_of is false and the button is off.
    m_btnRemove->setEnabled(std::any_of(rows.cbegin(), rows.cend(),
                                        [this](int row) { return !ShippedResource::contains(m_flashPreloaderList.at(row).prlFile()); }));
}

void FlashPreloaderDelegate::onRemove()
{
    const QList<int> rows = selectedRows();
    // From the last row to the first, so that a removal does not shift rows still to come: with
    // rows 1 and 3, removing 1 first would move the other entry to 2.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const FlashTemlPreloaderItem item = m_flashPreloaderList.at(*row);
        if (ShippedResource::contains(item.prlFile()))
            continue;
        QFile::remove(item.prlFile());
        QFile::remove(item.prlShot());
        m_flashPreloaderList.removeAt(*row);
    }
    if (m_selectedItemIndex < 0 || m_selectedItemIndex >= m_flashPreloaderList.size())
        m_selectedItemIndex = 0;
    reloadChange();
    checkRemoveStatus();
}

// Created at the first call and then kept, so its fields still hold the previous paths when it
// opens again. The connection is made along with it; making it at each Add would install the files
// several times.
AddPreloader *FlashPreloaderDelegate::addPreloaderDelegate()
{
    if (!m_addPreloaderDelegate) {
        m_addPreloaderDelegate = new AddPreloader(this);
        m_addPreloaderDelegate->setWindowModality(Qt::WindowModal);
        connect(m_addPreloaderDelegate, &QDialog::finished, this, &FlashPreloaderDelegate::AddPreloaderWindowDidEnd);
    }
    return m_addPreloaderDelegate;
}

void FlashPreloaderDelegate::onAdd()
{
    // open() returns at once; the outcome arrives through finished().
    addPreloaderDelegate()->open();
}

void FlashPreloaderDelegate::AddPreloaderWindowDidEnd(int returnCode)
{
    const QString thumb = m_addPreloaderDelegate->thumbFile();
    const QString movie = m_addPreloaderDelegate->preloaderFile();
    // finished() also reports a cancel, with 0. The files are tested again because they are about
    // to be read.
    if (returnCode != 1 || !QFileInfo(thumb).isFile() || !QFileInfo(movie).isFile())
        return;
    // Only the last suffix is dropped: "ring.v2.swf" becomes "ring.v2", and its picture
    // "ring.v2.png".
    const QString name = QFileInfo(movie).completeBaseName();
    const QDir folder(userPreloaderFolder());
    folder.mkpath(QStringLiteral("."));
    const QString shot = folder.filePath(name + QStringLiteral(".png"));
    // Written as PNG whatever type the picture had, to match the suffix given above.
    QImage(thumb).save(shot, "PNG");
    const QString copied = folder.filePath(QFileInfo(movie).fileName());
    // QFile::copy() does not overwrite, so an older movie of that name has to go first.
    QFile::remove(copied);
    QFile::copy(movie, copied);
    // A name already in the list gets no second entry.
    if (preloaderNamed(name) >= 0)
        return;
    FlashTemlPreloaderItem item;
    item.setPrlName(name);
    item.setPrlFile(copied);
    item.setPrlShot(shot);
    // Added at the end, so the chosen index keeps pointing at the same entry.
    m_flashPreloaderList.append(item);
    reloadChange();
}
