// The transport against the stand-in service: bodies as the service reads
// them, the reply envelope, retries, cancelling, the address policy and
// streamed downloads.
#include "online/support/DrippingServer.h"
#include "online/support/StandInServiceFixture.h"

#include "online/HttpProtocal.h"
#include "online/OnlineSettings.h"
#include "online/ReplyEnvelope.h"
#include "online/RequestBody.h"
#include "online/UploadBook.h"
#include "platform/NotificationCenter.h"
#include "support/HostileInputs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

namespace {
// tree() lists folders with a trailing slash; these are passed over, so only files are counted.
int filesBelow(const QString &folder)
{
    int count = 0;
    for (const QString &path : TestFiles::tree(folder))
        count += path.endsWith(QLatin1Char('/')) ? 0 : 1;
    return count;
}

// The checksum is taken over the UTF-8 bytes of the text, the form in which the content travels.
QString md5Hex(const QString &text)
{
    return TestFiles::md5Hex(text.toUtf8());
}
} // namespace

TEST(RequestBodyTest, FormEncodingKeepsOnlyTheUnreservedFew)
{
    // Letters, digits and the four signs * - . _ stay, a space becomes a plus, and everything else
    // becomes % codes of its UTF-8 bytes: é is the two bytes C3 A9, the euro sign the three bytes
    // E2 82 AC. The tilde is encoded as well, although ordinary URL encoding leaves it alone.
    const QList<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("AZaz09*-._"), "AZaz09*-._"},
        {QStringLiteral("a b"), "a+b"},
        {QStringLiteral("&=+%"), "%26%3D%2B%25"},
        {QStringLiteral("~/"), "%7E%2F"},
        {QStringLiteral("é€"), "%C3%A9%E2%82%AC"},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(RequestBody::formEncode(text), encoded) << text.toStdString();
    // A field without a value is not left out; it is sent as the text (null), whose brackets are
    // encoded as %28 and %29.
    EXPECT_EQ(RequestBody::form({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("hostId"), std::nullopt}}),
              QByteArray("a=1&hostId=%28null%29"));
}

TEST(RequestBodyTest, MultipartPutsTextFieldsBeforeFiles)
{
    const QString boundary = RequestBody::newBoundary();
    EXPECT_TRUE(boundary.startsWith(QLatin1String(RequestBody::boundaryPrefix)));
    // 33 characters of fixed prefix and 36 that follow, 69 in all.
    EXPECT_EQ(boundary.size(), 33 + 36);
    EXPECT_EQ(boundary, boundary.toUpper());
    // A fixed boundary makes the body predictable, so it can be compared byte for byte.
    const QByteArray body = RequestBody::multipart({{QStringLiteral("k"), QStringLiteral("v")}},
                                                   {{QStringLiteral("fileData"), QStringLiteral("a/b.jpg"),
                                                     QStringLiteral("application/octet-stream"), "DATA"}},
                                                   QStringLiteral("B"));
    // Each part starts with two dashes and the boundary, and a blank line parts its headers from
    // its value. The last boundary also ends in two dashes, which closes the body. Only the file
    // part has a content type, and the slash in its name is kept.
    EXPECT_EQ(body, QByteArray("--B\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n--B\r\n"
                               "Content-Disposition: form-data; name=\"fileData\"; filename=\"a/b.jpg\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\nDATA\r\n--B--\r\n"));
}

TEST(ReplyEnvelopeTest, ReadsOnlyOneChecksummedPackage)
{
    const QString content = QStringLiteral("<Reply><Status>1</Status></Reply>");
    const QByteArray good = ReplyEnvelope::wrap(content);
    // Built by hand because wrap() gives the ordinary form; here the checksum is written in
    // capitals and must still match.
    const QByteArray upper = "<Package checksum=\"" + md5Hex(content).toUpper().toLatin1() + "\"><![CDATA["
                             + content.toUtf8() + "]]></Package>";
    // The checksum is that of the plain content, not of the escaped text, so the parser has to
    // undo the escaping before it compares.
    const QByteArray escaped = "<Package checksum=\"" + md5Hex(content).toLatin1()
                               + "\">&lt;Reply&gt;&lt;Status&gt;1&lt;/Status&gt;&lt;/Reply&gt;</Package>";
    // The checksum is right for this content, an element that is not closed, so the failure can
    // come only from reading the content as XML.
    const QByteArray notXml = "<Package checksum=\"" + md5Hex(QStringLiteral("<Reply>")).toLatin1()
                              + "\"><![CDATA[<Reply>]]></Package>";
    struct Case
    {
        const char *name;
        QByteArray body;
        ReplyEnvelope::Outcome outcome;
    };
    // The altered letter in the mismatch case also leaves the content with tags that do not match.
    // It must still be reported as a checksum mismatch, which fixes the order: checksum first,
    // content second. Two good envelopes count as none, since there is no telling which one is
    // meant. QByteArray(good) makes a copy because replace changes the array in place.
    const Case cases[] = {
        {"plain", good, ReplyEnvelope::Outcome::Ok},
        {"junk around", "Warning: x\n<br>" + good + "\n<!-- end -->", ReplyEnvelope::Outcome::Ok},
        {"upper-case checksum", upper, ReplyEnvelope::Outcome::Ok},
        {"escaped content", escaped, ReplyEnvelope::Outcome::Ok},
        {"two envelopes", good + good, ReplyEnvelope::Outcome::NoPackage},
        {"no envelope", "<html>busy</html>", ReplyEnvelope::Outcome::NoPackage},
        {"checksum mismatch", QByteArray(good).replace("CDATA[<Reply>", "CDATA[<Replz>"),
         ReplyEnvelope::Outcome::ChecksumMismatch},
        {"content not XML", notXml, ReplyEnvelope::Outcome::InvalidContent},
        {"broken package", "<Package checksum=\"x\"><a></Package>", ReplyEnvelope::Outcome::PackageUnreadable},
    };
    for (const Case &c : cases) {
        // An accepted reply gives a document with its Status element, any other outcome a null
        // root, so callers can test the root before they read from it.
        const ReplyEnvelope::Result result = ReplyEnvelope::parse(c.body);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (c.outcome == ReplyEnvelope::Outcome::Ok)
            EXPECT_EQ(result.root().firstChildElement(QStringLiteral("Status")).text(), QStringLiteral("1")) << c.name;
        else
            EXPECT_TRUE(result.root().isNull()) << c.name;
    }
}

TEST(OnlineSettingsTest, OnlyHttpsLeavesThisComputerUnlessPlainHttpIsAllowed)
{
    // This computer is recognised as an IPv4 address, as localhost and as an IPv6 address. The
    // scheme is checked too: ftp is refused even for this computer, and so are file addresses and
    // an empty one.
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("https://service.example.org/x"), true}, {QStringLiteral("http://127.0.0.1:8080/x"), true},
        {QStringLiteral("http://localhost/x"), true},            {QStringLiteral("http://[::1]/x"), true},
        {QStringLiteral("http://service.example.org/x"), false}, {QStringLiteral("ftp://127.0.0.1/x"), false},
        {QStringLiteral("file:///etc/passwd"), false},           {QString(), false},
    };
    for (const auto &[address, allowed] : cases)
        EXPECT_EQ(OnlineSettings::isAllowedAddress(QUrl(address)), allowed) << address.toStdString();
    UserDefaults::standard().setValue(OnlineSettings::allowPlainHttpKey, true);
    EXPECT_TRUE(OnlineSettings::isAllowedAddress(QUrl(QStringLiteral("http://service.example.org/x"))));
    // The switch widens the rule for HTTP only; other schemes stay refused.
    EXPECT_FALSE(OnlineSettings::isAllowedAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The settings are shared by the whole program, so the switch is put back for the tests that
    // follow. The checks above are EXPECTs, which do not leave the function early, so this line is
    // also reached when one of them fails.
    UserDefaults::standard().setValue(OnlineSettings::allowPlainHttpKey, false);
}

using HttpProtocalTest = StandInServiceFixture;

TEST_F(HttpProtocalTest, FieldValuesReachTheServiceUnchanged)
{
    HttpProtocal transport;
    // The value comes first and the key second. The signs chosen are those that would split or
    // change a form if they were sent unencoded.
    transport.httpInputString(QStringLiteral("a&b=c+d%e f"), QStringLiteral("odd"));
    transport.httpInputString(QStringLiteral("Grüße, 東京"), QStringLiteral("letters"));
    transport.httpInputString(std::nullopt, QStringLiteral("missing"));
    transport.httpPostCommandWithURL(UploadBook::urlStringWithPath(QStringLiteral("echo.php")));
    // Waits for the request to end; it returns true for a failed request as well, so the outcome
    // has to be checked separately.
    ASSERT_TRUE(transport.waitForEnd());
    EXPECT_TRUE(transport.isXMLData());
    const auto logged = service->requests(QStringLiteral("/echo.php"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first().contentType, QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(logged.first().field(QStringLiteral("odd")), QStringLiteral("a&b=c+d%e f"));
    EXPECT_EQ(logged.first().field(QStringLiteral("letters")), QStringLiteral("Grüße, 東京"));
    EXPECT_EQ(logged.first().field(QStringLiteral("missing")), QStringLiteral("(null)"));
}

TEST_F(HttpProtocalTest, AFormWithoutFieldsSendsAndReportsNothing)
{
    HttpProtocal transport;
    QSignalSpy finished(&transport, &HttpProtocal::receiveFinished);
    transport.httpPostCommandWithURL(UploadBook::urlStringWithPath(QStringLiteral("echo.php")));
    // Nothing was started, so there is no end to wait for and the answer is false.
    EXPECT_FALSE(transport.waitForEnd());
    // Keeps the event loop running for a moment so that a signal sent late would still be counted.
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(HttpProtocalTest, EnvelopeFaultsEndAsThePartsSay)
{
    // One fault and the state the transport must end in: whether a reply was read, whether it
    // counts as a connection error, the exact message, and how many requests reached the service.
    struct Case
    {
        const char *name;
        StandInService::Fault fault;
        bool xml;
        bool errorConnect;
        QString error;
        int connections;
    };
    StandInService::Fault junk, two, checksum, invalid, upper;
    junk.junkAround = true;
    two.twoEnvelopes = true;
    checksum.badChecksum = true;
    invalid.invalidContent = true;
    upper.upperCaseChecksum = true;
    // A reply in which no single package is found is asked for again, up to three requests, and
    // ends without the connection error flag. A package that is found but has a wrong checksum or
    // unreadable content is final after one request and does set the flag.
    const Case cases[] = {
        {"junk around", junk, true, false, QString(), 1},
        {"upper-case checksum", upper, true, false, QString(), 1},
        {"two envelopes", two, false, false, QStringLiteral("Prase package failed!"), 3},
        {"bad checksum", checksum, false, true, QStringLiteral("package data checksum failed!"), 1},
        {"invalid content", invalid, false, true, QStringLiteral("package data invalid!"), 1},
    };
    for (const Case &c : cases) {
        // The log is shared by the whole test, so it is emptied to let the request count stand for
        // this case alone.
        service->clearLog();
        service->setFault(QStringLiteral("userLoad/userLoad.php"), c.fault);
        HttpProtocal transport;
        QSignalSpy finished(&transport, &HttpProtocal::receiveFinished);
        // The UploadBook object is a temporary that is gone at the end of this statement. It only
        // fills in and starts the request; the transport carries it on and must outlive it.
        UploadBook(transport).loginUser(email, password);
        ASSERT_TRUE(transport.waitForEnd()) << c.name;
        EXPECT_EQ(finished.count(), 1) << c.name;
        EXPECT_EQ(transport.isXMLData(), c.xml) << c.name;
        EXPECT_EQ(transport.errorConnect(), c.errorConnect) << c.name;
        EXPECT_EQ(transport.error(), c.error) << c.name;
        // -1 is the status while no reply has been read, which sets it apart from any status the
        // service sent here.
        EXPECT_EQ(transport.replyStatus(), c.xml ? 1 : -1) << c.name;
        EXPECT_EQ(service->requests().size(), c.connections) << c.name;
    }
}

TEST_F(HttpProtocalTest, DroppedConnectionsAreTriedThreeTimesOneSecondApart)
{
    StandInService::Fault drop;
    // With no number of times given, the fault holds for every request, so all three tries fail.
    drop.drop = true;
    service->setFault(QStringLiteral("userLoad/userLoad.php"), drop);
    HttpProtocal transport;
    UploadBook(transport).loginUser(email, password);
    ASSERT_TRUE(transport.waitForEnd());
    EXPECT_TRUE(transport.errorConnect());
    EXPECT_FALSE(transport.isXMLData());
    const auto logged = service->requests();
    ASSERT_EQ(logged.size(), 3);
    for (int i = 1; i < 3; ++i) {
        // Measured from the end of one try to the start of the next, so the length of a try does
        // not count. 950 allows for 50 ms of timer inaccuracy below the one second pause.
        const qint64 gap = logged.at(i).startMs - logged.at(i - 1).endMs;
        EXPECT_GE(gap, 950) << i;
        EXPECT_LT(gap, 2000) << i;
    }

    // Two drops, then an answer: the third connection carries the reply.
    service->clearLog();
    // The fault now wears off after two requests, so the third, which is the last one allowed,
    // gets a normal answer.
    drop.times = 2;
    service->setFault(QStringLiteral("userLoad/userLoad.php"), drop);
    HttpProtocal again;
    UploadBook(again).loginUser(email, password);
    ASSERT_TRUE(again.waitForEnd());
    EXPECT_TRUE(again.isXMLData());
    EXPECT_EQ(again.replyStatus(), 1);
    EXPECT_EQ(service->requests().size(), 3);
}

TEST_F(HttpProtocalTest, ACancelledRequestPostsNothingAndSendsNothingMore)
{
    StandInService::Fault slow;
    // After the delay the connection is also dropped, which would normally lead to another try.
    // This way the test also shows that cancelling ends the retries.
    slow.delayMs = 800;
    slow.drop = true;
    service->setFault(QStringLiteral("userLoad/userLoad.php"), slow);
    int posted = 0;
    // The end of a request is announced twice, by the Qt signal and by this notification, and a
    // cancelled request must send neither. The observer refers to a local counter, so it is
    // removed before the test returns.
    const auto token = NotificationCenter::defaultCenter().addObserver(HttpProtocal::ReceiveFinishedNotification,
                                                                       nullptr, [&](const Notification &) { ++posted; });
    HttpProtocal transport;
    QSignalSpy finished(&transport, &HttpProtocal::receiveFinished);
    // Cancelled once the whole request is sent, while the service holds its answer back.
    bool sent = false;
    // Progress can be reported as 0 of 0, which would look complete, hence the check on the total.
    // The cancel is put off to the next turn of the event loop so that it does not run inside the
    // transport's own signal.
    QObject::connect(&transport, &HttpProtocal::uploadProgress, &transport, [&](qint64 done, qint64 total) {
        if (!sent && total > 0 && done == total) {
            sent = true;
            QTimer::singleShot(0, &transport, [&] { transport.cancel(); });
        }
    });
    UploadBook(transport).loginUser(email, password);
    // Unlike a failure, a cancelled request does not count as ended, so the wait returns false.
    EXPECT_FALSE(transport.waitForEnd());
    EXPECT_TRUE(sent);
    // Long enough for a retry to show itself: 800 ms of delay and the one second pause make 1800
    // ms, well below 2500.
    QTest::qWait(2500);
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(transport.isComplete());
    // At most the one request that was already sent may be in the log; a second would be a retry
    // after the cancel.
    EXPECT_LE(service->requests().size(), 1);
}

TEST_F(HttpProtocalTest, PlainHttpToAnotherHostIsRefusedWithoutSending)
{
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, QStringLiteral("http://service.example.org"));
    HttpProtocal transport;
    UploadBook(transport).loginUser(email, password);
    // A refusal by the address rules still ends the request in the normal way, with an error to
    // show, although nothing was sent.
    ASSERT_TRUE(transport.waitForEnd());
    EXPECT_TRUE(transport.errorConnect());
    EXPECT_TRUE(transport.error().contains(QLatin1String("HTTPS"))) << transport.error().toStdString();

    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, QString());
    HttpProtocal unconfigured;
    UploadBook(unconfigured).loginUser(email, password);
    ASSERT_TRUE(unconfigured.waitForEnd());
    EXPECT_EQ(unconfigured.error(), QStringLiteral("No online service is configured."));
    // Covers both transports above, as the log has not been emptied in between.
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(HttpProtocalTest, HttpsFallsBackToHttpOnlyWhenAllowed)
{
    // The stand-in speaks plain HTTP, so a TLS handshake with it fails.
    const QString secure = QString(service->address()).replace(QStringLiteral("http:"), QStringLiteral("https:"));
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, secure);
    HttpProtocal refused;
    UploadBook(refused).loginUser(email, password);
    ASSERT_TRUE(refused.waitForEnd());
    EXPECT_TRUE(refused.errorConnect());
    // A refused fallback must leave the address in use as it was configured.
    EXPECT_EQ(OnlineSettings::domain(), secure);

    UserDefaults::standard().setValue(OnlineSettings::allowPlainHttpKey, true);
    HttpProtocal login;
    UploadBook(login).loginUser(email, password);
    ASSERT_TRUE(login.waitForEnd());
    EXPECT_EQ(login.replyStatus(), 1);
    // The setting still holds the https address; domain() now gives the plain one that answered.
    EXPECT_EQ(OnlineSettings::domain(), service->address());
    // Later commands stay on plain HTTP for the run.
    HttpProtocal books;
    UploadBook(books).getBookListOfUser(email, password);
    ASSERT_TRUE(books.waitForEnd());
    // The status itself matters less than that there is one: it shows that the command reached the
    // service without a new handshake.
    EXPECT_EQ(books.replyStatus(), 1111);
}

TEST_F(HttpProtocalTest, ADownloadStreamsThroughChunksIntoOneEqualFile)
{
    // 1,048,577 is an odd number, so chunks of an even size cannot divide it and the last one is
    // short. That covers joining a partial chunk at the end.
    const QByteArray big = TestFiles::randomBytes(1048576 + 1);
    service->addBook(email, QStringLiteral("big"), QStringLiteral("Big"), {{QStringLiteral("files/big.bin"), big}});
    // Declared outside the block so that the path can still be checked once the transport is gone.
    QString cacheFolder;
    {
        HttpProtocal transport;
        UploadBook(transport).downloadFile(email, password, QStringLiteral("ann/big/files/big.bin"));
        ASSERT_TRUE(transport.waitForEnd());
        ASSERT_FALSE(transport.errorConnect()) << transport.error().toStdString();
        cacheFolder = transport.cacheFilePath();
        EXPECT_EQ(transport.downloadedFilePath(), cacheFolder + QStringLiteral("/big.bin"));
        QFile file(transport.downloadedFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabytes on a failure.
        EXPECT_TRUE(file.readAll() == big);
        EXPECT_EQ(filesBelow(cacheFolder), 1); // the assembled file, no chunk left
        const auto logged = service->requests(QStringLiteral("/download/downloadfile.php"));
        ASSERT_EQ(logged.size(), 1);
        // Names and order of the fields are both fixed by this comparison.
        EXPECT_EQ(logged.first().fieldKeys(), (QStringList{"umail", "upass", "path"}));
    }
    // The transport owns its cache folder and removes it when destroyed, so a caller has to read
    // or move the file before that.
    EXPECT_FALSE(QFileInfo::exists(cacheFolder));

    // By address, with no name given: "tmpFile" when the address has no name.
    HttpProtocal byAddress;
    UploadBook(byAddress).downloadCoverFile(service->address() + QStringLiteral("/ann/big/files/big.bin"));
    ASSERT_TRUE(byAddress.waitForEnd());
    // Read while byAddress is still alive, since its file goes away with it.
    QFile fetched(byAddress.downloadedFilePath());
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fetched.readAll() == big);
    HttpProtocal unnamed;
    // Used directly, the transport has to be told to write the reply to a file. No file name is
    // set either, so it falls back to tmpFile although this address ends in big.bin.
    unnamed.saveDownload(true);
    unnamed.httpDownloadDataWithURL(service->address() + QStringLiteral("/ann/big/files/big.bin"));
    ASSERT_TRUE(unnamed.waitForEnd());
    EXPECT_TRUE(unnamed.downloadedFilePath().endsWith(QLatin1String("/tmpFile")));
}

TEST_F(HttpProtocalTest, AFailedOrClimbingDownloadLeavesNoFile)
{
    HttpProtocal missing;
    UploadBook(missing).downloadCoverFile(service->address() + QStringLiteral("/ann/none.bin"));
    ASSERT_TRUE(missing.waitForEnd());
    EXPECT_TRUE(missing.errorConnect());
    // An error page sent with the 404 must not be left behind as if it were the file.
    EXPECT_TRUE(missing.downloadedFilePath().isEmpty());
    EXPECT_EQ(service->requests().size(), 3); // a 404 is retried like a network failure

    service->clearLog();
    HttpProtocal climbing;
    // Set before the download starts, since the name is checked before anything is sent. The
    // address leads to no file either, so the empty log below shows that the name alone stopped
    // the request.
    climbing.setDownloadFileName(QStringLiteral("../../escaped.bin"));
    UploadBook(climbing).downloadCoverFile(service->address() + QStringLiteral("/ann/none.bin"));
    ASSERT_TRUE(climbing.waitForEnd());
    EXPECT_TRUE(climbing.errorConnect());
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_TRUE(climbing.downloadedFilePath().isEmpty());
}

TEST_F(HttpProtocalTest, OversizedAndHostileRepliesAreRefusedWithoutAnotherTry)
{
    struct Case
    {
        const char *what;
        StandInService::Fault fault;
        // Only the beginning is compared, because the depth messages go on after the part given
        // here.
        QString error; // the start of the message
    };
    StandInService::Fault huge, deep, unclosed;
    // One byte more than the limit, the smallest padding that is sure to pass it whatever else the
    // reply contains.
    huge.paddingBytes = HttpProtocal::replyLimit + 1;
    // The prefix opens the root element and the text added at the end closes it, so the refusal is
    // about depth and not about an open root.
    deep.content = QString::fromUtf8(HostileInputs::nestedXml(200000, "a", "<ToupLoad><Status>1</Status>", "")
                                     + "</ToupLoad>");
    unclosed.content = QString::fromUtf8(HostileInputs::unclosedXml(1000000, "<ToupLoad>"));
    const Case cases[] = {
        {"a reply past the limit", huge, QStringLiteral("The reply is larger than %1 bytes").arg(HttpProtocal::replyLimit)},
        {"content nested 200,000 deep", deep, QStringLiteral("package data invalid! (the XML nests deeper")},
        {"1,000,000 unclosed tags", unclosed, QStringLiteral("package data invalid! (the XML nests deeper")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service->clearLog();
        service->setFault(QStringLiteral("userLoad/userLoad.php"), c.fault);
        HttpProtocal transport;
        UploadBook(transport).loginUser(email, password);
        ASSERT_TRUE(transport.waitForEnd());
        EXPECT_TRUE(transport.errorConnect());
        EXPECT_FALSE(transport.isXMLData());
        EXPECT_TRUE(transport.error().startsWith(c.error)) << transport.error().toStdString();
        // A dropped connection is tried again, but a reply that was received and refused is not.
        EXPECT_EQ(service->requests().size(), 1);
    }
    // The service still answers the next request.
    service->clearFaults();
    HttpProtocal next;
    UploadBook(next).loginUser(email, password);
    ASSERT_TRUE(next.waitForEnd());
    EXPECT_EQ(next.replyStatus(), 1) << next.error().toStdString();
}

TEST_F(HttpProtocalTest, ARedirectNeverCarriesTheLoginToAnotherHost)
{
    StandInService other(TestEnvironment::makeScratchFolder(QStringLiteral("other-host")));
    ASSERT_TRUE(other.start());
    // The other service knows the same account, so a login that did arrive there would succeed and
    // not go unnoticed.
    other.addAccount(email, password, QStringLiteral("ann"));
    // The same machine under another name is another host to the client.
    QString otherHost = other.address();
    otherHost.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    StandInService::Fault away;
    // The redirect points to the same path on the other service, where the form would fit exactly.
    away.redirectTo = otherHost + QStringLiteral("/userLoad/userLoad.php");
    service->setFault(QStringLiteral("userLoad/userLoad.php"), away);
    HttpProtocal transport;
    UploadBook(transport).loginUser(email, password);
    ASSERT_TRUE(transport.waitForEnd());
    EXPECT_TRUE(transport.errorConnect());
    EXPECT_TRUE(transport.error().contains(QStringLiteral("not sent to another host"))) << transport.error().toStdString();
    EXPECT_TRUE(other.requests().isEmpty()) << "the form reached the other host";
    EXPECT_EQ(service->requests().size(), 1);

    // Within the same host the request follows, form and all.
    service->clearLog();
    StandInService::Fault moved;
    moved.redirectTo = service->address() + QStringLiteral("/echo.php");
    // The redirect is given once; the request that follows it goes to echo.php, which sends back
    // and logs what it received.
    moved.times = 1;
    service->setFault(QStringLiteral("userLoad/userLoad.php"), moved);
    HttpProtocal followed;
    UploadBook(followed).loginUser(email, password);
    ASSERT_TRUE(followed.waitForEnd());
    EXPECT_FALSE(followed.errorConnect()) << followed.error().toStdString();
    const auto echoed = service->requests(QStringLiteral("/echo.php"));
    ASSERT_EQ(echoed.size(), 1);
    // The field is still there after the redirect, so the request was repeated with its body and
    // not turned into a plain fetch.
    EXPECT_EQ(echoed.first().field(QStringLiteral("uname")), email);
}

TEST_F(HttpProtocalTest, AServiceThatDoesNotAnswerInTimeIsReportedAsATimeOut)
{
    // One second to answer against a delay of five, so the client's limit is reached first. The
    // same second appears in the message.
    UserDefaults::standard().setValue(OnlineSettings::timeoutKey, 1);
    StandInService::Fault late;
    late.delayMs = 5000;
    service->setFault(QStringLiteral("userLoad/userLoad.php"), late);
    HttpProtocal transport;
    UploadBook(transport).loginUser(email, password);
    ASSERT_TRUE(transport.waitForEnd());
    EXPECT_TRUE(transport.errorConnect());
    EXPECT_EQ(transport.error(), QStringLiteral("The service did not answer in time (time-out after 1 s)."));
}

TEST_F(HttpProtocalTest, AReplyThatTricklesInEndsAtTheDeadlineAsATimeOut)
{
    // Each byte comes well within the 1 s transfer time-out; the request may take 2 s in all.
    UserDefaults::standard().setValue(OnlineSettings::timeoutKey, 1);
    // The transfer time-out starts anew whenever data arrives, so a steady trickle would hold it
    // off for as long as it lasted. The deadline counts from the start of the request and is not
    // extended.
    UserDefaults::standard().setValue(OnlineSettings::deadlineKey, 2);
    DrippingServer dripping(200, 8000);
    ASSERT_TRUE(dripping.isListening());
    HttpProtocal transport;
    transport.httpInputString(QStringLiteral("ann"), QStringLiteral("uname"));
    QElapsedTimer clock;
    clock.start();
    transport.httpPostCommandWithURL(QStringLiteral("http://127.0.0.1:%1/userLoad/userLoad.php").arg(dripping.serverPort()));
    ASSERT_TRUE(transport.waitForEnd());
    const qint64 tookMs = clock.elapsed();
    // Taken back right after the wait, before the checks, so that the short deadline does not stay
    // in the shared settings.
    UserDefaults::standard().remove(OnlineSettings::deadlineKey);

    // 1900 allows a little timer inaccuracy below the 2 s. The upper bound of 6000 shows that the
    // deadline ended the request, not the end of the trickle.
    EXPECT_GE(tookMs, 1900);
    EXPECT_LT(tookMs, 6000);
    EXPECT_GT(transport.receivedCount(), 3) << "the reply was trickling in";
    EXPECT_TRUE(transport.errorConnect());
    EXPECT_FALSE(transport.isXMLData());
    // The message names 2 s, the deadline, and not 1 s, the transfer time-out, which tells the two
    // limits apart.
    EXPECT_EQ(transport.error(), QStringLiteral("The service did not answer in time (time-out after 2 s)."));
    EXPECT_EQ(dripping.connections(), 1) << "a request past its deadline is not tried again";
}

TEST_F(HttpProtocalTest, ARedirectLoopIsNamedInPlainWords)
{
    StandInService::Fault loop;
    // The address leads back to itself and the fault has no number of times, so following it would
    // not come to an end by itself.
    loop.redirectTo = service->address() + QStringLiteral("/userLoad/userLoad.php");
    service->setFault(QStringLiteral("userLoad/userLoad.php"), loop);
    HttpProtocal transport;
    UploadBook(transport).loginUser(email, password);
    ASSERT_TRUE(transport.waitForEnd());
    EXPECT_TRUE(transport.errorConnect());
    EXPECT_EQ(transport.error(),
              QStringLiteral("The service sent the request from one address to the next without end (a redirect loop)."));

    // Sent back to the same address once, the request is answered there.
    service->clearLog();
    // With the redirect given once, the second visit to the same address gets the normal answer.
    // Returning to an address already visited is therefore not enough to be called a loop.
    loop.times = 1;
    service->setFault(QStringLiteral("userLoad/userLoad.php"), loop);
    HttpProtocal once;
    UploadBook(once).loginUser(email, password);
    ASSERT_TRUE(once.waitForEnd());
    EXPECT_FALSE(once.errorConnect()) << once.error().toStdString();
    EXPECT_EQ(once.replyStatus(), 1);
}
