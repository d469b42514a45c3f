/*
 * Runs an upload as a chain of steps, one request at a time: login, book list, creation for a new
 * book, begin, file check, transfer and end. queueStep schedules a step, runStep sends its
 * command, and onReply passes the answer to handleReply, which queues the next step. Refused
 * commands other than the login go through fail() and retry(), which start again at the login;
 * stopUpload ends the run. m_generation ties queued steps to their run, and signals from anything
 * but the current m_request and m_transfer are ignored.
 */
#include "online/UploadSequence.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/HttpProtocal.h"
#include "online/MultUploadFile.h"
#include "online/OnlineAccount.h"
#include "online/UploadBook.h"
#include "online/UploadFile.h"
#include "online/UploadList.h"
#include "online/UploadPointsRule.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace {

// The upload window's texts; the step messages are keyed by their own text.
QString uploadText(const char *english)
{
    return loadAppText("UploadBookD-", english);
}

QString stepText(const char *english)
{
    return loadAppText("", english);
}

QString connectionTitle(int command)
{
    return uploadText("Connection:%i").replace(QStringLiteral("%i"), QString::number(command));
}

// Status 1 is success for each command checked here; 1111 counts as well for the list, begin and
// check commands, whose callers pass true.
bool isSuccess(int status, bool accepts1111)
{
    return status == 1 || (accepts1111 && status == 1111);
}

// Returns upper-case hex, so the other side of a comparison must be upper case too. addData()
// reads the file in pieces rather than whole; a file that cannot be opened gives an empty string
// instead of an MD5.
QString uploadSequenceFileMD5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex()).toUpper();
}

} // namespace

QString UploadSequence::messageOfStep(int step)
{
    switch (step) {
    case AccountCheck: return stepText("Login the Tamberlo server !");
    case ListBooks: return stepText("Get online book list !");
    case CreateBook: return stepText("Create a new book !");
    case CheckFiles: return stepText("Check upload files !");
    case BeginUpload: return stepText("Ready to upload the book !");
    case Transfer: return stepText("Uploading...");
    case EndUpload: return stepText("Send book settings !");
    case CancelUpload: return stepText("Cancel uploading !");
    default: return {};
    }
}

UploadSequence::UploadSequence(QObject *parent)
    : QObject(parent)
    , m_queue(std::make_unique<OperationQueue>())
{
}

// The transfer has to end before the members go, since its operation runs on m_queue. After
// cancel() the second call finds nothing left to stop.
UploadSequence::~UploadSequence()
{
    if (m_running)
        cancel();
    stopTransfer();
}

void UploadSequence::start()
{
    if (m_running)
        return;
    m_running = true;
    // A new generation makes steps still queued from an earlier run harmless. m_noticeShown is
    // left alone, so the points notice is remembered across runs.
    ++m_generation;
    m_bookID = m_overrideID;
    m_bookUrl.clear();
    m_taskID.clear();
    m_tryPayCount = 0;
    m_retryCount = 0;
    m_isRetry = false;
    emit progress(0, 0, uploadText("Prepare to upload..."));
    // A new book always starts from a fresh account record.
    if (isNewBook())
        sendLogin();
    else
        queueStep(AccountCheck);
}

void UploadSequence::queueStep(int step)
{
    // The step carries the generation it was queued in. A cancel or restart before the event loop
    // gets to it changes the number, and runStep then drops it.
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, step, generation] { runStep(step, generation); });
}

void UploadSequence::runStep(int step, int generation)
{
    if (generation != m_generation || !m_running)
        return;
    const QString message = messageOfStep(step);
    if (!message.isEmpty())
        emit logLine(message);
    if (step != EndUpload)
        emit progress(0, 0, message);
    const OnlineAccount &account = OnlineAccount::current();
    switch (step) {
    case AccountCheck:
        checkAccount();
        break;
    case AccountRecheck:
        // Re-reads the record, so bought points count.
        sendLogin();
        break;
    case ListBooks:
        send(3, [&](HttpProtocal &t) { UploadBook(t).getBookListOfUser(account.email, account.password); });
        break;
    case CreateBook: {
        const OnlineBook book = bookRecord();
        send(4, [&](HttpProtocal &t) { UploadBook(t).operateBookOfUser(account.email, account.password, &book, 0); });
        break;
    }
    case BeginUpload: {
        const OnlineBook book = bookRecord();
        send(6, [&](HttpProtocal &t) {
            // CreateBook has already sent a new book's details, so only a replaced book sends its
            // record here.
            UploadBook(t).beginUploadOfUser(account.email, account.password, m_bookID, isNewBook() ? nullptr : &book);
        });
        break;
    }
    case CheckFiles: {
        // Only the sequence's own work folder is emptied; the book itself is only read.
        QDir(m_folder).removeRecursively();
        // The folder is written anew on every attempt, so the request below hashes the same files
        // that the transfer will read. An unset hook counts as a failed conversion.
        if (!QDir().mkpath(m_folder) || !convert || !convert(m_folder)) {
            emit alert(uploadText("Upload"), uploadText("The book could not be written for the upload."));
            stopUpload();
            return;
        }
        QString error;
        const auto request = UploadList::checkRequest(account.email, account.password, m_bookID, m_folder, &error);
        if (!request) {
            emit alert(uploadText("Upload"), error);
            stopUpload();
            return;
        }
        send(5, [&](HttpProtocal &t) { UploadBook(t).checkUploadFiles(*request); });
        break;
    }
    case EndUpload: {
        emit progress(1, 1, message);
        OnlineBook book = bookRecord();
        // bookRecord() leaves the ID out; a new book got its ID only from the creation reply.
        book.setValue(OnlineBook::BookID, m_bookID);
        send(9, [&](HttpProtocal &t) {
            UploadBook(t).endUploadOfUser(account.email, account.password, m_taskID, &book, m_editInfo);
        });
        break;
    }
    default:
        break;
    }
}

OnlineBook UploadSequence::bookRecord() const
{
    OnlineBook book;
    book.setValue(OnlineBook::BookTitle, m_book.title);
    book.setValue(OnlineBook::BookDescription, m_book.description);
    book.setValue(OnlineBook::BookTotalPage, QString::number(m_book.pageCount));
    return book;
}

void UploadSequence::sendLogin()
{
    const OnlineAccount &account = OnlineAccount::current();
    send(2, [&](HttpProtocal &t) { UploadBook(t).loginUser(account.email, account.password); });
}

void UploadSequence::checkAccount()
{
    if (!OnlineAccount::current().isLoggedIn()) {
        sendLogin();
        return;
    }
    if (passesPointsRule())
        queueStep(ListBooks);
}

// True leaves the next step to the caller; false means this method has already queued an account
// recheck or stopped the upload. Callers must not queue anything after false.
bool UploadSequence::passesPointsRule()
{
    const OnlineAccount &account = OnlineAccount::current();
    const OnlineUserInf *record = account.record ? &*account.record : nullptr;
    switch (UploadPointsRule::judge(record, m_keptMD5, m_noticeShown, QDateTime::currentDateTimeUtc())) {
    case UploadPointsRule::Outcome::Pass:
        return true;
    case UploadPointsRule::Outcome::Relogin:
        AppSettings::shareInstance().setOnlineStatus(0);
        AppSettings::shareInstance().saveSettings();
        queueStep(AccountRecheck);
        return false;
    case UploadPointsRule::Outcome::ShowNotice:
        // judge() has set m_noticeShown by now, so the recheck does not show the notice again: an
        // account with 3 points passes next time. With 0 points only a yes from the hook goes on.
        if ((showPointsNotice && showPointsNotice(*record))
            || record->text(OnlineUserInf::UserSpot).toInt() > 0)
            queueStep(AccountRecheck);
        else
            stopUpload();
        return false;
    case UploadPointsRule::Outcome::ShowNotEnough:
        // The counter rises only after a yes from the hook. The first two lead to a recheck; a
        // third makes it 3 and stops the upload.
        if (buyPoints && buyPoints(*record) && ++m_tryPayCount <= 2) {
            queueStep(AccountRecheck);
            return false;
        }
        m_tryPayCount = 0;
        stopUpload();
        return false;
    case UploadPointsRule::Outcome::Cancel:
        stopUpload();
        return false;
    }
    return false;
}

// Replaces any pending request, whose late signal onReply then ignores. fill runs before send()
// returns, so its captures by reference may point at the caller's locals.
void UploadSequence::send(int command, const std::function<void(HttpProtocal &)> &fill)
{
    if (m_request) {
        m_request->cancel();
        m_request->deleteLater();
    }
    m_request = new HttpProtocal(this);
    connect(m_request, &HttpProtocal::receiveFinished, this, &UploadSequence::onReply);
    fill(*m_request);
    // handleReply chooses by the request's own command code, so the number given here must match
    // what fill set.
    Q_ASSERT(m_request->commandCode() == command);
}

void UploadSequence::onReply()
{
    auto *reply = qobject_cast<HttpProtocal *>(sender());
    if (!reply || reply != m_request)
        return;
    // Cleared before handling, because a handler may end in stopUpload(), which cancels whatever
    // m_request holds. deleteLater() keeps the reply alive through this call, which runs inside
    // its own signal.
    m_request = nullptr;
    reply->deleteLater();
    if (!m_running)
        return;
    handleReply(*reply);
}

void UploadSequence::handleReply(HttpProtocal &reply)
{
    const int command = reply.commandCode();
    // A lost connection stops the run without offering a retry, unlike a refusal by the service.
    if (reply.errorConnect()) {
        QString text = uploadText("Connection Failed! Please check the network connection and try again!");
        if (!reply.error().isEmpty())
            text += QStringLiteral("\n\nError: ") + reply.error();
        emit alert(connectionTitle(command), text);
        stopUpload();
        return;
    }
    const int status = reply.replyStatus();
    const QDomElement xml = reply.receiveXML();
    switch (command) {
    case 2:
        onLogin(reply, status);
        break;
    case 3:
        if (!isSuccess(status, true)) {
            fail(command, uploadText("Error! Failed to list the books on server!"));
            break;
        }
        m_bookList = OnlineBook::bookListWithXml(xml).value_or(QList<OnlineBook>());
        // A new book is created on the first attempt only. After a retry the ID from an earlier
        // creation is reused, so no second book appears; if there is none yet, creation is tried
        // again.
        if ((isNewBook() && !m_isRetry) || m_bookID.isEmpty()) {
            queueStep(CreateBook);
            break;
        }
        m_bookUrl.clear();
        for (const OnlineBook &listed : std::as_const(m_bookList)) {
            if (listed.text(OnlineBook::BookID) == m_bookID)
                m_bookUrl = listed.text(OnlineBook::BookURL);
        }
        queueStep(BeginUpload);
        break;
    case 4:
        if (!isSuccess(status, false)) {
            fail(command, reply.replyText(QStringLiteral("Message")));
            break;
        }
        m_bookID = reply.replyText(QStringLiteral("HostId"));
        m_bookUrl = reply.replyText(QStringLiteral("Url"));
        if (m_bookID.isEmpty())
            retry();
        else
            queueStep(BeginUpload);
        break;
    case 6:
        if (!isSuccess(status, true) || reply.replyText(QStringLiteral("TaskId")).isEmpty()) {
            fail(command, uploadText("Error! Failed to upload book to server!"));
            break;
        }
        m_taskID = reply.replyText(QStringLiteral("TaskId"));
        queueStep(CheckFiles);
        break;
    case 5:
        if (!isSuccess(status, true)) {
            fail(command, uploadText("Error! Failed to send \"verify uploaded files\" operation."));
            break;
        }
        startTransfer(xml);
        break;
    case 9:
        if (!isSuccess(status, false)) {
            fail(command, uploadText("Failed to send book's setting !"));
            break;
        }
        finishUpload(reply);
        break;
    default:
        break;
    }
}

void UploadSequence::onLogin(HttpProtocal &reply, int status)
{
    AppSettings &settings = AppSettings::shareInstance();
    OnlineAccount &account = OnlineAccount::current();
    if (status == 1) {
        account.storeLoginRecord(OnlineUserInf::userInfoWithXmlString(
            reply.receiveXML().firstChildElement(QStringLiteral("Item"))));
        settings.setOnlineStatus(1);
        settings.saveSettings();
    } else {
        settings.setOnlineStatus(2);
        settings.saveSettings();
        account.record.reset();
        // The hook's yes is not enough: the record was just dropped, and the account must hold a
        // login again before it is used below.
        if (!logInAgain || !logInAgain() || !account.isLoggedIn()) {
            stopUpload();
            return;
        }
    }
    // Taken before the points rule, which compares it with the record.
    m_keptMD5 = account.record->UserMD5();
    if (passesPointsRule())
        queueStep(ListBooks);
}

void UploadSequence::startTransfer(const QDomElement &reply)
{
    const QString checkedID =
        reply.firstChildElement(QStringLiteral("Info")).firstChildElement(QStringLiteral("HostId")).text();
    if (checkedID != m_bookID) {
        fail(5, uploadText("Error! Failed to send \"verify uploaded files\" operation."));
        return;
    }
    QString edits;
    QTextStream stream(&edits);
    reply.firstChildElement(QStringLiteral("Edits")).save(stream, -1);
    // Kept as text to be sent back with the end command.
    m_editInfo = edits;
    const QList<UploadFile> wanted = UploadFile::fileListWithXml(reply).value_or(QList<UploadFile>());
    QList<QVariantMap> tasks;
    for (const UploadFile &file : wanted) {
        // The service listed what it saw at the check; a changed file would arrive corrupted.
        if (uploadSequenceFileMD5(m_folder + QLatin1Char('/') + file.filePath) != file.fileMD5.toUpper()) {
            emit alert(uploadText("Check file MD5 failed!"), uploadText("Please try to upload again!"));
            stopUpload();
            return;
        }
        if (!file.fileParts || file.fileParts->isEmpty()) {
            tasks.append({{MultUploadFile::ikFileName, file.filePath}});
            continue;
        }
        // The service counts parts from 1, the transfer from 0: wanted parts 2 and 3 of a file
        // become two tasks with indexes "1" and "2". A file without parts gets one task and no
        // index.
        for (const UploadFile &part : *file.fileParts)
            tasks.append({{MultUploadFile::ikFileName, file.filePath},
                          {MultUploadFile::ikFilePartIndex, QString::number(part.index - 1)}});
    }
    if (tasks.isEmpty()) {
        queueStep(EndUpload);
        return;
    }
    emit logLine(uploadText("A total of %i files to be uploaded...")
                     .replace(QStringLiteral("%i"), QString::number(wanted.size())));
    m_taskCount = int(tasks.size());
    const QString identifier = QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('.')
                               + QString::number(m_generation);
    // One unit more than the tasks, so the bar is not full until the end step reports 1 of 1. One
    // file in 3 parts is logged as 1 file but measured as 0 of 4.
    emit progress(0, m_taskCount + 1, messageOfStep(Transfer));
    auto started = std::make_shared<int>(0);
    m_progressToken = NotificationCenter::defaultCenter().addObserver(
        MultUploadFile::UploadMessageNotification, nullptr,
        [this, identifier, started](const Notification &note) {
            // The identifier sorts out notices of other transfers; an empty m_transfer means this
            // one was stopped meanwhile.
            if (note.userInfo.value(QStringLiteral("id")).toString() != identifier || !m_transfer)
                return;
            ++*started;
            const QString name = QFileInfo(note.userInfo.value(MultUploadFile::ikFileName).toString()).fileName();
            emit progress(*started, m_taskCount + 1,
                          uploadText("[%1/%2] Uploading %3 ...").arg(*started).arg(m_taskCount).arg(name));
        },
        NotificationCenter::DeliveryMode::MainThread, this);
    const OnlineAccount &account = OnlineAccount::current();
    m_transfer = std::make_shared<MultUploadFile>();
    m_transfer->setUser(account.email);
    m_transfer->setPassword(account.password);
    m_transfer->setTaskID(m_taskID);
    m_transfer->setOutputFolder(m_folder);
    m_transfer->setMultThreadLimit(m_threadLimit);
    m_transfer->setIdentifier(identifier);
    m_transfer->resetTaskList(tasks);
    // Queued, so onTransferEnded runs from this object's event loop and its wait for the queue
    // does not happen inside the operation's own signal. The transfer is set up in full before the
    // queue gets it, as it may begin at once.
    connect(m_transfer.get(), &Operation::finished, this, &UploadSequence::onTransferEnded, Qt::QueuedConnection);
    m_queue->addOperation(m_transfer);
}

void UploadSequence::onTransferEnded()
{
    if (!m_transfer || sender() != m_transfer.get())
        return;
    const int status = m_transfer->status();
    stopTransfer();
    if (!m_running)
        return;
    if (status == MultTaskOperation::statusAllDone)
        queueStep(EndUpload);
    else if (status == MultTaskOperation::statusFailed)
        retry();
}

void UploadSequence::finishUpload(HttpProtocal &reply)
{
    // Idle before the signals go out, so a receiver may call start() again at once.
    m_running = false;
    ++m_generation;
    const QString address = reply.replyText(QStringLiteral("Url"));
    if (address.isEmpty()) {
        emit logLine(uploadText("Not receive the book address!"));
        emit stopped();
        return;
    }
    emit succeeded(address);
}

void UploadSequence::fail(int command, const QString &text)
{
    emit alert(connectionTitle(command), text);
    retry();
}

void UploadSequence::retry()
{
    // The count allows three retries per start(); after those the upload stops without asking.
    // Each retry begins with a new login and keeps the book ID.
    if (m_retryCount > 2 || !askRetry || !askRetry()) {
        stopUpload();
        return;
    }
    ++m_retryCount;
    m_isRetry = true;
    queueStep(AccountRecheck);
}

void UploadSequence::cancel()
{
    if (m_running)
        stopUpload();
}

void UploadSequence::stopUpload()
{
    // Clearing the flag and changing the generation come first, so queued steps and late replies
    // are void before anything is cancelled.
    m_running = false;
    ++m_generation;
    if (m_request) {
        m_request->cancel();
        m_request->deleteLater();
        m_request = nullptr;
    }
    const bool wasTransferring = m_transfer != nullptr;
    stopTransfer();
    if (wasTransferring) {
        // Only once no part is on its way, so the service drops a quiet task.
        emit logLine(messageOfStep(CancelUpload));
        const OnlineAccount &account = OnlineAccount::current();
        // Sent with m_running already false, so its reply starts no further step, and stopped()
        // does not wait for it.
        send(8, [&](HttpProtocal &t) { UploadBook(t).cancelUploadOfUser(account.email, account.password, m_taskID); });
    }
    emit stopped();
}

void UploadSequence::stopTransfer()
{
    if (m_progressToken) {
        NotificationCenter::defaultCenter().removeObserver(m_progressToken);
        m_progressToken = 0;
    }
    if (!m_transfer)
        return;
    // Moving empties m_transfer at once, so a finished signal still queued is ignored, while the
    // local pointer keeps the operation alive until the wait ends. The wait blocks the calling
    // thread.
    const std::shared_ptr<MultUploadFile> transfer = std::move(m_transfer);
    transfer->cancel();
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}
