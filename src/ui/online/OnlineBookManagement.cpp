/*
 * Builds and runs a dialog that lists an account's online books beside its groups, and lets the
 * user search, regroup, reorder, hide, remove, share and download them. Widgets display the two
 * models held by BookManagement; each handler gathers the selected or checked items, asks the user
 * where needed, and passes the request to that object, whose signals then refresh the controls.
 * One filter text in the book model serves both group choice and search, so choosing one clears
 * the other. Downloads take a separate path through ProjectDownload and a progress sheet.
 * BookManagement must exist before the controls are built, and the controls before the menus
 * attached to them.
 */
#include "ui/online/OnlineBookManagement.h"

#include "core/AppStrings.h"
#include "core/PreferencesSettings.h"
#include "online/BookFilter.h"
#include "online/BookGroupTreeModel.h"
#include "online/BookManagement.h"
#include "online/OnlineAccount.h"
#include "online/OnlineBookListModel.h"
#include "online/OnlineSettings.h"
#include "online/ProjectDownload.h"
#include "online/UploadBook.h"
#include "platform/AppPaths.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/AddExternOnlineBook.h"
#include "ui/online/AlertSpot.h"
#include "ui/online/DownloadProjectDelegate.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/ManagerIcons.h"
#include "ui/online/ModifyBook.h"
#include "ui/online/ModifyGroup.h"
#include "ui/online/UploadReport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The English literal is itself what the lookup goes by, so rewording or correcting one at a call
// changes what is looked up, not just what is displayed.
QString onlineBookText(const char *english)
{
    return loadAppText("OnlineBookM-", english);
}

// The hover buttons of a book's row.
QString manageViewText(const char *english)
{
    return loadAppText("ManageView-", english);
}

// Shared by the style sheet that fixes the height of a book row and by the icon size, which is six
// pixels less: 50 gives icons up to 44 high.
constexpr int rowHeight = 50;
// Oldest entries are dropped once the list of remembered searches grows past this.
constexpr int recentSearchLimit = 20;

// Group rows: the icon of the row's kind, and small buttons at the right
// end: "create a group" on the "My Group" row, delete (rightmost) and edit
// on each user group's row. A row too narrow for a button leaves it out.
class GroupCell : public QStyledItemDelegate
{
public:
    enum class Button { AddGroup, DeleteGroup, RenameGroup };
    using Press = std::function<void(const QModelIndex &, Button)>;

    GroupCell(Press press, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_press(std::move(press))
    {
    }

    // Works out which buttons a row has and where they lie, from the right edge leftwards. Both
    // paint and editorEvent call it, so the area that reacts to the mouse is the area that was
    // drawn. In a cell at x 0 that is 200 wide, delete starts at 181 and edit at 162, with one
    // pixel free between them and one at the right edge.
    static QList<QPair<Button, QRect>> buttons(const QRect &cell, const QModelIndex &index)
    {
        QList<Button> kinds;
        // A negative value marks a user's own group; zero and above are the built-in rows, of
        // which just MyGroup gets a button.
        const int fixed = index.data(BookGroupTreeModel::FixedRowRole).toInt();
        if (fixed == BookGroupTreeModel::MyGroup)
            kinds = {Button::AddGroup};
        else if (fixed < 0)
            kinds = {Button::DeleteGroup, Button::RenameGroup};
        QList<QPair<Button, QRect>> placed;
        int left = cell.width() - (kinds.isEmpty() ? 0 : 1);
        for (Button kind : kinds) {
            // The comparison also rejects an exact fit, so a first button needs a cell at least 20
            // wide. Kinds are placed in list order, so a user group's row 30 wide keeps delete and
            // loses edit.
            if (buttonSize >= left)
                break;
            left -= buttonSize;
            placed.append({kind, QRect(cell.x() + left, cell.y() + (cell.height() - buttonSize) / 2, buttonSize, buttonSize)});
            left -= 1;
        }
        return placed;
    }

protected:
    // Sets the picture of a row here rather than in the model, so the base paint and size
    // computations both take it into account.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model and so has to come first; done later it
        // could overwrite the icon chosen below.
        QStyledItemDelegate::initStyleOption(option, index);
        // Indexed by the fixed row value, so the order must follow the model's numbering of its
        // built-in rows. A value past the end yields an empty name rather than a failed access.
        static const QStringList names = {"bkAllFiles", "bkPublic", "bkPrivate", "bkGroups"};
        const int fixed = index.data(BookGroupTreeModel::FixedRowRole).toInt();
        option->icon = ManagerIcons::icon(fixed >= 0 ? names.value(fixed) : QStringLiteral("bkSubGroup"));
        // Without this flag the style neither draws the icon nor reserves room for it.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(18, 18);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Keeps the base width and raises the height to at least 26, which leaves room for the 18
        // pixel buttons.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 26));
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The last entry is the leftmost button, so the text area ends just before it: with edit
        // at x 162 the right edge becomes 160, and a long group name is cut short instead of
        // running under the buttons.
        const QList<QPair<Button, QRect>> placed = buttons(option.rect, index);
        QStyleOptionViewItem text = option;
        if (!placed.isEmpty())
            text.rect.setRight(placed.last().second.left() - 2);
        QStyledItemDelegate::paint(painter, text, index);
        // The tree is disabled while the window is busy, and the buttons are then drawn greyed
        // along with it.
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        for (const auto &[kind, rect] : placed) {
            const QString name = kind == Button::AddGroup ? QStringLiteral("bkGroups")
                                 : kind == Button::DeleteGroup ? QStringLiteral("bkDelete")
                                                               : QStringLiteral("bkEdit");
            ManagerIcons::icon(name).paint(painter, rect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    // The buttons are painted, not real widgets, so clicks on them have to be recognised here by
    // position.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Acts on the release, using the same rectangles as paint. Returning true marks the event
        // as handled; a release elsewhere in the row goes to the base class as usual.
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            for (const auto &[kind, rect] : buttons(option.rect, index)) {
                if (rect.contains(at)) {
                    m_press(index, kind);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    static constexpr int buttonSize = 18;
    // Called with the row and the kind of button hit; the delegate itself changes nothing in the
    // model.
    Press m_press;
};

// The five buttons of a book row.
class ManageView : public QWidget
{
public:
    // Builds the buttons for one book as it is at this moment. Nothing here follows later changes
    // of the book, so rebuildRowButtons makes new views whenever the model is reset.
    ManageView(OnlineBookManagement &window, const OnlineBook &book)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(4);
        // The action is a pointer to one of the window's handlers, all of which take a book, so
        // one helper can wire every button.
        const auto add = [&](const char *name, const QString &icon, const QString &tip, auto action) {
            auto *button = new QToolButton;
            button->setObjectName(QString::fromLatin1(name));
            button->setAutoRaise(true);
            button->setIcon(ManagerIcons::icon(icon));
            button->setIconSize(QSize(18, 18));
            button->setToolTip(tip);
            // The book is captured by value because the reference passed in comes from the model,
            // whose list may have been reloaded by the time of the click. The window is the
            // connection's context, so the link ends when the window is destroyed.
            QObject::connect(button, &QToolButton::clicked, &window, [&window, book, action] { (window.*action)(book); });
            layout->addWidget(button);
            return button;
        };
        // The service's status text decides what the row offers: "1" is shown on the Internet and
        // can be hidden, "0" is hidden and can be shown, "2" lacks points, and anything else is
        // treated as an unfinished upload.
        const QString status = book.text(OnlineBook::BookStatus);
        add("btnShare", "bkShare", manageViewText("Share this book"), &OnlineBookManagement::onShareBook);
        add("btnEdit", "bkEdit", manageViewText("Edit this book title , decription , etc."),
            &OnlineBookManagement::onEditBook);
        // Either branch gives the button the same object name, as it is one switch whose icon and
        // handler depend on the state. For "2" and unfinished books the button stays clickable,
        // since onDisplayBook explains why the book can't be shown.
        if (status == QLatin1String("1"))
            add("btnDispOnOff", "bkHide", onlineBookText("Set the book can't be accessed from Internet."),
                &OnlineBookManagement::onHideBook);
        else
            add("btnDispOnOff", "bkDisplay",
                status == QLatin1String("0")   ? onlineBookText("Set the book can be accessed from Internet.")
                : status == QLatin1String("2") ? onlineBookText("Not enough points in your account.")
                                               : onlineBookText("Upload the book completely fist."),
                &OnlineBookManagement::onDisplayBook);
        add("btnDelete", "bkDelete", manageViewText("Remove from group or remove this book."),
            &OnlineBookManagement::onDeleteBook);
        QToolButton *download = add("btnDownload", "bkDownload", manageViewText("download this book."),
                                    &OnlineBookManagement::onDownloadBook);
        // Downloading is offered for the two states of a complete book that is in service; with
        // "2" or an unfinished upload the button is greyed.
        download->setEnabled(status == QLatin1String("0") || status == QLatin1String("1"));
        layout->addStretch();
    }
};

// Escapes the text but not the colour, so account data can go into the rich text labels without
// being read as markup, while the colour has to be a literal from the code. "a<b" in blue comes
// out as a blue span holding "a&lt;b".
QString coloured(const QString &text, const QString &colour)
{
    // Both values go into a single arg call, which replaces them in one pass; a "%1" inside the
    // text is therefore left as it is.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, text.toHtmlEscaped());
}
} // namespace

// The two worker objects are created in the initialiser list because buildControls connects to
// them and takes their models. Being children of the dialog, they are deleted after its destructor
// body has run.
OnlineBookManagement::OnlineBookManagement(QWidget *parent)
    : QDialog(parent)
    , m_management(new BookManagement(this))
    , m_download(new ProjectDownload(this))
{
    setObjectName(QStringLiteral("onlineBookManagement"));
    setWindowTitle(onlineBookText("Online Book Management"));
    setMinimumSize(750, 200);
    // buildMenus hangs its menus on buttons made by buildControls and reads the group tree's
    // current row, so this order is required.
    buildControls();
    buildMenus();
    m_sheet = new DownloadProjectDelegate(this);
    // The sheet blocks this window while it is open, but not other windows of the application.
    m_sheet->setWindowModality(Qt::WindowModal);

    BookManagement &management = *m_management;
    connect(&management, &BookManagement::busyChanged, this, &OnlineBookManagement::setBusy);
    connect(&management, &BookManagement::alert, this,
            [](const QString &title, const QString &text) { LogAlert::showOKAlert(title, text); });
    connect(&management, &BookManagement::accountChanged, this, &OnlineBookManagement::displayUserInfo);
    // The book total in the account strip comes from the loaded list, so it is redrawn once the
    // lists are in, besides when the account itself changes.
    connect(&management, &BookManagement::listsLoaded, this, &OnlineBookManagement::displayUserInfo);
    connect(&management, &BookManagement::listsLoaded, this, &OnlineBookManagement::autoSizeBookList);
    connect(&management, &BookManagement::loginNeeded, this, &OnlineBookManagement::onLoginNeeded);
    // A QTreeView shows rows collapsed after its model is rebuilt, so the groups are opened again,
    // and the "To Group" submenu is filled from the new list.
    connect(&management, &BookManagement::groupsChanged, this, [this] {
        m_groups->expandAll();
        reloadToGroupMenu();
    });
    connect(&management, &BookManagement::selectBookRow, this, [this](int row) {
        m_books->setCurrentIndex(m_books->model()->index(row, OnlineBookListModel::Title));
    });
    // The selection signals are blocked so that onGroupSelected doesn't run: it would clear the
    // search field and set the filter again, whereas here only the current row is meant to move.
    connect(&management, &BookManagement::selectGroup, this, [this](const QString &id) {
        const QSignalBlocker blocker(m_groups->selectionModel());
        m_groups->setCurrentIndex(m_management->groups()->indexOfUserGroup(id));
    });
    OnlineBookListModel *books = management.books();
    // The view drops its index widgets when the model is reset. It was connected to this signal by
    // setModel in buildControls, so its own reset runs first and the new buttons are added
    // afterwards; connected the other way round, they would be dropped at once.
    connect(books, &QAbstractItemModel::modelReset, this, &OnlineBookManagement::rebuildRowButtons);
    // Ticking a row changes which batch actions make sense, and whether "Check All" should look
    // ticked.
    connect(books, &OnlineBookListModel::checksChanged, this, &OnlineBookManagement::checkManageButtonEnabled);

    // Turns file counts into the sheet's text and fraction: 3 of 12 gives "files: 3/12" and 0.25.
    // A total of zero gives 0, which avoids a division by zero before the count is known.
    connect(m_download, &ProjectDownload::progress, this, [this](int done, int total) {
        m_sheet->setMessage(
            fillAppText(onlineBookText("files: %i/%i"), {QString::number(done), QString::number(total)}));
        m_sheet->setProcess(total > 0 ? float(done) / float(total) : 0.0f);
    });
    connect(m_download, &ProjectDownload::finished, this, &OnlineBookManagement::endProjectDownload);
    connect(m_sheet, &DownloadProjectDelegate::cancelDownload, this, [this] {
        m_download->cancel();
        m_sheet->close();
    });
    // The path is put in m_openProjectPath before the window closes itself, because closing runs
    // closeEvent, which cancels the download object the path is taken from.
    connect(m_sheet, &DownloadProjectDelegate::openProject, this, [this] {
        m_openProjectPath = m_download->currentPackage();
        m_sheet->close();
        close();
    });
    // The sheet is closed first because it is window modal and would otherwise stand in front of
    // the folder chooser, which has this same window as its parent.
    connect(m_sheet, &DownloadProjectDelegate::saveProject, this, [this] {
        m_sheet->close();
        const QString folder = QFileDialog::getExistingDirectory(this, onlineBookText("Choose folder"),
                                                                 AppPaths::documentsFolder());
        // An empty name means the chooser was cancelled. The downloaded package is left where it
        // is.
        if (folder.isEmpty())
            return;
        // Failure is reported as an invalid cached book, with advice to download it again. After a
        // success the folder is opened only if the user agrees.
        if (m_download->saveProject(folder)) {
            if (LogAlert::showOKCancelAlert(onlineBookText("Save project successfully!"),
                                            onlineBookText("press OK to browse the file path,otherwise not.")))
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        } else {
            LogAlert::showOKAlert(onlineBookText("Failed to save project!"),
                                  onlineBookText("The book in cache is invalid! please redownload it."));
        }
    });
    connect(m_sheet, &DownloadProjectDelegate::removeProject, this, [this] {
        m_download->removePackage();
        m_sheet->close();
    });
    // Starts the last requested book again; m_downloadBook is set by onDownloadBook and is empty
    // until a first download has been requested.
    connect(m_sheet, &DownloadProjectDelegate::tryAgain, this, [this] {
        m_sheet->close();
        // The short delay lets the closing of the sheet finish before it is reset and opened
        // again. The book is copied into the lambda because onDownloadBook takes a reference and
        // assigns to m_downloadBook itself.
        if (m_downloadBook)
            QTimer::singleShot(100, this, [this, book = *m_downloadBook] { onDownloadBook(book); });
    });

    displayUserInfo();
    // Brings the controls into their idle state: the progress bar is hidden, and the batch buttons
    // are greyed as long as no book is checked.
    setBusy(false);
    resize(1180, 720);
}

// A dialog can be destroyed without having received a close event, so the management object is
// closed here too. After a normal close this is a second call. The object still exists at this
// point, since children are deleted later by the QObject destructor.
OnlineBookManagement::~OnlineBookManagement()
{
    m_management->close();
}

// Creates the account strip, the toolbar, the two panes and the progress bar, and lays them out at
// the end. Connections to the models and workers are made along the way, which is why those
// objects must exist already.
void OnlineBookManagement::buildControls()
{
    // Account strip.
    m_userName = new QPushButton;
    m_userName->setObjectName(QStringLiteral("lblUserName"));
    m_userName->setFlat(true);
    m_userName->setCursor(Qt::PointingHandCursor);
    m_userName->setStyleSheet(QStringLiteral("font-weight:bold;text-decoration:underline;text-align:left"));
    connect(m_userName, &QPushButton::clicked, this, [this] {
        const OnlineAccount &account = OnlineAccount::current();
        // displayUserInfo leaves the name blank while there is no account record; a click then
        // does nothing.
        if (!m_userName->text().isEmpty() && account.isLoggedIn())
            QDesktopServices::openUrl(UploadBook::getOpenURLWithUser(account.email, account.password));
    });
    m_infoLeft = new QLabel;
    m_infoLeft->setObjectName(QStringLiteral("lblUserInfoLeft"));
    m_infoMiddle = new QLabel;
    m_infoMiddle->setObjectName(QStringLiteral("lblUserInfoMiddle"));
    m_infoRight = new QLabel;
    m_infoRight->setObjectName(QStringLiteral("lblUserInfoRight"));
    m_infoRight->setWordWrap(true);
    // Links in a label react to the mouse only with this interaction flag, and the next setting
    // makes the label open them itself instead of emitting a signal.
    m_infoRight->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_infoRight->setOpenExternalLinks(true);
    // Rich text is forced rather than guessed from the content, as the lines are separated by
    // break tags. Any account value put into these labels therefore has to be escaped.
    for (QLabel *label : {m_infoLeft, m_infoMiddle, m_infoRight})
        label->setTextFormat(Qt::RichText);
    auto *strip = new QHBoxLayout;
    auto *nameColumn = new QVBoxLayout;
    nameColumn->addWidget(m_userName);
    nameColumn->addStretch();
    strip->addLayout(nameColumn);
    strip->addSpacing(16);
    strip->addWidget(m_infoLeft);
    strip->addWidget(m_infoMiddle);
    strip->addSpacing(16);
    strip->addWidget(m_infoRight, 1);

    // Toolbar.
    m_refresh = new ManagerButton(ManagerIcons::icon("bkRefresh"), onlineBookText("Refresh"));
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    m_hide = new ManagerButton(ManagerIcons::icon("bkHide"), onlineBookText("Hide"));
    m_hide->setObjectName(QStringLiteral("btnHide"));
    m_hide->setToolTip(onlineBookText("Disable the checked books"));
    m_remove = new ManagerButton(ManagerIcons::icon("bkDelete"), onlineBookText("Remove"));
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    m_toGroup = new ManagerButton(ManagerIcons::icon("bkGroups"), onlineBookText("To Group"));
    m_toGroup->setObjectName(QStringLiteral("btnToGroup"));
    m_purview = new ManagerButton(ManagerIcons::icon("bkPrivate"), onlineBookText("Purview"));
    m_purview->setObjectName(QStringLiteral("btnPurview"));
    m_purview->setToolTip(onlineBookText("Set who can open the checked books"));
    m_addExternal = new ManagerButton(QIcon(QPixmap::fromImage(ManagerIcons::logoForExternBook())),
                                      onlineBookText("Add External Book"));
    m_addExternal->setObjectName(QStringLiteral("btnAddExternal"));
    m_addExternal->setToolTip(onlineBookText("List a book hosted elsewhere with the account's books"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("btnSearch"));
    m_search->setPlaceholderText(onlineBookText("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(260);
    auto *toolbar = new QHBoxLayout;
    for (QWidget *button : {static_cast<QWidget *>(m_refresh), static_cast<QWidget *>(m_hide),
                            static_cast<QWidget *>(m_remove), static_cast<QWidget *>(m_toGroup),
                            static_cast<QWidget *>(m_purview), static_cast<QWidget *>(m_addExternal)})
        toolbar->addWidget(button);
    toolbar->addStretch();
    toolbar->addWidget(m_search);
    connect(m_refresh, &QPushButton::clicked, m_management, &BookManagement::refresh);
    connect(m_hide, &QPushButton::clicked, this, &OnlineBookManagement::onHideBatch);
    connect(m_purview, &QPushButton::clicked, this, &OnlineBookManagement::onSetPurview);
    // The dialog sends the book and its cover itself; the list then shows it.
    connect(m_addExternal, &QPushButton::clicked, this, [this] {
        AddExternOnlineBook dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            m_management->refresh();
    });
    // Runs at each change of the text, so the list narrows while typing and no Return is needed.
    // Text set by the recent searches menu takes the same path.
    connect(m_search, &QLineEdit::textChanged, this, &OnlineBookManagement::onSearch);
    // Recent searches: kept when Return is pressed, offered from the field's menu button.
    QAction *recent = m_search->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::LeadingPosition);
    recent->setObjectName(QStringLiteral("recentSearches"));
    recent->setToolTip(onlineBookText("Recent Searches"));
    // Return merely records the text, as the search has already run. Blank text and a lone "*" are
    // not worth keeping.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_search->text().trimmed();
        if (text.isEmpty() || text == QLatin1String("*"))
            return;
        // Removing the text before putting it in front keeps each search once, latest first: with
        // a, b, c stored, searching b again gives b, a, c.
        m_recentSearches.removeAll(text);
        m_recentSearches.prepend(text);
        while (m_recentSearches.size() > recentSearchLimit)
            m_recentSearches.removeLast();
    });
    // The menu is built anew at each opening, so it reflects the current list. It can live on the
    // stack because exec returns only after it has closed.
    connect(recent, &QAction::triggered, this, [this] {
        QMenu menu(onlineBookText("Search Menu"), this);
        menu.addSection(onlineBookText("Recent Searches"));
        if (m_recentSearches.isEmpty())
            menu.addAction(onlineBookText("No recent searches"))->setEnabled(false);
        // Each action copies its text, so it doesn't depend on the list staying unchanged.
        // Choosing one sets the field, and the change signal starts the search.
        for (const QString &text : std::as_const(m_recentSearches))
            menu.addAction(text, this, [this, text] { m_search->setText(text); });
        menu.addSeparator();
        menu.addAction(onlineBookText("Clear"), this, [this] { m_recentSearches.clear(); })
            ->setEnabled(!m_recentSearches.isEmpty());
        menu.exec(m_search->mapToGlobal(QPoint(0, m_search->height())));
    });

    // Group pane.
    m_groups = new QTreeView;
    m_groups->setObjectName(QStringLiteral("outlineGroup"));
    m_groups->setModel(m_management->groups());
    m_groups->setHeaderHidden(true);
    // The tree doesn't take ownership of a delegate, so the delegate is given the tree as its
    // parent and is deleted with it.
    m_groups->setItemDelegate(new GroupCell(
        [this](const QModelIndex &index, GroupCell::Button button) {
            // The row's own button acts on that row: it is selected first.
            m_groups->setCurrentIndex(index);
            // Making the row current has run onGroupSelected if another row was current before, so
            // the book list already shows this group. The three handlers take no row; edit and
            // delete read the current one.
            if (button == GroupCell::Button::AddGroup)
                onAddNewGroup();
            else if (button == GroupCell::Button::DeleteGroup)
                onDeleteGroup();
            else
                onRenameGroup();
        },
        m_groups));
    m_groups->setContextMenuPolicy(Qt::CustomContextMenu);
    m_groups->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_groups->setStyleSheet(QStringLiteral(
        "QTreeView#outlineGroup{background:rgb(207,215,226);border:none}"
        "QTreeView#outlineGroup::item:selected{color:white;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,"
        "stop:0 rgb(37,111,183),stop:1 rgb(101,158,213))}"));
    m_groups->expandAll();
    // Connected after setModel, because that call gives the view a new selection model and a link
    // to the earlier one would be lost.
    connect(m_groups->selectionModel(), &QItemSelectionModel::currentChanged, this, &OnlineBookManagement::onGroupSelected);
    connect(m_groups, &QWidget::customContextMenuRequested, this, &OnlineBookManagement::showGroupMenu);
    const auto groupButton = [](const char *name, const QString &icon, const QString &tip) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(ManagerIcons::icon(icon));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        return button;
    };
    m_addGroup = groupButton("btnAddGroup", "bkGroups", onlineBookText("Create a new group"));
    m_editGroup = groupButton("btnEditGroup", "bkEdit", onlineBookText("Modify the selected group"));
    m_deleteGroup = groupButton("btnGroupDelete", "bkDelete", onlineBookText("Delete the selected group"));
    connect(m_addGroup, &QToolButton::clicked, this, &OnlineBookManagement::onAddNewGroup);
    connect(m_editGroup, &QToolButton::clicked, this, &OnlineBookManagement::onRenameGroup);
    connect(m_deleteGroup, &QToolButton::clicked, this, &OnlineBookManagement::onDeleteGroup);
    auto *groupPane = new QWidget;
    auto *groupLayout = new QVBoxLayout(groupPane);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(m_groups, 1);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(m_addGroup);
    groupButtons->addWidget(m_editGroup);
    groupButtons->addWidget(m_deleteGroup);
    groupButtons->addStretch();
    groupLayout->addLayout(groupButtons);
    groupPane->setMinimumWidth(200);

    // Book pane.
    m_books = new QTreeView;
    m_books->setObjectName(QStringLiteral("outlineBookInfo"));
    m_books->setModel(m_management->books());
    m_books->setRootIsDecorated(false);
    // Lets the tree measure one row instead of all of them, which holds only as long as the rows
    // are equally high; the style sheet below sees to that.
    m_books->setUniformRowHeights(true);
    m_books->setIconSize(QSize(36, rowHeight - 6));
    m_books->setAlternatingRowColors(true);
    m_books->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows can be dragged to reorder the list but not dropped on each other, since overwriting is
    // turned off. The model reports the finished move through orderMoved.
    m_books->setDragDropMode(QAbstractItemView::InternalMove);
    m_books->setDefaultDropAction(Qt::MoveAction);
    m_books->setDragDropOverwriteMode(false);
    m_books->setDropIndicatorShown(true);
    m_books->setContextMenuPolicy(Qt::CustomContextMenu);
    m_books->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_books->setStyleSheet(QStringLiteral("QTreeView#outlineBookInfo::item{height:%1px}").arg(rowHeight));
    QHeaderView *header = m_books->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // The header's "Check All" text, in the interface language, stays whole.
    header->resizeSection(OnlineBookListModel::Check,
                          std::max(100, header->sectionSizeHint(OnlineBookListModel::Check)));
    header->resizeSection(OnlineBookListModel::Cover, 56);
    header->resizeSection(OnlineBookListModel::Title, 200);
    header->resizeSection(OnlineBookListModel::Pages, 56);
    header->resizeSection(OnlineBookListModel::Size, 70);
    header->resizeSection(OnlineBookListModel::Time, 150);
    header->resizeSection(OnlineBookListModel::Status, 84);
    header->resizeSection(OnlineBookListModel::Operate, 170);
    // The box is a child of the header and floats over the first column's title, as a header has
    // no check box of its own.
    m_checkAll = new QCheckBox(header);
    m_checkAll->setObjectName(QStringLiteral("btnCheckAll"));
    m_checkAll->setToolTip(onlineBookText("Check All"));
    // Tied to the box, not the window: the header still moves while the
    // window is being taken down.
    QCheckBox *checkAll = m_checkAll;
    // Centres the box vertically and keeps it two pixels inside its column: in a header 30 high, a
    // box of 16 is placed at y 7.
    const auto placeCheckAll = [checkAll, header] {
        checkAll->move(header->sectionViewportPosition(OnlineBookListModel::Check) + 2,
                       (header->height() - checkAll->sizeHint().height()) / 2);
    };
    // Both signals are needed: one covers a column dragged wider, the other a change in the size
    // of the header as a whole.
    connect(header, &QHeaderView::sectionResized, checkAll, placeCheckAll);
    connect(header, &QHeaderView::geometriesChanged, checkAll, placeCheckAll);
    // The clicked signal comes from the user alone, not from setChecked, so
    // checkManageButtonEnabled can update the box without ticking or clearing every book.
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool checked) {
        m_management->books()->setAllChecked(checked);
    });
    connect(m_books, &QWidget::customContextMenuRequested, this, &OnlineBookManagement::showBookMenu);
    connect(m_books, &QTreeView::doubleClicked, this, &OnlineBookManagement::onUrlActivated);
    connect(m_books, &QTreeView::activated, this, &OnlineBookManagement::onUrlActivated);
    // Sends the order from before the drag along with the row the model reports. By now the model
    // already holds the new order, so the earlier one has to come from m_dragOrder.
    connect(m_management->books(), &OnlineBookListModel::orderMoved, this, [this](int row) {
        m_management->sendBookSorts(m_dragOrder, row);
    });
    // A press comes before a drag can begin, so this is the moment to record the order of the book
    // IDs. Most presses lead to no drag, and the record is then simply replaced by the next press.
    connect(m_books, &QTreeView::pressed, this, [this] { m_dragOrder = m_management->books()->combineAllBookIDs(); });

    m_split = new QSplitter;
    m_split->setObjectName(QStringLiteral("splitLR"));
    m_split->addWidget(groupPane);
    m_split->addWidget(m_books);
    // Extra width goes to the books, while the group pane keeps its size when the window grows.
    m_split->setStretchFactor(1, 1);
    m_split->setChildrenCollapsible(false);
    m_split->setSizes({220, 900});
    m_books->setMinimumWidth(200);

    m_busy = new QProgressBar;
    m_busy->setObjectName(QStringLiteral("prgConnect"));
    // Equal limits of zero make the bar run without a percentage, as the length of a request isn't
    // known.
    m_busy->setRange(0, 0);
    m_busy->setMaximumHeight(10);
    m_busy->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(toolbar);
    layout->addWidget(m_split, 1);
    layout->addWidget(m_busy);
}

// Fills the two toolbar buttons that open menus instead of acting at once. Entries that depend on
// the current group are checked again each time their menu is about to open.
void OnlineBookManagement::buildMenus()
{
    m_removeMenu = new QMenu(onlineBookText("Remove"), this);
    m_removeMenu->setObjectName(QStringLiteral("RemoveButtonMenu"));
    QAction *fromGroup = m_removeMenu->addAction(onlineBookText("Remove from group"), this,
                                                 &OnlineBookManagement::onBatchRemoveFromGroup);
    m_removeMenu->addAction(onlineBookText("Remove the book(s)"), this, &OnlineBookManagement::onBatchRemoveBooks);
    // Removing from a group needs a user group as the current row. The pointer turns into false
    // when "all books", another built-in row or nothing is selected.
    connect(m_removeMenu, &QMenu::aboutToShow, this, [this, fromGroup] { fromGroup->setEnabled(selectedUserGroup()); });
    m_remove->setMenu(m_removeMenu);

    m_groupMenu = new QMenu(onlineBookText("To Group"), this);
    m_groupMenu->setObjectName(QStringLiteral("GroupButtonMenu"));
    m_myGroupsMenu = m_groupMenu->addMenu(onlineBookText("Add to my groups"));
    m_groupMenu->addAction(onlineBookText("Add to new group"), this, &OnlineBookManagement::onAddGroupWithBooks);
    connect(m_groupMenu, &QMenu::aboutToShow, this, &OnlineBookManagement::reloadToGroupMenu);
    m_toGroup->setMenu(m_groupMenu);
    // Filled once now as well, so the submenu has its proper enabled state before the first
    // opening.
    reloadToGroupMenu();
}

// Rebuilds the list of target groups from the model. It runs after group changes, after a change
// of selection, when work ends and just before the menu opens, so it must be cheap and harmless to
// repeat.
void OnlineBookManagement::reloadToGroupMenu()
{
    m_myGroupsMenu->clear();
    const BookGroup *selected = selectedUserGroup();
    for (const BookGroup &group : m_management->groups()->userGroups()) {
        // A group without a name is listed by its ID. The action keeps the ID rather than a
        // position or pointer, so a group list reloaded in the meantime can't redirect it to
        // another group.
        const QString id = group.GroupID.value_or(QString());
        QAction *action = m_myGroupsMenu->addAction(group.GroupName.value_or(id), this,
                                                    [this, id] { onAddBooksToMyGroup(id); });
        // The books are in the selected group already.
        action->setEnabled(!selected || selected->GroupID != group.GroupID);
    }
    // With no user groups the whole submenu is greyed instead of opening empty; "Add to new group"
    // remains available.
    m_myGroupsMenu->menuAction()->setEnabled(!m_management->groups()->userGroups().isEmpty());
}

// Puts the first load off until the event loop runs, so the caller can show the window first, and
// no login prompt comes up in the middle of the caller's code.
void OnlineBookManagement::start()
{
    QTimer::singleShot(0, m_management, &BookManagement::start);
}

// Runs the login as a modal dialog and loads the lists again once it is accepted. After a
// cancelled login just the account strip is redrawn.
void OnlineBookManagement::onLoginNeeded()
{
    LoginWindow login(this);
    if (login.exec() == QDialog::Accepted)
        m_management->refresh();
    displayUserInfo();
}

// Fills the strip from the current account. The left label holds the captions and the middle one
// the values, matched purely by line, so each must keep three lines in the same order.
void OnlineBookManagement::displayUserInfo()
{
    const OnlineAccount &account = OnlineAccount::current();
    const QString blue = QStringLiteral("blue");
    // Without a record the captions stay visible with dashes beside them, and the empty name also
    // disables the click on it.
    if (!account.record) {
        m_userName->setText(QString());
        m_infoLeft->setText(onlineBookText("Points:") + QStringLiteral("<br>") + onlineBookText("Total Books:")
                            + QStringLiteral("<br>") + onlineBookText("Used Disk Space:"));
        m_infoMiddle->setText(QStringLiteral("--<br>--<br>--"));
        m_infoRight->setText(QString());
        return;
    }
    const OnlineUserInf &user = *account.record;
    // The address from the service's record is preferred; the one used for the login fills in when
    // the record has none.
    m_userName->setText(user.text(OnlineUserInf::UserEmail).isEmpty() ? account.email : user.text(OnlineUserInf::UserEmail));
    // User type "2" is the VIP case, in which the first line shows an expiry date instead of a
    // point count, and the note at the right changes too.
    const bool vip = user.text(OnlineUserInf::UserType) == QLatin1String("2");
    // Missing or unreadable text counts as 0 points.
    const int points = user.text(OnlineUserInf::UserSpot).toInt();
    // The singular is used for 0 and 1, the plural from 2 upwards.
    const QString type = vip ? coloured(onlineBookText("VIP User"), QStringLiteral("rgb(205,127,50)"))
                             : (points <= 1 ? onlineBookText("Point:") : onlineBookText("Points:")).toHtmlEscaped();
    m_infoLeft->setText(type + QStringLiteral("<br>") + onlineBookText("Total Books:") + QStringLiteral("<br>")
                        + onlineBookText("Used Disk Space:"));
    // Low balances stand out: 5 points are shown in red, 6 in blue.
    const QString point = vip ? coloured(user.text(OnlineUserInf::UserExpirationDate), blue)
                              : coloured(QString::number(points), points < 6 ? QStringLiteral("red") : blue);
    const int count = int(m_management->books()->books().size());
    // An empty list during loading says nothing about the account yet, so dashes are shown; when
    // idle, the same empty list gives a real 0.
    const QString countText = m_management->books()->books().isEmpty() && m_management->isBusy()
                                  ? QStringLiteral("--")
                                  : coloured(QString::number(count), blue);
    const QString space = user.text(OnlineUserInf::UserSpace);
    m_infoMiddle->setText(
        point + QStringLiteral("<br>") + countText + QStringLiteral("<br>")
        + (space.isEmpty() ? QStringLiteral("--") : coloured(fillAppText(onlineBookText("%@ MB"), {space}), blue)));
    if (vip) {
        // The number is already a coloured span when it is inserted, so this sentence must not be
        // escaped afterwards, or the tags would show as text.
        m_infoRight->setText(QStringLiteral("<span style=\"color:gray\">%1</span>")
                                 .arg(onlineBookText("The total number of books in your account can up to %1.")
                                          .arg(coloured(QStringLiteral("1,000"), QStringLiteral("red")))));
    } else {
        QUrl purchase(OnlineSettings::serviceAddress() + QStringLiteral("/recharge/buypoint.php"));
        // The address is percent-encoded before it joins the query, so characters with a meaning
        // there are kept as data: "a+b" is sent as "a%2Bb" and not read as "a b".
        purchase.setQuery(QStringLiteral("u=") + QString::fromLatin1(QUrl::toPercentEncoding(account.email)));
        m_infoRight->setText(
            QStringLiteral("<a href=\"%1\">%2</a>&nbsp;&nbsp;<span style=\"color:gray\">%3</span>")
                .arg(purchase.toString().toHtmlEscaped(), onlineBookText("Purchase"),
                     onlineBookText("One point can be used to pay for the service for one book within a month.")));
    }
}

// Locks the controls that would start another request while one is running, and brings the window
// up to date when it ends.
void OnlineBookManagement::setBusy(bool busy)
{
    // The casts give the braced list a single element type; pointers of different widget classes
    // would not compile in this loop.
    for (QWidget *control : {static_cast<QWidget *>(m_checkAll), static_cast<QWidget *>(m_groups),
                             static_cast<QWidget *>(m_search), static_cast<QWidget *>(m_addGroup),
                             static_cast<QWidget *>(m_editGroup), static_cast<QWidget *>(m_deleteGroup),
                             static_cast<QWidget *>(m_refresh), static_cast<QWidget *>(m_addExternal)})
        control->setEnabled(!busy);
    m_busy->setVisible(busy);
    // The batch buttons also depend on checked books, so they are decided separately instead of
    // being switched on with the rest.
    checkManageButtonEnabled();
    if (!busy) {
        reloadToGroupMenu();
        displayUserInfo();
    }
}

// Derives the state of the batch buttons and of "Check All" from the model. It holds no state of
// its own and may be called after anything that changes checks, rows or busyness.
void OnlineBookManagement::checkManageButtonEnabled()
{
    const bool any = !m_management->books()->checkedIDs().isEmpty() && !m_management->isBusy();
    for (QWidget *button : {static_cast<QWidget *>(m_hide), static_cast<QWidget *>(m_toGroup),
                            static_cast<QWidget *>(m_remove), static_cast<QWidget *>(m_purview)})
        button->setEnabled(any);
    const int shown = m_management->books()->rowCount();
    const int checked = int(m_management->books()->checkedIDs().size());
    const QSignalBlocker blocker(m_checkAll);
    // The box is ticked when 3 of 3 shown books are checked, but not with 2 of 3. The first test
    // keeps it clear for an empty list, where zero checked would otherwise equal zero shown.
    m_checkAll->setChecked(shown > 0 && checked == shown);
}

void OnlineBookManagement::autoSizeBookList()
{
    // Columns only grow, so that the user's widths survive a refresh.
    QHeaderView *header = m_books->header();
    for (int column : {OnlineBookListModel::Title, OnlineBookListModel::Pages, OnlineBookListModel::Size,
                       OnlineBookListModel::Time, OnlineBookListModel::Status, OnlineBookListModel::Url}) {
        // QTreeView hides this size hint as protected, while its base class offers it publicly,
        // hence the cast. The call is virtual, so the tree's own measurement is still used. The
        // header's width counts too, so titles aren't cut off.
        const int wanted = std::max(static_cast<QAbstractItemView *>(m_books)->sizeHintForColumn(column), header->sectionSizeHint(column));
        // A column 200 wide stays so when 180 would do, and grows to 240 when 240 is wanted. The
        // address column gets four pixels more, so a repeated call with the same content doesn't
        // widen it again.
        if (wanted > header->sectionSize(column))
            header->resizeSection(column, wanted + (column == OnlineBookListModel::Url ? 4 : 0));
    }
    // This column holds widgets instead of text, so it gets a fixed minimum rather than a measured
    // width.
    header->resizeSection(OnlineBookListModel::Operate, std::max(170, header->sectionSize(OnlineBookListModel::Operate)));
}

// Gives every shown row its own set of buttons. The view owns each widget passed to
// setIndexWidget, so none has to be deleted here.
void OnlineBookManagement::rebuildRowButtons()
{
    OnlineBookListModel *model = m_management->books();
    for (int row = 0; row < model->rowCount(); ++row)
        m_books->setIndexWidget(model->index(row, OnlineBookListModel::Operate), new ManageView(*this, *model->bookAt(row)));
    // A reset may have changed the rows and their checks, so the batch buttons are worked out
    // again.
    checkManageButtonEnabled();
}

// Null for a built-in row or when nothing is current. The pointer comes from the groups model, so
// handlers that open a confirmation first copy the group before using it.
const BookGroup *OnlineBookManagement::selectedUserGroup() const
{
    return m_management->groups()->userGroupAt(m_groups->currentIndex());
}

// Copies the book out, so the caller can keep it while a menu or dialog is open. On false, the
// caller's book is left untouched.
bool OnlineBookManagement::bookOfRow(int row, OnlineBook &book) const
{
    const OnlineBook *found = m_management->books()->bookAt(row);
    if (found)
        book = *found;
    return found;
}

// Shows the books of the row just chosen. When the current row is invalid the filter stays as it
// is, and only the buttons and the submenu are updated.
void OnlineBookManagement::onGroupSelected()
{
    const QModelIndex current = m_groups->currentIndex();
    if (current.isValid()) {
        // Clearing the field would otherwise emit textChanged and run onSearch, which drops the
        // group selection that has just been made.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
        m_management->setFilter(m_management->groups()->filterOf(current));
    }
    const bool userGroup = selectedUserGroup();
    // Built-in rows can't be edited or deleted, so the two buttons need a user group as well as an
    // idle window.
    m_editGroup->setEnabled(userGroup && !m_management->isBusy());
    m_deleteGroup->setEnabled(userGroup && !m_management->isBusy());
    reloadToGroupMenu();
}

void OnlineBookManagement::onSearch()
{
    // A search runs over every book, whatever group was shown.
    {
        // With the signals blocked, dropping the group doesn't count as a choice by the user and
        // onGroupSelected isn't run. The block ends with the braces, before the new filter is set.
        const QSignalBlocker blocker(m_groups->selectionModel());
        m_groups->clearSelection();
        // Clearing the selection removes the highlight but not the current row, which is what
        // selectedUserGroup reads; without this step, the batch actions would still refer to the
        // old group.
        m_groups->setCurrentIndex(QModelIndex());
    }
    m_management->setFilter(m_search->text());
}

// Double clicks arrive from any column, but only the address column opens something.
void OnlineBookManagement::onUrlActivated(const QModelIndex &index)
{
    if (index.column() != OnlineBookListModel::Url)
        return;
    const QUrl address(index.data().toString());
    // The address comes from the list's data, so it must be well formed and also accepted by the
    // settings before it goes to the desktop's browser.
    if (address.isValid() && OnlineSettings::isAllowedAddress(address))
        QDesktopServices::openUrl(address);
}

// Offers the actions of the row buttons for the book under the pointer, plus the moves. The book
// is copied for each action, as in the row buttons.
void OnlineBookManagement::showBookMenu(const QPoint &at)
{
    OnlineBook book;
    const QModelIndex index = m_books->indexAt(at);
    // Over empty space indexAt gives an invalid index with row -1, for which no book is found, so
    // no menu appears. Nor does one while a request is running.
    if (m_management->isBusy() || !bookOfRow(index.row(), book))
        return;
    QMenu menu(onlineBookText("Book Operate"), this);
    menu.addAction(ManagerIcons::icon("bkShare"), onlineBookText("Share"), this, [this, book] { onShareBook(book); });
    menu.addAction(ManagerIcons::icon("bkEdit"), onlineBookText("Edit"), this, [this, book] { onEditBook(book); });
    if (book.text(OnlineBook::BookStatus) == QLatin1String("1"))
        menu.addAction(ManagerIcons::icon("bkHide"), onlineBookText("Hide"), this, [this, book] { onHideBook(book); });
    else
        menu.addAction(ManagerIcons::icon("bkDisplay"), onlineBookText("Display"), this,
                       [this, book] { onDisplayBook(book); });
    menu.addAction(ManagerIcons::icon("bkDelete"), onlineBookText("Delete"), this,
                   [this, book] { onDeleteBook(book); });
    menu.addAction(ManagerIcons::icon("bkDownload"), onlineBookText("Download"), this,
                   [this, book] { onDownloadBook(book); });
    menu.addSeparator();
    // The position in the complete list, not the shown row, as that is what moveBook works with.
    // It is looked up once, before the menu opens.
    const int position = m_management->books()->fullIndexOf(book.text(OnlineBook::BookID));
    const QList<std::tuple<QString, QImage, BookManagement::Move>> moves = {
        {onlineBookText("Move Up"), ManagerIcons::logoForMoveUp(), BookManagement::Move::Up},
        {onlineBookText("Move Down"), ManagerIcons::logoForMoveDown(), BookManagement::Move::Down},
        {onlineBookText("Move Top"), ManagerIcons::logoForMoveTop(), BookManagement::Move::Top},
        {onlineBookText("Move Bottom"), ManagerIcons::logoForMoveBottom(), BookManagement::Move::Bottom}};
    for (const auto &[title, image, move] : moves) {
        // A structured binding can't be captured by name in C++17, so the lambda makes its own
        // copy of the move.
        QAction *action = menu.addAction(QIcon(QPixmap::fromImage(image)), title, this,
                                         [this, position, move = move] { m_management->moveBook(position, move); });
        // Moves work on the whole list, so not while a filter shows part of it.
        action->setEnabled(!m_management->books()->isFiltered());
    }
    menu.exec(m_books->viewport()->mapToGlobal(at));
}

// Offers edit and delete on a user's group, creation on the "My Group" row, and no menu on the
// other built-in rows.
void OnlineBookManagement::showGroupMenu(const QPoint &at)
{
    const QModelIndex index = m_groups->indexAt(at);
    if (m_management->isBusy() || !index.isValid())
        return;
    QMenu menu(this);
    if (m_management->groups()->userGroupAt(index)) {
        // The handlers act on the current row, so a right click has to make its row current first.
        // This also switches the book list to that group.
        m_groups->setCurrentIndex(index);
        menu.setTitle(onlineBookText("Group Management"));
        menu.addAction(ManagerIcons::icon("bkEdit"), onlineBookText("Modify"), this,
                       &OnlineBookManagement::onRenameGroup);
        menu.addAction(ManagerIcons::icon("bkDelete"), onlineBookText("Delete"), this,
                       &OnlineBookManagement::onDeleteGroup);
    } else if (index == m_management->groups()->myGroupIndex()) {
        menu.setTitle(onlineBookText("My Groups Menu"));
        menu.addAction(ManagerIcons::icon("bkGroups"), onlineBookText("Create a new group"), this,
                       &OnlineBookManagement::onAddNewGroup);
    } else {
        return;
    }
    menu.exec(m_groups->viewport()->mapToGlobal(at));
}

// Status "-1" means the upload is incomplete, so there is no usable address to share yet; in other
// states the report dialog gets the book's address.
void OnlineBookManagement::onShareBook(const OnlineBook &book)
{
    if (book.text(OnlineBook::BookStatus) == QLatin1String("-1")) {
        LogAlert::showOKAlert(onlineBookText("The book uploading wasn't finished."),
                              onlineBookText("Finish uploading first before Enable the book."));
        return;
    }
    UploadReport report(book.text(OnlineBook::BookURL), onlineBookText("Share the book"), this);
    report.exec();
}

// Both the original and the edited book are passed on, so the update can be made relative to what
// the list held before. A cancelled dialog changes nothing.
void OnlineBookManagement::onEditBook(const OnlineBook &book)
{
    ModifyBook dialog(book, this);
    if (dialog.exec() == QDialog::Accepted)
        m_management->updateBook(book, dialog.onlineBook());
}

// Goes by the same status values as the row button: "0" is enabled, "-1" gets an explanation, "1"
// is already shown and needs nothing, and the rest are treated as out of points.
void OnlineBookManagement::onDisplayBook(const OnlineBook &book)
{
    const QString status = book.text(OnlineBook::BookStatus);
    if (status == QLatin1String("0")) {
        m_management->enableBook(book);
    } else if (status == QLatin1String("-1")) {
        LogAlert::showOKAlert(onlineBookText("The book uploading wasn't finished."),
                              onlineBookText("Finish uploading first before Enable the book."));
    } else if (status != QLatin1String("1")) {
        // The points notice with the reason in place of the points left;
        // after a purchase the list shows what the service made of it.
        AlertSpot notice(OnlineAccount::current().record.value_or(OnlineUserInf()), this);
        notice.setMyMessage(
            onlineBookText("The system has stopped the service for the book as you don't have points in your "
                           "account now. Please order points and then Enable the book later."));
        // Any other result than 1 leaves the list as it is; the handler itself doesn't enable the
        // book.
        if (notice.exec() == 1)
            m_management->refresh();
    }
}

void OnlineBookManagement::onHideBook(const OnlineBook &book)
{
    if (LogAlert::showYesNoAlert(
            onlineBookText("Disable the book"),
            fillAppText(onlineBookText("Are you sure you want to Disable the book \"%@\" which can't be "
                                       "accessed from Internet anymore?"),
                        {book.text(OnlineBook::BookTitle)})))
        m_management->disableBooks({book});
}

// What deleting means depends on what the list shows. Inside a user group the book can leave the
// group or be removed from the server; elsewhere only the second makes sense, and it needs a plain
// confirmation.
void OnlineBookManagement::onDeleteBook(const OnlineBook &book)
{
    // The filter is asked rather than the tree, since it describes the books actually on display.
    const QString filter = m_management->books()->filter();
    if (BookFilter::namesUserGroup(filter)) {
        const int choice = LogAlert::showOptionsAlert(
            onlineBookText("Remove options"),
            onlineBookText(
                "1.If remove this book from the current group , choose \"Remove from group\". \n2.If remove this book "
                "from the Tamberlo server, choose \"Remove book\" ."),
            {onlineBookText("Remove from group"), onlineBookText("Remove book"), onlineBookText("Cancel")});
        // The numbers follow the order of the options passed above, so adding or reordering
        // buttons means changing these tests. Cancel, like any other value, does nothing.
        if (choice == 0) {
            // The filter carries the group's name and not its ID, so the group is found by name
            // and the first match is used. The loop ends right after the call, so it doesn't go on
            // over a list that the call may have changed.
            for (const BookGroup &group : m_management->groups()->userGroups()) {
                if (group.GroupName.value_or(QString()) == BookFilter::groupNameOf(filter)) {
                    m_management->removeBooksFromGroup(group, {book.text(OnlineBook::BookID)});
                    break;
                }
            }
        } else if (choice == 1) {
            m_management->removeBooks({book});
        }
        return;
    }
    if (LogAlert::showDestructiveYesNoAlert(
            onlineBookText("Remove the book"),
            onlineBookText("Are you sure you want to remove the book from the Tamberlo server?")))
        m_management->removeBooks({book});
}

void OnlineBookManagement::onHideBatch()
{
    // The checked books are read after the confirmation, when the user has agreed, and not before
    // it.
    if (LogAlert::showOKCancelAlert(onlineBookText("Are you sure you want to Disable the checked book(s)?"), QString()))
        m_management->disableBooks(m_management->books()->checkedBooks());
}

void OnlineBookManagement::onBatchRemoveFromGroup()
{
    const BookGroup *group = selectedUserGroup();
    const QStringList ids = m_management->books()->checkedIDs();
    if (!group || ids.isEmpty())
        return;
    // The confirmation runs its own event loop, during which the groups could be reloaded and the
    // pointer become stale. The copy keeps both the name shown and the group acted on the same.
    const BookGroup target = *group;
    if (LogAlert::showOKCancelAlert(
            fillAppText(onlineBookText("Are you sure you want to remove the checked book(s) from this group \"%@\"?"),
                        {target.GroupName.value_or(QString())}),
            QString()))
        m_management->removeBooksFromGroup(target, ids);
}

void OnlineBookManagement::onBatchRemoveBooks()
{
    // Applies to the server, whatever group is shown; taking books out of a group is the other
    // entry in this menu.
    if (LogAlert::showOKCancelAlert(onlineBookText("Are you sure you want to remove the checked book(s)?"), QString()))
        m_management->removeBooks(m_management->books()->checkedBooks());
}

// The menu passes an ID, which is turned into a position at the moment of the click. A negative
// position means the group is gone.
void OnlineBookManagement::onAddBooksToMyGroup(const QString &groupID)
{
    const QStringList ids = m_management->books()->checkedIDs();
    const int position = m_management->groups()->userGroupPosition(groupID);
    const BookGroup *selected = selectedUserGroup();
    // The last condition repeats the greying done in the menu: books shown in the selected group
    // would be added to the group they are in.
    if (ids.isEmpty() || position < 0 || (selected && selected->GroupID.value_or(QString()) == groupID))
        return;
    m_management->addBooksToGroup(m_management->groups()->userGroups().at(position), ids);
}

// Asks for the new group first and then takes the checked books. If none is checked by then, no
// group is created, unlike in onAddNewGroup.
void OnlineBookManagement::onAddGroupWithBooks()
{
    ModifyGroup dialog(std::nullopt, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList ids = m_management->books()->checkedIDs();
    if (!ids.isEmpty())
        m_management->createGroup(dialog.bookGroup(), ids);
}

// One dialog sets the access for all checked books together. Its book object serves as a carrier
// for the two values, and the books are named by their IDs.
void OnlineBookManagement::onSetPurview()
{
    // The dialog comes from a factory function and not from the stack, so the pointer deletes it
    // when this handler returns, on either path.
    std::unique_ptr<ModifyBook> dialog(ModifyBook::forBatchPurview(this));
    if (dialog->exec() != QDialog::Accepted)
        return;
    m_management->setPurview(dialog->onlineBook().text(OnlineBook::BookAccess), m_management->books()->checkedIDs(),
                             dialog->onlineBook().text(OnlineBook::BookPublic));
}

void OnlineBookManagement::onAddNewGroup()
{
    ModifyGroup dialog(std::nullopt, this);
    // The empty list creates the group without books.
    if (dialog.exec() == QDialog::Accepted)
        m_management->createGroup(dialog.bookGroup(), {});
}

// Reached from the button under the tree, the button in the row and the context menu. Without a
// user group as the current row it does nothing.
void OnlineBookManagement::onRenameGroup()
{
    const BookGroup *group = selectedUserGroup();
    if (!group)
        return;
    ModifyGroup dialog(*group, this);
    if (dialog.exec() == QDialog::Accepted)
        m_management->renameGroup(dialog.bookGroup());
}

void OnlineBookManagement::onDeleteGroup()
{
    const BookGroup *group = selectedUserGroup();
    if (!group)
        return;
    // Copied before the question is shown, for the same reason as in onBatchRemoveFromGroup.
    const BookGroup target = *group;
    if (LogAlert::showOKCancelAlert(fillAppText(onlineBookText("Are you sure you want to remove the group \"%@\"?"),
                                                {target.GroupName.value_or(QString())}),
                                    QString()))
        m_management->deleteGroup(target);
}

// Prepares the sheet and then takes one of two ways: reuse the package already on disk, or fetch
// it afresh. The outcome of a fetch arrives later in endProjectDownload. Nothing on the sheet or
// disk changes if no path can be formed or another download is running.
void OnlineBookManagement::onDownloadBook(const OnlineBook &book)
{
    const OnlineAccount &account = OnlineAccount::current();
    const QString user = account.record ? account.record->text(OnlineUserInf::UserName) : QString();
    const std::optional<QString> package = m_download->packagePath(user, book);
    if (!package || m_download->isRunning())
        return;
    // Remembered for the sheet's "try again", which has no book of its own.
    m_downloadBook = book;
    const QString title = book.text(OnlineBook::BookTitle);
    m_sheet->setProjectName(title);
    // The same sheet serves every download, so traces of the previous one are cleared before it is
    // opened.
    m_sheet->resetViews();
    m_sheet->setMessage(onlineBookText("files: ---/---"));
    m_sheet->setTitle(fillAppText(onlineBookText("Download book \"%@\""), {title}));
    if (QFileInfo::exists(*package)) {
        // Declining doesn't cancel the action: the local package is taken as the current one, and
        // the sheet goes straight to the choices offered after a download.
        if (!LogAlert::showOKCancelAlert(
                onlineBookText("Redownload the book?"),
                onlineBookText("The selected book has downloaded in local.\nPress OK to redownload,otherwise not!"))) {
            m_download->useExisting(user, book);
            m_sheet->open();
            m_sheet->showOperateWindow(title);
            return;
        }
        // The old package is deleted before the new download starts, so it can't be mistaken for
        // the result if that download fails.
        QFile::remove(*package);
    }
    // Read for each download, so a changed preference applies from the next one on.
    m_download->setThreadLimit(ProjectDownload::threadLimitOfPreference(
        PreferencesSettings::shareInstance().valueAtIndex(PreferencesSettings::Item::MultThreadLimit)));
    // The sheet appears only if the download really began; otherwise it would wait for progress
    // that never comes.
    if (m_download->start(user, book))
        m_sheet->open();
}

// Ends the progress stage in either case by filling the bar, then switches the sheet to its
// success or failure view. The name in the failure view is the one set by onDownloadBook.
void OnlineBookManagement::endProjectDownload(bool succeeded)
{
    m_sheet->setProcess(1);
    if (succeeded) {
        m_sheet->setMessage(onlineBookText("Download successfully!"));
        m_sheet->onEndProcess();
    } else {
        m_sheet->setMessage(onlineBookText("Validating the files..."));
        m_sheet->showFailedWindow(m_sheet->projectName());
    }
}

// Stops the transfer first and the account requests second, so neither keeps running for a window
// that is going away; the base class then decides about the event as usual.
void OnlineBookManagement::closeEvent(QCloseEvent *event)
{
    m_download->cancel();
    m_management->close();
    QDialog::closeEvent(event);
}
