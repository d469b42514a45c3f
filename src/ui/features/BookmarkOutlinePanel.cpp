/*
 * Shows a tree view over an outline model and three edit fields, and keeps both in step with one
 * shared outline object held by the model. Button handlers take the item behind the view's current
 * index, alter the outline through FlashOutlineEditing and then call changed(), which reloads the
 * model, selects an item again and announces the edit. Signals from the model and the selection
 * lead back to onSelectionChanged(), which refills the fields. Handlers that need an outline
 * obtain it from ensureOutline(), which makes one on demand.
 */
#include "ui/features/BookmarkOutlinePanel.h"

#include "book/FlashOutline.h"
#include "book/FlashOutlineEditing.h"
#include "core/AppStrings.h"
#include "ui/controls/DisappearingItemEffect.h"
#include "ui/controls/DragDeleteTreeView.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/FlashOutlineDelegate.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The values are the button ids in m_actionType, so checkedId() can be compared with them
// directly. They must stay non-negative, as QButtonGroup answers -1 when nothing is checked.
enum LinkType { PageLink = 0, UrlLink = 1 };

// The English text is the tail of the key as well as the second argument: "Add" is looked up as
// "SorvaneAppD-Add". Rewording a text here therefore changes its key too.
QString localised(const char *english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + QLatin1String(english), QLatin1String(english));
}
} // namespace

// The widgets get the panel as parent, so Qt deletes them with it. buildLayout() has to run before
// onBookmarkTypeChange(), which reads the radio button that buildLayout() creates and checks.
BookmarkOutlinePanel::BookmarkOutlinePanel(QWidget *parent)
    : QWidget(parent)
    , m_model(new FlashOutlineDelegate(this))
    , m_view(new DragDeleteTreeView(this))
    , m_btnAddNode(new QPushButton(localised("Add"), this))
    , m_btnAddChild(new QPushButton(localised("Add Child"), this))
    , m_btnMoveUp(new QPushButton(localised("Up"), this))
    , m_btnMoveDown(new QPushButton(localised("Down"), this))
    , m_btnDelete(new QPushButton(localised("Delete"), this))
    , m_btnImport(new QPushButton(localised("Import..."), this))
    , m_btnExport(new QPushButton(localised("Export..."), this))
    , m_textTitle(new QLineEdit(this))
    , m_textPage(new QLineEdit(this))
    , m_textUrl(new QLineEdit(this))
    , m_saveTitle(new QPushButton(localised("Save"), this))
    , m_savePage(new QPushButton(localised("Save"), this))
    , m_saveUrl(new QPushButton(localised("Save"), this))
    , m_actionType(new QButtonGroup(this))
{
    buildLayout();
    enableBookmarkButtons(false);
    onBookmarkTypeChange();
}

void BookmarkOutlinePanel::buildLayout()
{
    setObjectName(QStringLiteral("bookmarksPanel"));
    m_view->setObjectName(QStringLiteral("BookmarkOutlineView"));
    // Setting the model gives the view a new selection model, so this must come before the
    // connection to selectionModel() below; a later setModel() would leave that connection on the
    // old one.
    m_view->setModel(m_model);
    m_view->header()->hide();
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Passes on the edits the model reports itself. The panel's own edits are announced by
    // changed() and importBookmarkFromFile().
    connect(m_model, &FlashOutlineDelegate::outlineChanged, this, &BookmarkOutlinePanel::outlineChanged);
    connect(m_view, &DragDeleteTreeView::itemDraggedOut, this, [this](const QModelIndex &index, const QPoint &point) {
        // An index that yields no item is ignored, so the effect is shown only after a deletion.
        if (const FlashOutlineItemRef item = m_model->itemAt(index)) {
            deleteItem(item);
            DisappearingItemEffect::showAt(point);
        }
    });
    connect(m_model, &FlashOutlineDelegate::itemDropped, this, [this](const QModelIndex &index) {
        m_view->expandAll();
        m_view->setCurrentIndex(index);
    });
    // A reset clears the current index without a currentChanged signal, so the buttons and fields
    // need this connection as well.
    connect(m_model, &QAbstractItemModel::modelReset, this, &BookmarkOutlinePanel::onSelectionChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &BookmarkOutlinePanel::onSelectionChanged);
    // Covers a rename typed in the tree: the selection stays the same, yet the title field must
    // take the new caption.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &BookmarkOutlinePanel::onSelectionChanged);

    // One row per button; the order here is the order in the panel. A new button needs its member,
    // a row in this table and a handler without parameters.
    const struct
    {
        QPushButton *button;
        const char *name;
        QString tip;
        void (BookmarkOutlinePanel::*action)();
    } buttons[] = {
        {m_btnAddNode, "btnAddNode", localised("Add an item after the selected one"),
         &BookmarkOutlinePanel::onAddNode},
        {m_btnAddChild, "btnAddChild", localised("Add a child to the selected item"),
         &BookmarkOutlinePanel::onAddChild},
        {m_btnMoveUp, "btnMoveBookmarkUp", localised("Move the item up among its siblings"),
         &BookmarkOutlinePanel::onMoveUpItem},
        {m_btnMoveDown, "btnMoveBookmarkDown", localised("Move the item down among its siblings"),
         &BookmarkOutlinePanel::onMoveDownItem},
        {m_btnDelete, "btnDeleteBookmark", localised("Delete the item with its children"),
         &BookmarkOutlinePanel::onDeleteBookmark},
        {m_btnImport, "btnImportBookmark", localised("Import a bookmark file (*.xml)"),
         &BookmarkOutlinePanel::onImportBookmark},
        {m_btnExport, "btnExportBookmark", localised("Export the bookmarks as a file (*.xml)"),
         &BookmarkOutlinePanel::onExportBookmark},
    };
    // As many buttons on a row as the panel's width lets show whole.
    auto *buttonRow = new FlowLayout;
    for (const auto &entry : buttons) {
        entry.button->setObjectName(QLatin1String(entry.name));
        entry.button->setToolTip(entry.tip);
        connect(entry.button, &QPushButton::clicked, this, entry.action);
        buttonRow->addWidget(entry.button);
    }

    auto *pageLink = new QRadioButton(localised("Page:"), this);
    pageLink->setObjectName(QStringLiteral("linkToPage"));
    auto *urlLink = new QRadioButton(localised("Web address:"), this);
    urlLink->setObjectName(QStringLiteral("linkToUrl"));
    m_actionType->addButton(pageLink, PageLink);
    m_actionType->addButton(urlLink, UrlLink);
    // Checked before the connection is made. idClicked reports user clicks only, not setChecked(),
    // so code that switches the type itself has to call onBookmarkTypeChange() afterwards, as
    // onSelectionChanged() does.
    pageLink->setChecked(true);
    connect(m_actionType, &QButtonGroup::idClicked, this, &BookmarkOutlinePanel::onBookmarkTypeChange);

    auto *fields = new QGridLayout;
    // The label is a plain QWidget because the page and address rows use their radio button in its
    // place; the casts in the loop tell the two kinds apart.
    const struct
    {
        QWidget *label;
        QLineEdit *field;
        QPushButton *save;
        const char *name;
        const char *saveName;
    } rows[] = {{new QLabel(localised("Title:"), this), m_textTitle, m_saveTitle, "TextBookmarkTitle", "SaveBookmarkTitle"},
                {pageLink, m_textPage, m_savePage, "TextBookmarkPage", "SaveBookmarkPage"},
                {urlLink, m_textUrl, m_saveUrl, "TextBookmarkURL", "SaveBookmarkURL"}};
    int row = 0;
    for (const auto &entry : rows) {
        entry.field->setObjectName(QLatin1String(entry.name));
        entry.save->setObjectName(QLatin1String(entry.saveName));
        // In a dialog, an auto-default button could be pressed by Return. Return is already
        // handled through returnPressed below.
        entry.save->setAutoDefault(false);
        if (auto *label = qobject_cast<QLabel *>(entry.label))
            label->setBuddy(entry.field);
        // A radio button lends its text without the colon, so "Page:" becomes "Page"; the title
        // row, whose label is no button, gets the plain word.
        entry.field->setAccessibleName(qobject_cast<QAbstractButton *>(entry.label)
                                           ? qobject_cast<QAbstractButton *>(entry.label)->text().remove(QLatin1Char(':'))
                                           : localised("Title"));
        fields->addWidget(entry.label, row, 0);
        fields->addWidget(entry.field, row, 1);
        fields->addWidget(entry.save, row, 2);
        QPushButton *save = entry.save;
        // textEdited fires for typing but not for setText(), so filling the fields from an item
        // does not bring up the save buttons. The button pointer is captured by value because the
        // table row is gone once this method returns.
        connect(entry.field, &QLineEdit::textEdited, this, [this, save] { showSaveButton(save, true); });
        connect(entry.field, &QLineEdit::returnPressed, this, &BookmarkOutlinePanel::onSaveBookmarkTitlePage);
        connect(save, &QPushButton::clicked, this, &BookmarkOutlinePanel::onSaveBookmarkTitlePage);
        showSaveButton(save, false);
        ++row;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow);
    layout->addWidget(m_view, 1);
    layout->addLayout(fields);
}

std::shared_ptr<FlashOutline> BookmarkOutlinePanel::flashOutline() const
{
    return m_model->flashOutline();
}

// Hands the outline to the model and opens the whole tree. Nothing is emitted here;
// ensureOutline() sends outlineReplaced() itself after calling this.
void BookmarkOutlinePanel::setFlashOutline(std::shared_ptr<FlashOutline> outline)
{
    m_model->setFlashOutline(std::move(outline));
    m_view->expandAll();
}

// Answers the model's outline, first creating an empty one if there is none. The signal goes out
// after the model holds the new outline, so a listener that asks flashOutline() gets the same
// object.
FlashOutline &BookmarkOutlinePanel::ensureOutline()
{
    if (!m_model->flashOutline()) {
        setFlashOutline(std::make_shared<FlashOutline>());
        emit outlineReplaced(m_model->flashOutline());
    }
    return *m_model->flashOutline();
}

FlashOutlineItemRef BookmarkOutlinePanel::selectedItem() const
{
    return m_model->itemAt(m_view->currentIndex());
}

// The index is looked up afresh from the item, because indexes taken before a reload no longer
// apply.
void BookmarkOutlinePanel::selectItem(const FlashOutlineItemRef &item)
{
    const QModelIndex index = m_model->indexOf(item);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

// Common end of the edits made by the buttons. The order matters: the reload comes first, since
// the index of `select` must be found in the reloaded model, and the signal comes last, so
// listeners see the tree and selection already settled.
void BookmarkOutlinePanel::changed(const FlashOutlineItemRef &select)
{
    m_model->reload();
    m_view->expandAll();
    selectItem(select);
    emit outlineChanged();
}

// Works without a selection too, which is why this button is never disabled. The focus and
// selectAll() follow changed(), because refilling the title field would drop the text selection;
// the user can then type over the caption at once.
void BookmarkOutlinePanel::onAddNode()
{
    const FlashOutlineItemRef item = FlashOutlineEditing::addItemAfter(ensureOutline(), selectedItem());
    changed(item);
    m_textTitle->setFocus();
    m_textTitle->selectAll();
}

// A selected item implies that an outline exists, so ensureOutline() is not needed here.
void BookmarkOutlinePanel::onAddChild()
{
    const FlashOutlineItemRef parent = selectedItem();
    if (!parent)
        return;
    changed(FlashOutlineEditing::addChild(parent));
    m_textTitle->setFocus();
    m_textTitle->selectAll();
}

void BookmarkOutlinePanel::onMoveUpItem()
{
    if (const FlashOutlineItemRef item = selectedItem()) {
        // -1 is one place towards the top, 1 one place towards the bottom. The item itself is
        // passed to changed(), so it remains selected at its new row.
        FlashOutlineEditing::moveAmongSiblings(ensureOutline(), item, -1);
        changed(item);
    }
}

void BookmarkOutlinePanel::onMoveDownItem()
{
    if (const FlashOutlineItemRef item = selectedItem()) {
        FlashOutlineEditing::moveAmongSiblings(ensureOutline(), item, 1);
        changed(item);
    }
}

void BookmarkOutlinePanel::onDeleteBookmark()
{
    if (const FlashOutlineItemRef item = selectedItem())
        deleteItem(item);
}

// Also reached when an item is dragged out of the tree. With siblings A, B, C, deleting B (row 1)
// selects C, now at row 1; deleting C (row 2) leaves two, so the last one, B, is selected;
// deleting an only child selects its parent.
void BookmarkOutlinePanel::deleteItem(const FlashOutlineItemRef &item)
{
    // What follows takes the row; with nothing after it, the row above.
    const FlashOutlineItemRef parent = item->parent();
    QList<FlashOutlineItemRef> &siblings = FlashOutlineEditing::siblingsOf(ensureOutline(), item);
    // The row and the parent are read before the removal, as the item can no longer be found among
    // its siblings afterwards.
    const qsizetype row = siblings.indexOf(item);
    FlashOutlineEditing::remove(ensureOutline(), item);
    FlashOutlineItemRef next;
    if (row < siblings.size())
        next = siblings.at(row);
    else if (!siblings.isEmpty())
        next = siblings.last();
    else
        next = parent;
    changed(next);
}

// Any save button and Return in any field end up here, and all three fields are stored together;
// hence all three save buttons are cleared first.
void BookmarkOutlinePanel::onSaveBookmarkTitlePage()
{
    for (QPushButton *save : {m_saveTitle, m_savePage, m_saveUrl})
        showSaveButton(save, false);
    const FlashOutlineItemRef item = selectedItem();
    if (!item) {
        LogAlert::showOKAlert(localised("Warning:"), localised("No any bookmark was selected!"));
        return;
    }
    bool number = false;
    // Blanks around the number are accepted: " 12 " gives 12. Text that is no whole number, such
    // as "12a", is passed on as 0.
    const int page = m_textPage->text().trimmed().toInt(&number);
    const bool saved = FlashOutlineEditing::setFields(item, m_textTitle->text(), number ? page : 0, m_textUrl->text(),
                                                      m_actionType->checkedId() == UrlLink);
    // Shows the page the item really holds, which replaces text that was not a number even when
    // nothing was saved.
    m_textPage->setText(QString::number(item->pageIndex()));
    if (saved)
        changed(item);
}

// Refills the fields from the item, so text typed but not saved is lost when another item is
// selected.
void BookmarkOutlinePanel::onSelectionChanged()
{
    for (QPushButton *save : {m_saveTitle, m_savePage, m_saveUrl})
        showSaveButton(save, false);
    const FlashOutlineItemRef item = selectedItem();
    enableBookmarkButtons(item != nullptr);
    if (!item)
        return;
    m_textTitle->setText(item->caption());
    m_textPage->setText(QString::number(item->pageIndex()));
    m_textUrl->setText(item->pageUrl());
    // The type is not stored separately: an item with a non-empty address counts as a web link,
    // any other as a page link.
    m_actionType->button(item->pageUrl().isEmpty() ? PageLink : UrlLink)->setChecked(true);
    onBookmarkTypeChange();
}

void BookmarkOutlinePanel::onBookmarkTypeChange()
{
    const bool url = m_actionType->checkedId() == UrlLink;
    m_textUrl->setEnabled(url);
    m_textPage->setEnabled(!url);
}

// Only the buttons that act on a selected item; Add, Import and Export stay usable without one.
void BookmarkOutlinePanel::enableBookmarkButtons(bool enabled)
{
    for (QPushButton *button : {m_btnAddChild, m_btnDelete, m_btnMoveUp, m_btnMoveDown})
        button->setEnabled(enabled);
}

void BookmarkOutlinePanel::showSaveButton(QPushButton *button, bool shown)
{
    // The button keeps its place so the fields never jump.
    button->setEnabled(shown);
    // Flat and without text, the disabled button looks like empty space.
    button->setFlat(!shown);
    button->setText(shown ? localised("Save") : QString());
}

bool BookmarkOutlinePanel::importBookmarkFromFile(const QString &path)
{
    // Read into a separate outline, so a failed import cannot leave the edited one half filled.
    auto read = std::make_shared<FlashOutline>();
    QString reason;
    if (!FlashOutlineEditing::importFile(*read, path, &reason)) {
        // The outline stays as it was; the user learns which file failed and why.
        LogAlert::showOKAlert(localised("The bookmark file cannot be imported."),
                              QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), reason));
        return false;
    }
    // Asked for only after a successful read; a failed import into an empty panel thus creates no
    // outline and sends no outlineReplaced().
    FlashOutline &outline = ensureOutline();
    // Replaces the items rather than adding to them, and keeps the outline object, so others who
    // share the pointer see the imported items.
    outline.items() = read->items();
    m_model->reload();
    m_view->expandAll();
    emit outlineChanged();
    return true;
}

bool BookmarkOutlinePanel::exportBookmarkToFile(const QString &path)
{
    // Stands in when the panel has no outline, so the export still has something to write.
    const FlashOutline empty;
    const std::shared_ptr<FlashOutline> outline = flashOutline();
    // An empty result means the file could not be written.
    if (!FlashOutlineEditing::exportFile(outline ? *outline : empty, path).isEmpty())
        return true;
    LogAlert::showOKAlert(localised("The application can't export the table-content to the selected folder!"),
                          localised("Please try the folder \"~/Documents/\"."));
    return false;
}

void BookmarkOutlinePanel::onImportBookmark()
{
    const QString path = QFileDialog::getOpenFileName(this, localised("Choose bookmark file(*.xml)"), QDir::homePath(),
                                                      localised("Bookmark files (*.xml)"));
    // The path is empty when the user cancels the file dialog.
    if (!path.isEmpty())
        importBookmarkFromFile(path);
}

void BookmarkOutlinePanel::onExportBookmark()
{
    const QString path = QFileDialog::getSaveFileName(this, localised("Save bookmark file(*.xml)"),
                                                      QDir::home().filePath(QStringLiteral("bookmark.xml")),
                                                      localised("Bookmark files (*.xml)"));
    if (!path.isEmpty())
        exportBookmarkToFile(path);
}
