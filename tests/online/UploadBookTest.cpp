// Every command of the service client as the stand-in service receives it:
// script path and field order; the login window's input rules, the
// account panel's address and the reachability probe's deadline.
#include "online/support/DrippingServer.h"
#include "online/support/StandInServiceFixture.h"

#include "core/AppLog.h"
#include "online/HttpProtocal.h"
#include "online/OnlineBook.h"
#include "online/OnlineUserInf.h"
#include "online/UploadBook.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

namespace {
struct CommandCase
{
    int code;
    // Written without the leading slash, which is added when the logged path is compared.
    const char *path;
    // Names only, in the order they are sent; a field that is missing, added or moved makes the
    // comparison fail.
    QStringList keys;
    std::function<void(UploadBook &)> issue;
};

// A book with an id and the usual details but without an address, a price or the outside mark. The
// tests use it for a book hosted by the service.
OnlineBook sampleBook()
{
    OnlineBook book;
    book.setValue(OnlineBook::BookID, QStringLiteral("42"));
    book.setValue(OnlineBook::BookTitle, QStringLiteral("Title"));
    book.setValue(OnlineBook::BookDescription, QStringLiteral("About"));
    book.setValue(OnlineBook::BookTotalPage, QStringLiteral("12"));
    book.setValue(OnlineBook::BookType, QStringLiteral("1"));
    return book;
}
} // namespace

using UploadBookTest = StandInServiceFixture;

TEST_F(UploadBookTest, EveryCommandSendsItsFieldsInOrderToItsScript)
{
    const QString e = email;
    const QString p = password;
    const OnlineBook book = sampleBook();
    // Starts as a copy, so the two books differ only in the outside mark, the address and the
    // price. In the update command this difference adds the page, url and price fields.
    OnlineBook outside = book;
    outside.setValue(OnlineBook::BookIsOutside, QStringLiteral("1"));
    outside.setValue(OnlineBook::BookURL, QStringLiteral("https://books.example.org/b/"));
    outside.setValue(OnlineBook::BookPrice, QStringLiteral("3"));
    BookGroup group;
    group.GroupID = QStringLiteral("9");
    group.GroupName = QStringLiteral("Group");
    // A code appears twice where the fields depend on the arguments. Commands 4, 6 and 9 leave out
    // the book's details when the book pointer is null, and command 12 sends more for an outside
    // book. The order of the account fields differs from script to script, as in 2 and 3, so it
    // cannot be made uniform here. Row 28 names a picture that does not exist and still expects a
    // complete request.
    const std::vector<CommandCase> cases = {
        {1, "chargeback/registerSubmit.php", {"umail", "upass", "app"},
         [&](UploadBook &c) { c.registerUser(QStringLiteral("new@example.org"), p); }},
        {2, "userLoad/userLoad.php", {"uname", "upass"}, [&](UploadBook &c) { c.loginUser(e, p); }},
        {3, "hostInfo/getUserHost.php", {"upass", "uname"}, [&](UploadBook &c) { c.getBookListOfUser(e, p); }},
        {4, "hostInfo/operationHost.php", {"operateId", "uname", "upass"},
         [&](UploadBook &c) { c.operateBookOfUser(e, p, nullptr, 0); }},
        {4, "hostInfo/operationHost.php",
         {"operateId", "uname", "upass", "hostId", "title", "description", "pages", "app"},
         [&](UploadBook &c) { c.operateBookOfUser(e, p, &book, 2); }},
        {5, "fileLoad/checkFile.php", {"xmlstr"}, [&](UploadBook &c) { c.checkUploadFiles(QStringLiteral("<ToupLoad/>")); }},
        {6, "fileLoad/beginUpLoad.php", {"uname", "upass", "hostId"},
         [&](UploadBook &c) { c.beginUploadOfUser(e, p, QStringLiteral("42"), nullptr); }},
        {6, "fileLoad/beginUpLoad.php", {"uname", "upass", "hostId", "title", "description", "pages", "app"},
         [&](UploadBook &c) { c.beginUploadOfUser(e, p, QStringLiteral("42"), &book); }},
        {7, "fileLoad/upLoad.php", {"uname", "upass", "filePath", "taskId", "isPart"},
         [&](UploadBook &c) { c.uploadFileOfUser(e, p, QStringLiteral("a/b.jpg"), "xyz", QStringLiteral("t1"), true); }},
        {8, "fileLoad/cancelUpLoad.php", {"uname", "upass", "taskId"},
         [&](UploadBook &c) { c.cancelUploadOfUser(e, p, QStringLiteral("t1")); }},
        {9, "fileLoad/endUpLoad.php", {"upass", "taskId", "uname", "xmlstr"},
         [&](UploadBook &c) { c.endUploadOfUser(e, p, QStringLiteral("t1"), nullptr, QStringLiteral("<Edits/>")); }},
        {9, "fileLoad/endUpLoad.php",
         {"upass", "taskId", "uname", "hostId", "title", "description", "pages", "app", "xmlstr"},
         [&](UploadBook &c) { c.endUploadOfUser(e, p, QStringLiteral("t1"), &book, QStringLiteral("<Edits/>")); }},
        {10, "download/download.php", {"umail", "upass", "hostId"},
         [&](UploadBook &c) { c.getDownloadInfoOfUser(e, p, QStringLiteral("42")); }},
        {12, "hostInfo/updateBookInfo.php", {"umail", "upass", "hostId", "title", "description", "type"},
         [&](UploadBook &c) { c.updateBookInfoOfUser(e, p, book); }},
        {12, "hostInfo/updateBookInfo.php",
         {"umail", "upass", "hostId", "title", "description", "page", "url", "type", "price"},
         [&](UploadBook &c) { c.updateBookInfoOfUser(e, p, outside); }},
        {13, "Email/shareEmail.php", {"umail", "upass", "from", "to", "url", "title", "subject", "message"},
         [&](UploadBook &c) { c.shareEmailOfUser(e, p, ShareEmail()); }},
        {14, "collection/operationCollection.php",
         {"umail", "upass", "operateId", "collectionName", "collectionDescription", "collectionId"},
         [&](UploadBook &c) { c.operateGroupOfUser(e, p, 2, group); }},
        {15, "collection/setBookCollection.php", {"umail", "upass", "operateId", "collectionId", "hostId"},
         [&](UploadBook &c) { c.setBookGroupOfUser(e, p, 0, group, QStringLiteral("1;2")); }},
        {16, "collection/getCollection.php", {"umail", "upass"}, [&](UploadBook &c) { c.getGroupListOfUser(e, p); }},
        {17, "hostInfo/setBookPurview.php", {"umail", "upass", "purview", "hostId", "isPublic"},
         [&](UploadBook &c) { c.setPurviewOfUser(e, p, QStringLiteral("a;b"), QStringLiteral("1;2"), QStringLiteral("0")); }},
        {18, "bookcase/booksinfo.php", {"userId"}, [&](UploadBook &c) { c.getBookcaseInfo(QStringLiteral("7")); }},
        {26, "userLoad/updateUserInfo.php",
         {"umail", "upass", "paypalaccount", "displayname", "companyname", "companylogo", "companydescription",
          "companywebsite", "tel", "adds", "subjectEmail", "bodyEmail", "isRealy"},
         [&](UploadBook &c) { c.modifyUserInfo(e, p, OnlineUserInf()); }},
        {27, "hostInfo/addOutsideBook.php",
         {"umail", "upass", "title", "url", "description", "page", "type", "price", "buyUrl", "isBuy"},
         [&](UploadBook &c) { c.addOutsideBook(e, p, outside); }},
        {28, "hostInfo/upLoadThumbnail.php", {"umail", "upass", "hostId", "MD5Str"},
         [&](UploadBook &c) { c.uploadExtBookThumbnail(e, p, QStringLiteral("42"), QStringLiteral("/no/such/picture.png")); }},
        {29, "hostInfo/setbooksortInfo.php", {"umail", "upass", "str"},
         [&](UploadBook &c) { c.setBookSortInfo(e, p, QStringLiteral("3;1;2")); }},
        {30, "userLoad/setoutputs.php", {"umail", "upass"}, [&](UploadBook &c) { c.setOutputsOfUser(e, p); }},
    };
    for (const CommandCase &c : cases) {
        // Each row must find exactly one request in the log, so the one from the row before has to
        // go first.
        service->clearLog();
        // Declared before the client that works on it, so it is destroyed after the client.
        HttpProtocal transport;
        UploadBook client(transport);
        c.issue(client);
        ASSERT_TRUE(transport.waitForEnd()) << c.path;
        EXPECT_EQ(transport.commandCode(), c.code) << c.path;
        EXPECT_TRUE(transport.isXMLData()) << c.path << " " << transport.error().toStdString();
        const auto logged = service->requests();
        // Ends the test when nothing was logged, since the checks below read the first entry.
        ASSERT_EQ(logged.size(), 1) << c.path;
        EXPECT_EQ(logged.first().method, QStringLiteral("POST")) << c.path;
        EXPECT_EQ(logged.first().path, QLatin1Char('/') + QLatin1String(c.path)) << c.path;
        EXPECT_EQ(logged.first().fieldKeys(), c.keys) << c.path;
        // Only the two commands that carry a file, 7 and 28, are sent as multipart. The comparison
        // works both ways, so it also fails when any other command uses that form.
        const bool multipart = c.code == 7 || c.code == 28;
        EXPECT_EQ(logged.first().contentType.startsWith(QLatin1String("multipart/form-data; charset=utf-8; boundary=")),
                  multipart) << c.path;
    }
}

TEST_F(UploadBookTest, FieldValuesAreTheOnesTheCommandsName)
{
    HttpProtocal create;
    // Operation 0 without a book creates one, and the reply brings the HostId under which later
    // commands address it.
    UploadBook(create).operateBookOfUser(email, password, nullptr, 0);
    ASSERT_TRUE(create.waitForEnd());
    EXPECT_EQ(create.replyStatus(), 1);
    EXPECT_FALSE(create.replyText(QStringLiteral("HostId")).isEmpty());

    service->clearLog();
    HttpProtocal upload;
    UploadBook(upload).uploadFileOfUser(email, password, QStringLiteral("pages/p1.jpg"), "bytes", QStringLiteral("t"),
                                        false);
    ASSERT_TRUE(upload.waitForEnd());
    const auto sent = service->requests().first();
    // The flag travels as the word "false" and not as 0 or an empty field.
    EXPECT_EQ(sent.field(QStringLiteral("isPart")), QStringLiteral("false"));
    ASSERT_EQ(sent.files.size(), 1);
    EXPECT_EQ(sent.files.first().key, QStringLiteral("fileData"));
    // The file part carries the path inside the book with its folder, not just the last name. The
    // size of 5 is that of the text "bytes".
    EXPECT_EQ(sent.files.first().fileName, QStringLiteral("pages/p1.jpg"));
    EXPECT_EQ(sent.files.first().size, 5);

    service->clearLog();
    HttpProtocal registration;
    UploadBook(registration).registerUser(QStringLiteral("bo@example.org"), password);
    ASSERT_TRUE(registration.waitForEnd());
    // The space at the end belongs to the value that is sent, so trimming it would change the
    // request.
    EXPECT_EQ(service->requests().first().field(QStringLiteral("app")), QStringLiteral("Sorvane Studio "));
}

TEST_F(UploadBookTest, TheThumbnailIsA100By180PngWithItsMD5)
{
    // The picture is 40 by 30, so keeping its proportions would give 100 by 75. The expected 100
    // by 180 shows that it is brought to the fixed size whatever its shape.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = TestEnvironment::makeScratchFolder() + QStringLiteral("/cover.png");
    ASSERT_TRUE(picture.save(path));
    HttpProtocal transport;
    UploadBook(transport).uploadExtBookThumbnail(email, password, QStringLiteral("42"), path);
    ASSERT_TRUE(transport.waitForEnd());
    const auto sent = service->requests().first();
    ASSERT_EQ(sent.files.size(), 1);
    // The name sent is fixed and does not follow the name of the picture, which is cover.png here.
    EXPECT_EQ(sent.files.first().fileName, QStringLiteral("files/shot.png"));
    // The checksum field must describe the bytes in the file part, that is the resized PNG, and
    // not the picture on disk.
    EXPECT_EQ(sent.field(QStringLiteral("MD5Str")), sent.files.first().md5);
    // The thumbnail is made again from the same file to look at its size, because the log is read
    // here only for the name, size and checksum of what was sent.
    const QImage sentImage = QImage::fromData(UploadBook::thumbnailBytes(path), "PNG");
    EXPECT_EQ(sentImage.size(), QSize(100, 180));
    // Nothing to read: an empty part and the MD5 of no bytes.
    EXPECT_TRUE(UploadBook::thumbnailBytes(QStringLiteral("/no/such/picture.png")).isEmpty());
}

TEST(UploadBookRulesTest, LoginInputRules)
{
    // The rule asks for one "@" with text around it and no more: a domain without a dot passes,
    // while a second "@" or none at all is refused.
    EXPECT_TRUE(UploadBook::isValidEmail(QStringLiteral("a@b")));
    EXPECT_FALSE(UploadBook::isValidEmail(QStringLiteral("a@b@c")));
    EXPECT_FALSE(UploadBook::isValidEmail(QStringLiteral("ab")));
    // The result tells the direction: -1 for too short, 0 for 6 to 20 characters, 1 for too long.
    // The cases sit right at both limits, with 5 and 6, then 20 and 21.
    EXPECT_EQ(UploadBook::checkPasswordLength(QStringLiteral("12345")), -1);
    EXPECT_EQ(UploadBook::checkPasswordLength(QStringLiteral("123456")), 0);
    EXPECT_EQ(UploadBook::checkPasswordLength(QString(20, QLatin1Char('x'))), 0);
    EXPECT_EQ(UploadBook::checkPasswordLength(QString(21, QLatin1Char('x'))), 1);
    // Cuts to the longest length the check accepts, so 25 characters become 20; a null string
    // stays empty.
    EXPECT_EQ(UploadBook::limitPasswordLength(QString(25, QLatin1Char('x'))), QString(20, QLatin1Char('x')));
    EXPECT_EQ(UploadBook::limitPasswordLength(QString()), QString());
    // Pairs of what is typed and what is kept. Letters, digits, dot, hyphen and underscore stay,
    // while "#" and the non-ASCII "ä" go. An "@" is dropped at the very start and when one is
    // already there, so "ann@b@" becomes "ann@b". A single one at the end stays, because the user
    // may still be typing the domain.
    const QList<std::pair<QString, QString>> typed = {
        {QStringLiteral("ann#"), QStringLiteral("ann")},
        {QStringLiteral("@"), QString()},
        {QStringLiteral("ann@b@"), QStringLiteral("ann@b")},
        {QStringLiteral("ann@"), QStringLiteral("ann@")},
        {QStringLiteral("annä"), QStringLiteral("ann")},
        {QStringLiteral("a.n-n_1"), QStringLiteral("a.n-n_1")},
        {QString(), QString()},
    };
    for (const auto &[input, kept] : typed)
        EXPECT_EQ(UploadBook::filterAccountInput(input), kept) << input.toStdString();
}

TEST(UploadBookRulesTest, AccountPanelAddressCarriesOnlyADigest)
{
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, QStringLiteral("https://service.example.org"));
    // Called after the setting has changed, so that the panel address is built from the new value
    // and not from a domain worked out earlier.
    OnlineSettings::resetDomain();
    const QUrl url = UploadBook::getOpenURLWithUser(QStringLiteral("ann@example.org"), QStringLiteral("pw"),
                                                    QStringLiteral("panel/"), QStringLiteral("salt"));
    // The salt is appended to the password before hashing, so "pw" and "salt" are hashed as
    // "pwsalt". The address carries the hex form of that digest.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash("pwsalt", QCryptographicHash::Md5).toHex());
    QString encoded = QString::fromLatin1(("umail=ann@example.org&pass=" + digest).toUtf8().toBase64());
    // The Base64 text is put into the address back to front, so any "=" padding ends up at its
    // beginning. A text ending in "abc=" would start with "=cba".
    std::reverse(encoded.begin(), encoded.end());
    // Compared in decoded form, so the result does not depend on which Base64 characters the URL
    // class writes as percent codes.
    EXPECT_EQ(url.toString(QUrl::FullyDecoded), QStringLiteral("https://service.example.org/panel/") + encoded);
    EXPECT_FALSE(url.toString().contains(QLatin1String("pw")));
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

TEST_F(UploadBookTest, AReachabilityProbeWhoseHeadTricklesInEndsAtTheDeadlineAsATimeOut)
{
    // The slow part here is the head of the reply, so the probe never gets as far as a status.
    // Bytes keep arriving all the while, which means that a time-out for a silent connection would
    // not end it.
    DrippingServer dripping(200, 8000, DrippingServer::Drip::Head);
    ASSERT_TRUE(dripping.isListening());
    // Removes the old log, so the message found at the end can only come from this probe.
    QFile::remove(AppLog::logFilePath());
    // The probe may take 2 s in all, far less than the fixture's 10 s transfer
    // time-out or the 8 s the server keeps its head trickling.
    UserDefaults::standard().setValue(OnlineSettings::deadlineKey, 2);
    QElapsedTimer clock;
    clock.start();
    // The call blocks this thread, which is also the one the server answers from, so the probe
    // must keep the event loop running while it waits.
    const bool reached =
        UploadBook::canConnectToURL(QStringLiteral("http://127.0.0.1:%1/download/").arg(dripping.serverPort()));
    const qint64 tookMs = clock.elapsed();
    // Removed before the checks, so that the short deadline does not reach later tests.
    UserDefaults::standard().remove(OnlineSettings::deadlineKey);

    EXPECT_FALSE(reached);
    // The probe must use its 2 s, with a little room for timing, and must end well before the
    // server stops dripping at 8 s; otherwise the server and not the deadline would have ended it.
    EXPECT_GE(tookMs, 1900);
    EXPECT_LT(tookMs, 6000);
    EXPECT_TRUE(TestFiles::read(AppLog::logFilePath())
                    .contains("/download/: The service did not answer in time (time-out after 2 s)."));
    // One connection means that a probe which runs out of time is not tried again.
    EXPECT_EQ(dripping.connections(), 1);
}
