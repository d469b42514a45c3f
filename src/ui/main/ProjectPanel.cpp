/*
 * Builds the start panel and turns whatever the user picks into a dialog close code. Each choice
 * ends in finish(), which records the code and closes the panel; details the code cannot carry,
 * such as import files, stay in members. The recent list lives in one model that buttons, drops,
 * drags and keyboard actions share, and each change to it is saved at once. File dialogs report
 * from a worker thread, so their results come back through queued calls before they touch the
 * panel.
 */
#include "ui/main/ProjectPanel.h"

#include "book/AutoSaveProject.h"
#include "book/RecentProjectListModel.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/ImageUtility.h"
#include "core/ProductIdentity.h"
#include "output/RecentBookEntry.h"
#include "platform/AppPaths.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/SvPanel.h"
#include "ui/controls/WindowUtility.h"
#include "ui/main/MulLineButtonCell.h"
#include "ui/main/ProjectPanelRecentCell.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The panel's own drag type for rows of the recent list.
const QString kRegistDragType = QStringLiteral("application/x-sorvane-recent-projects");
constexpr int kLogoSide = 64;
constexpr qreal kReflection = 0.25;

// The English text is also the tail of the lookup key: "Quit" is looked up as "ProjectPanel-Quit".
// Rewording a text here therefore changes the key it is found by.
QString projectPanelText(const QString &english)
{
    return loadAppString(QStringLiteral("ProjectPanel-") + english, english);
}

QStringList imageTypes()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
            QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff")};
}

// The program's picture with a faint mirror image below it.
QPixmap logoWithReflection(qreal pixelRatio)
{
    // The picture is drawn in device pixels and then tagged with the ratio, which keeps it sharp
    // at its 64 logical pixels: at a ratio of 1.5 the side is 96 pixels. The icon is asked for at
    // ratio 1.0 so that the size is not multiplied twice.
    const int side = qRound(kLogoSide * pixelRatio);
    const QImage logo = AppIcon::named(QStringLiteral("sorvanestudio")).pixmap(QSize(side, side), 1.0).toImage();
    QPixmap shown = QPixmap::fromImage(ImageUtility::addReflectImage(logo, kReflection));
    shown.setDevicePixelRatio(pixelRatio);
    return shown;
}

bool pressedByEnter(QObject *watched, const QKeyEvent *key)
{
    // Enter presses a focused big button, as it does a push button; the
    // dialog's own handling would press Open instead.
    auto *button = qobject_cast<CellButton *>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, so that bit is masked out before the
    // test. Enter with Ctrl, Shift or Alt is left to the normal handling.
    if (!button || !enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    button->click();
    return true;
}
} // namespace

ProjectPanel::ProjectPanel(QWidget *parent)
    : QDialog(parent)
    , m_model(new RecentProjectListModel(this))
{
    const QString name = AppPaths::appName().trimmed();
    setWindowTitle(name);
    setAccessibleName(name);
    setObjectName(QStringLiteral("ProjectPanel"));
    // An unreadable list file reads as an empty list.
    m_model->setItems(RecentProjectItem::recentProjectList());
    // Has to come before the calls below: rebuildBackupMenu() needs the menu and the restore
    // button, selectRow() and updateButtons() need the list view and the Open button.
    buildLayout();
    rebuildBackupMenu();
    selectRow(0);
    // With an empty list selectRow(0) changes nothing and no selection signal arrives, so the Open
    // button gets its disabled state from this call.
    updateButtons();
    resize(760, 520);
}

ProjectPanel::~ProjectPanel()
{
    // The handlers given to the file dialogs hold a bare pointer to this panel and run on a worker
    // thread, so they have to be over before it goes. Calls they have already queued are dropped
    // by Qt along with the receiver.
    SvPanel::waitForEndHandlers(this);
}

void ProjectPanel::buildLayout()
{
    // Everything sits inside the drop view, so a book dropped anywhere on the
    // panel reaches it while the controls keep their own mouse and drags.
    m_dragFileImport = new DragFileImport(this);
    m_dragFileImport->setFilters({QStringLiteral("app"), QStringLiteral("zip"), QStringLiteral("html")});
    m_dragFileImport->setAllowDirectory(true);
    connect(m_dragFileImport, &DragFileImport::filesDropped, this, &ProjectPanel::onImportDragEnd);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_dragFileImport);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(18);
    columns->addLayout(buildButtons());
    // The stretch of 1 gives extra width to the list, while the button column keeps its own.
    columns->addLayout(buildRecentList(), 1);

    m_btnCancel = new QPushButton(projectPanelText(QStringLiteral("Quit")), m_dragFileImport);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setToolTip(projectPanelText(QStringLiteral("Terminate the application.")));
    m_btnCancel->setAccessibleName(m_btnCancel->text());
    // An auto-default button becomes the default one when it gets the focus. Switched off, Enter
    // stays with Open even while Quit has the focus; Space still presses Quit.
    m_btnCancel->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &ProjectPanel::reject);
    m_btnOK = new QPushButton(projectPanelText(QStringLiteral("Open")), m_dragFileImport);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setToolTip(projectPanelText(QStringLiteral("Open the selected recent-output project")));
    m_btnOK->setAccessibleName(m_btnOK->text());
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &ProjectPanel::onOK);
    // The box only arranges the two buttons in the platform's order. Its accepted and rejected
    // signals are not connected; the clicked connections above do the work.
    auto *buttons = new QDialogButtonBox(m_dragFileImport);
    buttons->addButton(m_btnOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_btnCancel, QDialogButtonBox::RejectRole);

    auto *content = new QVBoxLayout(m_dragFileImport);
    content->setContentsMargins(24, 20, 24, 18);
    content->setSpacing(14);
    content->addLayout(buildHeader());
    content->addLayout(columns, 1);
    content->addWidget(buttons);
    setTabOrderAll();
}

QLayout *ProjectPanel::buildHeader()
{
    auto *logoView = new QLabel(m_dragFileImport);
    logoView->setObjectName(QStringLiteral("logoView"));
    logoView->setPixmap(logoWithReflection(devicePixelRatioF()));
    logoView->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QString name = AppPaths::appName().trimmed();
    auto *lblProductName = new QLabel(name, m_dragFileImport);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont nameFont = lblProductName->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setWeight(QFont::DemiBold);
    lblProductName->setFont(nameFont);
    // The placeholder is filled in after the lookup, so a translation may put the version wherever
    // its wording needs it.
    const QString version = loadAppString(QStringLiteral("ProjectPanel-Version %@"), QStringLiteral("Version %@"))
                                .replace(QLatin1String("%@"), AppPaths::version());
    auto *lblVersion = new QLabel(version, m_dragFileImport);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    // Lowers the names by 10 pixels (64 / 6 in whole numbers) against the top of the picture.
    names->addSpacing(kLogoSide / 6);
    names->addWidget(lblProductName);
    names->addWidget(lblVersion);
    names->addStretch();
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    header->addWidget(logoView);
    header->addLayout(names, 1);
    return header;
}

CellButton *ProjectPanel::makeBigButton(const char *objectName, const QString &picture, const QString &title,
                                        const QString &comment, const QString &toolTip, bool topMark)
{
    // The cell is set up first because the button takes ownership of it below, which leaves this
    // pointer empty.
    auto cell = std::make_unique<MulLineButtonCell>();
    cell->setTopMark(topMark);
    cell->control().setComment(comment);
    auto *button = new CellButton(std::move(cell), m_dragFileImport);
    button->setObjectName(QLatin1String(objectName));
    button->setText(title);
    button->setIcon(AppIcon::named(picture));
    button->setToolTip(toolTip);
    button->setAccessibleName(title);
    button->setAccessibleDescription(comment);
    button->setMinimumSize(MulLineButtonCtrlView::preferredSize(button->font()));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Through this filter the panel sees the keys and mouse events of its big buttons before they
    // do: Enter presses any of them, and the restore button gets its backup menu.
    button->installEventFilter(this);
    return button;
}

QLayout *ProjectPanel::buildButtons()
{
    m_btnDemo = makeBigButton(
        "btnDemo", QStringLiteral("ProjectPanelDemo"), projectPanelText(QStringLiteral("Open a demo")),
        projectPanelText(QStringLiteral("Load the manual, and you can learn more about how to use this application!")),
        projectPanelText(QStringLiteral("Open a demo")), true);
    connect(m_btnDemo, &CellButton::clicked, this, [this] { finish(demoCode); });

    m_btnNew = makeBigButton("btnNew", QStringLiteral("ProjectPanelNew"), projectPanelText(QStringLiteral("Create a new project")),
                             projectPanelText(QStringLiteral("Start to make a flip book!")),
                             projectPanelText(QStringLiteral("Create a new project")), true);
    m_newMenu = new QMenu(this);
    m_newMenu->setObjectName(QStringLiteral("newMenu"));
    m_newMenu->addAction(projectPanelText(QStringLiteral("From a PDF...")), this, [this] { chooseImport(ImportKind::Pdf); });
    m_newMenu->addAction(projectPanelText(QStringLiteral("From images...")), this, [this] { chooseImport(ImportKind::Images); });
    // popup() returns at once, unlike exec(), and the chosen action calls back later. The menu
    // hangs from the lower left corner of its button.
    connect(m_btnNew, &CellButton::clicked, this,
            [this] { m_newMenu->popup(m_btnNew->mapToGlobal(m_btnNew->rect().bottomLeft())); });

    m_btnOpenProject = makeBigButton("btnOpenProject", QStringLiteral("ProjectPanelOpen"),
                                     projectPanelText(QStringLiteral("Open a project...")),
                                     projectPanelText(QStringLiteral("Open a published book folder or book archive.")),
                                     projectPanelText(QStringLiteral("Open a published book")), false);
    m_openMenu = new QMenu(this);
    m_openMenu->setObjectName(QStringLiteral("openMenu"));
    m_openMenu->addAction(projectPanelText(QStringLiteral("Book folder...")), this, [this] { chooseProject(true); });
    m_openMenu->addAction(projectPanelText(QStringLiteral("Book archive...")), this, [this] { chooseProject(false); });
    connect(m_btnOpenProject, &CellButton::clicked, this,
            [this] { m_openMenu->popup(m_btnOpenProject->mapToGlobal(m_btnOpenProject->rect().bottomLeft())); });

    m_btnLastProject = makeBigButton(
        "btnLastProject", QStringLiteral("ProjectPanelRestore"), projectPanelText(QStringLiteral("Restore lastest project")),
        projectPanelText(QStringLiteral("Open the backup project to continue work!")),
        projectPanelText(QStringLiteral("Open the lastest backup project.\nCtrl+click or right-click to view more backup projects!")),
        false);
    connect(m_btnLastProject, &CellButton::clicked, this, &ProjectPanel::onOpenBackup);
    // Stays empty here; rebuildBackupMenu() fills it once the layout stands.
    m_backupMenu = new QMenu(this);
    m_backupMenu->setObjectName(QStringLiteral("backupMenu"));

    // The address itself is the comment, as it stands in the setting.
    m_btnPurchase = makeBigButton("btnPurchase", QStringLiteral("VisitProductHomePage"),
                                  projectPanelText(QStringLiteral("Visit product homepage")), ProductIdentity::appWebsite(),
                                  projectPanelText(QStringLiteral("Visit the product home page")), false);
    connect(m_btnPurchase, &CellButton::clicked, this, &ProjectPanel::onPurchase);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    for (CellButton *button : {m_btnDemo, m_btnNew, m_btnOpenProject, m_btnLastProject, m_btnPurchase})
        column->addWidget(button);
    column->addStretch();
    return column;
}

QLayout *ProjectPanel::buildRecentList()
{
    auto *title = new QLabel(projectPanelText(QStringLiteral("Recent projects")), m_dragFileImport);
    title->setObjectName(QStringLiteral("lblRecent"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);

    m_prjTableView = new QListView(m_dragFileImport);
    m_prjTableView->setObjectName(QStringLiteral("prjTableView"));
    m_prjTableView->setAccessibleName(title->text());
    // setModel() gives the view a new selection model, so it has to run before selectionModel() is
    // connected below. Setting another model later would lose that connection.
    m_prjTableView->setModel(m_model);
    m_prjTableView->setItemDelegate(new ProjectPanelRecentCell(m_prjTableView));
    m_prjTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view measures one row and uses its size for the rest. A delegate whose rows differ in
    // height would need this switched off.
    m_prjTableView->setUniformItemSizes(true);
    // Leaves the double click free for opening the row instead of starting an editor.
    m_prjTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_prjTableView->setTextElideMode(Qt::ElideMiddle);
    m_prjTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    title->setBuddy(m_prjTableView);
    connect(m_prjTableView, &QListView::doubleClicked, this, &ProjectPanel::onRecentProjectDoubleClick);
    connect(m_prjTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectPanel::updateButtons);
    m_dragDeleteCtrl = new DragDeleteDelegate(kRegistDragType, m_prjTableView);
    buildListActions();

    m_lblMessage = new QLabel(m_dragFileImport);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    // The message contains a file name, which as rich text could be taken for markup; plain text
    // shows it as it is.
    m_lblMessage->setTextFormat(Qt::PlainText);
    QPalette warning = m_lblMessage->palette();
    // The red has to stand out from the window: a light red on a dark palette, a dark red on a
    // light one. The choice is made once, when the list is built.
    const bool darkWindow = warning.color(QPalette::Window).lightnessF() < 0.5;
    warning.setColor(QPalette::WindowText, darkWindow ? QColor(0xff, 0x8a, 0x80) : QColor(0xa0, 0x10, 0x10));
    m_lblMessage->setPalette(warning);
    m_lblMessage->hide();

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(m_prjTableView, 1);
    column->addWidget(m_lblMessage);
    return column;
}

void ProjectPanel::buildListActions()
{
    // The keyboard forms of double-clicking, dragging and dragging out; the
    // list's context menu offers them too.
    const auto add = [this](const QString &title, const QKeySequence &keys, auto slot) {
        auto *action = new QAction(title, m_prjTableView);
        action->setShortcut(keys);
        // The keys work only while the list itself has the focus, so Delete pressed on a button
        // does not remove a row.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        m_prjTableView->addAction(action);
        return action;
    };
    add(projectPanelText(QStringLiteral("Open")), QKeySequence(), &ProjectPanel::onOK);
    add(projectPanelText(QStringLiteral("Move Up")), QKeySequence(Qt::ALT | Qt::Key_Up), [this] { moveSelectedRow(-1); });
    add(projectPanelText(QStringLiteral("Move Down")), QKeySequence(Qt::ALT | Qt::Key_Down), [this] { moveSelectedRow(1); });
    add(projectPanelText(QStringLiteral("Remove from List")), QKeySequence(QKeySequence::Delete), &ProjectPanel::removeSelectedRow);
    // Makes the view show its own actions as the context menu, in the order they were added above.
    // An action added to the view later would turn up there as well.
    m_prjTableView->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ProjectPanel::setTabOrderAll()
{
    QWidget *order[] = {m_btnDemo, m_btnNew, m_btnOpenProject, m_btnLastProject, m_btnPurchase,
                        m_prjTableView, m_btnOK, m_btnCancel};
    // Each call puts the second widget right behind the first, so the pairs are linked from front
    // to back: eight widgets make seven calls. All of them must exist by now, which is why
    // buildLayout() does this last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The row comes from the caller and need not be the selected one. A row outside the list, such as
// -1 or the row count, gives an empty string.
QString ProjectPanel::getSelectedPath(int row) const
{
    const QList<RecentProjectItem> items = m_model->items();
    if (row < 0 || row >= items.size())
        return {};
    return items.at(row).path();
}

QList<RecentProjectItem> ProjectPanel::recentList() const
{
    return m_model->items();
}

void ProjectPanel::finish(int code)
{
    // Stored before done(), because done() emits the dialog's finished signal, and a slot of it
    // may already want the code.
    m_closeMode = code;
    done(code);
}

// Escape and the window's close button reach this override through QDialog, so they end with
// quitCode just as the Quit button does.
void ProjectPanel::reject()
{
    finish(quitCode);
}

void ProjectPanel::onOK()
{
    // Having no row selected is normal with an empty list; the panel then stays open.
    const int row = selectedRow();
    if (row < 0)
        return;
    m_selectedIndex = row;
    // The row travels inside the close code: the third row, index 2, closes the panel with
    // recentProjectBase + 2. Codes from recentProjectBase upwards are therefore taken by rows.
    finish(recentProjectBase + row);
}

void ProjectPanel::onRecentProjectDoubleClick(const QModelIndex &index)
{
    // Only a double click on a row: the view reports no other.
    if (!index.isValid())
        return;
    // onOK() reads the selection and not the index, so the row has to be selected first.
    selectRow(index.row());
    onOK();
}

void ProjectPanel::onPurchase()
{
    // The address is a setting: only a web address goes to the browser.
    const QUrl address(ProductIdentity::appWebsite());
    if (WindowUtility::isSafeLink(address))
        QDesktopServices::openUrl(address);
}

void ProjectPanel::onOpenBackup()
{
    // The backups are read again instead of relying on the button's state, which dates from the
    // last rebuildBackupMenu().
    if (AutoSaveProject::backupProjectList().isEmpty())
        return;
    finish(backupCode);
}

void ProjectPanel::onMenuSelected(int backupIndex)
{
    // The index was fixed when the menu was built, while the list is read afresh, so it is checked
    // against the present size. With backups A, B, C and index 2 the move below gives C, A, B; the
    // others keep their order.
    QList<BackupProjectItem> backups = AutoSaveProject::backupProjectList();
    if (backupIndex < 0 || backupIndex >= backups.size())
        return;
    // The chosen backup goes first: the one the close code opens.
    backups.move(backupIndex, 0);
    // backupCode carries no index, so the new order has to be stored before the panel closes.
    AutoSaveProject::saveBackupProjectList(backups);
    rebuildBackupMenu();
    finish(backupCode);
}

void ProjectPanel::rebuildBackupMenu()
{
    // Every action keeps its position in the list as it is now. Whoever reorders the backups has
    // to call this again, or the entries would point at the wrong ones.
    m_backupMenu->clear();
    const QList<BackupProjectItem> backups = AutoSaveProject::backupProjectList();
    for (int index = 0; index < backups.size(); ++index) {
        const BackupProjectItem &backup = backups.at(index);
        // Both values go into one arg() call, so a "%2" inside a book title is not mistaken for
        // the place of the date. An ampersand is doubled afterwards because menus read a single
        // one as a shortcut mark: "Cats & Dogs" would otherwise lose it.
        QString title = QStringLiteral("%1|%2").arg(backup.title, backup.dateDiscript);
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        m_backupMenu->addAction(title, this, [this, index] { onMenuSelected(index); });
    }
    // A disabled button also keeps its popup menu shut, since eventFilter() passes its events on
    // untouched.
    m_btnLastProject->setEnabled(!backups.isEmpty());
}

void ProjectPanel::popUpBackupMenu(const QPoint &globalPos)
{
    // Mouse, keyboard and context menu events all end here, and one gesture may bring more than
    // one of them. A menu that is already open stays where it is.
    if (m_backupMenu->isEmpty() || m_backupMenu->isVisible())
        return;
    m_backupMenu->popup(globalPos);
}

bool ProjectPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Comes first because Enter counts for all the big buttons, while the rest of the filter is
    // for the restore button only. The type is tested before the cast, which is valid for key
    // events alone.
    if (event->type() == QEvent::KeyPress && pressedByEnter(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (watched != m_btnLastProject || !m_btnLastProject->isEnabled())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick Ctrl+click pair arrives as a double click. Without this case it
    // would go on to the button as an ordinary press.
    case QEvent::MouseButtonDblClick: {
        // Ctrl+click shows the other backups instead of opening the newest.
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Leaving the switch passes the event to the base class, and the button then handles a
        // plain click as usual.
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier))
            break;
        popUpBackupMenu(mouse->globalPosition().toPoint());
        // Returning true keeps the press from the button, so the click does not also open the
        // newest backup.
        return true;
    }
    case QEvent::ContextMenu: {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        // A context menu asked for from the keyboard has nothing to do with the mouse pointer, so
        // the menu is placed at the button's lower left corner instead.
        const QPoint at = menu->reason() == QContextMenuEvent::Mouse
                              ? menu->globalPos()
                              : m_btnLastProject->mapToGlobal(m_btnLastProject->rect().bottomLeft());
        popUpBackupMenu(at);
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool menuKey = key->key() == Qt::Key_Menu
                             || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (!menuKey)
            break;
        popUpBackupMenu(m_btnLastProject->mapToGlobal(m_btnLastProject->rect().bottomLeft()));
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}


void ProjectPanel::chooseImport(ImportKind kind)
{
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setOwer(this);
    panel.setCanChooseFiles(true);
    if (kind == ImportKind::Pdf) {
        panel.setTitle(projectPanelText(QStringLiteral("Choose a PDF")));
        panel.setTypes({QStringLiteral("pdf")});
    } else {
        panel.setTitle(projectPanelText(QStringLiteral("Choose images")));
        panel.setTypes(imageTypes());
        panel.setAllowsMultipleSelection(true);
    }
    // The choice comes on a worker thread: the window takes it on its own.
    panel.setEndPanelSelector([this, kind](const SvPanelResult &result) {
        // The paths are copied into the queued call, because result is a reference to the
        // handler's argument and the call runs after the handler has returned.
        QMetaObject::invokeMethod(
            this, [this, kind, files = result.paths] { takeImport(kind, files); }, Qt::QueuedConnection);
    });
    panel.runModel();
}

void ProjectPanel::takeImport(ImportKind kind, const QStringList &files)
{
    // An empty choice leaves the panel open as it was. A PDF import takes exactly one file, while
    // images may be any number from one up, in the order the dialog gave them.
    if (files.isEmpty() || (kind == ImportKind::Pdf && files.size() != 1))
        return;
    // Files and kind are set before finish(), as newProjectCode says nothing about either.
    m_importFiles = files;
    m_importKind = kind;
    finish(newProjectCode);
}

void ProjectPanel::chooseProject(bool folder)
{
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setOwer(this);
    panel.setTitle(projectPanelText(QStringLiteral("Open a project")));
    if (folder) {
        panel.setCanChooseDirectories(true);
    } else {
        panel.setCanChooseFiles(true);
        panel.setTypes({QStringLiteral("zip"), QStringLiteral("sdapp")});
    }
    panel.setEndPanelSelector([this](const SvPanelResult &result) {
        // Only the path goes along, taken while result is still valid; the check and any message
        // then run on the panel's own thread.
        QMetaObject::invokeMethod(
            this, [this, path = result.path()] { takeChosenProject(path); }, Qt::QueuedConnection);
    });
    panel.runModel();
}

void ProjectPanel::takeChosenProject(const QString &path)
{
    // A path that is no book keeps the panel open, so the user can choose again. The message shows
    // only the file name: "/books/notes.zip" appears as "notes.zip".
    if (!AppUtility::isFlipProject(path)) {
        showMessage(projectPanelText(QStringLiteral("This is not a book project: %@"))
                        .replace(QLatin1String("%@"), QFileInfo(path).fileName()));
        return;
    }
    addAndOpenBook(path);
}

void ProjectPanel::onImportDragEnd(const QStringList &paths)
{
    // What is no published book is ignored without a word, as on any drop target.
    if (paths.isEmpty() || !AppUtility::isFlipProject(paths.last()))
        return;
    // Of several paths dropped together the last one alone is tested and opened.
    addAndOpenBook(paths.last());
}

void ProjectPanel::addAndOpenBook(const QString &path)
{
    // The comparison below uses the entry's own path and not the argument, so both sides have the
    // form in which the list keeps them.
    const RecentProjectItem entry = RecentBookEntry::forBook(path);
    // The book stands in the list once, at the head.
    const QList<RecentProjectItem> items = m_model->items();
    // Goes from the end because removing a row shifts those after it. With matches at rows 1 and
    // 3, row 3 goes first and row 1 still stands where the copied list says it does.
    for (int row = int(items.size()) - 1; row >= 0; --row) {
        if (items.at(row).path() == entry.path())
            m_model->removeRow(row);
    }
    m_model->insertItem(0, entry);
    // Saved before closing, since the close code below names a row and so depends on this order.
    storeRecentList();
    selectRow(0);
    m_selectedIndex = 0;
    // The new entry is at row 0, so the base code alone stands for it.
    finish(recentProjectBase);
}

void ProjectPanel::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    if (&delegate != m_dragDeleteCtrl)
        return;
    delegate.removeDroppedRows();
    // A drag either moved rows or took them out: store either way.
    storeRecentList();
    // The rows taken out may have included the selected one, in which case Open has to be
    // disabled.
    updateButtons();
}

void ProjectPanel::removeSelectedRow()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_model->removeRow(row);
    storeRecentList();
    // Selects the row that moved up into the gap, or the new last row when the last was removed:
    // with three rows, removing row 2 selects min(2, 1) = 1. When the list becomes empty this
    // gives -1, which selectRow() ignores.
    selectRow(std::min(row, m_model->rowCount() - 1));
    updateButtons();
}

void ProjectPanel::moveSelectedRow(int by)
{
    const int row = selectedRow();
    // Moving row 1 down gives target 2 and a destination of 3 for moveRow(); moving it up gives
    // target 0 and destination 0. At either end of the list the target falls outside and nothing
    // happens.
    const int target = row + by;
    if (row < 0 || target < 0 || target >= m_model->rowCount())
        return;
    // moveRow puts the row before the destination: one further when moving down.
    m_model->moveRow(QModelIndex(), row, QModelIndex(), by > 0 ? target + 1 : target);
    storeRecentList();
    // Keeps the moved row selected and in view, so the same key can be pressed again to carry it
    // further.
    selectRow(target);
}

int ProjectPanel::selectedRow() const
{
    // The view allows a single selection, so the first row is the only one; -1 stands for none.
    const QModelIndexList rows = m_prjTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ProjectPanel::selectRow(int row)
{
    // A row outside the list leaves the selection as it is. Callers count on that and pass 0 for a
    // list that may be empty, or -1 after the last row has gone.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row);
    // Sets the current row together with the selection, so the arrow keys go on from here.
    m_prjTableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_prjTableView->scrollTo(index);
}

void ProjectPanel::storeRecentList()
{
    // Writes the whole list, so anything that changes the model has to call this afterwards for
    // the change to last.
    RecentProjectItem::saveRecentProjectList(m_model->items());
}

void ProjectPanel::updateButtons()
{
    // The same condition onOK() tests. As Open is the default button, Enter in the list does
    // nothing either while no row is selected.
    m_btnOK->setEnabled(selectedRow() >= 0);
}

void ProjectPanel::showMessage(const QString &message)
{
    m_lblMessage->setText(message);
    m_lblMessage->setAccessibleName(message);
    // The label starts hidden and takes no room in the layout until the first message.
    m_lblMessage->show();
}
