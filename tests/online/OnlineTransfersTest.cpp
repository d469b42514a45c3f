// The transfer operations against the stand-in service: the part upload,
// the project download and the single-file download.
#include "online/support/DrippingServer.h"
#include "online/support/StandInServiceFixture.h"

#include "online/DownloadOperation.h"
#include "online/HttpProtocal.h"
#include "online/MultDownloadFiles.h"
#include "online/MultUploadFile.h"
#include "online/UploadBook.h"
#include "online/UploadFile.h"
#include "online/UploadList.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {
void runToEnd(const std::shared_ptr<Operation> &operation)
{
    OperationQueue queue;
    queue.addOperation(operation);
    queue.waitUntilAllOperationsAreFinished();
}
} // namespace

using OnlineTransfersTest = StandInServiceFixture;

TEST_F(OnlineTransfersTest, PartsAndWholeFilesAtTheBoundary)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("upload"));
    // The two sizes lie on either side of the split: a file of exactly partSize bytes travels
    // whole, while one byte more makes two pieces, a full one and one of a single byte.
    const QByteArray exact = TestFiles::randomBytes(UploadList::partSize, 1);
    const QByteArray over = TestFiles::randomBytes(UploadList::partSize + 1, 2);
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/exact.bin"), exact));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/sub/over.bin"), over));

    HttpProtocal begin;
    UploadBook(begin).beginUploadOfUser(email, password, QStringLiteral("1"), nullptr);
    ASSERT_TRUE(begin.waitForEnd());
    // A task with only a name asks for the whole file. Part indexes are text and count from zero,
    // while the names sent to the service count from one: index "0" of sub/over.bin goes out as
    // sub/over.bin.part1 and index "1" as sub/over.bin.part2.
    const QList<QVariantMap> tasks = {{{MultUploadFile::ikFileName, QStringLiteral("exact.bin")}},
                                      {{MultUploadFile::ikFileName, QStringLiteral("sub/over.bin")},
                                       {MultUploadFile::ikFilePartIndex, QStringLiteral("0")}},
                                      {{MultUploadFile::ikFileName, QStringLiteral("sub/over.bin")},
                                       {MultUploadFile::ikFilePartIndex, QStringLiteral("1")}}};
    // Builds a new operation for each run, with the same folder, tasks and task id. The id is read
    // from the reply of begin at the time of the call, so begin must have ended before this is
    // used. The limit of one sends the tasks one after another, which lets the refused run below
    // be counted exactly.
    const auto makeUpload = [&] {
        auto upload = std::make_shared<MultUploadFile>();
        upload->setUser(email);
        upload->setPassword(password);
        upload->setOutputFolder(folder);
        upload->setTaskID(begin.replyText(QStringLiteral("TaskId")));
        upload->setMultThreadLimit(1);
        upload->resetTaskList(tasks);
        return upload;
    };
    auto upload = makeUpload();
    runToEnd(upload);
    EXPECT_EQ(upload->status(), MultUploadFile::statusAllDone);
    const auto sent = service->requests(QStringLiteral("/fileLoad/upLoad.php"));
    // Keyed by the name that was sent, so its size counts distinct names, not requests. A request
    // without a file gives size 0 through value(0) and fails the comparison rather than reading
    // past the list.
    std::map<QString, std::pair<QString, qint64>> pieces;
    for (const auto &request : sent)
        pieces[request.field(QStringLiteral("filePath"))] = {request.field(QStringLiteral("isPart")),
                                                             request.files.value(0).size};
    // This check has to come before the lookups below: operator[] on a map adds an entry for a
    // name it does not hold, which would change the count.
    EXPECT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[QStringLiteral("exact.bin")], std::make_pair(QStringLiteral("false"), UploadList::partSize));
    EXPECT_EQ(pieces[QStringLiteral("sub/over.bin.part1")], std::make_pair(QStringLiteral("true"), UploadList::partSize));
    EXPECT_EQ(pieces[QStringLiteral("sub/over.bin.part2")], std::make_pair(QStringLiteral("true"), qint64(1)));

    // A task the service keeps refusing is sent three times, then nothing else starts.
    StandInService::Fault refuse;
    refuse.status = 0;
    service->setFault(QStringLiteral("fileLoad/upLoad.php"), refuse);
    service->clearLog();
    auto refused = makeUpload();
    runToEnd(refused);
    EXPECT_EQ(refused->status(), MultUploadFile::statusFailed);
    const auto tries = service->requests(QStringLiteral("/fileLoad/upLoad.php"));
    // An assertion that ends the test, because the next line reads the entry at index 2.
    ASSERT_EQ(tries.size(), 3);
    // Measured from the end of the second answer to the start of the third request, so it is the
    // client's own pause between tries and not the time the service took to answer.
    EXPECT_GE(tries.at(2).startMs - tries.at(1).endMs, 950);

    // A part past the end, a missing file and a climbing name are never sent.
    for (const QVariantMap &task : {QVariantMap{{MultUploadFile::ikFileName, QStringLiteral("sub/over.bin")},
                                                {MultUploadFile::ikFilePartIndex, QStringLiteral("2")}},
                                    QVariantMap{{MultUploadFile::ikFileName, QStringLiteral("none.bin")}},
                                    QVariantMap{{MultUploadFile::ikFileName, QStringLiteral("../upload/exact.bin")}}})
        EXPECT_FALSE(MultUploadFile::pieceOfTask(folder, task));
}

// Walks through a whole upload in the order the service needs. Creating the book gives the HostId,
// beginning the upload with it gives the TaskId, the check reply tells which files and parts are
// wanted, and the end command hands back the Edits text from that same check reply. Each step uses
// something from an earlier reply, so none can be moved forward.
TEST_F(OnlineTransfersTest, AWholeUploadArrivesAssembled)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    // Three full parts and a rest of 17 bytes, so the page is split into four parts.
    const QByteArray page = TestFiles::randomBytes(3 * UploadList::partSize + 17, 3);
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/index.html"), "<html></html>"));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/files/page1.jpg"), page));

    HttpProtocal create;
    UploadBook(create).operateBookOfUser(email, password, nullptr, 0);
    ASSERT_TRUE(create.waitForEnd());
    const QString bookID = create.replyText(QStringLiteral("HostId"));
    HttpProtocal begin;
    UploadBook(begin).beginUploadOfUser(email, password, bookID, nullptr);
    ASSERT_TRUE(begin.waitForEnd());
    const QString taskID = begin.replyText(QStringLiteral("TaskId"));
    HttpProtocal check;
    // The request is built from what lies in the folder, so both files must be written before this
    // line. The transport stays in use until the end of the test, since the Edits text is read
    // from its reply last.
    UploadBook(check).checkUploadFiles(*UploadList::checkRequest(email, password, bookID, folder));
    ASSERT_TRUE(check.waitForEnd());
    EXPECT_EQ(check.receiveXML().firstChildElement(QStringLiteral("Info")).firstChildElement(QStringLiteral("HostId")).text(),
              bookID);
    const auto wanted = UploadFile::fileListWithXml(check.receiveXML());
    ASSERT_TRUE(wanted);
    QList<QVariantMap> tasks;
    for (const UploadFile &file : *wanted) {
        // A file without a part list is wanted whole and becomes a single task with no part index.
        if (!file.fileParts) {
            tasks.append({{MultUploadFile::ikFileName, file.filePath}});
            continue;
        }
        // Parts in the check reply count from one and upload tasks from zero, hence the
        // subtraction: parts 1 to 4 become indexes "0" to "3". Without it the first part would be
        // left out and the last index would lie past the end of the file.
        for (const UploadFile &part : *file.fileParts)
            tasks.append({{MultUploadFile::ikFileName, file.filePath},
                          {MultUploadFile::ikFilePartIndex, QString::number(part.index - 1)}});
    }
    EXPECT_EQ(tasks.size(), 5); // index.html and four parts

    std::atomic<int> announced{0};
    // The notification centre is shared by the whole process, so the observer counts only notices
    // that carry this upload's identifier. The counter is atomic because up to eight pieces may be
    // under way at once.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        MultUploadFile::UploadMessageNotification, nullptr, [&](const Notification &n) {
            if (n.userInfo.value(QStringLiteral("id")) == QStringLiteral("up1"))
                ++announced;
        });
    auto upload = std::make_shared<MultUploadFile>();
    upload->setUser(email);
    upload->setPassword(password);
    upload->setOutputFolder(folder);
    upload->setTaskID(taskID);
    upload->setIdentifier(QStringLiteral("up1"));
    upload->setMultThreadLimit(8);
    upload->resetTaskList(tasks);
    runToEnd(upload);
    // The observer holds a reference to the local counter, so it has to be removed before the test
    // returns.
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(upload->status(), MultUploadFile::statusAllDone);
    // One notice for each finished task: the index page and the four parts.
    EXPECT_EQ(announced, 5);

    HttpProtocal end;
    UploadBook(end).endUploadOfUser(email, password, taskID, nullptr,
                                    check.receiveXML().firstChildElement(QStringLiteral("Edits")).text());
    ASSERT_TRUE(end.waitForEnd());
    EXPECT_EQ(end.replyStatus(), 1);
    // The book was created without any details, and its hosted folder is then "book" followed by
    // its id, so id 5 would be looked up in book5.
    const QString hosted = service->bookFolder(email, QStringLiteral("book") + bookID);
    // Equality with the page that was split shows that the four parts were joined in the right
    // order with no byte lost, even though up to eight pieces could arrive in any order. Comparing
    // inside EXPECT_TRUE also keeps a failure from printing the whole page.
    EXPECT_TRUE(TestFiles::read(hosted + QStringLiteral("/files/page1.jpg")) == page);
    EXPECT_EQ(TestFiles::read(hosted + QStringLiteral("/index.html")), QByteArray("<html></html>"));
}

TEST_F(OnlineTransfersTest, OnePartAtATimeOrEightTogether)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("parallel"));
    QList<QVariantMap> tasks;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/p%1.jpg").arg(i), TestFiles::randomBytes(1000, 10 + i)));
        tasks.append({{MultUploadFile::ikFileName, QStringLiteral("p%1.jpg").arg(i)}});
    }
    HttpProtocal begin;
    UploadBook(begin).beginUploadOfUser(email, password, QStringLiteral("1"), nullptr);
    ASSERT_TRUE(begin.waitForEnd());
    for (const int limit : {1, 8}) {
        // One at a time, each answer late enough to overlap the next if the
        // client did not wait; eight together, answers held until four wait.
        StandInService::Fault slow;
        // With a limit of 1 the plain delay of 300 ms applies. With a limit of 8 the delay is a
        // full minute, so it is the fourth waiting request that releases the answers and lets the
        // run end soon, not the delay running out.
        slow.delayMs = limit == 1 ? 300 : 60000;
        slow.holdUntilWaiting = limit == 1 ? 0 : 4;
        service->setFault(QStringLiteral("fileLoad/upLoad.php"), slow);
        service->clearLog();
        auto upload = std::make_shared<MultUploadFile>();
        upload->setUser(email);
        upload->setPassword(password);
        upload->setOutputFolder(folder);
        upload->setTaskID(begin.replyText(QStringLiteral("TaskId")));
        upload->setMultThreadLimit(limit);
        upload->resetTaskList(tasks);
        runToEnd(upload);
        EXPECT_EQ(upload->status(), MultUploadFile::statusAllDone) << limit;
        const auto sent = service->requests(QStringLiteral("/fileLoad/upLoad.php"));
        // The log was cleared for this limit, so eight requests for eight files means that nothing
        // was left out and nothing was sent twice.
        ASSERT_EQ(sent.size(), 8) << limit;
        if (limit == 1) {
            EXPECT_EQ(StandInService::mostAtOnce(sent), 1);
            for (int i = 1; i < sent.size(); ++i)
                EXPECT_GE(sent.at(i).startMs, sent.at(i - 1).endMs) << i;
        } else {
            // Four and not eight, because the answers are released once four requests wait; the
            // client may reach more than that but is not bound to.
            EXPECT_GE(StandInService::mostAtOnce(sent), 4);
        }
    }
}

// Cancels an upload while its answers are still held back. No user, password or task id is set, as
// no answer is ever received that could depend on them.
TEST_F(OnlineTransfersTest, CancellingStopsTheRunWithoutWaitingForAnswers)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("cancel"));
    QList<QVariantMap> tasks;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/p%1.jpg").arg(i), "x"));
        tasks.append({{MultUploadFile::ikFileName, QStringLiteral("p%1.jpg").arg(i)}});
    }
    // Answers far later than a cancel takes even on a busy machine.
    StandInService::Fault slow;
    slow.delayMs = 60000;
    service->setFault(QStringLiteral("fileLoad/upLoad.php"), slow);
    auto upload = std::make_shared<MultUploadFile>();
    upload->setOutputFolder(folder);
    upload->setMultThreadLimit(2);
    upload->resetTaskList(tasks);
    // The queue is handled here and not through runToEnd, because the cancel has to come between
    // the start of the operation and the wait for its end.
    OperationQueue queue;
    queue.addOperation(upload);
    // Half a second gives the first requests time to go out, so that the cancel meets a running
    // upload and not one still waiting in the queue.
    QThread::msleep(500);
    QElapsedTimer timer;
    timer.start();
    upload->cancel();
    queue.waitUntilAllOperationsAreFinished();
    // Half the delay is 30 s. A run that waited for even one answer would need close to 60 s and
    // fail, while a slow machine still has ample room.
    EXPECT_LT(timer.elapsed(), slow.delayMs / 2);
    EXPECT_EQ(upload->status(), MultUploadFile::statusCancelled);
    EXPECT_EQ(service->requests().size(), 0); // none had answered yet
}

// Adds a hosted book with an index page and a larger file in a subfolder, and a scratch folder to
// save it in. Each test takes its operations from download(), so a test states only what differs:
// the list mode, extra list entries, faults or the thread limit.
class ProjectDownloadTest : public OnlineTransfersTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the book is added to its service.
        OnlineTransfersTest::SetUp();
        page = TestFiles::randomBytes(UploadList::partSize * 2 + 5, 7);
        bookID = service->addBook(email, QStringLiteral("trip"), QStringLiteral("Trip"),
                                  {{QStringLiteral("index.html"), "<html/>"}, {QStringLiteral("files/p1.jpg"), page}});
        saveFolder = TestEnvironment::makeScratchFolder(QStringLiteral("save"));
    }
    // Returns a new operation that has not been queued, so a test can still change it, for example
    // its thread limit, before the run.
    std::shared_ptr<MultDownloadFiles> download()
    {
        auto operation = std::make_shared<MultDownloadFiles>();
        operation->setUser(email);
        operation->setPassword(password);
        operation->setBookID(bookID);
        operation->setBookURL(service->address() + QStringLiteral("/ann/trip/"));
        operation->setSaveFolder(saveFolder);
        operation->setIdentifier(QStringLiteral("dl"));
        operation->setProjectName(QStringLiteral("ann_trip"));
        return operation;
    }
    QByteArray page;
    QString bookID;
    QString saveFolder;
};

TEST_F(ProjectDownloadTest, BothListModesFetchEveryFile)
{
    // With list status 2 each file is fetched through the download script, so the two files make
    // two script requests. With status 1 the files are fetched from their own addresses and the
    // script is not asked at all.
    for (const int status : {2, 1}) {
        service->setDownloadListStatus(status);
        service->clearLog();
        // Clears the result of the round before; otherwise files left by status 2 would satisfy
        // the checks for status 1 even if nothing had been fetched. This removes the folder itself
        // as well, so the download has to create it again.
        QDir(saveFolder).removeRecursively();
        QVariantMap ended;
        const auto token = NotificationCenter::defaultCenter().addObserver(
            MultDownloadFiles::EndDownloadBookProcessNotification, nullptr,
            [&](const Notification &n) { ended = n.userInfo; });
        auto operation = download();
        runToEnd(operation);
        NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(operation->status(), MultDownloadFiles::statusAllDone) << status;
        EXPECT_EQ(ended.value(QStringLiteral("status")).toInt(), MultDownloadFiles::statusAllDone);
        EXPECT_EQ(ended.value(QStringLiteral("pkg")).toString(), QStringLiteral("ann_trip"));
        EXPECT_TRUE(TestFiles::read(saveFolder + QStringLiteral("/ann/trip/files/p1.jpg")) == page) << status;
        EXPECT_EQ(TestFiles::read(saveFolder + QStringLiteral("/ann/trip/index.html")), QByteArray("<html/>"));
        const int byScript = service->requests(QStringLiteral("/download/downloadfile.php")).size();
        EXPECT_EQ(byScript, status == 2 ? 2 : 0);
    }
    // A listed path already starts with ann/trip, which is also the end of the book address. The
    // two are joined so that this piece appears once, not as ann/trip/ann/trip.
    EXPECT_EQ(MultDownloadFiles::addressOfListedPath(QStringLiteral("http://127.0.0.1:8123/ann/trip/"),
                                                     QStringLiteral("ann/trip/files/p1.jpg")),
              QStringLiteral("http://127.0.0.1:8123/ann/trip/files/p1.jpg"));
    // An entry that is already a full address is passed on unchanged, even when it points to
    // another host.
    EXPECT_EQ(MultDownloadFiles::addressOfListedPath(QStringLiteral("http://127.0.0.1:8123/ann/trip/"),
                                                     QStringLiteral("https://cdn.example.org/x.jpg")),
              QStringLiteral("https://cdn.example.org/x.jpg"));
}

TEST_F(ProjectDownloadTest, AClimbingPathInTheListWritesNothing)
{
    // The folder beside the save folder, where the first and third paths would land. For the
    // third, "ann" goes down one level and the two ".." go up two, which ends one level above the
    // save folder.
    const QString outside = QFileInfo(saveFolder).absolutePath() + QStringLiteral("/escaped.txt");
    for (const QString &path : {QStringLiteral("../escaped.txt"), QStringLiteral("/tmp/escaped.txt"),
                                QStringLiteral("ann/../../escaped.txt")}) {
        service->clearLog();
        service->setExtraDownloadEntries({{path, TestFiles::md5Hex("x")}});
        auto operation = download();
        runToEnd(operation);
        // A single bad entry fails the whole run, although the book's own entries in the list are
        // in order.
        EXPECT_EQ(operation->status(), MultDownloadFiles::statusFailed) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(outside)) << path.toStdString();
        // The good files may still be requested, so the log need not be empty; only the climbing
        // path itself must not show up in a request.
        for (const auto &request : service->requests())
            EXPECT_NE(request.field(QStringLiteral("path")), path) << "fetched " << path.toStdString();
    }
}

TEST_F(ProjectDownloadTest, AListOfFullAddressesIsFetchedFromThemIntoTheSaveFolder)
{
    service->setDownloadListStatus(1);
    service->setDownloadListsFullAddresses(true);
    auto operation = download();
    runToEnd(operation);
    EXPECT_EQ(operation->status(), MultDownloadFiles::statusAllDone);
    EXPECT_TRUE(TestFiles::read(saveFolder + QStringLiteral("/ann/trip/files/p1.jpg")) == page);
    EXPECT_EQ(TestFiles::read(saveFolder + QStringLiteral("/ann/trip/index.html")), QByteArray("<html/>"));
    QStringList fetched;
    // Only GET requests are file fetches here; the command that asks for the list is a POST and is
    // left out. The paths are sorted because files fetched side by side can arrive in any order.
    for (const auto &request : service->requests()) {
        if (request.method == QLatin1String("GET"))
            fetched.append(request.path);
    }
    fetched.sort();
    // The extra parentheses are needed because the macro would otherwise take the comma inside the
    // braces as the start of another argument.
    EXPECT_EQ(fetched, (QStringList{"/ann/trip/files/p1.jpg", "/ann/trip/index.html"}));

    // Other schemes, an address that climbs out of the save folder, and a
    // full address in a list of files through the service are never fetched.
    const QString outside = QFileInfo(saveFolder).absolutePath() + QStringLiteral("/escaped.txt");
    const QString host = service->address();
    const struct
    {
        QString path;
        // The list mode the path is offered in: 1 for files fetched from their addresses, 2 for
        // files fetched through the script. The last entry is a working address that is refused
        // only because it appears in a list of mode 2.
        int listStatus;
    } refused[] = {
        {QStringLiteral("ftp://127.0.0.1/ann/trip/escaped.txt"), 1},
        {QStringLiteral("file:///tmp/escaped.txt"), 1},
        {host + QStringLiteral("/ann/../../escaped.txt"), 1},
        {host + QStringLiteral("/ann/%2E%2E/%2E%2E/escaped.txt"), 1},
        {host + QStringLiteral("/ann/trip/index.html"), 2},
    };
    // The book's own entries go back to plain paths, so in the mode 2 case the added entry is the
    // only full address in the list and the only cause of the failure.
    service->setDownloadListsFullAddresses(false);
    for (const auto &entry : refused) {
        SCOPED_TRACE(entry.path.toStdString());
        service->setDownloadListStatus(entry.listStatus);
        // The checksum is that of the real index page, so the last case cannot fail for its
        // content but only for the form of its path.
        service->setExtraDownloadEntries({{entry.path, TestFiles::md5Hex("<html/>")}});
        service->clearLog();
        auto climbing = download();
        climbing->setMultThreadLimit(1);
        runToEnd(climbing);
        EXPECT_EQ(climbing->status(), MultDownloadFiles::statusFailed);
        EXPECT_FALSE(QFileInfo::exists(outside));
        for (const auto &request : service->requests()) {
            // A path can reach the service in two ways, as the address of a direct fetch or as the
            // path field of a script request, so both are looked at.
            EXPECT_FALSE(request.path.contains(QStringLiteral("escaped"))) << request.path.toStdString();
            EXPECT_NE(request.field(QStringLiteral("path")), entry.path);
        }
    }
}

TEST_F(ProjectDownloadTest, AFileThatFailsItsMD5KeepsTheOldOne)
{
    // A copy from before the run, so the check afterwards can tell a file that was kept from one
    // that was damaged. The list then names this file twice, once with its true checksum and once
    // with a wrong one.
    ASSERT_TRUE(TestFiles::write(saveFolder + QStringLiteral("/ann/trip/files/p1.jpg"), "older copy"));
    // The listed MD5 is not the file's.
    service->setExtraDownloadEntries({{QStringLiteral("ann/trip/files/p1.jpg"), TestFiles::md5Hex("something else")}});
    auto operation = download();
    operation->setMultThreadLimit(1);
    runToEnd(operation);
    EXPECT_EQ(operation->status(), MultDownloadFiles::statusFailed);
    // The true entry may have replaced it first; the wrong one never writes.
    const QByteArray kept = TestFiles::read(saveFolder + QStringLiteral("/ann/trip/files/p1.jpg"));
    // A file that is empty, cut short or mixed from both contents matches neither value and fails.
    EXPECT_TRUE(kept == page || kept == QByteArray("older copy"));

    // A refused list fetches nothing and ends cancelled.
    StandInService::Fault refuse;
    // The fault is put on the command that delivers the list, so the run ends before it knows of
    // any file. That counts as cancelled, unlike the failed state of a run whose files go wrong,
    // and the single logged request shows that the list is not asked for again.
    refuse.status = 0;
    service->setFault(QStringLiteral("download/download.php"), refuse);
    service->clearLog();
    auto refused = download();
    runToEnd(refused);
    EXPECT_EQ(refused->status(), MultDownloadFiles::statusCancelled);
    EXPECT_EQ(service->requests().size(), 1);
}

TEST_F(OnlineTransfersTest, DownloadOperationReplacesOnlyWithACompleteFile)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
    // The target folder is set for the class and not for one operation, so it holds for all the
    // operations below. It is given with its closing slash.
    DownloadOperation::setTemplateDownloadPath(folder + QLatin1Char('/'));
    const QByteArray package = TestFiles::randomBytes(300000, 9);
    // The package is stored under both the encoded and the decoded name, so it is found whichever
    // form the service looks up.
    service->putPublicFile(QStringLiteral("gallery/My%20Style.zip"), package);
    service->putPublicFile(QStringLiteral("gallery/My Style.zip"), package);
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/My Style.zip"), "older"));

    int progress = 0;
    QVariantMap ended;
    const auto progressToken = NotificationCenter::defaultCenter().addObserver(
        DownloadOperation::TemplateDownloadNotification, nullptr, [&](const Notification &) { ++progress; });
    const auto endToken = NotificationCenter::defaultCenter().addObserver(
        DownloadOperation::endTemplateDownloadNotification, nullptr, [&](const Notification &n) { ended = n.userInfo; });
    auto operation = std::make_shared<DownloadOperation>(service->address() + QStringLiteral("/gallery/My%20Style.zip"),
                                                         QStringLiteral("s1"), 1);
    operation->setExpectedMD5(TestFiles::md5Hex(package));
    runToEnd(operation);
    EXPECT_EQ(operation->status(), DownloadOperation::Finished);
    // The local name is the last piece of the address after decoding: My%20Style.zip is saved as
    // My Style.zip, over the older file of that name.
    EXPECT_EQ(operation->saveFile(), folder + QStringLiteral("/My Style.zip"));
    EXPECT_TRUE(TestFiles::read(folder + QStringLiteral("/My Style.zip")) == package);
    // The data is gathered under the .downloading name first, and nothing of it may remain once
    // the real file is in place.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/My Style.zip.downloading")));
    EXPECT_GT(progress, 1);
    EXPECT_EQ(ended.value(QStringLiteral("status")).toInt(), DownloadOperation::Finished);
    EXPECT_EQ(ended.value(QStringLiteral("percent")).toInt(), 100);

    // Wrong checksum, then a missing file: the older file stays.
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/My Style.zip"), "older"));
    auto mismatch = std::make_shared<DownloadOperation>(service->address() + QStringLiteral("/gallery/My%20Style.zip"),
                                                        QStringLiteral("s2"), 1);
    mismatch->setExpectedMD5(TestFiles::md5Hex("other"));
    runToEnd(mismatch);
    EXPECT_EQ(mismatch->status(), DownloadOperation::Failed);
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/My Style.zip")), QByteArray("older"));
    // Drops the requests of the two downloads above, so that only the tries for the missing file
    // are counted.
    service->clearLog();
    auto missing = std::make_shared<DownloadOperation>(service->address() + QStringLiteral("/gallery/none.zip"),
                                                       QStringLiteral("s3"), 0);
    runToEnd(missing);
    EXPECT_EQ(missing->status(), DownloadOperation::Failed);
    EXPECT_EQ(service->requests().size(), 4); // the first try and three more
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/none.zip")));
    NotificationCenter::defaultCenter().removeObserver(progressToken);
    NotificationCenter::defaultCenter().removeObserver(endToken);

    // A name that is no plain file name is refused before anything is sent.
    service->clearLog();
    // The last piece decodes to "..", which as a save name would point to the folder above the
    // download folder. With an empty log, the refusal must come from the name itself and not from
    // an answer of the service.
    auto climbing = std::make_shared<DownloadOperation>(service->address() + QStringLiteral("/gallery/%2E%2E"),
                                                        QStringLiteral("s4"), 0);
    runToEnd(climbing);
    EXPECT_EQ(climbing->status(), DownloadOperation::Failed);
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(OnlineTransfersTest, ADownloadThatTricklesInEndsAtTheDeadlineAsATimeOut)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
    DownloadOperation::setTemplateDownloadPath(folder + QLatin1Char('/'));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/pack.zip"), "older"));
    DrippingServer dripping(200, 8000);
    ASSERT_TRUE(dripping.isListening());
    QString lastMessage;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        DownloadOperation::TemplateDownloadNotification, nullptr,
        [&](const Notification &n) { lastMessage = n.userInfo.value(QStringLiteral("msg")).toString(); });
    // Each byte comes well within the 1 s transfer time-out; the download may take 2 s in all.
    UserDefaults::standard().setValue(OnlineSettings::timeoutKey, 1);
    UserDefaults::standard().setValue(OnlineSettings::downloadDeadlineKey, 2);
    auto operation = std::make_shared<DownloadOperation>(
        QStringLiteral("http://127.0.0.1:%1/gallery/pack.zip").arg(dripping.serverPort()), QStringLiteral("s1"), 1);
    QElapsedTimer clock;
    clock.start();
    // Queued by hand, since the blocking wait of runToEnd would stop this thread's event loop, and
    // with it the server that has to send the bytes.
    OperationQueue queue;
    queue.addOperation(operation);
    // The server answers from this thread's event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return operation->isFinished(); }, 15000));
    // Read as soon as the operation is finished, so the wait for the queue that follows is not
    // counted.
    const qint64 tookMs = clock.elapsed();
    queue.waitUntilAllOperationsAreFinished();
    NotificationCenter::defaultCenter().removeObserver(token);
    // The settings outlive this test, so a deadline left at 2 s would cut short downloads in later
    // ones.
    UserDefaults::standard().remove(OnlineSettings::downloadDeadlineKey);

    // The lower bound shows that the operation did not give up before its 2 s were over. The upper
    // one lies below the 8 s for which the server drips, so the end came from the client's
    // deadline and not from the server.
    EXPECT_GE(tookMs, 1900);
    EXPECT_LT(tookMs, 6000);
    EXPECT_EQ(operation->status(), DownloadOperation::Failed);
    // The message names 2 s, the limit for the whole download, and not the 1 s transfer time-out,
    // which tells the two limits apart.
    EXPECT_TRUE(lastMessage.startsWith(QStringLiteral("Error - The service did not answer in time (time-out after 2 s).")))
        << lastMessage.toStdString();
    EXPECT_EQ(dripping.connections(), 1) << "a download past its deadline is not tried again";
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/pack.zip")), QByteArray("older"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/pack.zip.downloading")));
}
