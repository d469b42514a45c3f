/*
 * Edits the reader list inside a BookSecurity directly, with a table as its mirror: row n of the
 * table stands for entry n of the list. Typed cells go into the list through onCellChanged(); the
 * buttons that add, remove or move change the list first and then call reloadTable(), which
 * refills the table and updates the buttons. Import, by button or by drop, replaces the whole list
 * through importFrom(). The password generator is loaded in the constructor and saved in done(),
 * so its settings last from one window to the next.
 */
#include "ui/features/UsersListSecurity.h"

#include "book/BookSecurity.h"
#include "book/PasswordGeneratorSettings.h"
#include "book/UserListPackage.h"
#include "core/AppStrings.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/PGSettings.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString usersText(const char *english)
{
    return loadAppText("UsersListS-", english);
}

const QString kUsersListSecurityGeneratorFile = QStringLiteral(".pgSettings");
enum Column { UserColumn = 0, PasswordColumn = 1 };

// Returns the path of a dropped package, or an empty string when the drop is to be refused. Only
// the first URL counts and it has to be a local file; further files in the same drop are ignored.
QString droppedPackage(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    const bool accepted = UserListPackage::isSealedListName(path)
                          || QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
    return accepted ? path : QString();
}
} // namespace

UsersListSecurity::UsersListSecurity(BookSecurity &security, PropertyEditorRunner &runner, QWidget *parent)
    : QDialog(parent)
    , m_security(security)
    , m_runner(runner)
    , m_tableView(new QTableWidget(0, 2, this))
    , m_btnAdd(new QPushButton(usersText("Add"), this))
    , m_btnRemove(new QPushButton(usersText("Remove"), this))
    , m_btnMoveUp(new QPushButton(usersText("Move Up"), this))
    , m_btnMoveDown(new QPushButton(usersText("Move Down"), this))
    , m_btnExport(new QPushButton(usersText("Export..."), this))
    , m_btnImport(new QPushButton(usersText("Import..."), this))
    , m_btnPGSeting(new QPushButton(usersText("Password Settings..."), this))
{
    PasswordGeneratorSettings(kUsersListSecurityGeneratorFile).load(m_generator);
    // The signals are connected in buildLayout(), before the first fill, so reloadTable() already
    // needs its guard here.
    buildLayout();
    reloadTable();
}

UsersListSecurity::~UsersListSecurity() = default;

void UsersListSecurity::buildLayout()
{
    setWindowTitle(usersText("User List"));
    setAcceptDrops(true);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setHorizontalHeaderLabels({usersText("User"), usersText("Password")});
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setMinimumSize(460, 280);
    connect(m_tableView, &QTableWidget::cellChanged, this, &UsersListSecurity::onCellChanged);
    connect(m_tableView, &QTableWidget::itemSelectionChanged, this, &UsersListSecurity::checkButtonStatus);

    const struct
    {
        QPushButton *button;
        const char *name;
        void (UsersListSecurity::*action)();
    } buttons[] = {{m_btnAdd, "btnAdd", &UsersListSecurity::onAdd},
                   {m_btnRemove, "btnRemove", &UsersListSecurity::onRemove},
                   {m_btnMoveUp, "btnMoveUp", &UsersListSecurity::onMoveUp},
                   {m_btnMoveDown, "btnMoveDown", &UsersListSecurity::onMoveDown},
                   {m_btnExport, "btnExport", &UsersListSecurity::onExportUserList},
                   {m_btnImport, "btnImport", &UsersListSecurity::onImportUserList},
                   {m_btnPGSeting, "btnPGSeting", &UsersListSecurity::openGeneratorSettings}};
    auto *side = new QVBoxLayout;
    for (const auto &entry : buttons) {
        entry.button->setObjectName(QLatin1String(entry.name));
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press one of
        // these, such as Remove.
        entry.button->setAutoDefault(false);
        connect(entry.button, &QPushButton::clicked, this, entry.action);
        side->addWidget(entry.button);
        if (entry.button == m_btnMoveDown)
            side->addSpacing(12);
    }
    side->addStretch(1);

    auto *row = new QHBoxLayout;
    row->addWidget(m_tableView, 1);
    row->addLayout(side);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box reports it as rejected.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(close);
}

// Tries the numbers upwards from 0 until no entry has the name, so a gap is filled first: with
// user0 and user2 in the list it returns "user1". The comparison is case-sensitive, so "User1"
// does not count as taken.
QString UsersListSecurity::generateUser(const BookSecurity &security)
{
    for (int number = 0;; ++number) {
        const QString name = QStringLiteral("user%1").arg(number);
        const bool taken = std::any_of(security.usersList().cbegin(), security.usersList().cend(),
                                       [&](const BookSecurityUser &entry) { return entry.user == name; });
        if (!taken)
            return name;
    }
}

void UsersListSecurity::reloadTable()
{
    // setItem() sends cellChanged as well. Without the flag, onCellChanged() would write the shown
    // "***" into the entry as its password.
    m_reloading = true;
    const QList<BookSecurityUser> &users = m_security.usersList();
    m_tableView->setRowCount(int(users.size()));
    for (int row = 0; row < users.size(); ++row) {
        const BookSecurityUser &entry = users.at(row);
        m_tableView->setItem(row, UserColumn, new QTableWidgetItem(entry.user));
        // A reader read from a published book: the password is not known.
        m_tableView->setItem(row, PasswordColumn,
                             new QTableWidgetItem(entry.hasKnownPassword() ? entry.password : QStringLiteral("***")));
    }
    m_reloading = false;
    checkButtonStatus();
}

void UsersListSecurity::onCellChanged(int row, int column)
{
    if (m_reloading || row < 0 || row >= m_security.usersList().size())
        return;
    BookSecurityUser &entry = m_security.usersList()[row];
    // The conditional below yields a reference to one of the two fields, so the assignment goes
    // into the list entry itself.
    const QString text = m_tableView->item(row, column)->text();
    (column == UserColumn ? entry.user : entry.password) = text;
}

// Enables the buttons by the topmost and the lowest selected row, searched for because the
// selection need not come in row order. With 5 entries and rows 1 and 4 selected, first is 1 and
// last is 4, so Move Up is possible and Move Down is not.
void UsersListSecurity::checkButtonStatus()
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    const int count = int(m_security.usersList().size());
    const bool valid = !rows.isEmpty() && rows.first().row() < count;
    int first = count;
    int last = -1;
    for (const QModelIndex &index : rows) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    m_btnRemove->setEnabled(valid);
    m_btnMoveUp->setEnabled(valid && first > 0);
    m_btnMoveDown->setEnabled(valid && last < count - 1);
}

void UsersListSecurity::onAdd()
{
    const QString user = generateUser(m_security);
    m_generator.startGenerate();
    const QString password = m_generator.result();
    m_security.usersList().append(
        {user, password, m_security.encodeUser(user, password, m_security.rc4String()), QString()});
    reloadTable();
    m_tableView->selectRow(m_tableView->rowCount() - 1);
}

void UsersListSecurity::onRemove()
{
    QList<int> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    // From the bottom up, so that a removal does not shift the rows still to go: with rows 1 and
    // 3, removing 1 first would make 3 point at the former row 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        if (row < m_security.usersList().size())
            m_security.usersList().removeAt(row);
    }
    reloadTable();
}

// Moves the selected rows by one as a block; rows that were apart end up next to each other. The
// offset has to be 1 or -1, as the target row is worked out for single steps.
void UsersListSecurity::moveSelection(int offset)
{
    QList<int> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<BookSecurityUser> &users = m_security.usersList();
    // A move that would push either end of the selection out of the list is dropped as a whole.
    if (rows.isEmpty() || rows.first() + offset < 0 || rows.last() + offset >= users.size())
        return;
    // The selected entries, in order, as one block one row above the first
    // (or one row below the last) of them.
    QList<BookSecurityUser> block;
    // Taken from the lowest row upwards, so the remaining row numbers stay valid, and prepended to
    // restore the original order.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        block.prepend(users.takeAt(*it));
    // Counts in the list after the removal. With 5 entries and rows 1 and 3 selected, up gives 1 -
    // 1 = 0 and the block fills rows 0 and 1; down gives 3 + 1 - 2 + 1 = 3 and it fills rows 3 and
    // 4.
    const int start = offset < 0 ? rows.first() - 1 : rows.last() + 1 - int(block.size()) + 1;
    for (int i = 0; i < block.size(); ++i)
        users.insert(start + i, block.at(i));
    reloadTable();
    // The old selection still marks the former rows. In multi-selection mode selectRow() adds to
    // the selection, where extended selection would keep just the last row.
    m_tableView->clearSelection();
    m_tableView->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < block.size(); ++i)
        m_tableView->selectRow(start + i);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void UsersListSecurity::onMoveUp()
{
    moveSelection(-1);
}

void UsersListSecurity::onMoveDown()
{
    moveSelection(1);
}

void UsersListSecurity::openGeneratorSettings()
{
    PGSettings sheet(m_generator, this);
    m_runner.run(sheet);
}

bool UsersListSecurity::exportTo(const QString &path)
{
    if (UserListPackage::exportTo(m_security, path)) {
        LogAlert::showOKAlert(QStringLiteral("Export user list successfully,Congratulation!"),
                              QStringLiteral("The packet includes \"users.txt\",\"readme.txt\" and \"UserList.scsd\". "
                                             "The readme lists every password: keep it private."));
        return true;
    }
    LogAlert::showOKAlert(QStringLiteral("Export user list failed!"), QStringLiteral("Please try again or contact us."));
    return false;
}

bool UsersListSecurity::importFrom(const QString &path)
{
    QString why;
    const auto users = UserListPackage::readSealedList(path, &why);
    if (!users) {
        // Both values go into one arg() call, so a "%2" within the file name is not replaced.
        LogAlert::showOKAlert(usersText("The user list was not imported."),
                              usersText("%1: %2. The list stays as it was.").arg(QFileInfo(path).fileName(), why));
        return false;
    }
    m_security.setUsersList(*users);
    reloadTable();
    return true;
}

void UsersListSecurity::onExportUserList()
{
    const QString path = QFileDialog::getSaveFileName(this, usersText("Export User List"),
                                                      UserListPackage::defaultFileName(),
                                                      usersText("Zip archives (*.zip)"));
    if (!path.isEmpty())
        exportTo(path);
}

void UsersListSecurity::onImportUserList()
{
    const QString path = QFileDialog::getOpenFileName(this, usersText("Import User List"), QString(),
                                                      usersText("User lists (*.scsd *.SCSD *.zip)"));
    if (!path.isEmpty())
        importFrom(path);
}

void UsersListSecurity::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers the drop only if the drag was accepted here.
    if (!droppedPackage(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void UsersListSecurity::dropEvent(QDropEvent *event)
{
    const QString path = droppedPackage(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    importFrom(path);
}

void UsersListSecurity::done(int result)
{
    Q_UNUSED(result);
    // accept(), reject() and the window's close button all end in done(), so the generator is
    // saved whichever way the user leaves.
    PasswordGeneratorSettings(kUsersListSecurityGeneratorFile).save(m_generator);
    // The list is edited in place: the window always ends with 1.
    QDialog::done(Accepted);
}
