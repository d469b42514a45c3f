/*
 * Builds the picker window and keeps two lists in step with folders on disk: a row of the template
 * table is the entry of m_tmplListData at the same index, and a row of the theme view is one theme
 * folder of the template shown. The constructor only sets up widgets; the first show fills them
 * through loadWindow(). Selecting a template reloads the themes, and selecting a theme updates the
 * buttons. OK, a double click or the gallery stores a theme index before closing, and
 * selectedStyle() turns that index into a path afterwards. Removing deletes folders and then
 * reloads the lists.
 */
#include "ui/design/SelectTemplateWindowDelegate.h"

#include "book/FlashTemplate.h"
#include "core/AppStrings.h"
#include "core/ShippedResource.h"
#include "core/AppUtility.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/LogAlert.h"
#include "ui/galleries/GalleryPane.h"
#include "ui/galleries/JSWebView.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString selectTemplateWindowDelegateText(const QString &english)
{
    // The English text is part of the key, so rewording a label here also changes which string is
    // looked up.
    return loadAppString(QStringLiteral("SelectTemplateWD-") + english, english);
}

bool isInside(const QString &path, const QString &folder)
{
    // The slash at the end keeps "Styles2/x" from counting as inside "Styles", and the folder
    // itself does not count either. An empty folder is ruled out below because its root would be
    // "/", which begins every absolute Unix path. The paths are compared as text, after
    // cleanPath() has resolved "..".
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    return !folder.isEmpty() && QDir::cleanPath(path).startsWith(root);
}

constexpr int kRowHeight = 35;
constexpr int kSplitMargin = 150;
// Preselected when the caller passes an empty name.
const QString kDefaultTemplate = QStringLiteral("Neat");
} // namespace

// Reads no templates or themes yet, so a caller can still change the default name or remove the
// online tab before the first show. Widgets made without a parent get one when they are added to
// the splitter, a tab or a layout.
SelectTemplateWindowDelegate::SelectTemplateWindowDelegate(QWidget *parent, const QString &tempName)
    : QDialog(parent)
    , m_tmplTabView(new QTabWidget(this))
    , m_tmplSplit(new QSplitter(Qt::Horizontal))
    , m_iTableViewTmpls(new QTableWidget(0, 1))
    , m_iImgBrowserView(new QListView)
    , m_iTmplStylesData(new TmplStyleItemModel(this))
    , m_btnCancel(new QPushButton(selectTemplateWindowDelegateText(QStringLiteral("Cancel"))))
    , m_btnSelect(new QPushButton(selectTemplateWindowDelegateText(QStringLiteral("OK"))))
    , m_btnRefresh(new QPushButton(selectTemplateWindowDelegateText(QStringLiteral("Refresh"))))
    , m_btnRemoveTemplate(new QPushButton(selectTemplateWindowDelegateText(QStringLiteral("Remove Template"))))
    , m_btnRemoveTheme(new QPushButton(selectTemplateWindowDelegateText(QStringLiteral("Remove Theme"))))
    , m_defaultTmplateName(tempName.isEmpty() ? kDefaultTemplate : tempName)
{
    setObjectName(QStringLiteral("SelectFlashTemplate"));
    setWindowTitle(selectTemplateWindowDelegateText(QStringLiteral("Templates and Themes")));
    setMinimumSize(500, 300);
    resize(820, 520);

    m_iTableViewTmpls->setObjectName(QStringLiteral("iTableViewTmpls"));
    m_iTableViewTmpls->setHorizontalHeaderLabels({selectTemplateWindowDelegateText(QStringLiteral("Templates"))});
    m_iTableViewTmpls->horizontalHeader()->setStretchLastSection(true);
    m_iTableViewTmpls->verticalHeader()->hide();
    m_iTableViewTmpls->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_iTableViewTmpls->setIconSize(QSize(28, 28));
    m_iTableViewTmpls->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_iTableViewTmpls->setSelectionMode(QAbstractItemView::SingleSelection);
    m_iTableViewTmpls->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_iTableViewTmpls->setAccessibleName(selectTemplateWindowDelegateText(QStringLiteral("Templates")));

    // Same size as the view's icons below; change both together.
    m_iTmplStylesData->setThumbnailSize(QSize(180, 135));
    m_iImgBrowserView->setObjectName(QStringLiteral("iImgBrowserView"));
    m_iImgBrowserView->setViewMode(QListView::IconMode);
    m_iImgBrowserView->setResizeMode(QListView::Adjust);
    m_iImgBrowserView->setMovement(QListView::Static);
    m_iImgBrowserView->setIconSize(QSize(180, 135));
    m_iImgBrowserView->setSpacing(8);
    m_iImgBrowserView->setWordWrap(true);
    m_iImgBrowserView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_iImgBrowserView->setModel(m_iTmplStylesData);
    m_iImgBrowserView->setAccessibleName(selectTemplateWindowDelegateText(QStringLiteral("Themes")));

    m_tmplSplit->setObjectName(QStringLiteral("tmplSplit"));
    m_tmplSplit->addWidget(m_iTableViewTmpls);
    m_tmplSplit->addWidget(m_iImgBrowserView);
    // A collapsible side could be dragged to nothing in spite of its minimum width.
    m_tmplSplit->setChildrenCollapsible(false);
    // The divider keeps both sides at least this wide.
    m_iTableViewTmpls->setMinimumWidth(kSplitMargin);
    m_iImgBrowserView->setMinimumWidth(kSplitMargin);
    m_tmplSplit->setSizes({200, 600});

    auto *local = new QWidget;
    local->setObjectName(QStringLiteral("local"));
    auto *localColumn = new QVBoxLayout(local);
    localColumn->addWidget(m_tmplSplit, 1);
    auto *removeRow = new QHBoxLayout;
    removeRow->addWidget(m_btnRefresh);
    removeRow->addWidget(m_btnRemoveTemplate);
    removeRow->addWidget(m_btnRemoveTheme);
    removeRow->addStretch(1);
    localColumn->addLayout(removeRow);
    m_tmplTabView->addTab(local, selectTemplateWindowDelegateText(QStringLiteral("Installed")));
    // The gallery is made when the window is first shown, if callers kept this tab.
    auto *online = new QWidget;
    // reloadOnlineTemplatePage() finds the page by this name.
    online->setObjectName(QStringLiteral("online"));
    new QVBoxLayout(online);
    online->layout()->setContentsMargins(0, 0, 0, 0);
    m_tmplTabView->addTab(online, selectTemplateWindowDelegateText(QStringLiteral("Online")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnSelect);
    m_btnSelect->setDefault(true);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_tmplTabView, 1);
    column->addLayout(buttons);

    const QList<std::pair<QPushButton *, QString>> named = {{m_btnCancel, QStringLiteral("btnCancel")},
        {m_btnSelect, QStringLiteral("btnSelect")}, {m_btnRefresh, QStringLiteral("btnRefresh")},
        {m_btnRemoveTemplate, QStringLiteral("btnRemoveTemplate")}, {m_btnRemoveTheme, QStringLiteral("btnRemoveTheme")}};
    for (const auto &[button, name] : named) {
        button->setObjectName(name);
        // Push buttons in a dialog are auto-default and would take over the Return key while they
        // have the focus; without that, Return stays with OK.
        button->setAutoDefault(false);
    }
    connect(m_btnSelect, &QPushButton::clicked, this, &SelectTemplateWindowDelegate::onOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &SelectTemplateWindowDelegate::onCancel);
    connect(m_btnRefresh, &QPushButton::clicked, this, &SelectTemplateWindowDelegate::onRefresh);
    connect(m_btnRemoveTemplate, &QPushButton::clicked, this, &SelectTemplateWindowDelegate::onRemoveTemplate);
    connect(m_btnRemoveTheme, &QPushButton::clicked, this, &SelectTemplateWindowDelegate::onRemoveTheme);
    connect(m_iTableViewTmpls, &QTableWidget::itemSelectionChanged, this,
            &SelectTemplateWindowDelegate::onTemplateRowChanged);
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(m_iImgBrowserView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SelectTemplateWindowDelegate::checkTypeSelection);
    connect(m_iImgBrowserView, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { chooseTheme(index.row()); });
    // Nothing is selected yet; loading the lists and selecting rows enable what applies.
    m_btnRemoveTemplate->setEnabled(false);
    m_btnRemoveTheme->setEnabled(false);
    m_btnSelect->setEnabled(false);
}

// Read by loadWindow() alone, so a name set after the first show no longer changes the selection.
void SelectTemplateWindowDelegate::setDefaultTmplateName(const QString &name)
{
    m_defaultTmplateName = name;
}

void SelectTemplateWindowDelegate::showEvent(QShowEvent *event)
{
    // Fills the lists before the base class handles the event.
    loadWindow();
    QDialog::showEvent(event);
}

void SelectTemplateWindowDelegate::loadWindow()
{
    // Showing the window again keeps the lists and the selection it had.
    if (m_loaded)
        return;
    m_loaded = true;
    prepairToTmpl(m_defaultTmplateName);
    checkTypeSelection();
    reloadOnlineTemplatePage();
}

void SelectTemplateWindowDelegate::reloadOnlineTemplatePage()
{
    auto *online = m_tmplTabView->findChild<QWidget *>(QStringLiteral("online"));
    // QTabWidget::removeTab() does not delete the page, so finding it is not enough: indexOf()
    // tells whether it is still a tab. The test of m_gallery prevents a second gallery.
    if (!online || m_tmplTabView->indexOf(online) < 0 || m_gallery)
        return;
    m_gallery = new GalleryPane(QStringLiteral("OnlineTemplateURL"), selectTemplateWindowDelegateText(QStringLiteral("templates and themes")),
                                [](QWebEngineView *view, QObject *parent) { return new JSWebView(view, parent); });
    online->layout()->addWidget(m_gallery);
    // The window's own Cancel and OK stay below every tab, so the gallery needs no Cancel of its own.
    const auto follow = [this](JSWebView *bridge) {
        connect(bridge, &JSWebView::itemInstalled, this, &SelectTemplateWindowDelegate::onRefresh);
        connect(bridge, &JSWebView::applied, this, &SelectTemplateWindowDelegate::applyGalleryChoice);
    };
    // The pane can get another bridge later, so each one it announces is connected. One that
    // already exists was set before this connection and is connected directly.
    connect(m_gallery, &GalleryPane::bridgeChanged, this, follow);
    if (m_gallery->bridge())
        follow(m_gallery->bridge());
}

JSWebView *SelectTemplateWindowDelegate::jsView() const
{
    return m_gallery ? m_gallery->bridge() : nullptr;
}

void SelectTemplateWindowDelegate::applyGalleryChoice(const QString &templateName, const QString &stylePath)
{
    // Loads the themes first, because the index found below is used as a row of the theme view.
    // Both follow the order of stylesOfTemplate().
    prepairToTmpl(templateName);
    const QStringList styles = FlashTemplate::stylesOfTemplate(templateName);
    int index = -1;
    for (int i = 0; i < styles.size() && index < 0; ++i) {
        // Cleaned on both sides, so a trailing slash or a doubled separator does not prevent the
        // match.
        if (QDir::cleanPath(styles.at(i)) == QDir::cleanPath(stylePath))
            index = i;
    }
    // The theme is not among the template's themes: the window stays open with that template
    // shown.
    if (index < 0)
        return;
    setSelectedItemIndex(index);
    done(1);
}

void SelectTemplateWindowDelegate::markGalleryChanged()
{
    if (JSWebView *bridge = jsView())
        bridge->setIsChange(true);
}

QString SelectTemplateWindowDelegate::folderName(const QString &path)
{
    // Cleaning drops a trailing slash, after which fileName() would be empty: "x/Neat/" gives
    // "Neat".
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

void SelectTemplateWindowDelegate::reloadTmplList()
{
    // Follow this with reloadTable(), since the table's rows are used as indexes into this list.
    m_tmplListData = FlashTemplate::templateList();
}

void SelectTemplateWindowDelegate::reloadTable()
{
    // Selection signals sent while the rows are replaced would run onTemplateRowChanged() on a
    // half-filled table.
    const QSignalBlocker quiet(m_iTableViewTmpls);
    m_iTableViewTmpls->clearContents();
    m_iTableViewTmpls->setRowCount(int(m_tmplListData.size()));
    for (int row = 0; row < m_tmplListData.size(); ++row) {
        const QString folder = m_tmplListData.at(row);
        auto *item = new QTableWidgetItem(QIcon(QDir(folder).filePath(QStringLiteral("icon.png"))), folderName(folder));
        m_iTableViewTmpls->setItem(row, 0, item);
    }
}

void SelectTemplateWindowDelegate::prepairToTmpl(const QString &name)
{
    reloadTmplList();
    reloadTable();
    const int chosen = rowOfTemplate(name);
    {
        // Blocked so that the themes are loaded once, by the call at the end, and not also by
        // onTemplateRowChanged().
        const QSignalBlocker quiet(m_iTableViewTmpls);
        m_iTableViewTmpls->clearSelection();
        if (chosen >= 0)
            m_iTableViewTmpls->selectRow(chosen);
    }
    // The test for -1 has to come first, as at() needs a valid index.
    m_btnRemoveTemplate->setEnabled(chosen >= 0 && !ShippedResource::contains(m_tmplListData.at(chosen)));
    // A row found in another letter case passes on its folder's own spelling. Without a row the
    // given name is still tried, so themes can be listed for a template that is not in the table.
    reloadStylesForTmpl(chosen >= 0 ? folderName(m_tmplListData.at(chosen)) : name);
}

void SelectTemplateWindowDelegate::reloadStylesForTmpl(const QString &name)
{
    QList<IKBTmplStyleItem> items;
    for (const QString &styleFolder : FlashTemplate::stylesOfTemplate(name)) {
        const QString shot = QDir(styleFolder).filePath(QStringLiteral("shot.jpg"));
        // The picture's path serves as the item's ID, from which selectedStyle() and
        // onRemoveTheme() work. A theme whose picture cannot be read still gets an item, which
        // keeps the rows matched to stylesOfTemplate().
        items.append(IKBTmplStyleItem(QImage(shot), shot, folderName(styleFolder)));
    }
    m_iTmplStylesData->setItems(items);
    // Called directly because the buttons must fit the new items even when selectionChanged is not
    // sent, as when a model reset clears the selection.
    checkTypeSelection();
}

int SelectTemplateWindowDelegate::rowOfTemplate(const QString &name) const
{
    int found = -1;
    for (int row = 0; row < m_tmplListData.size(); ++row) {
        // No early exit, so of two folders that differ only in case, at rows 0 and 3, the result
        // is 3.
        if (folderName(m_tmplListData.at(row)).compare(name, Qt::CaseInsensitive) == 0)
            found = row;
    }
    return found;
}

QString SelectTemplateWindowDelegate::selectedTemplateName() const
{
    const QList<QTableWidgetItem *> selected = m_iTableViewTmpls->selectedItems();
    return selected.isEmpty() ? QString() : folderName(m_tmplListData.value(selected.first()->row()));
}

void SelectTemplateWindowDelegate::onTemplateRowChanged()
{
    const QList<QTableWidgetItem *> selected = m_iTableViewTmpls->selectedItems();
    // A cleared selection leaves the themes and the button as they are.
    if (selected.isEmpty())
        return;
    const QString folder = m_tmplListData.value(selected.first()->row());
    reloadStylesForTmpl(folderName(folder));
    m_btnRemoveTemplate->setEnabled(!ShippedResource::contains(folder));
}

void SelectTemplateWindowDelegate::checkTypeSelection()
{
    const QModelIndexList selected = m_iImgBrowserView->selectionModel()->selectedIndexes();
    m_btnSelect->setEnabled(!selected.isEmpty());
    // The emptiness test guards first(). A shipped theme can be chosen but not removed.
    m_btnRemoveTheme->setEnabled(!selected.isEmpty()
                                 && !ShippedResource::contains(m_iTmplStylesData->item(selected.first().row()).imageID()));
}

QString SelectTemplateWindowDelegate::selectedStyle()
{
    // An index of -1 is changed to 0 and stays so: with three themes the first one's path is
    // returned, with none 0 >= 0 gives an empty string. This is why the method is not const.
    if (m_selectedItemIndex < 0)
        m_selectedItemIndex = 0;
    if (m_selectedItemIndex >= m_iTmplStylesData->rowCount())
        return QString();
    return m_iTmplStylesData->item(m_selectedItemIndex).imageID();
}

void SelectTemplateWindowDelegate::setSelectedItemIndex(int index)
{
    m_selectedItemIndex = index;
    // Selecting also runs checkTypeSelection() through the view's signal; the window stays open.
    m_iImgBrowserView->selectionModel()->select(m_iTmplStylesData->index(index),
                                                QItemSelectionModel::ClearAndSelect);
}

void SelectTemplateWindowDelegate::chooseTheme(int index)
{
    // Stored before closing, because the caller reads selectedStyle() once the dialog has
    // returned.
    m_selectedItemIndex = index;
    done(1);
}

void SelectTemplateWindowDelegate::onOK()
{
    const QModelIndexList selected = m_iImgBrowserView->selectionModel()->selectedIndexes();
    chooseTheme(selected.isEmpty() ? -1 : selected.first().row());
}

void SelectTemplateWindowDelegate::onCancel()
{
    done(0);
}

void SelectTemplateWindowDelegate::onRefresh()
{
    // Taken by name before the reload, since the same row may hold another template afterwards.
    const QString shown = selectedTemplateName();
    reloadTmplList();
    reloadTable();
    const int row = rowOfTemplate(shown);
    if (row >= 0) {
        const QSignalBlocker quiet(m_iTableViewTmpls);
        m_iTableViewTmpls->selectRow(row);
    }
}

void SelectTemplateWindowDelegate::onRemoveTemplate()
{
    const QList<QTableWidgetItem *> selected = m_iTableViewTmpls->selectedItems();
    if (selected.isEmpty())
        return;
    // Row, folder and name are all read now; the reload below replaces the list they come from.
    const int formerRow = selected.first()->row();
    const QString folder = m_tmplListData.value(formerRow);
    const QString name = folderName(folder);
    if (!LogAlert::showOKCancelAlert(selectTemplateWindowDelegateText(QStringLiteral("Are you sure to Remove the template \"%1\"?")).arg(name),
                                     selectTemplateWindowDelegateText(QStringLiteral("Remove the selected template , it will remove the themes of the template also!"))))
        return;
    const QString userStyles = AppUtility::userAppResourcePath(QStringLiteral("Styles"));
    const QStringList styles = FlashTemplate::stylesOfTemplate(name);
    for (auto style = styles.crbegin(); style != styles.crend(); ++style) {
        // Only themes under the user's own Styles folder are deleted; others of this template stay
        // on disk. The template's folder is held to the user's Templates folder in the same way.
        if (isInside(*style, userStyles))
            QDir(*style).removeRecursively();
    }
    if (isInside(folder, AppUtility::userAppResourcePath(QStringLiteral("Templates"))))
        QDir(folder).removeRecursively();
    prepairToTmpl(name);
    // prepairToTmpl() may have selected a row with signals blocked. Clearing it makes selectRow()
    // a real change, so that onTemplateRowChanged() loads the themes and sets the button.
    m_iTableViewTmpls->clearSelection();
    if (!m_tmplListData.isEmpty())
        m_iTableViewTmpls->selectRow(std::min(formerRow, int(m_tmplListData.size()) - 1));
    markGalleryChanged();
}

void SelectTemplateWindowDelegate::onRemoveTheme()
{
    const QModelIndexList selected = m_iImgBrowserView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The item's ID is the path of the picture, so its parent is the theme's folder.
    const QString styleFolder = QFileInfo(m_iTmplStylesData->item(selected.first().row()).imageID()).path();
    if (!LogAlert::showOKCancelAlert(selectTemplateWindowDelegateText(QStringLiteral("Are you sure to Remove the theme \"%1\"?")).arg(folderName(styleFolder)),
                                     QString()))
        return;
    // A folder outside the user's Styles is left alone, even after the question was answered with
    // OK.
    if (isInside(styleFolder, AppUtility::userAppResourcePath(QStringLiteral("Styles"))))
        QDir(styleFolder).removeRecursively();
    // Loading the same template again drops the removed theme from the pictures and keeps the
    // template selected.
    const QString shown = selectedTemplateName();
    if (!shown.isEmpty())
        prepairToTmpl(shown);
    markGalleryChanged();
}
