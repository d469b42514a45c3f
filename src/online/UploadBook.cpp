/*
 * Turns online commands into form fields on a borrowed HttpProtocal and posts them to a script
 * under the service domain, tagged with a command number. A command method adds its fields one by
 * one and ends in send(), or in sendMultipart() when file bytes go along; downloadCoverFile()
 * instead fetches a full address. Construction resets the transport, so the object is built first
 * and the command issued after it. The static helpers use no transport of the caller: they probe
 * the network, scale cover pictures, check login input and build the panel address.
 */
#include "online/UploadBook.h"

#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "online/HttpProtocal.h"
#include "online/OnlineBook.h"
#include "online/OnlineSettings.h"
#include "online/OnlineUserInf.h"
#include "online/RequestDeadline.h"
#include "online/ServiceXml.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>

const QString UploadBook::APP_NAME = QStringLiteral("Sorvane Studio ");

// The reset happens once, here, and not per command. Only a reference is kept, so the transport
// has to outlive this object. The reverse is not needed: thumbnailBytes() lets a temporary
// UploadBook go and then waits on the transport itself.
UploadBook::UploadBook(HttpProtocal &transport)
    : m_transport(transport)
{
    m_transport.resetConnect();
}

// Joins with exactly one slash, so paths are written without a leading one. The domain is read
// from the settings on each call, so a changed domain counts from the next request on.
QString UploadBook::urlStringWithPath(const QString &path)
{
    return OnlineSettings::domain() + QLatin1Char('/') + path;
}

// The optional passes through unchanged, so a missing value reaches the transport as missing and
// not as empty text. The transport takes the value first and the key second, the reverse of the
// order here.
void UploadBook::add(const QString &key, const std::optional<QString> &value)
{
    m_transport.httpInputString(value, key);
}

// The fields must be in the transport before this call, and the command code is set before the
// post so that the request already runs under it.
void UploadBook::send(int code, const QString &path)
{
    m_transport.setCommandCode(code);
    m_transport.httpPostCommandWithURL(urlStringWithPath(path));
}

// Counterpart of send() for commands 7 and 28, which have attached bytes with httpInputData()
// beforehand.
void UploadBook::sendMultipart(int code, const QString &path)
{
    m_transport.setCommandCode(code);
    m_transport.httpPostMutableWithURL(urlStringWithPath(path));
}

// Shared by commands 4, 6 and 9. The book's ID is not among these fields, so callers add hostId
// themselves. Without a book nothing is added, not even app.
void UploadBook::addBookFields(const OnlineBook *book)
{
    if (!book)
        return;
    add(QStringLiteral("title"), book->value(OnlineBook::BookTitle));
    add(QStringLiteral("description"), book->value(OnlineBook::BookDescription));
    add(QStringLiteral("pages"), book->value(OnlineBook::BookTotalPage));
    add(QStringLiteral("app"), APP_NAME);
}

void UploadBook::testSecureDomain(const QString &path)
{
    if (!OnlineSettings::allowPlainHttp() || !OnlineSettings::domain().contains(QLatin1String("https")))
        return;
    if (!canConnectToURL(urlStringWithPath(path)))
        OnlineSettings::switchDomainToPlainHttp();
}

void UploadBook::registerUser(const QString &email, const QString &password)
{
    const QString path = QStringLiteral("chargeback/registerSubmit.php");
    // Has to come before send(), which reads the domain when it builds the address; a domain
    // changed here then applies to this very request.
    testSecureDomain(path);
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("app"), APP_NAME);
    send(1, path);
}

void UploadBook::loginUser(const QString &email, const QString &password)
{
    const QString path = QStringLiteral("userLoad/userLoad.php");
    testSecureDomain(path);
    // The account goes out as uname in commands 2 to 9 (5 sends none), but as umail in command 1
    // and in the later commands that log in. The two keys are not interchangeable, so copy from a
    // neighbour with care.
    add(QStringLiteral("uname"), email);
    add(QStringLiteral("upass"), password);
    send(2, path);
}

void UploadBook::getBookListOfUser(const QString &email, const QString &password)
{
    // The password precedes the account here and in command 9, unlike in the other commands. The
    // field order is part of the request, so keep it.
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("uname"), email);
    send(3, QStringLiteral("hostInfo/getUserHost.php"));
}

void UploadBook::operateBookOfUser(const QString &email, const QString &password, const OnlineBook *book,
                                   int operateID)
{
    add(QStringLiteral("operateId"), QString::number(operateID));
    add(QStringLiteral("uname"), email);
    add(QStringLiteral("upass"), password);
    // With a null book the request carries only the operation and the login: hostId is skipped
    // here and addBookFields() adds nothing.
    if (book)
        add(QStringLiteral("hostId"), book->value(OnlineBook::BookID));
    addBookFields(book);
    send(4, QStringLiteral("hostInfo/operationHost.php"));
}

void UploadBook::checkUploadFiles(const QString &checkXml)
{
    add(QStringLiteral("xmlstr"), checkXml);
    send(5, QStringLiteral("fileLoad/checkFile.php"));
}

void UploadBook::beginUploadOfUser(const QString &email, const QString &password, const QString &bookID,
                                   const OnlineBook *book)
{
    // No taskId is sent yet; commands 7, 8 and 9 carry one to name the upload they belong to.
    add(QStringLiteral("uname"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("hostId"), bookID);
    addBookFields(book);
    send(6, QStringLiteral("fileLoad/beginUpLoad.php"));
}

// The path is sent twice, as the filePath field and as the file name of the binary part. The bytes
// make this a multipart request, hence sendMultipart() and not send().
void UploadBook::uploadFileOfUser(const QString &email, const QString &password, const QString &filePath,
                                  const QByteArray &fileData, const QString &taskID, bool isPart)
{
    add(QStringLiteral("uname"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("filePath"), filePath);
    add(QStringLiteral("taskId"), taskID);
    // The flag travels as the words true and false, not as 1 and 0.
    add(QStringLiteral("isPart"), isPart ? QStringLiteral("true") : QStringLiteral("false"));
    m_transport.httpInputData(fileData, filePath, QStringLiteral("application/octet-stream"), QStringLiteral("fileData"));
    sendMultipart(7, QStringLiteral("fileLoad/upLoad.php"));
}

bool UploadBook::uploadFileAndWaitOfUser(const QString &email, const QString &password, const QString &filePath,
                                         const QByteArray &fileData, const QString &taskID, bool isPart)
{
    // The flag has to be cleared before the request starts, since the reply could otherwise end
    // while it is still set. After that the calling thread blocks in waitForEnd(), whose result is
    // passed on.
    m_transport.setProcessFlag(false);
    uploadFileOfUser(email, password, filePath, fileData, taskID, isPart);
    return m_transport.waitForEnd();
}

void UploadBook::cancelUploadOfUser(const QString &email, const QString &password, const QString &taskID)
{
    add(QStringLiteral("uname"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("taskId"), taskID);
    send(8, QStringLiteral("fileLoad/cancelUpLoad.php"));
}

void UploadBook::endUploadOfUser(const QString &email, const QString &password, const QString &taskID,
                                 const OnlineBook *book, const QString &editInfo)
{
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("taskId"), taskID);
    add(QStringLiteral("uname"), email);
    // The ID and the book fields are both left out for a null book, while editInfo is sent in
    // either case.
    if (book)
        add(QStringLiteral("hostId"), book->value(OnlineBook::BookID));
    addBookFields(book);
    add(QStringLiteral("xmlstr"), editInfo);
    send(9, QStringLiteral("fileLoad/endUpLoad.php"));
}

void UploadBook::getDownloadInfoOfUser(const QString &email, const QString &password, const QString &bookID)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("hostId"), bookID);
    send(10, QStringLiteral("download/download.php"));
}

void UploadBook::downloadFile(const QString &email, const QString &password, const QString &filePath)
{
    m_transport.saveDownload(true);
    // A name the caller has already set on the transport wins. Otherwise the last part of the
    // server path is used: books/7/cover.zip is saved as cover.zip.
    if (m_transport.downloadFileName().isEmpty())
        m_transport.setDownloadFileName(QFileInfo(filePath).fileName());
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("path"), filePath);
    send(11, QStringLiteral("download/downloadfile.php"));
}

void UploadBook::updateBookInfoOfUser(const QString &email, const QString &password, const OnlineBook &book)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("hostId"), book.value(OnlineBook::BookID));
    add(QStringLiteral("title"), book.value(OnlineBook::BookTitle));
    add(QStringLiteral("description"), book.value(OnlineBook::BookDescription));
    // Page count and address are sent only for a book whose BookIsOutside reads as a nonzero
    // number; for other books the request leaves both out.
    if (ServiceXml::intValue(book.text(OnlineBook::BookIsOutside)) != 0) {
        add(QStringLiteral("page"), book.value(OnlineBook::BookTotalPage));
        add(QStringLiteral("url"), book.value(OnlineBook::BookURL));
    }
    add(QStringLiteral("type"), book.value(OnlineBook::BookType));
    // Maps the key in the request to the book field it is read from. Add further optional values
    // here and not as separate calls.
    const std::pair<const char *, OnlineBook::Field> optional[] = {
        {"price", OnlineBook::BookPrice},           {"ispreview", OnlineBook::BookIsPreview},
        {"previewpages", OnlineBook::BookPreviewPages}, {"buyUrl", OnlineBook::BookBuyUrl},
        {"isBuy", OnlineBook::BookIsBuy},           {"isAddQuenlow", OnlineBook::BookIsShowQuenlow},
    };
    for (const auto &[key, field] : optional) {
        // Tests whether a value is present, not whether it has text: a field holding an empty
        // string is still sent, a missing one is omitted altogether.
        if (book.value(field))
            add(QString::fromLatin1(key), book.value(field));
    }
    send(12, QStringLiteral("hostInfo/updateBookInfo.php"));
}

void UploadBook::shareEmailOfUser(const QString &email, const QString &password, const ShareEmail &mail)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("from"), mail.MailFrom);
    add(QStringLiteral("to"), mail.MailTo);
    add(QStringLiteral("url"), mail.MailUrl);
    add(QStringLiteral("title"), mail.MailTitle);
    add(QStringLiteral("subject"), mail.MailSubject);
    add(QStringLiteral("message"), mail.MailMessage);
    send(13, QStringLiteral("Email/shareEmail.php"));
}

void UploadBook::operateGroupOfUser(const QString &email, const QString &password, int operateId,
                                    const BookGroup &group)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("operateId"), QString::number(operateId));
    // The three group values are sent for every operateId, so a group being created also passes
    // its GroupID as it stands.
    add(QStringLiteral("collectionName"), group.GroupName);
    add(QStringLiteral("collectionDescription"), group.GroupDecription);
    add(QStringLiteral("collectionId"), group.GroupID);
    send(14, QStringLiteral("collection/operationCollection.php"));
}

void UploadBook::setBookGroupOfUser(const QString &email, const QString &password, int operateId,
                                    const BookGroup &group, const QString &bookIDs)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("operateId"), QString::number(operateId));
    add(QStringLiteral("collectionId"), group.GroupID);
    add(QStringLiteral("hostId"), bookIDs);
    send(15, QStringLiteral("collection/setBookCollection.php"));
}

void UploadBook::getGroupListOfUser(const QString &email, const QString &password)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    send(16, QStringLiteral("collection/getCollection.php"));
}

void UploadBook::setPurviewOfUser(const QString &email, const QString &password, const QString &purview,
                                  const QString &bookIDs, const QString &isPublic)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("purview"), purview);
    add(QStringLiteral("hostId"), bookIDs);
    add(QStringLiteral("isPublic"), isPublic);
    send(17, QStringLiteral("hostInfo/setBookPurview.php"));
}

void UploadBook::getBookcaseInfo(const QString &userID)
{
    add(QStringLiteral("userId"), userID);
    send(18, QStringLiteral("bookcase/booksinfo.php"));
}

// The address is used whole, without the service domain in front, and no login fields are added.
void UploadBook::downloadCoverFile(const QString &address)
{
    m_transport.saveDownload(true);
    if (m_transport.downloadFileName().isEmpty())
        m_transport.setDownloadFileName(QFileInfo(QUrl(address).path()).fileName());
    m_transport.setCommandCode(19);
    m_transport.httpDownloadDataWithURL(address);
}

void UploadBook::modifyUserInfo(const QString &email, const QString &password, const OnlineUserInf &user)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    // The keys go out exactly as spelled here, isRealy included, so they must not be tidied up.
    // Unlike the optional fields of command 12, every entry is passed on, present or not.
    const std::pair<const char *, OnlineUserInf::Field> fields[] = {
        {"paypalaccount", OnlineUserInf::UserPaypalAccount},
        {"displayname", OnlineUserInf::UserDisplayName},
        {"companyname", OnlineUserInf::UserCompanyName},
        {"companylogo", OnlineUserInf::UserCompanyLogo},
        {"companydescription", OnlineUserInf::UserCompanyDescription},
        {"companywebsite", OnlineUserInf::UserCompanyWebSite},
        {"tel", OnlineUserInf::UserTel},
        {"adds", OnlineUserInf::UserAdds},
        {"subjectEmail", OnlineUserInf::UserSubjectEmail},
        {"bodyEmail", OnlineUserInf::UserBodyEmail},
        {"isRealy", OnlineUserInf::UserIsRelay},
    };
    for (const auto &[key, field] : fields)
        add(QString::fromLatin1(key), user.value(field));
    send(26, QStringLiteral("userLoad/updateUserInfo.php"));
}

void UploadBook::addOutsideBook(const QString &email, const QString &password, const OnlineBook &book)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    // The table order is the order of the request. No hostId is sent, and url and page go out
    // without the check command 12 makes.
    const std::pair<const char *, OnlineBook::Field> fields[] = {
        {"title", OnlineBook::BookTitle}, {"url", OnlineBook::BookURL},   {"description", OnlineBook::BookDescription},
        {"page", OnlineBook::BookTotalPage}, {"type", OnlineBook::BookType}, {"price", OnlineBook::BookPrice},
        {"buyUrl", OnlineBook::BookBuyUrl}, {"isBuy", OnlineBook::BookIsBuy},
    };
    for (const auto &[key, field] : fields)
        add(QString::fromLatin1(key), book.value(field));
    send(27, QStringLiteral("hostInfo/addOutsideBook.php"));
}

QByteArray UploadBook::thumbnailBytes(const QString &thumbPath)
{
    QByteArray source;
    // An existing local file takes precedence; only otherwise is the text tried as an address, and
    // then only if the settings allow it. If neither applies, source stays empty, no image can be
    // decoded from it and the result is empty.
    if (QFileInfo(thumbPath).isFile()) {
        QFile file(thumbPath);
        if (file.open(QIODevice::ReadOnly))
            source = file.readAll();
    } else if (OnlineSettings::isAllowedAddress(QUrl(thumbPath))) {
        // A transport of its own keeps this download away from the fields and state of the
        // caller's command. The call blocks until the download has ended, and the file is read
        // only if there was no connection error.
        HttpProtocal fetch;
        UploadBook(fetch).downloadCoverFile(thumbPath);
        fetch.waitForEnd();
        QFile file(fetch.downloadedFilePath());
        if (!fetch.errorConnect() && file.open(QIODevice::ReadOnly))
            source = file.readAll();
    }
    const QImage picture = QImage::fromData(source);
    if (picture.isNull())
        return {};
    QImage thumb(100, 180, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without the fill the transparent parts of a picture
    // would show leftover memory.
    thumb.fill(Qt::transparent);
    QPainter painter(&thumb);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the whole rectangle without keeping its proportions: 400 by 400
    // pixels become 100 by 180.
    painter.drawImage(QRect(0, 0, 100, 180), picture);
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    thumb.save(&buffer, "PNG");
    return png;
}

void UploadBook::uploadExtBookThumbnail(const QString &email, const QString &password, const QString &hostID,
                                        const QString &thumbPath)
{
    const QByteArray picture = thumbnailBytes(thumbPath);
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("hostId"), hostID);
    // The digest is taken from the same bytes that are attached below, after scaling and PNG
    // encoding, not from the original file.
    add(QStringLiteral("MD5Str"), AppUtility::MD5StringOfData(picture));
    m_transport.httpInputData(picture, QStringLiteral("files/shot.png"), QStringLiteral("application/octet-stream"),
                              QStringLiteral("fileData"));
    sendMultipart(28, QStringLiteral("hostInfo/upLoadThumbnail.php"));
}

void UploadBook::setBookSortInfo(const QString &email, const QString &password, const QString &order)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    add(QStringLiteral("str"), order);
    send(29, QStringLiteral("hostInfo/setbooksortInfo.php"));
}

void UploadBook::setOutputsOfUser(const QString &email, const QString &password)
{
    add(QStringLiteral("umail"), email);
    add(QStringLiteral("upass"), password);
    send(30, QStringLiteral("userLoad/setoutputs.php"));
}

// Blocks the caller in a local event loop until headers arrive, the request finishes or the
// deadline passes. A 404 therefore counts as reachable, while an unknown host does not.
bool UploadBook::canConnectToURL(const QString &address)
{
    const QUrl url(address);
    if (!OnlineSettings::isAllowedAddress(url))
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(OnlineSettings::transferTimeoutMs());
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool answered = false;
    // Headers are the answer: the body is not needed.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        answered = true;
        loop.quit();
    });
    // Covers requests that end without any headers, such as a refused connection; the loop would
    // otherwise run until the deadline.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The probe as a whole is bounded too, not only each silence in it.
    bool late = false;
    RequestDeadline deadline(&loop, [&] {
        late = true;
        loop.quit();
    });
    deadline.start(RequestDeadline::Span::Command);
    loop.exec();
    // User info and query are removed from the address so that no login data gets into the log.
    if (late)
        logSave(QStringLiteral("%1: %2").arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                                              deadline.timeOutText()));
    // Must be worked out before abort(), which can itself set an error on the reply. A passed
    // deadline outweighs headers that arrived at the same moment.
    const bool ok = !late && (answered || reply->error() == QNetworkReply::NoError);
    reply->abort();
    delete reply;
    return ok;
}

bool UploadBook::isExistenceNetwork()
{
    const QString host = OnlineSettings::webHostName();
    if (host.isEmpty())
        return false;
    // A blocking name lookup only; no connection to the host is made.
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError)
        return false;
    for (const QHostAddress &address : info.addresses()) {
        if (!address.isLoopback())
            return true;
    }
    return false;
}

bool UploadBook::isValidEmail(const QString &text)
{
    // Only the number of @ signs is checked: a@b passes, ab and a@@b do not.
    return text.count(QLatin1Char('@')) == 1;
}

// Gives -1 below 6 characters, 1 above 20 and 0 for 6 to 20 inclusive. The upper bound matches
// limitPasswordLength(), so text cut there never gives 1.
int UploadBook::checkPasswordLength(const QString &text)
{
    if (text.size() < 6)
        return -1;
    return text.size() > 20 ? 1 : 0;
}

QString UploadBook::limitPasswordLength(const QString &text)
{
    return text.left(20);
}

bool UploadBook::isAccountCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Plain ASCII ranges are compared on purpose of the rule: QChar::isLetter() would also let
    // accented and non-Latin letters through.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
           || u == '_' || u == '@';
}

QString UploadBook::filterAccountInput(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QChar last = text.back();
    const QString before = text.left(text.size() - 1);
    // Only the last character is judged, which suits a call after each typed one. It is dropped if
    // it is not allowed, or if it is an @ at the start or a second @: "a@b@" becomes "a@b", and
    // "@" becomes empty.
    if (!isAccountCharacter(last) || (last == QLatin1Char('@') && (before.isEmpty() || before.contains(last))))
        return before;
    return text;
}

QUrl UploadBook::getOpenURLWithUser(const QString &email, const QString &password)
{
    return getOpenURLWithUser(email, password, OnlineSettings::panelPathPrefix(), OnlineSettings::panelSalt());
}

QUrl UploadBook::getOpenURLWithUser(const QString &email, const QString &password, const QString &prefix,
                                    const QString &salt)
{
    const QString digest = AppUtility::MD5StringOfString(password + salt);
    const QString query = QStringLiteral("umail=%1&pass=%2").arg(email, digest);
    QString encoded = QString::fromLatin1(query.toUtf8().toBase64());
    // Reversing puts any = padding in front and the start of the query at the end. The query
    // begins with umail=, which is dW1haWw9 in Base64, so the address ends in 9wWah1Wd.
    std::reverse(encoded.begin(), encoded.end());
    return QUrl(OnlineSettings::domain() + QLatin1Char('/') + prefix + encoded);
}
