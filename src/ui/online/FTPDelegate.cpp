/*
 * Connects to an FTP server, browses and changes its folders, and uploads a book. Server commands
 * pass through startOperation, which runs them one at a time on a worker thread with the controls
 * locked; the result returns to onOperationEnded in the window's thread, which unlocks, redraws
 * from m_connector, reports and emits operationFinished. The connector is shared by both threads,
 * so the account must not be changed while a command runs, and stopping is a request made through
 * setStop. An upload may first have to wait for a book conversion, which m_waitingForBook records.
 */
#include "ui/online/FTPDelegate.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/FTPHistory.h"
#include "online/FTPServerStore.h"
#include "online/UploadConversion.h"
#include "platform/AppPaths.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/BookPathDialog.h"
#include "ui/online/FTPCreateFolderDelegate.h"
#include "ui/online/FTPSettings.h"
#include "ui/online/UploadBookWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString ftpText(const char *english)
{
    return loadAppText("FTPD-", english);
}

// The bar counts thousandths of the upload, so a quarter sent stands at 250.
constexpr int kProgressSteps = 1000;
// Both the text shown by masked() and the sign by which onAddressEntered knows that the password
// was left alone; the two uses must agree.
const QString kMaskedPassword = QStringLiteral("******");

QPushButton *makeButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false); // Return belongs to the address box
    return button;
}

// The account read back from its URL: scheme://host/path in ftpPath.
FTPInfo normalised(const FTPInfo &account)
{
    FTPInfo normal;
    normal.setFromURLString(account.ftpURLString());
    return normal;
}

QString hostOf(const FTPInfo &account)
{
    // Lower case lets onAddressEntered match hosts whatever case was typed.
    return QUrl(normalised(account).ftpPath()).host().toLower();
}

// The entry with its password as six asterisks (the stars unescaped, so that
// the text typed back is known for the shown one).
QString masked(const QString &entry)
{
    QString shown = FTPInfo::addressWithoutPassword(entry);
    const qsizetype schemeEnd = shown.indexOf(QLatin1String("://"));
    const qsizetype at = shown.indexOf(u'@', schemeEnd < 0 ? 0 : schemeEnd + 3);
    if (at > 0)
        shown.insert(at, u':' + kMaskedPassword);
    return shown;
}

QString pleaseReconnect()
{
    return ftpText("Please reconnect the FTP server and try it again.");
}
} // namespace

FTPDelegate::FTPDelegate(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(ftpText("Upload by FTP"));
    setObjectName(QStringLiteral("ftpWindow"));

    m_address = new QComboBox;
    m_address->setObjectName(QStringLiteral("ftpAddressBox"));
    m_address->setEditable(true);
    // The list must hold just the history, as onSelectAddress turns a row number back into a
    // history index; Qt must not add typed text to it.
    m_address->setInsertPolicy(QComboBox::NoInsert);
    // Without the default completer, Qt doesn't finish a typed address with one from the history.
    m_address->setCompleter(nullptr);
    m_address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_address->lineEdit()->setPlaceholderText(ftpText("ftp://user@ftp.example.com/books"));
    m_connectButton = makeButton(ftpText("Connect"), QStringLiteral("connectButton"));
    m_settingsButton = makeButton(ftpText("Settings..."), QStringLiteral("settingsButton"));
    m_relativePath = new QLineEdit;
    m_relativePath->setObjectName(QStringLiteral("relativePathField"));
    m_relativePath->setReadOnly(true);
    m_relativePath->setPlaceholderText(ftpText("(login folder)"));
    m_refreshButton = makeButton(ftpText("Refresh"), QStringLiteral("refreshButton"));
    m_createDirButton = makeButton(ftpText("New Folder..."), QStringLiteral("createDirButton"));
    m_removeButton = makeButton(ftpText("Remove"), QStringLiteral("removeButton"));

    m_listing = new QTreeWidget;
    m_listing->setObjectName(QStringLiteral("ftpListing"));
    m_listing->setHeaderLabels({ftpText("Name"), ftpText("Date"), ftpText("Size"), ftpText("Owner"), ftpText("Group")});
    m_listing->setRootIsDecorated(false);
    m_listing->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listing->setUniformRowHeights(true);
    m_listing->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_listing->header()->setStretchLastSection(false);
    m_listing->setColumnWidth(1, 150);

    m_bookPath = new QLineEdit;
    m_bookPath->setObjectName(QStringLiteral("bookPathField"));
    m_browseButton = makeButton(ftpText("Choose..."), QStringLiteral("browseButton"));

    m_infoView = new QWidget;
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ftpProgress"));
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("ftpStatusLine"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *info = new QVBoxLayout(m_infoView);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(m_progress);
    info->addWidget(m_message);

    m_uploadButton = makeButton(ftpText("Upload"), QStringLiteral("uploadButton"));
    m_closeButton = makeButton(ftpText("Close"), QStringLiteral("closeButton"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(ftpText("Server:")), 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(m_connectButton, 0, 2);
    grid->addWidget(m_settingsButton, 0, 3);
    grid->addWidget(new QLabel(ftpText("Remote folder:")), 1, 0);
    grid->addWidget(m_relativePath, 1, 1);
    auto *folderButtons = new QHBoxLayout;
    folderButtons->addWidget(m_refreshButton);
    folderButtons->addWidget(m_createDirButton);
    folderButtons->addWidget(m_removeButton);
    grid->addLayout(folderButtons, 1, 2, 1, 2);
    auto *book = new QHBoxLayout;
    book->addWidget(new QLabel(ftpText("Book to upload:")));
    book->addWidget(m_bookPath, 1);
    book->addWidget(m_browseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_uploadButton);
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_listing, 1);
    layout->addLayout(book);
    layout->addWidget(m_infoView);
    layout->addLayout(buttons);
    resize(820, 560);

    connect(m_connectButton, &QPushButton::clicked, this, &FTPDelegate::onConnect);
    // Refresh is a full connect to the current folder, not merely a new listing.
    connect(m_refreshButton, &QPushButton::clicked, this, &FTPDelegate::onConnect);
    connect(m_settingsButton, &QPushButton::clicked, this, &FTPDelegate::onSettings);
    connect(m_browseButton, &QPushButton::clicked, this, &FTPDelegate::onBrowse);
    connect(m_createDirButton, &QPushButton::clicked, this, &FTPDelegate::onCreateDir);
    connect(m_removeButton, &QPushButton::clicked, this, &FTPDelegate::onRemove);
    // The same button starts and stops; what it does is decided at the click, in step with the
    // text set by setButtonStatus.
    connect(m_uploadButton, &QPushButton::clicked, this, [this] { isProcess() ? onCancel() : onStartUpload(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { isProcess() ? onCancel() : reject(); });
    connect(m_listing, &QTreeWidget::itemSelectionChanged, this, &FTPDelegate::checkRemoveStatus);
    // Only the row number is passed on, because tree rows and connector entries share one order.
    connect(m_listing, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { openRow(m_listing->indexOfTopLevelItem(item)); });
    connect(m_address, &QComboBox::activated, this, &FTPDelegate::onSelectAddress);
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { onAddressEntered(m_address->currentText()); });
    // textEdited fires for typing only, so neither the setText below nor the label set by
    // showProjectPath comes back here as a path.
    connect(m_bookPath, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString path = text;
        if (path.contains(u':')) {
            path.remove(u':');
            m_bookPath->setText(path);
        }
        // A half-typed path is not taken over: m_projectPath changes once the text names something
        // that exists. The entry list belonged to the former project, so it is dropped.
        if (QFileInfo::exists(path)) {
            m_projectPath = path;
            m_projectEntries.clear();
        }
    });
    // The work runs on another thread, and the queued connection brings each report to the
    // window's thread, where widgets may be touched.
    connect(&m_connector, &FTPConnector::progress, this, &FTPDelegate::onProgress, Qt::QueuedConnection);

    m_history = FTPHistory::load();
    addHistoryToCombo();
    setButtonStatus(true);
    m_address->setFocus();
}

FTPDelegate::~FTPDelegate()
{
    // The worker uses m_connector and m_result, so it must have ended before the members are
    // destroyed. The stop request comes first to shorten the wait.
    if (m_thread) {
        m_connector.setStop(true);
        m_thread->wait();
    }
}

QString FTPDelegate::workFolder()
{
    return QDir::cleanPath(UploadBookWindow::defaultWorkFolder());
}

void FTPDelegate::setProjectPath(const QString &path, const QStringList &entries)
{
    m_projectPath = path;
    m_projectEntries = entries;
    showProjectPath();
}

void FTPDelegate::showProjectPath()
{
    // The work folder is shown as a label instead of its path, while m_projectPath keeps the real
    // one. An empty path leaves the field as it is.
    if (!m_projectPath.isEmpty())
        m_bookPath->setText(QDir::cleanPath(m_projectPath) == workFolder() || isWorkFolder(m_projectPath)
                                ? ftpText("{Temporary directory for upload}")
                                : m_projectPath);
}

void FTPDelegate::setUploadConversion(UploadConversion *conversion)
{
    // An earlier conversion is cut off, so its end can't start an upload of the new one's folder.
    // The new pointer must not be null, as it is used right away.
    if (m_conversion)
        disconnect(m_conversion, nullptr, this, nullptr);
    m_conversion = conversion;
    connect(conversion, &UploadConversion::finished, this, &FTPDelegate::onConversionFinished);
    // The folder becomes the project even when the book isn't written yet; onStartUpload checks
    // that before sending.
    setProjectPath(conversion->folder());
}

bool FTPDelegate::isWorkFolder(const QString &path) const
{
    // Both sides are cleaned, so a trailing slash or a "." part doesn't hide a match. Without a
    // conversion the answer is false.
    return m_conversion && QDir::cleanPath(path) == QDir::cleanPath(m_conversion->folder());
}

void FTPDelegate::setButtonStatus(bool idle)
{
    for (QWidget *control : {static_cast<QWidget *>(m_connectButton), static_cast<QWidget *>(m_browseButton),
                             static_cast<QWidget *>(m_settingsButton), static_cast<QWidget *>(m_refreshButton),
                             static_cast<QWidget *>(m_listing), static_cast<QWidget *>(m_address),
                             static_cast<QWidget *>(m_bookPath)})
        control->setEnabled(idle);
    m_infoView->setVisible(!idle);
    m_closeButton->setText(idle ? ftpText("Close") : ftpText("Cancel"));
    m_uploadButton->setText(idle ? ftpText("Upload") : ftpText("Stop"));
    m_uploadButton->setIcon(style()->standardIcon(idle ? QStyle::SP_ArrowUp : QStyle::SP_BrowserStop));
    // A new folder needs a live connection as well as an idle window.
    m_createDirButton->setEnabled(idle && m_connector.isConnected());
    if (idle) {
        // Leaves the busy display that startOperation and waitForBook turn on, and lets the
        // selection decide about Remove.
        m_progress->setRange(0, kProgressSteps);
        checkRemoveStatus();
    } else {
        m_removeButton->setEnabled(false);
    }
}

void FTPDelegate::checkRemoveStatus()
{
    const QList<QTreeWidgetItem *> selected = m_listing->selectedItems();
    // The entry for the parent folder can't be removed, so Remove stays off when it is the only
    // one selected. Together with other rows it is allowed, and onRemove leaves it out. value(0)
    // gives a default entry when the listing is empty.
    const bool onlyParent = selected.size() == 1 && m_listing->indexOfTopLevelItem(selected.first()) == 0
                            && m_connector.listing().value(0).isParentEntry();
    m_removeButton->setEnabled(!isProcess() && !selected.isEmpty() && !onlyParent);
}

void FTPDelegate::changeFtpPath()
{
    if (!m_connector.isConnected())
        return;
    // A reference on purpose: the folder reached by browsing is written into the connector's own
    // account, so that the next connect and the history entry lead there.
    FTPInfo &account = m_connector.ftpInfo();
    const QUrl url(normalised(account).ftpPath());
    const QString folder = m_connector.relatePath();
    if (url.path() == u'/' + folder)
        return;
    QString host = url.host();
    // QUrl returns an IPv6 host without its brackets; they are put back, or its colons would be
    // read as a port.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const QString base = url.scheme() + QStringLiteral("://") + host;
    account.setFtpPath(folder.isEmpty() ? base : base + u'/' + folder);
}

void FTPDelegate::refreshWindow()
{
    // Comes first, so that the history entry and address built below name the folder now open.
    changeFtpPath();
    const FTPInfo &account = m_connector.ftpInfo();
    const QString entry = account.historyEntryString();
    if (!entry.isEmpty())
        addRecord(entry);
    // The stars appear only when the account has a password; the real one is never put into the
    // box here.
    m_address->setEditText(account.password().isEmpty() ? entry : masked(entry));
    m_relativePath->setText(m_connector.relatePath());
    showProjectPath();
    reloadListing();
    if (m_isAutoLogin) {
        // Cleared before connecting, because the end of that operation calls refreshWindow again
        // and would otherwise connect over and over.
        m_isAutoLogin = false;
        startConnectAndRefreshWindow();
    }
}

void FTPDelegate::reloadListing()
{
    m_listing->clear();
    QFileIconProvider icons;
    // One row for each entry, in the listing's order and unsorted. openRow, onRemove and
    // checkRemoveStatus use the row number as an index into the listing, so sorting the tree would
    // make them act on the wrong entry.
    for (const FTPFileInfo &entry : m_connector.listing()) {
        auto *item = new QTreeWidgetItem(m_listing, {entry.name, entry.date.trimmed(), entry.isDirectory() ? QString() : entry.size,
                                                     entry.ower.trimmed(), entry.group.trimmed()});
        // Links are tested first, so a link gets its own icon even if it also counts as a
        // directory.
        if (entry.isLink())
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileLinkIcon));
        else
            item->setIcon(0, icons.icon(entry.isDirectory() ? QFileIconProvider::Folder : QFileIconProvider::File));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    checkRemoveStatus();
}

void FTPDelegate::addRecord(const QString &entry)
{
    FTPHistory::addRecord(m_history, entry);
    addHistoryToCombo();
}

void FTPDelegate::addHistoryToCombo()
{
    // clear() empties the edit field too, so the typed text is saved here and put back at the end,
    // with signals blocked meanwhile.
    const QString typed = m_address->currentText();
    const QSignalBlocker block(m_address);
    m_address->clear();
    // Goes through the history backwards, putting the last record on top; onSelectAddress reverses
    // this.
    for (auto entry = m_history.crbegin(); entry != m_history.crend(); ++entry)
        m_address->addItem(*entry); // kept without passwords
    m_address->setEditText(typed);
}

void FTPDelegate::useAccount(const FTPInfo &account)
{
    if (isProcess()) { // the running command reads the account
        LogAlert::showOKAlert(FTPConnector::busyMessage(), QString());
        return;
    }
    // Works on a copy, as the caller's account is const and restorePassword fills in the one it is
    // given.
    FTPInfo chosen;
    chosen.copyFromInfo(account);
    FTPServerStore::restorePassword(chosen);
    m_connector.ftpInfo().copyFromInfo(chosen);
    m_connector.setSecurity(FTPServerStore::security(chosen));
    // Shows the chosen account before the connect starts, so the address is visible while the
    // server is being reached.
    refreshWindow();
    startConnectAndRefreshWindow();
}

void FTPDelegate::onSelectAddress(int index)
{
    // Undoes the reversed order of the list: with three records, row 0 is history index 2 and row
    // 2 is index 0. The test below refuses -1 and rows past the history.
    const qsizetype entry = m_history.size() - 1 - index;
    if (index < 0 || entry < 0)
        return;
    FTPInfo account;
    account.setFromURLString(m_history.at(entry));
    useAccount(account);
}

void FTPDelegate::onAddressEntered(const QString &text)
{
    FTPInfo typed;
    typed.setFromURLString(text);
    const FTPInfo &current = m_connector.ftpInfo();
    // Same user and host means the shown address was edited, so the current account is kept and
    // only path, port and a newly typed password are taken over. Anything else counts as a new
    // account.
    if (typed.user() == current.user() && hostOf(typed) == hostOf(current)) {
        // The address as shown: its masked password stands for the real one.
        FTPInfo merged = current;
        merged.setFtpPath(typed.ftpPath());
        merged.setPort(typed.port());
        // An empty password or the six stars leave the known one in place.
        if (!typed.password().isEmpty() && typed.password() != kMaskedPassword)
            merged.setPassword(typed.password());
        useAccount(merged);
        return;
    }
    useAccount(typed);
}

void FTPDelegate::onConnect()
{
    // Reconnects to the folder now shown, not to the one the account first named.
    changeFtpPath();
    startConnectAndRefreshWindow();
}

void FTPDelegate::startConnectAndRefreshWindow()
{
    const FTPInfo &account = m_connector.ftpInfo();
    AppSettings &settings = AppSettings::shareInstance();
    // Address, password and security are stored before the connect, so they are remembered even if
    // it fails.
    settings.setFtpString(account.historyEntryString()); // with its port
    settings.saveSettings();
    FTPServerStore::savePassword(account);
    FTPServerStore::saveSecurity(account, m_connector.security());
    startOperation(ConnectMode, [this] { return m_connector.connectServer(); }, ftpText("FTP connecting..."));
}

void FTPDelegate::onSettings()
{
    FTPSettings settings(this);
    if (settings.exec() == QDialog::Accepted)
        useAccount(settings.ftpInfo());
}

void FTPDelegate::onBrowse()
{
    // The work folder label is not an existing path, so the chooser then opens in the documents
    // folder.
    const QString start = QFileInfo::exists(m_bookPath->text()) ? m_bookPath->text() : AppPaths::documentsFolder();
    BookPathDialog panel(ftpText("Choose project"), start, this);
    if (panel.exec() != QDialog::Accepted || panel.chosenPath().isEmpty())
        return;
    m_projectPath = panel.chosenPath();
    m_projectEntries.clear();
    m_bookPath->setText(m_projectPath);
}

void FTPDelegate::onStartUpload()
{
    if (isProcess()) {
        LogAlert::showOKAlert(FTPConnector::busyMessage(), QString());
        return;
    }
    // Conversion is offered only when the project is the unfinished work folder or doesn't exist.
    // Another book that is there on disk goes straight to the upload.
    if (m_conversion && !m_conversion->isConverted()
        && (isWorkFolder(m_projectPath) || !QFileInfo::exists(m_projectPath))) {
        if (!LogAlert::showOKCancelAlert(ftpText("The project is not ready!"), ftpText("Press OK to convert the book")))
            return;
        // One conversion at a time writes the folder: a running one is
        // awaited, a failed one is started again.
        setProjectPath(m_conversion->folder());
        if (!m_conversion->isRunning())
            m_conversion->start();
        // Still running means waiting, and onConversionFinished comes back to this method. If it
        // has already ended, the book is either ready and the upload goes on, or it failed and the
        // user is told.
        if (m_conversion->isRunning()) {
            waitForBook();
            return;
        }
        if (!m_conversion->isConverted()) {
            bookNotWritten();
            return;
        }
    }
    if (m_projectPath.isEmpty() || !QFileInfo::exists(m_projectPath)) {
        LogAlert::showOKAlert(ftpText("Choose the book to upload."), QString());
        return;
    }
    // The note is only information; the upload goes on after it.
    if (QFileInfo(m_projectPath).suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0)
        LogAlert::showOKAlert(
            ftpText("Notes:"),
            loadAppString(
                QStringLiteral("FTPD-You have selected an application file path. The application will not be "
                               "launched before change the file mode..."),
                QStringLiteral("You have selected an application file path. The application will not be launched "
                               "before change the file mode. You may suggest the client do as follow after "
                               "download the application:\n"
                               "1.Open the terminal.\n"
                               "2.Input \"chmod 755 {App file Path}/Contents/MacOS/{execute file name}\"\n"
                               "For example:\"chmod 755 /Applications/MyEBook.app/Contents/MacOS/Elvorine\"")));
    // The worker gets its own copies, because it must not read members that belong to the window's
    // thread.
    const QString book = m_projectPath;
    const QStringList entries = m_projectEntries;
    if (startOperation(UploadMode,
                       [this, book, entries] {
                           // After the first pass at most three more follow, each only if files
                           // are still unsent and no stop was asked for, so a book is tried four
                           // times at the most.
                           bool sent = m_connector.uploadProject(book, entries);
                           // A file the server refused may go up on a second try.
                           for (int again = 0; again < 3 && !sent && !m_connector.stop()
                                               && !m_connector.sendFilesList().isEmpty();
                                ++again)
                               sent = m_connector.resumeUpload();
                           return sent;
                       },
                       ftpText("FTP ready..."))) {
        // startOperation leaves the bar busy; an upload can be measured, so it starts at zero.
        m_progress->setRange(0, kProgressSteps);
        m_progress->setValue(0);
    }
}

void FTPDelegate::waitForBook()
{
    // No worker thread runs during this wait. The flag alone tells onCancel and
    // onConversionFinished that an upload is pending.
    m_waitingForBook = true;
    setButtonStatus(false);
    m_progress->setRange(0, 0);
    m_message->setText(ftpText("Writing the book for the upload..."));
}

void FTPDelegate::onConversionFinished(bool converted)
{
    // Reads and clears the flag in one step. A conversion that ends while no upload waits for it,
    // after a cancel for example, changes nothing here.
    if (!std::exchange(m_waitingForBook, false))
        return;
    setButtonStatus(true);
    if (converted)
        onStartUpload();
    else
        bookNotWritten();
}

void FTPDelegate::bookNotWritten()
{
    LogAlert::showOKAlert(ftpText("upload project failed!"), ftpText("The book could not be written for the upload."));
}

void FTPDelegate::onCreateDir()
{
    if (!m_connector.isConnected() || isProcess())
        return;
    FTPCreateFolderDelegate dialog(m_connector, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.getDirName();
    startOperation(
        CreateFolderMode,
        [this, name] { return m_connector.makeDirectory(name) && m_connector.listCurrentDirectory(); },
        ftpText("FTP ready..."));
}

void FTPDelegate::onRemove()
{
    const QList<FTPFileInfo> listing = m_connector.listing();
    QStringList names;
    for (QTreeWidgetItem *item : m_listing->selectedItems()) {
        const int row = m_listing->indexOfTopLevelItem(item);
        // Rows are turned into names now, since a row number means nothing once the listing
        // changes. The parent entry is skipped here.
        if (row >= 0 && row < listing.size() && !(row == 0 && listing.at(0).isParentEntry()))
            names.append(listing.at(row).name);
    }
    if (names.isEmpty())
        return;
    if (!LogAlert::showOKCancelAlert(ftpText("Remove operation"),
                                     ftpText("Are you sure you want to remove the selected items?")))
        return;
    startOperation(
        RemoveMode,
        [this, names] {
            // One failure doesn't end the run: with three names and one refused, two are gone and
            // the result is still false. The listing is read again in either case, so the window
            // shows what is left.
            int failures = 0;
            for (const QString &name : names)
                failures += m_connector.removeItemNamed(name) ? 0 : 1;
            m_connector.listCurrentDirectory();
            return failures == 0;
        },
        ftpText("FTP ready..."));
}

void FTPDelegate::openRow(int row)
{
    const QList<FTPFileInfo> listing = m_connector.listing();
    if (isProcess() || row < 0 || row >= listing.size())
        return;
    const FTPFileInfo entry = listing.at(row);
    if (row == 0 && entry.isParentEntry())
        startOperation(BrowseMode, [this] { return m_connector.changeToParentDirectory(); },
                       ftpText("FTP connecting..."));
    else if (entry.isDirectory() || entry.isLink())
        startOperation(
            BrowseMode, [this, name = entry.name] { return m_connector.changeDirectory(name); },
            ftpText("FTP connecting..."));
}

void FTPDelegate::onCancel()
{
    if (m_waitingForBook) {
        // The book goes on being written for a later Start; only the upload is called off.
        m_waitingForBook = false;
        setButtonStatus(true);
        m_message->clear();
        return;
    }
    // Only a request: the controls stay locked until the work returns and onOperationEnded runs.
    m_connector.setStop(true);
    m_message->setText(ftpText("Stopping..."));
}

bool FTPDelegate::startOperation(Mode mode, std::function<bool()> work, const QString &status)
{
    if (isProcess()) {
        LogAlert::showOKAlert(FTPConnector::busyMessage(), QString());
        return false;
    }
    // Clears a stop left from before, and must do so before the thread starts, or the new work
    // could end at once.
    m_connector.setStop(false);
    setButtonStatus(false);
    m_progress->setRange(0, 0); // busy until an upload reports
    m_message->setText(status);
    m_thread = QThread::create([this, work = std::move(work)] { m_result = work(); });
    // Connected before start(), so even very short work is noticed. With this as context, the
    // handler runs in the window's thread, after the worker has written m_result.
    connect(m_thread, &QThread::finished, this, [this, mode] {
        m_thread->deleteLater();
        // Must be null before onOperationEnded, which can start the next operation through
        // refreshWindow and so store a new thread here.
        m_thread = nullptr;
        onOperationEnded(mode, m_result);
    });
    m_thread->start();
    return true;
}

void FTPDelegate::onOperationEnded(Mode mode, bool succeeded)
{
    // Read before it is cleared, as the connect case below needs to know whether the user stopped
    // it.
    const bool stopped = m_connector.stop();
    m_connector.setStop(false);
    m_progress->setRange(0, kProgressSteps);
    if (succeeded && mode == UploadMode)
        m_progress->setValue(kProgressSteps);
    setButtonStatus(true);
    refreshWindow();
    const QString reason = m_connector.lastError();
    if (!succeeded) {
        switch (mode) {
        case UploadMode:
            LogAlert::showOKAlert(ftpText("upload project failed!"),
                                  pleaseReconnect() + QStringLiteral("\n\n") + reason);
            break;
        case RemoveMode:
            LogAlert::showOKAlert(ftpText("Remove operation failed!"),
                                  pleaseReconnect() + QStringLiteral("\n\n") + reason);
            break;
        case ConnectMode:
            // A connect that the user stopped ends without an alert, since the failure was asked
            // for.
            if (!stopped)
                LogAlert::showOKAlert(ftpText("FTP connect failed!"), reason);
            break;
        case CreateFolderMode:
            LogAlert::showOKAlert(ftpText("Create directory failed!"),
                                  ftpText("The ftp server is offline or you have not write access!")
                                      + QStringLiteral("\n\n") + reason);
            break;
        case BrowseMode:
            break; // the window stays as it was
        }
    } else if (mode == UploadMode) {
        LogAlert::showOKAlert(ftpText("Congratulations!"), ftpText("Upload project successfully!"));
    }
    // Sent last, after the window is up to date and the alert has been shown.
    emit operationFinished(mode, succeeded);
}

void FTPDelegate::onProgress(double send, double total, const QString &file, bool, int mode)
{
    // Reports are queued, so one can arrive after its operation has ended; it must not overwrite
    // the idle window.
    if (!isProcess())
        return;
    const QString shown = m_connector.displayPathOfFile(file);
    // This mode is the connector's own, not the window's Mode used by startOperation.
    if (mode == FTPConnector::UploadMode) {
        // A total of zero leaves the bar alone and avoids a division by zero. 50 of 200 gives 0.25
        // and step 250; sending more than the total stops at 1000.
        if (total > 0) {
            m_progress->setRange(0, kProgressSteps);
            m_progress->setValue(int(qMin(1.0, send / total) * kProgressSteps));
        }
        m_message->setText(shown.isEmpty() ? ftpText("FTP ready...")
                                           : fillAppText(ftpText("%@ uploading..."), {shown}));
    } else if (mode == FTPConnector::RemoveMode) {
        m_message->setText(file.isEmpty() ? ftpText("FTP ready...") : fillAppText(ftpText("%@ removed!"), {file}));
    }
}

void FTPDelegate::done(int result)
{
    // Closing the dialog ends up here by way of reject(), so a running command can't lose its
    // window. The first try asks for a stop, and the user closes again once it has ended.
    if (isProcess()) {
        onCancel(); // the window stays until the command has ended
        return;
    }
    // The history is written only when the window really closes, whatever the result.
    FTPHistory::save(m_history);
    QDialog::done(result);
}
