#include "core/AppSettings.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"
#include "online/OnlineUserInf.h"
#include "online/UploadList.h"
#include "online/UploadPointsRule.h"
#include "online/UploadSequence.h"
#include "support/StandInServiceFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OnlineLoginTest : public StandInServiceFixture
{
protected:
    void TearDown() override
    {
        // The current account is one shared object, so a login left here would let the next test's
        // upload skip its login command.
        OnlineAccount::current().forget();
        StandInServiceFixture::TearDown();
    }
};

TEST(OnlineLoginInput, TheWindowsRulesOnAddressAndPassword)
{
    using Mode = OnlineLogin::Mode;
    struct Case
    {
        Mode mode;
        QString email, password, verify;
        QString problem; // the alert's title, empty when accepted
    };
    // The password limits are tried on both sides: 5 characters are refused and 6 accepted, 20
    // accepted and 21 refused. An address needs exactly one @, and the verify text counts when
    // creating an account, with case respected.
    const QList<Case> cases = {
        {Mode::LogIn, "ann@example.org", "secret", "", ""},
        {Mode::LogIn, "ann.example.org", "secret", "", "Invalid email address!"},
        {Mode::LogIn, "ann@ex@ample.org", "secret", "", "Invalid email address!"},
        {Mode::LogIn, "", "secret", "", "Invalid email address!"},
        {Mode::LogIn, "ann@example.org", "12345", "", "Invalid password !"},
        {Mode::LogIn, "ann@example.org", "123456", "", ""},
        {Mode::LogIn, "ann@example.org", QString(20, 'x'), "", ""},
        {Mode::LogIn, "ann@example.org", QString(21, 'x'), "", "Invalid password !"},
        {Mode::CreateAccount, "ann@example.org", "12345", "12345", "Invalid password !"},
        {Mode::CreateAccount, "ann@example.org", "secret", "secreT", "Invalid verify password !"},
        {Mode::CreateAccount, "ann@example.org", "secret", "secret", ""},
        {Mode::CreateAccount, "annexample.org", "secret", "secret", "Invalid email address!"},
    };
    for (const Case &c : cases) {
        const auto problem = OnlineLogin::checkInput(c.mode, c.email, c.password, c.verify);
        // No problem is compared as an empty title, so accepted and refused input share one check.
        EXPECT_EQ(problem ? problem->title : QString(), c.problem) << c.email.toStdString() << " "
                                                                   << c.password.toStdString();
    }
}

// Every file of the sandbox except the stand-in service's own records.
QStringList filesHolding(const QByteArray &needle, const QString &except)
{
    QStringList found;
    QDirIterator it(TestEnvironment::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The needle is searched in the raw bytes, so text stored in an encoded form would not be
        // found. The exception is a path prefix and covers everything below that folder.
        if (!path.startsWith(except) && TestFiles::read(path).contains(needle))
            found.append(path);
    }
    return found;
}

TEST_F(OnlineLoginTest, ALoginKeepsTheAccountAndNoPasswordInAnyFile)
{
    OnlineLogin login;
    QSignalSpy done(&login, &OnlineLogin::loggedIn);
    // A false result means the input was accepted and the request is under way; the outcome
    // follows as a signal. Refused input gives true, as the wrong password test shows.
    ASSERT_FALSE(login.logIn(email, password, true, true));
    ASSERT_TRUE(done.wait(30000));
    const OnlineAccount &account = OnlineAccount::current();
    ASSERT_TRUE(account.isLoggedIn());
    EXPECT_EQ(account.email, email);
    EXPECT_EQ(account.record->text(OnlineUserInf::UserName), QStringLiteral("ann"));
    EXPECT_EQ(AppSettings::shareInstance().onlineStatus(), 1);
    EXPECT_EQ(AppSettings::shareInstance().user(), email);
    EXPECT_EQ(AppSettings::shareInstance().password(), password); // remembered, in the SecretStore
    // Writes the settings out first. Otherwise a password still held in memory would be missed by
    // the search through the files.
    UserDefaults::standard().synchronize();
    EXPECT_EQ(filesHolding(password.toUtf8(), service->folder()), QStringList());

    // The remembered account logs in again on its own.
    OnlineAccount::current().forget();
    // A fresh object after forget(), so the address and password can come from nothing but what
    // was remembered.
    OnlineLogin again;
    QSignalSpy againDone(&again, &OnlineLogin::loggedIn);
    ASSERT_TRUE(again.logInWithRemembered());
    ASSERT_TRUE(againDone.wait(30000));
    EXPECT_TRUE(OnlineAccount::current().isLoggedIn());
}

TEST_F(OnlineLoginTest, AWrongPasswordKeepsTheAddressAndReportsTheRefusal)
{
    OnlineLogin login;
    QSignalSpy refused(&login, &OnlineLogin::refused);
    // The password is long enough to pass the input check, so the refusal has to come from the
    // service.
    ASSERT_FALSE(login.logIn(email, QStringLiteral("wrong password"), false, true));
    ASSERT_TRUE(refused.wait(30000));
    EXPECT_FALSE(OnlineAccount::current().isLoggedIn());
    EXPECT_EQ(AppSettings::shareInstance().onlineStatus(), 2);
    EXPECT_EQ(AppSettings::shareInstance().user(), email);
    EXPECT_EQ(AppSettings::shareInstance().password(), QString());
    EXPECT_EQ(AppSettings::shareInstance().disableAutoLogin(), 1);
    // Nothing is sent for input the window refuses.
    service->clearLog();
    // Five characters fail the input check, so the log cleared just before has to stay empty.
    EXPECT_TRUE(login.logIn(email, QStringLiteral("12345"), false, false));
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(OnlineLoginTest, ANewAccountLogsInWithoutASecondClick)
{
    OnlineLogin login;
    QSignalSpy done(&login, &OnlineLogin::loggedIn);
    ASSERT_FALSE(login.createAccount(QStringLiteral("bo@example.org"), QStringLiteral("another1"),
                                     QStringLiteral("another1")));
    // logIn() is not called here: the creation has to lead on to the login by itself.
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(OnlineAccount::current().email, QStringLiteral("bo@example.org"));
}

// Adds a book and a sequence that is ready to start; the tests change single settings and then
// call upload().
class UploadSequenceTest : public OnlineLoginTest
{
protected:
    void SetUp() override
    {
        // Comes first because the service and the account's address used below belong to the base
        // fixture.
        OnlineLoginTest::SetUp();
        book = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        // The sizes cover the edges: three full parts plus 5 bytes leave a short last part,
        // page2.jpg is small, and the empty file must arrive although it has no bytes to send.
        ASSERT_TRUE(TestFiles::writeTree(book, {{"index.html", "<html>book</html>"},
                                                {"files/page1.jpg", TestFiles::randomBytes(3 * UploadList::partSize + 5, 1)},
                                                {"files/page2.jpg", TestFiles::randomBytes(1000, 2)},
                                                {"files/empty.txt", QByteArray()}}));
        work = TestEnvironment::makeScratchFolder(QStringLiteral("work"));
        // Fills in the address and password but no record, so the account does not count as logged
        // in and the first upload begins with the login command.
        OnlineAccount::current().email = email;
        OnlineAccount::current().password = password;
        sequence.setWorkFolder(work);
        sequence.setBook({QStringLiteral("Manual"), QStringLiteral("A manual"), 2});
        // Stands in for the real writing of the book. It copies the files and notes the address
        // known at that moment, so a test can tell whether the address was settled before the
        // writing.
        sequence.convert = [this](const QString &folder) {
            ++conversions;
            addressesAtConversion.append(sequence.bookUrl());
            return TestFiles::writeTree(folder, treeOf(book));
        };
    }
    // Turns the folder's contents into the list of pairs that writeTree() takes.
    static QList<std::pair<QString, QByteArray>> treeOf(const QString &folder)
    {
        QList<std::pair<QString, QByteArray>> files;
        const auto contents = TestFiles::contents(folder);
        for (auto it = contents.begin(); it != contents.end(); ++it)
            files.append({it.key(), it.value()});
        return files;
    }
    // Folds requests repeated in a row into one, since the number of parts sent depends on the
    // sizes. The paths A, B, B, C give A, B, C, while A, B, A stays as it is.
    QStringList commandPaths() const
    {
        QStringList paths;
        for (const auto &request : service->requests())
            if (paths.isEmpty() || paths.last() != request.path)
                paths.append(request.path);
        return paths;
    }
    // Runs one upload to its end and returns the book's address, or an empty string if it stopped
    // or timed out.
    QString upload()
    {
        QSignalSpy succeeded(&sequence, &UploadSequence::succeeded);
        QSignalSpy stopped(&sequence, &UploadSequence::stopped);
        sequence.start();
        // Waits for either outcome, so a stopped upload returns at once instead of using up the
        // time limit. EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !succeeded.isEmpty() || !stopped.isEmpty(); }, 30000));
        return succeeded.isEmpty() ? QString() : succeeded.first().first().toString();
    }

    QString book;
    QString work;
    int conversions = 0;
    // The hosted book's address as the book was written for the upload.
    QStringList addressesAtConversion;
    // Declared last and so destroyed first, while the fields its convert callback uses still
    // exist.
    UploadSequence sequence;
};

TEST_F(UploadSequenceTest, ANewBookArrivesWholeAfterTheCommandsInOrder)
{
    const QString address = upload();
    ASSERT_FALSE(address.isEmpty());
    EXPECT_EQ(commandPaths(), (QStringList{"/userLoad/userLoad.php", "/hostInfo/getUserHost.php",
                                           "/hostInfo/operationHost.php", "/fileLoad/beginUpLoad.php",
                                           "/fileLoad/checkFile.php", "/fileLoad/upLoad.php",
                                           "/fileLoad/endUpLoad.php"}));
    EXPECT_EQ(conversions, 1);
    const QString hosted = service->bookFolder(email, QStringLiteral("book") + sequence.bookID());
    // Compares names and bytes of the whole tree, so a lost part, a missing empty file or a
    // leftover file would show.
    EXPECT_EQ(TestFiles::contents(hosted), TestFiles::contents(book));
    EXPECT_TRUE(address.contains(sequence.bookID())) << address.toStdString();
    // The book is written knowing where it will be read.
    EXPECT_EQ(addressesAtConversion, QStringList{address});
}

TEST_F(UploadSequenceTest, OverridingSkipsTheCreationAndReplacesTheFiles)
{
    const QString address = upload();
    ASSERT_FALSE(address.isEmpty());
    const QString firstID = sequence.bookID();
    // The new content differs in length as well as in bytes, while the other three files stay as
    // the service already has them.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/files/page2.jpg"), TestFiles::randomBytes(2000, 9)));
    service->clearLog();
    sequence.setOverrideBookID(firstID);
    // The same address has to come back, which shows that the book was replaced and not added a
    // second time.
    ASSERT_EQ(upload(), address);
    EXPECT_EQ(sequence.bookID(), firstID);
    // The replaced book's address comes from the book list.
    EXPECT_EQ(addressesAtConversion, (QStringList{address, address}));
    const QStringList paths = commandPaths();
    EXPECT_FALSE(paths.contains(QStringLiteral("/hostInfo/operationHost.php")));
    EXPECT_EQ(paths.first(), QStringLiteral("/hostInfo/getUserHost.php")); // already logged in
    // Only the changed file travels again.
    EXPECT_EQ(service->requests(QStringLiteral("/fileLoad/upLoad.php")).size(), 1);
    EXPECT_EQ(TestFiles::contents(service->bookFolder(email, QStringLiteral("book") + firstID)),
              TestFiles::contents(book));
}

TEST_F(UploadSequenceTest, CancelStopsTheTransfersBeforeTellingTheService)
{
    StandInService::Fault slow;
    // With one thread and an answer delayed by 700 ms, the cancel about 300 ms into the transfer
    // meets a request that is still open.
    slow.delayMs = 700;
    service->setFault(QStringLiteral("fileLoad/upLoad.php"), slow);
    sequence.setThreadLimit(1);
    QSignalSpy progress(&sequence, &UploadSequence::progress);
    QSignalSpy stopped(&sequence, &UploadSequence::stopped);
    sequence.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sequence.isTransferring(); }, 20000));
    QTest::qWait(300);
    sequence.cancel();
    // Checked without running the event loop in between: the transfers have ended and stopped has
    // been sent by the time cancel() returns.
    EXPECT_FALSE(sequence.isTransferring());
    EXPECT_EQ(stopped.size(), 1);
    // The service is told later, through the event loop, so this request has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->requests(QStringLiteral("/fileLoad/cancelUpLoad.php")).isEmpty(); },
                                30000));
    const auto cancelRequest = service->requests(QStringLiteral("/fileLoad/cancelUpLoad.php")).first();
    EXPECT_EQ(cancelRequest.field(QStringLiteral("taskId")), sequence.taskID());
    const auto transfers = service->requests(QStringLiteral("/fileLoad/upLoad.php"));
    EXPECT_LT(transfers.size(), 5);
    // No transfer may start after the cancel request, or the service would receive data for a task
    // it has just dropped.
    for (const auto &transfer : transfers)
        EXPECT_LE(transfer.startMs, cancelRequest.startMs);
    EXPECT_TRUE(service->requests(QStringLiteral("/fileLoad/endUpLoad.php")).isEmpty());
    // Waits longer than the 700 ms delay, so a transfer still going on in the background would
    // raise the count.
    QTest::qWait(1000);
    EXPECT_EQ(service->requests(QStringLiteral("/fileLoad/upLoad.php")).size(), transfers.size());

    // The same book can be sent again afterwards.
    service->clearFaults();
    // Both the delay and the single thread are lifted, so the second upload runs at normal speed
    // on the same sequence object.
    sequence.setThreadLimit(8);
    ASSERT_FALSE(upload().isEmpty());
    EXPECT_EQ(TestFiles::contents(service->bookFolder(email, QStringLiteral("book") + sequence.bookID())),
              TestFiles::contents(book));
}

TEST_F(UploadSequenceTest, ARefusedBeginAsksToRetryAndReusesTheCreatedBook)
{
    StandInService::Fault refuse;
    // The fault is used up by the first begin command, so the retry gets through.
    refuse.times = 1;
    refuse.status = 0;
    service->setFault(QStringLiteral("fileLoad/beginUpLoad.php"), refuse);
    int questions = 0;
    // Counts the question and answers yes, as the raised count is above zero.
    sequence.askRetry = [&] { return ++questions > 0; };
    ASSERT_FALSE(upload().isEmpty());
    EXPECT_EQ(questions, 1);
    // Two begin commands but one creation: the retry goes on with the book made before the
    // refusal.
    EXPECT_EQ(service->requests(QStringLiteral("/hostInfo/operationHost.php")).size(), 1);
}

TEST_F(UploadSequenceTest, ALoginRefusalWithoutANewLoginStopsQuietly)
{
    OnlineAccount::current().password = QStringLiteral("not the password");
    bool asked = false;
    // The comma notes the call and then returns false, which means no new login was made.
    sequence.logInAgain = [&] { return asked = true, false; };
    EXPECT_TRUE(upload().isEmpty());
    EXPECT_TRUE(asked);
    // Nothing follows the refused login, so no book is created on the service.
    EXPECT_EQ(commandPaths(), QStringList{"/userLoad/userLoad.php"});
    EXPECT_FALSE(sequence.isRunning());
}

// Builds a record with just the values the points rule is tested on.
OnlineUserInf account(int type, int points, const QString &registered)
{
    OnlineUserInf record;
    record.setValue(OnlineUserInf::UserType, QString::number(type));
    record.setValue(OnlineUserInf::UserSpot, QString::number(points));
    record.setValue(OnlineUserInf::UserRegistrationDate, registered);
    // Comes last because the fingerprint is computed from the record; a value set afterwards would
    // no longer match it.
    record.setUserMD5(OnlineUserInf::fingerprintOfUserInfo(&record));
    return record;
}

TEST(UploadPointsRuleTest, OutcomesByAccount)
{
    using O = UploadPointsRule::Outcome;
    // A fixed time, so the accounts registered today stay new whenever the test is run.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-10T12:00:00Z"), Qt::ISODate);
    const QString old = QStringLiteral("2026-01-02 03:04:05 +0000");
    const QString today = QStringLiteral("2026-06-10 08:00:00 +0000");
    struct Case
    {
        const char *name;
        OnlineUserInf record;
        bool sameMD5;
        bool shownBefore;
        O outcome;
        bool shownAfter;
    };
    // A changed fingerprint brings the notice even to a vip. With 3 points the notice comes once
    // and then the upload passes; with 0 points it comes once and then gives way to ShowNotEnough.
    // An account registered the same day with 0 points is cancelled at once, but passes with 2.
    const QList<Case> cases = {
        {"vip unchanged", account(2, 0, old), true, false, O::Pass, false},
        {"vip changed since login", account(2, 0, old), false, false, O::ShowNotice, true},
        {"plenty", account(1, 6, old), true, false, O::Pass, false},
        {"few first time", account(1, 3, old), true, false, O::ShowNotice, true},
        {"few after notice", account(1, 3, old), true, true, O::Pass, true},
        {"none first time", account(1, 0, old), true, false, O::ShowNotice, true},
        {"none after notice", account(1, 0, old), true, true, O::ShowNotEnough, true},
        {"none new account", account(1, 0, today), true, false, O::Cancel, true},
        {"new account with points", account(1, 2, today), true, false, O::Pass, true},
        {"date without offset is new", account(1, 0, QStringLiteral("2026-06-10 11:00:00")), true, false, O::Cancel, true},
        {"unreadable date is old", account(1, 0, QStringLiteral("yesterday")), true, false, O::ShowNotice, true},
    };
    for (const Case &c : cases) {
        // judge() reads this flag and also sets it, so each case works on its own copy.
        bool shown = c.shownBefore;
        // The text 0 does not match the record's fingerprint and so plays the part of a record
        // changed since the login.
        const QString kept = c.sameMD5 ? c.record.UserMD5() : QStringLiteral("0");
        EXPECT_EQ(UploadPointsRule::judge(&c.record, kept, shown, now), c.outcome) << c.name;
        EXPECT_EQ(shown, c.shownAfter) << c.name;
    }
    bool shown = false;
    // Without a record there is nothing to judge, so the answer is to log in again.
    EXPECT_EQ(UploadPointsRule::judge(nullptr, QString(), shown, now), O::Relogin);
    EXPECT_EQ(UploadPointsRule::pointsText(1), QStringLiteral("1 point"));
    EXPECT_EQ(UploadPointsRule::pointsText(2), QStringLiteral("2 points"));
}

TEST_F(UploadSequenceTest, AVipAccountUploadsWithoutThePointsNotice)
{
    int notices = 0;
    // Would count each notice shown. No account is set up here, so the test relies on the
    // fixture's own account being one the rule lets pass.
    sequence.showPointsNotice = [&](const OnlineUserInf &) { return ++notices, false; };
    ASSERT_FALSE(upload().isEmpty());
    EXPECT_EQ(notices, 0);
}

} // namespace
