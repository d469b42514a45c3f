/*
 * Runs the book manager's conversation with the service, in which a reply often decides the next
 * request. A request gets its own transport, whose end leads through onReply to handle, where the
 * command code picks the handler. What a handler must know about its request waits in members such
 * as m_edit, m_batch, m_purview and m_groupChange, so these are set before sending. A full load
 * asks for the groups, then the books, and then checks and downloads covers in the background. The
 * busy state spans a whole chain and is cleared where the chain ends.
 */
#include "online/BookManagement.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/BookFilter.h"
#include "online/BookGroupTreeModel.h"
#include "online/HttpProtocal.h"
#include "online/OnlineAccount.h"
#include "online/OnlineBookListModel.h"
#include "online/UploadBook.h"
#include "online/UploadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString bookManagementText(const char *english)
{
    return loadAppText("OnlineBookM-", english);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString firstText(const QDomElement &reply, const QString &name)
{
    // The search covers descendants at any depth and takes the first match in document order; no
    // match gives an empty string.
    const QDomNodeList found = reply.elementsByTagName(name);
    return found.isEmpty() ? QString() : found.at(0).toElement().text();
}

QString connectionTitle(int code)
{
    return fillAppText(bookManagementText("Connection:%i"), {QString::number(code)});
}
} // namespace

BookManagement::BookManagement(QObject *parent)
    : QObject(parent)
    , m_books(new OnlineBookListModel(this))
    , m_groups(new BookGroupTreeModel(this))
{
    m_books->setCoverFolder(defaultCoverFolder());
}

BookManagement::~BookManagement()
{
    // Pending requests are cancelled while the members are still alive. The transports are
    // children of this object, so QObject deletes those that remain.
    close();
}

QString BookManagement::defaultCoverFolder()
{
    const QString folder = AppUtility::tmpDiractoryForCurrentUser() + QStringLiteral("/Tamberlo/BookCover");
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    QDir().mkpath(folder);
    return folder;
}

void BookManagement::setCoverFolder(const QString &folder)
{
    QDir().mkpath(folder);
    m_books->setCoverFolder(folder);
}

QString BookManagement::email() const
{
    return OnlineAccount::current().email;
}

QString BookManagement::password() const
{
    return OnlineAccount::current().password;
}

HttpProtocal *BookManagement::newRequest()
{
    auto *transport = new HttpProtocal(this);
    transport->setMessageOwer(this);
    // The transport stays in this set until onReply takes it out, which is how close finds the
    // requests still under way.
    m_inFlight.insert(transport);
    // The lambda captures the transport so that onReply knows which request ended. Passing this as
    // the context drops the connection when this object is destroyed.
    connect(transport, &HttpProtocal::receiveFinished, this, [this, transport] { onReply(transport); });
    return transport;
}

void BookManagement::setBusy(bool busy)
{
    // Chained steps may set the same state again; listeners hear of real changes alone.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void BookManagement::close()
{
    // Clearing the flag first makes onReply drop whatever still arrives, even from a request that
    // finished before it could be cancelled.
    m_active = false;
    m_coverPass = false;
    for (HttpProtocal *transport : std::as_const(m_inFlight))
        transport->cancel();
}

void BookManagement::start()
{
    const OnlineAccount &account = OnlineAccount::current();
    // The stored record is used without a new login if its saved MD5 is not empty and equals the
    // fingerprint computed from the record now. A missing or altered record leads to login
    // instead.
    const bool intact = account.record && !account.record->UserMD5().isEmpty()
                        && OnlineUserInf::fingerprintOfUserInfo(&*account.record) == account.record->UserMD5();
    if (intact)
        refresh();
    else
        login();
}

void BookManagement::login()
{
    if (email().isEmpty()) {
        emit loginNeeded();
        return;
    }
    setBusy(true);
    // The UploadBook is a temporary that ends with this statement, while the transport lives on as
    // a child of this object until its reply is handled.
    UploadBook(*newRequest()).loginUser(email(), password());
}

void BookManagement::refresh()
{
    // Without a login the refresh turns into one, and a successful login reply calls refresh
    // again.
    if (!OnlineAccount::current().isLoggedIn()) {
        login();
        return;
    }
    // The book list is about to be replaced, so the running cover pass, which counts positions in
    // it, must stop. Its late replies are then ignored.
    m_coverPass = false;
    setBusy(true);
    // Groups are fetched before books because the book list is filtered as soon as it arrives, and
    // a group view needs the memberships by then.
    UploadBook(*newRequest()).getGroupListOfUser(email(), password());
}

void BookManagement::setFilter(const QString &filter)
{
    m_filter = filter;
    refilter();
}

void BookManagement::refilter()
{
    // The result depends on the filter text, the groups' members and the books' own fields, so
    // this runs again after a change to one of them.
    m_books->setFilter(m_filter, m_groups->userGroups());
}

void BookManagement::enableBook(const OnlineBook &book)
{
    // The copy carries the status to show after the service agrees; the listed book stays as it is
    // until then.
    OnlineBook copy = book;
    copy.setValue(OnlineBook::BookStatus, QStringLiteral("1"));
    startBatch({{book, copy, 3}});
}

void BookManagement::disableBooks(const QList<OnlineBook> &books)
{
    QList<Edit> edits;
    for (const OnlineBook &book : books) {
        // Only enabled books can be disabled.
        if (book.text(OnlineBook::BookStatus) != QLatin1String("1"))
            continue;
        OnlineBook copy = book;
        copy.setValue(OnlineBook::BookStatus, QStringLiteral("0"));
        edits.append({book, copy, 2});
    }
    startBatch(edits);
}

void BookManagement::removeBooks(const QList<OnlineBook> &books)
{
    QList<Edit> edits;
    for (const OnlineBook &book : books)
        edits.append({book, OnlineBook(), 1});
    startBatch(edits);
}

void BookManagement::startBatch(const QList<Edit> &edits)
{
    // A new action never carries on with what an earlier one left queued.
    m_batch = edits;
    // Leaving before setBusy matters: with nothing sent, no reply would come to clear the busy
    // state.
    if (m_batch.isEmpty())
        return;
    setBusy(true);
    sendEdit();
}

void BookManagement::sendEdit()
{
    // The batch must not be empty here, which both callers check. The edit moves to m_edit, where
    // onBookOperation finds it on reply. With three books the queue goes 3, 2, 1, 0, and one
    // request is under way at a time.
    m_edit = m_batch.takeFirst();
    UploadBook(*newRequest()).operateBookOfUser(email(), password(), &m_edit.oldBook, m_edit.operation);
}

void BookManagement::updateBook(const OnlineBook &listed, const OnlineBook &edited)
{
    // m_edit is shared with the batch actions, so edits still queued are dropped before it is
    // overwritten.
    m_batch.clear();
    m_edit = {listed, edited, 0};
    setBusy(true);
    UploadBook(*newRequest()).updateBookInfoOfUser(email(), password(), edited);
}

void BookManagement::setPurview(const QString &purview, const QStringList &bookIDs, const QString &isPublic)
{
    if (bookIDs.isEmpty())
        return;
    // Mode 1 means the list is changed after the service accepts. Mode 0, set in onBookUpdated,
    // means the list already shows the new access and must be put back on refusal.
    m_purview = Purview{purview, QString(), bookIDs, 1, isPublic};
    setBusy(true);
    sendPurview();
}

void BookManagement::sendPurview()
{
    UploadBook(*newRequest()).setPurviewOfUser(email(), password(), m_purview->newPurview,
                                                m_purview->ids.join(QLatin1Char(';')), m_purview->isPublic);
}

void BookManagement::createGroup(const BookGroup &group, const QStringList &bookIDs)
{
    BookGroup created = group;
    // The service assigns the ID, and onGroupOperation fills it in from the reply. The book IDs
    // wait in m_groupChange, because they can be added only once the group has that ID.
    created.GroupID = QString();
    created.subGroups.clear();
    m_groupChange = GroupChange{bookIDs, created, 0};
    setBusy(true);
    UploadBook(*newRequest()).operateGroupOfUser(email(), password(), 0, created);
}

void BookManagement::renameGroup(const BookGroup &group)
{
    // The mode tells the reply handler what to do with its own list: here 2 replaces the group's
    // record, 1 removes the group and 0 appends it.
    m_groupChange = GroupChange{{}, group, 2};
    setBusy(true);
    UploadBook(*newRequest()).operateGroupOfUser(email(), password(), 2, group);
}

void BookManagement::deleteGroup(const BookGroup &group)
{
    m_groupChange = GroupChange{{}, group, 1};
    setBusy(true);
    UploadBook(*newRequest()).operateGroupOfUser(email(), password(), 1, group);
}

void BookManagement::addBooksToGroup(const BookGroup &group, const QStringList &bookIDs)
{
    if (bookIDs.isEmpty())
        return;
    // For membership requests mode 0 adds and 1 removes. Creating a group also uses 0, so its
    // record can pass unchanged into the adding of its first books.
    m_groupChange = GroupChange{bookIDs, group, 0};
    setBusy(true);
    sendGroupMembers(0);
}

void BookManagement::removeBooksFromGroup(const BookGroup &group, const QStringList &bookIDs)
{
    if (bookIDs.isEmpty())
        return;
    m_groupChange = GroupChange{bookIDs, group, 1};
    setBusy(true);
    sendGroupMembers(1);
}

void BookManagement::sendGroupMembers(int operation)
{
    // The IDs go out as one ";"-joined text, and the reply's results are matched to them by
    // position.
    UploadBook(*newRequest()).setBookGroupOfUser(email(), password(), operation, m_groupChange->group,
                                                  m_groupChange->ids.join(QLatin1Char(';')));
}

void BookManagement::addOutsideBook(const OnlineBook &book, const QString &thumbPath)
{
    m_batch.clear();
    // The book is not put in the list yet. Its details and picture path wait here, since the
    // picture can be sent only under the ID that the first reply brings.
    m_edit = {book, book, 0};
    m_extBookThumb = thumbPath;
    setBusy(true);
    UploadBook(*newRequest()).addOutsideBook(email(), password(), book);
}

bool BookManagement::moveBook(int index, Move move)
{
    const int count = int(m_books->books().size());
    // Positions refer to the full list, and the service is sent the order of that list, so a
    // filtered view refuses to move books.
    if (m_books->isFiltered() || index < 0 || index >= count)
        return false;
    // The order must be taken before the exchange, because it is what a refusal restores.
    const QString previous = m_books->combineAllBookIDs();
    // -1 stands for no target. With five books, Down at index 4 gives -1 as 5 < 5 is false, and Up
    // at index 0 gives -1 by plain subtraction.
    int other = -1;
    switch (move) {
    case Move::Up:
        other = index - 1;
        break;
    case Move::Down:
        other = index + 1 < count ? index + 1 : -1;
        break;
    case Move::Top:
        other = index > 0 ? 0 : -1;
        break;
    case Move::Bottom:
        other = index < count - 1 ? count - 1 : -1;
        break;
    }
    // The list changes at once and the service is told afterwards; a move with no target or a
    // failed exchange sends nothing.
    if (other < 0 || !m_books->exchange(index, other))
        return false;
    sendBookSorts(previous, other);
    return true;
}

void BookManagement::sendBookSorts(const QString &previous, int toSelectRow)
{
    // Both values wait for the reply: the row is selected on success, and the old order comes back
    // on refusal.
    m_preBookSort = previous;
    m_toSelectRow = toSelectRow;
    setBusy(true);
    UploadBook(*newRequest()).setBookSortInfo(email(), password(), m_books->combineAllBookIDs());
}

void BookManagement::onReply(HttpProtocal *transport)
{
    m_inFlight.remove(transport);
    // This runs inside the transport's own signal, so it must not be deleted directly. Deferred
    // deletion also keeps it valid for the handler called below.
    transport->deleteLater();
    if (!m_active || transport->isCancelled())
        return;
    const int code = transport->commandCode();
    if (transport->errorConnect()) {
        QString text = loadAppString(
            QStringLiteral("Connection Failed! Please check the network connection and try again!"),
            QStringLiteral("Connection Failed! Please check the network connection and try again!"));
        if (!transport->error().isEmpty())
            text += QStringLiteral("\n\n") + transport->error();
        // The cover pass and the queued edits end here, as no later reply would carry them on.
        // State is settled before the alert, because a directly connected slot runs inside the
        // emit.
        m_coverPass = false;
        m_batch.clear();
        setBusy(false);
        emit alert(connectionTitle(code), text);
        return;
    }
    handle(code, *transport);
}

void BookManagement::handle(int code, HttpProtocal &transport)
{
    switch (code) {
    case 2:
        if (transport.replyStatus() == 1) {
            // The record is stored before refresh, which reads the current account again. Busy
            // stays set through the whole load that follows.
            OnlineAccount &account = OnlineAccount::current();
            account.storeLoginRecord(OnlineUserInf::userInfoWithXmlString(
                transport.receiveXML().firstChildElement(QStringLiteral("Item"))));
            AppSettings::shareInstance().setOnlineStatus(1);
            AppSettings::shareInstance().saveSettings();
            emit accountChanged();
            refresh();
        } else {
            AppSettings::shareInstance().setOnlineStatus(2);
            AppSettings::shareInstance().saveSettings();
            setBusy(false);
            emit loginNeeded();
        }
        break;
    case 3:
        onBookList(transport);
        break;
    case 16:
        onGroupList(transport);
        break;
    case 10:
        onDownloadInfo(transport);
        break;
    case 11:
        onCoverFile(transport);
        break;
    case 12:
        onBookUpdated(transport);
        break;
    case 17:
        onPurview(transport);
        break;
    case 4:
        onBookOperation(transport);
        break;
    case 14:
        onGroupOperation(transport);
        break;
    case 15:
        onGroupMembers(transport);
        break;
    case 27:
        onOutsideBook(transport);
        break;
    case 28:
        if (transport.replyStatus() != 1)
            emit alert(transport.replyText(QStringLiteral("Message")), QString());
        // The new book comes with the refreshed list, picture or not.
        refresh();
        break;
    case 29:
        if (transport.replyStatus() == 1) {
            emit selectBookRow(m_toSelectRow);
        } else {
            // The list already shows the new order, so a refusal sorts it back by the IDs saved
            // before the move.
            m_books->resortListByIDs(m_preBookSort);
            emit alert(connectionTitle(29), transport.replyText(QStringLiteral("Message")));
        }
        setBusy(false);
        break;
    default:
        break;
    }
}

void BookManagement::onGroupList(HttpProtocal &transport)
{
    // A refused group list ends the load, and the books are not asked for.
    if (transport.replyStatus() != 1) {
        setBusy(false);
        emit alert(bookManagementText("Illegal operation!"), QString());
        return;
    }
    // A reply from which no list can be read counts as an empty one, so the old user groups
    // disappear from the tree.
    m_groups->setUserGroups(BookGroup::groupListWithXml(transport.receiveXML()).value_or(QList<BookGroup>()));
    emit groupsChanged();
    UploadBook(*newRequest()).getBookListOfUser(email(), password());
}

void BookManagement::onBookList(HttpProtocal &transport)
{
    // Success is 1111 for this command, unlike the 1 of the group list.
    if (transport.replyStatus() != 1111) {
        setBusy(false);
        emit alert(bookManagementText("Illegal operation!"), QString());
        return;
    }
    const QDomElement reply = transport.receiveXML();
    m_books->setBooks(OnlineBook::bookListWithXml(reply).value_or(QList<OnlineBook>()));
    const QDomNodeList sorts = reply.elementsByTagName(QStringLiteral("HostSort"));
    // The reply can hold several HostSort elements, and the last one decides the order. Sorting
    // comes before filtering, since the filter keeps the order of the full list.
    if (!sorts.isEmpty())
        m_books->resortListByIDs(sorts.at(sorts.size() - 1).toElement().text());
    refilter();
    // Busy ends before the covers are looked at, so the cover pass runs while the user already
    // works with the list.
    setBusy(false);
    emit listsLoaded();
    m_coverPass = true;
    // Both counters and the job list start afresh here, because the pass goes on from them reply
    // by reply.
    m_coverIndex = 0;
    m_coverJobs.clear();
    m_coverJobIndex = 0;
    nextCoverCheck();
}

void BookManagement::nextCoverCheck()
{
    const QList<OnlineBook> &books = m_books->books();
    // At most one request leaves per call, and its reply calls this again. For statuses 1, -1 and
    // 0 the books at 0 and 2 are asked about and the one at 1 is skipped; at index 3 the downloads
    // begin.
    while (m_coverIndex < books.size()) {
        const OnlineBook &book = books.at(m_coverIndex);
        // A book whose upload has not finished has no files yet.
        if (book.text(OnlineBook::BookStatus) != QLatin1String("-1")) {
            UploadBook(*newRequest()).getDownloadInfoOfUser(email(), password(), book.text(OnlineBook::BookID));
            return;
        }
        ++m_coverIndex;
    }
    downloadNextCover();
}

void BookManagement::onDownloadInfo(HttpProtocal &transport)
{
    // A reply that arrives after the pass was stopped must not restart it.
    if (!m_coverPass)
        return;
    const QList<OnlineBook> &books = m_books->books();
    // Books may have been removed while the request was under way, so the position is checked
    // again before use.
    if (m_coverIndex >= books.size()) {
        downloadNextCover();
        return;
    }
    const OnlineBook &book = books.at(m_coverIndex);
    const QString title = fillAppText(bookManagementText("book title: \"%@\""), {book.text(OnlineBook::BookTitle)});
    const int status = transport.replyStatus();
    // These failures are reported for the one book, and the pass still moves on to the next.
    if (status == -1111)
        emit alert(title, bookManagementText("Account verification failed!"));
    else if (status == -1)
        emit alert(title, loadAppString(QStringLiteral("OnlineBookM-Parament invalid!"),
                                        QStringLiteral("Parameter invalid!")));
    else if (status == 0)
        emit alert(title, bookManagementText("Failed to get the book information!"));
    else if (status == 3)
        emit alert(title, bookManagementText("Unable to download incomplete file!"));
    else if (status == 1 || status == 2) {
        const QList<UploadFile> files = UploadFile::fileListWithXml(transport.receiveXML()).value_or(QList<UploadFile>());
        QString user = book.text(OnlineBook::BookOwer);
        // A book without an owner is looked up under the name of the logged-in user.
        if (user.isEmpty() && OnlineAccount::current().record)
            user = OnlineAccount::current().record->text(OnlineUserInf::UserName);
        // For user "anna" and book name "Tales" this gives "anna/Tales/files/", and the paths are
        // compared without regard to case.
        const QString prefix = user + QLatin1Char('/') + book.text(OnlineBook::BookName) + QStringLiteral("/files/");
        const auto find = [&files](const QString &path) -> const UploadFile * {
            for (const UploadFile &file : files) {
                if (file.filePath.compare(path, Qt::CaseInsensitive) == 0)
                    return &file;
            }
            return nullptr;
        };
        // The screenshot is preferred, and the first thumbnail serves when there is none.
        const UploadFile *found = find(prefix + QStringLiteral("shot.png"));
        if (!found)
            found = find(prefix + QStringLiteral("thumb/1.jpg"));
        const std::optional<QString> local = m_books->coverPath(book);
        // The local picture is current if it exists and its MD5 equals the listed one, ignoring
        // the case of the hex digits. A missing or different file becomes a download job; without
        // a listed picture or a local path there is no job.
        const bool current = found && local && QFileInfo(*local).isFile()
                             && AppUtility::MD5StringOfData(readFile(*local)).compare(found->fileMD5, Qt::CaseInsensitive) == 0;
        if (found && local && !current)
            m_coverJobs.append({found->filePath, found->fileMD5, book.text(OnlineBook::BookName)});
    }
    // The step comes after success and failure alike, so one book cannot hold up the pass.
    ++m_coverIndex;
    nextCoverCheck();
}

void BookManagement::downloadNextCover()
{
    if (m_coverJobIndex >= m_coverJobs.size()) {
        endCoverPass();
        return;
    }
    // The index stays on this job until onCoverFile advances it, so the reply can find the job it
    // belongs to.
    const CoverJob &job = m_coverJobs.at(m_coverJobIndex);
    HttpProtocal *transport = newRequest();
    transport->saveDownload(true);
    // The download is named .png even when the thumbnail, a .jpg, was chosen.
    transport->setDownloadFileName(job.name + QStringLiteral(".png"));
    UploadBook(*transport).downloadFile(email(), password(), job.path);
}

void BookManagement::onCoverFile(HttpProtocal &transport)
{
    if (!m_coverPass || m_coverJobIndex >= m_coverJobs.size())
        return;
    // Moving on before the checks means a failed or wrong download is skipped and not requested
    // again in this pass.
    const CoverJob job = m_coverJobs.at(m_coverJobIndex++);
    const QByteArray data = readFile(transport.downloadedFilePath());
    // The job holds just the book's name, so a book with nothing else set is built to ask for the
    // path.
    OnlineBook named;
    named.setValue(OnlineBook::BookName, job.name);
    const std::optional<QString> target = m_books->coverPath(named);
    // A cover that does not match its listed MD5 is not kept.
    if (target && !data.isEmpty() && AppUtility::MD5StringOfData(data).compare(job.md5, Qt::CaseInsensitive) == 0) {
        // QSaveFile writes to a temporary file and replaces the target on commit, so a short write
        // leaves the old cover untouched.
        QSaveFile file(*target);
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
            file.commit();
    }
    downloadNextCover();
}

void BookManagement::endCoverPass()
{
    m_coverPass = false;
    // The model is told once at the end of the pass, not after each picture.
    m_books->coversChanged();
    emit coversLoaded();
}

void BookManagement::onBookUpdated(HttpProtocal &transport)
{
    if (transport.replyStatus() != 1) {
        setBusy(false);
        emit alert(connectionTitle(12), transport.replyText(QStringLiteral("Message")));
        return;
    }
    const OnlineBook &oldBook = m_edit.oldBook;
    const OnlineBook &newBook = m_edit.newBook;
    // Access and the public flag need a request of their own, sent only if one of them changed.
    const bool accessChanged = oldBook.text(OnlineBook::BookAccess) != newBook.text(OnlineBook::BookAccess)
                               || oldBook.text(OnlineBook::BookPublic) != newBook.text(OnlineBook::BookPublic);
    // The list takes over the whole edited book, access included, before the second request is
    // answered; mode 0 below marks that it may have to be undone.
    m_books->modifyBook(newBook);
    if (!accessChanged) {
        setBusy(false);
        return;
    }
    // The old access is kept beside the new one for that undo, and busy stays set until onPurview
    // runs.
    m_purview = Purview{newBook.text(OnlineBook::BookAccess), oldBook.text(OnlineBook::BookAccess),
                        {newBook.text(OnlineBook::BookID)}, 0, newBook.text(OnlineBook::BookPublic)};
    sendPurview();
}

void BookManagement::onPurview(HttpProtocal &transport)
{
    setBusy(false);
    if (!m_purview)
        return;
    if (transport.replyStatus() != 1) {
        // The edited book keeps nothing the service refused.
        if (m_purview->mode == 0)
            m_books->setAccess(m_purview->ids.value(0), m_purview->oldPurview, m_edit.oldBook.text(OnlineBook::BookPublic));
        m_purview.reset();
        emit alert(connectionTitle(17), transport.replyText(QStringLiteral("Message")));
        return;
    }
    // Results stand in the order of the IDs sent. With IDs 7, 8, 9 and "1;0;1" in mode 1, books 7
    // and 9 take the new access and 8 keeps its own. The loop stops at the shorter list, and an
    // empty text counts as one refusal, as split then yields a single empty piece.
    const QStringList results = transport.replyText(QStringLiteral("Result")).split(QLatin1Char(';'));
    for (int i = 0; i < results.size() && i < m_purview->ids.size(); ++i) {
        const bool accepted = results.at(i).toInt() != 0;
        if (!accepted && m_purview->mode == 0)
            m_books->setAccess(m_purview->ids.at(i), m_purview->oldPurview, m_edit.oldBook.text(OnlineBook::BookPublic));
        else if (accepted && m_purview->mode == 1)
            m_books->setAccess(m_purview->ids.at(i), m_purview->newPurview, m_purview->isPublic);
    }
    m_purview.reset();
    // Changed access can move a book in or out of the Public and Private views.
    refilter();
}

void BookManagement::onBookOperation(HttpProtocal &transport)
{
    if (transport.replyStatus() != 1) {
        // Nothing queued behind a refusal is sent later.
        m_batch.clear();
        setBusy(false);
        emit alert(transport.replyText(QStringLiteral("Message")), QString());
        return;
    }
    // The list follows the service: a book is removed or replaced after its own edit was accepted,
    // so edits accepted before a later refusal stay in place.
    if (m_edit.operation == 1)
        m_books->removeBook(m_edit.oldBook.text(OnlineBook::BookID));
    else if (m_edit.operation == 2 || m_edit.operation == 3)
        m_books->modifyBook(m_edit.newBook);
    // Busy stays set between the edits, and the view is filtered again once, after the last.
    if (!m_batch.isEmpty()) {
        sendEdit();
        return;
    }
    setBusy(false);
    refilter();
}

void BookManagement::onOutsideBook(HttpProtocal &transport)
{
    const QString hostID = transport.replyText(QStringLiteral("HostId"));
    if (transport.replyStatus() != 1 || hostID.isEmpty()) {
        setBusy(false);
        if (transport.replyStatus() != 1)
            emit alert(transport.replyText(QStringLiteral("Message")), QString());
        return;
    }
    m_edit.newBook.setValue(OnlineBook::BookID, hostID);
    // The upload needs the new ID from this reply. Its own answer then leads to a refresh, which
    // also ends the busy state.
    UploadBook(*newRequest()).uploadExtBookThumbnail(email(), password(), hostID, m_extBookThumb);
}

void BookManagement::onGroupOperation(HttpProtocal &transport)
{
    if (!m_groupChange)
        return;
    if (transport.replyStatus() != 1) {
        m_groupChange.reset();
        setBusy(false);
        emit alert(connectionTitle(14), transport.replyText(QStringLiteral("Message")));
        return;
    }
    // A reference is needed here: the ID written into the group below must reach m_groupChange,
    // from which sendGroupMembers sends it.
    GroupChange &change = *m_groupChange;
    const QString id = change.group.GroupID.value_or(QString());
    if (change.mode == 1) {
        m_groups->removeUserGroup(id);
        // If the deleted group's view is showing, the filter falls back to all books, because its
        // name would no longer find the group.
        if (m_filter == BookFilter::filterForGroup(change.group.GroupName.value_or(QString())))
            m_filter.clear();
    } else if (change.mode == 0) {
        change.group.GroupID = firstText(transport.receiveXML(), QStringLiteral("Id"));
        m_groups->appendUserGroup(change.group);
    } else {
        m_groups->updateUserGroup(change.group);
    }
    emit groupsChanged();
    // A new group with chosen books needs a second request, so m_groupChange and the busy state
    // are kept for onGroupMembers.
    if (change.mode == 0 && !change.ids.isEmpty()) {
        sendGroupMembers(0);
        return;
    }
    m_groupChange.reset();
    setBusy(false);
    refilter();
}

void BookManagement::onGroupMembers(HttpProtocal &transport)
{
    setBusy(false);
    if (!m_groupChange)
        return;
    if (transport.replyStatus() != 1) {
        m_groupChange.reset();
        emit alert(connectionTitle(15), transport.replyText(QStringLiteral("Message")));
        return;
    }
    // A copy is taken because the reset on the next line destroys the original, and the rest still
    // needs it.
    const GroupChange change = *m_groupChange;
    m_groupChange.reset();
    const QString id = change.group.GroupID.value_or(QString());
    // A group the tree does not hold is added first with no members, so the lookup below finds a
    // position.
    if (m_groups->userGroupPosition(id) < 0) {
        BookGroup added = change.group;
        added.GroupBooks = QString();
        added.subGroups.clear();
        m_groups->appendUserGroup(added);
    }
    BookGroup listed = m_groups->userGroups().at(m_groups->userGroupPosition(id));
    QStringList members = listed.GroupBooks.value_or(QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList results = transport.replyText(QStringLiteral("Result")).split(QLatin1Char(';'));
    for (int i = 0; i < results.size() && i < change.ids.size(); ++i) {
        if (results.at(i).toInt() == 0)
            continue;
        // Adding skips members already present. With members "5;7", IDs 7, 9, 11 and results
        // "1;1;0", the outcome is "5;7;9": 7 is there already and 11 was refused.
        if (change.mode == 0 && !members.contains(change.ids.at(i)))
            members.append(change.ids.at(i));
        else if (change.mode == 1)
            members.removeAll(change.ids.at(i));
    }
    // A group left without books gets no value at all instead of an empty text.
    listed.GroupBooks = members.isEmpty() ? std::optional<QString>() : members.join(QLatin1Char(';'));
    m_groups->updateUserGroup(listed);
    emit groupsChanged();
    // The view switches to the changed group, and the tree is told to select it after the filter
    // is applied.
    m_filter = BookFilter::filterForGroup(listed.GroupName.value_or(QString()));
    refilter();
    emit selectGroup(id);
}
