#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class QThread;
class StandInServiceWorker;

// A stand-in for the hosting service, for tests and benchmarks: it speaks
// the service's protocol over real HTTP on 127.0.0.1 (a free port), on a
// thread of its own. Accounts, books, groups and upload tasks are kept in
// "state.json" in its folder; book files under "public/<user>/<book>/",
// uploaded parts under "tasks/<task id>/" until the upload ends. Every
// request is logged (also as JSON lines in "requests.log"), and faults can
// be injected per script path.
class StandInService
{
public:
    struct Fault
    {
        int times = -1;                 // requests affected; -1 every one
        bool drop = false;              // close the connection without an answer
        bool garbage = false;           // a body without any envelope
        bool twoEnvelopes = false;
        bool badChecksum = false;
        bool invalidContent = false;    // checksum right, content no XML
        bool junkAround = false;        // text before and after the envelope
        bool upperCaseChecksum = false;
        int delayMs = 0;                // answer late
        // Hold the answers until this many requests to the path wait at once
        // (delayMs, when set, is then the longest a request is held).
        int holdUntilWaiting = 0;
        std::optional<int> status;      // the Status the reply carries
        int httpStatus = 0;             // an HTTP status other than 200 (file GETs)
    };
    struct LoggedFile
    {
        QString key;
        QString fileName;
        qint64 size = 0;
        QString md5;
    };
    struct LoggedRequest
    {
        QString method;
        QString path;
        QString contentType;
        QList<QPair<QString, QString>> fields;
        QList<LoggedFile> files;
        qint64 startMs = 0; // since the service started
        qint64 endMs = 0;
        QStringList fieldKeys() const;
        QString field(const QString &key) const;
    };
    struct BookFile
    {
        QString path; // relative to the book folder
        QByteArray data;
    };

    // Keeps its data in `folder` (made when missing).
    explicit StandInService(const QString &folder);
    ~StandInService();
    bool start();
    QString address() const; // "http://127.0.0.1:<port>"
    QString folder() const { return m_folder; }

    void addAccount(const QString &email, const QString &password, const QString &userName);
    // Fields the login reply's account item carries besides (or instead of)
    // the usual ones, by element name ("Space", "ExpirationDate", ...). The
    // seller settings command changes them too.
    void setAccountFields(const QString &email, const QList<QPair<QString, QString>> &fields);
    QString accountField(const QString &email, const QString &name) const;
    // A finished book of the account with these files; returns its id.
    QString addBook(const QString &email, const QString &hostName, const QString &title,
                    const QList<BookFile> &files);
    // A list field of a book by its element name ("Status", "IsPublic",
    // "Type", "NewTime", "Space", ...), and its current value.
    void setBookValue(const QString &bookID, const QString &name, const QString &value);
    QString bookValue(const QString &bookID, const QString &name) const;
    // The account's books in the order they were added (ids).
    QStringList bookIDs(const QString &email) const;
    // The order last stored by the sort command.
    QString bookOrder() const;
    // A group holding these books; returns its id.
    QString addGroup(const QString &name, const QString &description, const QStringList &bookIDs);
    QStringList groupBooks(const QString &groupID) const;
    QStringList groupNames() const;
    // A file under "public/" (served to GETs), e.g. the update reply.
    void putPublicFile(const QString &relativePath, const QByteArray &data);
    QString bookFolder(const QString &email, const QString &hostName) const;
    // The Status of the download-information reply: 2 (files through the
    // download script, the default) or 1 (files by address).
    void setDownloadListStatus(int status);
    // Whether the download information names the book's files by their full
    // addresses ("http://127.0.0.1:<port>/<user>/<book>/<file>") rather than
    // by their paths below the service.
    void setDownloadListsFullAddresses(bool full);
    // Entries listed by the download information besides the book's files.
    void setExtraDownloadEntries(const QList<QPair<QString, QString>> &pathAndMD5);
    void setFault(const QString &path, const Fault &fault);
    void clearFaults();

    QList<LoggedRequest> requests() const;
    QList<LoggedRequest> requests(const QString &path) const;
    // The largest number of these requests that were open at one time.
    static int mostAtOnce(const QList<LoggedRequest> &requests);
    void clearLog();

private:
    QString m_folder;
    std::unique_ptr<QThread> m_thread;
    StandInServiceWorker *m_worker = nullptr;
};
