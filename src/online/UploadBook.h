#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

struct BookGroup;
class HttpProtocal;
class OnlineBook;
class OnlineUserInf;
struct ShareEmail;

// The hosting service's commands: each fills the fields of a transport in
// the order the service expects and sends them to its script under the
// service address (or, for the downloads, fetches a file). The transport
// belongs to the caller, who reads the reply from it once it has ended.
class UploadBook
{
public:
    // The client name sent as "app".
    static const QString APP_NAME;

    explicit UploadBook(HttpProtocal &transport);

    static QString urlStringWithPath(const QString &path);

    void registerUser(const QString &email, const QString &password);                          // 1
    void loginUser(const QString &email, const QString &password);                             // 2
    void getBookListOfUser(const QString &email, const QString &password);                     // 3
    // operateID: 0 create, 1 delete, 2 disable, 3 enable.
    void operateBookOfUser(const QString &email, const QString &password, const OnlineBook *book,
                           int operateID);                                                      // 4
    void checkUploadFiles(const QString &checkXml);                                            // 5
    void beginUploadOfUser(const QString &email, const QString &password, const QString &bookID,
                           const OnlineBook *book);                                             // 6
    void uploadFileOfUser(const QString &email, const QString &password, const QString &filePath,
                          const QByteArray &fileData, const QString &taskID, bool isPart);      // 7
    // Command 7 for worker threads: sends without a notification and waits
    // for the end; true when it ended (not cancelled).
    bool uploadFileAndWaitOfUser(const QString &email, const QString &password, const QString &filePath,
                                 const QByteArray &fileData, const QString &taskID, bool isPart);
    void cancelUploadOfUser(const QString &email, const QString &password, const QString &taskID); // 8
    void endUploadOfUser(const QString &email, const QString &password, const QString &taskID,
                         const OnlineBook *book, const QString &editInfo);                      // 9
    void getDownloadInfoOfUser(const QString &email, const QString &password, const QString &bookID); // 10
    void downloadFile(const QString &email, const QString &password, const QString &filePath);        // 11
    void updateBookInfoOfUser(const QString &email, const QString &password, const OnlineBook &book); // 12
    void shareEmailOfUser(const QString &email, const QString &password, const ShareEmail &mail);     // 13
    // operateId: 0 create, 1 delete, 2 rename.
    void operateGroupOfUser(const QString &email, const QString &password, int operateId,
                            const BookGroup &group);                                            // 14
    // operateId: 0 add, 1 remove; bookIDs joined by ";".
    void setBookGroupOfUser(const QString &email, const QString &password, int operateId, const BookGroup &group,
                            const QString &bookIDs);                                            // 15
    void getGroupListOfUser(const QString &email, const QString &password);                    // 16
    void setPurviewOfUser(const QString &email, const QString &password, const QString &purview,
                          const QString &bookIDs, const QString &isPublic);                     // 17
    void getBookcaseInfo(const QString &userID);                                               // 18
    void downloadCoverFile(const QString &address);                                            // 19
    void modifyUserInfo(const QString &email, const QString &password, const OnlineUserInf &user);    // 26
    void addOutsideBook(const QString &email, const QString &password, const OnlineBook &book);       // 27
    void uploadExtBookThumbnail(const QString &email, const QString &password, const QString &hostID,
                                const QString &thumbPath);                                      // 28
    void setBookSortInfo(const QString &email, const QString &password, const QString &order); // 29
    void setOutputsOfUser(const QString &email, const QString &password);                      // 30

    // The picture command 28 sends: the file's (or address's) image drawn
    // into 100 by 180 pixels as PNG, or nothing when no image was obtained.
    static QByteArray thumbnailBytes(const QString &thumbPath);

    // One GET that came back without a network error (any HTTP status counts)
    // before the command deadline; one that ran out of time is logged as a time-out.
    static bool canConnectToURL(const QString &address);
    // Whether the maker's web host (a setting) resolves to a non-loopback address.
    static bool isExistenceNetwork();

    // Input rules of the login window.
    static bool isValidEmail(const QString &text);
    static int checkPasswordLength(const QString &text);
    static QString limitPasswordLength(const QString &text);
    static QString filterAccountInput(const QString &text);
    static bool isAccountCharacter(QChar c);

    // The account panel's address: domain, "/", the prefix and the reversed
    // Base64 of "umail=<email>&pass=<md5(password + salt)>". It carries a
    // digest of the password: open it, never log it.
    static QUrl getOpenURLWithUser(const QString &email, const QString &password);
    static QUrl getOpenURLWithUser(const QString &email, const QString &password, const QString &prefix,
                                   const QString &salt);

private:
    void send(int code, const QString &path);
    void sendMultipart(int code, const QString &path);
    void add(const QString &key, const std::optional<QString> &value);
    void addBookFields(const OnlineBook *book);
    // The https-to-http fallback of registration and login.
    static void testSecureDomain(const QString &path);

    HttpProtocal &m_transport;
};
