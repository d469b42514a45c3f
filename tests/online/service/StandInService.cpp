/*
 * Runs a small HTTP service on the loopback address that plays an online book host, with accounts,
 * books, groups, uploads and downloads kept in memory and under one folder. StandInService is the
 * caller's handle, and its worker lives on a thread of its own where the sockets are served. A
 * request goes from read through handle to answer, whose XML is wrapped with a checksum, then bent
 * by any fault set for that path and logged as it is sent. Both threads share the worker's state
 * under one mutex. The address exists only after start has succeeded.
 */
#include "StandInService.h"

#include "online/ServicePath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QXmlStreamWriter>

#include <cctype>
#include <functional>
#include <memory>
#include <map>

namespace {
// Gives lower-case hex. Callers compare it as text, so a checksum sent in upper case does not
// match.
QString md5Of(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// An unreadable file and an empty one both give an empty array, so callers that must tell them
// apart check isFile first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders, then writes to a temporary file that takes the final name on commit.
// A failed open or a short write skips the commit, so an existing file keeps its old content and
// the caller gets false.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

QString formDecode(const QByteArray &text)
{
    QByteArray plus = text;
    // Plus signs become spaces before the percent codes are decoded. The other order would also
    // turn an encoded plus into a space: a+b%2Bc must give "a b+c".
    plus.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(plus));
}

// The reply content: a root element with text children (and ready XML).
class ReplyWriter
{
public:
    ReplyWriter()
        : m_xml(&m_text)
    {
        m_xml.writeStartElement(QStringLiteral("Reply"));
    }
    // Writes at the current nesting level and returns the writer for chaining. An element opened
    // through xml() has to be closed first, or the new one lands inside it.
    ReplyWriter &text(const QString &name, const QString &value)
    {
        m_xml.writeTextElement(name, value);
        return *this;
    }
    QXmlStreamWriter &xml() { return m_xml; }
    // Closes the root element, so it is called once, after everything else has been written.
    QString finish()
    {
        m_xml.writeEndElement();
        return m_text;
    }

private:
    // Declared before m_xml, which writes into it: members are built in this order and destroyed
    // in reverse, so the text outlives its writer.
    QString m_text;
    QXmlStreamWriter m_xml;
};

// One entry of the worker's book list. The owner must be a key of the accounts map, because the
// folder and the address of a book look up the user name there with at(), which throws for an
// unknown e-mail.
struct Book
{
    QString id;
    QString owner; // e-mail
    // The last folder name below the owner's user name, both on disk and in the book's address.
    QString hostName;
    QString title;
    QString description;
    QString pages;
    // Kept as text because it goes into the reply as it is. A book made by operationHost.php
    // starts at "-1" and endUpLoad.php sets it to "1".
    QString status = QStringLiteral("1");
    QString isPublic = QStringLiteral("1");
    QString purview;
    // Further list fields by element name ("Type", "NewTime", "Space", ...).
    QMap<QString, QString> more;
    QString outsideUrl; // set for a book hosted elsewhere
};
} // namespace

// Keeps the order of sending and any repeated keys. It also tells a field sent empty from one not
// sent, which field() cannot.
QStringList StandInService::LoggedRequest::fieldKeys() const
{
    QStringList keys;
    for (const auto &field : fields)
        keys.append(field.first);
    return keys;
}

// The number of open requests rises only when one starts, so it is enough to count at each start.
// A request is open from its start up to, but not including, its end: with 0-10, 5-15 and 10-20
// the answer is 2, as the first has ended when the third starts.
int StandInService::mostAtOnce(const QList<LoggedRequest> &requests)
{
    int most = 0;
    for (const auto &request : requests) {
        int open = 0;
        for (const auto &other : requests) {
            if (other.startMs <= request.startMs && other.endMs > request.startMs)
                ++open;
        }
        most = std::max(most, open);
    }
    return most;
}

// Returns the first match. A missing key gives an empty string, the same as a field sent empty.
QString StandInService::LoggedRequest::field(const QString &key) const
{
    for (const auto &field : fields) {
        if (field.first == key)
            return field.second;
    }
    return {};
}

// Lives on the service's thread, where its socket handlers and timers run. The public state below
// is shared with the caller's thread and needs the mutex. The pending requests and held answers
// further down are used on the worker's thread alone and need none.
class StandInServiceWorker : public QObject
{
    // Needed because setBookValue and bookValue of the service call findBook, which is private
    // here.
    friend class StandInService;

public:
    explicit StandInServiceWorker(const QString &folder)
        : m_folder(folder)
    {
        // Start and end times in the log are milliseconds counted from this point.
        m_clock.start();
    }

    // Must run on the worker's thread, so that the server and its sockets belong to that thread's
    // event loop. Port 0 lets the system pick a free port, which port() reports afterwards; before
    // this call there is no server to ask.
    bool listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(socket);
        });
        return m_server->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server->serverPort(); }

    // Held by handle while it builds a reply, by record, and by the service's own methods. It is
    // not recursive: saveState, newId, findBook and the folder helpers expect the caller to hold
    // it already and must not lock it again.
    std::mutex mutex;
    std::map<QString, std::pair<QString, QString>> accounts; // email -> (password, user name)
    std::map<QString, QList<QPair<QString, QString>>> profiles; // email -> login item fields
    QList<Book> books;
    QList<QJsonObject> groups;
    QHash<QString, QString> tasks; // task id -> book id
    // The order of books as the client sent it, stored and returned without being read.
    QString sort;
    // One counter serves books, groups and upload tasks, so a number is not given out twice even
    // across kinds. The first id is "100".
    int nextId = 100;
    // The Status that download.php reports for a known book, unless a fault overrides it.
    int downloadListStatus = 2;
    bool downloadListsFullAddresses = false;
    // Added to the end of each download list as given, without the book's prefix.
    QList<QPair<QString, QString>> extraEntries;
    // Keyed by request path without the leading slash, for example "userLoad/userLoad.php".
    QHash<QString, StandInService::Fault> faults;
    // Filled as answers go out, so the entries stand in order of answering, which may differ from
    // the order of arrival.
    QList<StandInService::LoggedRequest> log;
    const QString m_folder;

    QString publicFolder() const { return m_folder + QStringLiteral("/public"); }
    // For user name "ann" and host name "book100" this is public/ann/book100. GET resolves its
    // path below the same public folder, so a file written here is at once served under bookUrl.
    QString bookFolder(const Book &book) const
    {
        return publicFolder() + QLatin1Char('/') + accounts.at(book.owner).second + QLatin1Char('/') + book.hostName;
    }
    QString bookUrl(const Book &book) const
    {
        if (!book.outsideUrl.isEmpty())
            return book.outsideUrl;
        // The port is filled in first and the two names together in one call, so a percent sign in
        // a user name is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1/%2/%3/").arg(port()).arg(accounts.at(book.owner).second, book.hostName);
    }
    QString newId() { return QString::number(nextId++); }
    // Changes the first field of that name in place, which keeps the order of the list, or adds
    // the field at the end. Repeated calls therefore do not pile up duplicates.
    static void setItemField(QList<QPair<QString, QString>> &item, const QString &name, const QString &value)
    {
        for (auto &field : item) {
            if (field.first == name) {
                field.second = value;
                return;
            }
        }
        item.append({name, value});
    }

    // Rewrites the whole of state.json, so it is called after each change to a part it contains.
    // It is a record for looking at from outside: the worker does not read it back. Profiles and
    // the books' descriptions, pages and further fields are not in it. The caller holds the mutex.
    void saveState()
    {
        QJsonObject state;
        QJsonObject accountObjects;
        for (const auto &[email, account] : accounts)
            accountObjects.insert(email, QJsonObject{{"userName", account.second}});
        state.insert("accounts", accountObjects);
        QJsonArray bookArray;
        for (const Book &book : std::as_const(books))
            bookArray.append(QJsonObject{{"id", book.id}, {"owner", book.owner}, {"hostName", book.hostName},
                                         {"title", book.title}, {"status", book.status}, {"isPublic", book.isPublic},
                                         {"purview", book.purview}});
        state.insert("books", bookArray);
        QJsonArray groupArray;
        for (const QJsonObject &group : std::as_const(groups))
            groupArray.append(group);
        state.insert("groups", groupArray);
        state.insert("sort", sort);
        QJsonObject taskObjects;
        for (auto it = tasks.cbegin(); it != tasks.cend(); ++it)
            taskObjects.insert(it.key(), it.value());
        state.insert("tasks", taskObjects);
        // Passwords stay in memory only.
        writeFile(m_folder + QStringLiteral("/state.json"), QJsonDocument(state).toJson());
    }

private:
    // The bytes of a request that has not fully arrived. A negative start means that nothing has
    // come yet; the first data sets it, so the logged start is the first byte's arrival and not
    // the moment of connecting.
    struct Pending
    {
        QByteArray data;
        qint64 startMs = -1;
    };

    void accept(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // The socket deletes itself once the connection ends. Handlers that run later must
        // therefore use it as their context or watch it through a QPointer.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // Runs for each chunk that arrives and returns early, keeping the data, until the head and the
    // announced length of body are there. Only then is the request taken apart and handed on.
    void read(QTcpSocket *socket)
    {
        Pending &pending = m_pending[socket];
        if (pending.startMs < 0)
            pending.startMs = m_clock.elapsed();
        pending.data.append(socket->readAll());
        // Not HTTP (a TLS hello, say): refused at once.
        if (!pending.data.isEmpty() && !std::isupper(static_cast<unsigned char>(pending.data.front()))) {
            // The reference pending is dead after this removal, so the method has to return
            // without touching it again.
            m_pending.remove(socket);
            socket->abort();
            return;
        }
        const qsizetype headEnd = pending.data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which the trimmed()
        // calls below remove.
        const QList<QByteArray> lines = pending.data.left(headEnd).split('\n');
        // Stays 0 without a Content-Length header, so such a request is complete at the blank
        // line.
        qint64 length = 0;
        QByteArray contentType;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
            else if (name == "content-type")
                contentType = line.mid(colon + 1).trimmed();
        }
        // The 4 is the blank-line separator. With a head of 100 bytes and a length of 20, the
        // request is complete at 124 bytes.
        if (pending.data.size() - headEnd - 4 < length)
            return;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        StandInService::LoggedRequest request;
        request.method = QString::fromLatin1(requestLine.value(0));
        // The whole target is decoded, so a query string, if one is sent, stays part of the path.
        request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(requestLine.value(1)));
        request.contentType = QString::fromLatin1(contentType);
        request.startMs = pending.startMs;
        // The body and the start time are copied out before the entry is removed, since both live
        // in it.
        const QByteArray body = pending.data.mid(headEnd + 4, length);
        m_pending.remove(socket);
        handle(socket, request, body, contentType);
    }

    // Splits at the separators first and decodes afterwards, so an encoded & stays in its value:
    // a=1%262&b=x+y gives a as "1&2" and b as "x y". Only the first equals sign divides key from
    // value.
    static void parseForm(StandInService::LoggedRequest &request, const QByteArray &body)
    {
        if (body.isEmpty())
            return;
        for (const QByteArray &pair : body.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            request.fields.append({formDecode(pair.left(equals)), formDecode(pair.mid(equals + 1))});
        }
    }

    // Walks from one boundary to the next. Parts with a file name go to the log as size and MD5
    // and to fileData as bytes; the others become plain fields.
    static void parseMultipart(StandInService::LoggedRequest &request, const QByteArray &body,
                               const QByteArray &contentType, QHash<QString, QByteArray> &fileData)
    {
        // The 9 is the length of "boundary=". In the body each boundary is preceded by two more
        // dashes.
        const QByteArray boundary = "--" + contentType.mid(contentType.indexOf("boundary=") + 9);
        qsizetype at = body.indexOf(boundary);
        while (at >= 0) {
            at += boundary.size();
            // Two dashes right after a boundary mark the end of the body.
            if (body.mid(at, 2) == "--")
                break;
            at += 2; // CRLF
            // The line break before a boundary belongs to the boundary, so it is searched for
            // together with it and is not counted as file data. Otherwise each file would be two
            // bytes too long and its MD5 would not match.
            const qsizetype next = body.indexOf("\r\n" + boundary, at);
            if (next < 0)
                break;
            const QByteArray part = body.mid(at, next - at);
            const qsizetype headEnd = part.indexOf("\r\n\r\n");
            const QByteArray head = part.left(headEnd);
            const QByteArray data = part.mid(headEnd + 4);
            // Returns the quoted text after name=, or an empty string. The text name=" also occurs
            // inside filename=", and the first hit counts, so the name has to stand before the
            // file name in the part's head.
            const auto attribute = [&head](const QByteArray &name) {
                const qsizetype start = head.indexOf(name + "=\"");
                if (start < 0)
                    return QString();
                const qsizetype from = start + name.size() + 2;
                return QString::fromUtf8(head.mid(from, head.indexOf('"', from) - from));
            };
            const QString name = attribute("name");
            if (head.contains("filename=\"")) {
                const QString fileName = attribute("filename");
                request.files.append({name, fileName, data.size(), md5Of(data)});
                // Keyed by field name and not by file name: the commands look for "fileData". A
                // second file under the same field replaces the first.
                fileData.insert(name, data);
            } else {
                // Multipart values are not percent-encoded, so they are taken as plain UTF-8 and
                // formDecode is not used.
                request.fields.append({name, QString::fromUtf8(data)});
            }
            // Steps over the line break so that the position is on the boundary itself, as the top
            // of the loop expects.
            at = next + 2;
        }
    }

    // Reads the fields, picks the fault, builds the reply under the lock, and then sends it at
    // once, after a delay, or together with others.
    void handle(QTcpSocket *socket, StandInService::LoggedRequest request, const QByteArray &body,
                const QByteArray &contentType)
    {
        QHash<QString, QByteArray> fileData;
        if (contentType.startsWith("multipart/form-data"))
            parseMultipart(request, body, contentType, fileData);
        else if (request.method == QLatin1String("POST"))
            parseForm(request, body);
        // Drops the leading slash, so the name fits the keys of the faults and the script names in
        // answer.
        QString script = request.path.mid(1);
        StandInService::Fault fault;
        int status = 200;
        QByteArray reply;
        QByteArray replyType;
        {
            // Covers the fault and the whole command, so the caller's thread sees no half-done
            // change. It must be released before respond runs, because record locks the same
            // mutex.
            std::lock_guard lock(mutex);
            if (faults.contains(script)) {
                StandInService::Fault &stored = faults[script];
                // A positive count is used up one request at a time, a negative one lasts until
                // the fault is cleared, and 0 means used up. With 2, the next two requests get the
                // fault and the third is answered normally.
                if (stored.times != 0) {
                    fault = stored;
                    if (stored.times > 0)
                        --stored.times;
                }
            }
            // A dropped request is not carried out at all, so it leaves books, groups and files as
            // they were.
            if (!fault.drop) {
                if (request.method == QLatin1String("GET")) {
                    // A hosted book's address is its folder: a browser gets its start page.
                    QString file = script;
                    if (file.endsWith(QLatin1Char('/')))
                        file.chop(1);
                    // The result is optional: with no path, as with a path that is not a file, the
                    // request ends in 404.
                    std::optional<QString> path = ServicePath::confined(publicFolder(), file);
                    if (path && QFileInfo(*path).isDir())
                        path = *path + QStringLiteral("/index.html");
                    if (path && QFileInfo(*path).isFile()) {
                        reply = readFile(*path);
                        // The type is judged by the file's extension alone; the content is not
                        // looked into.
                        replyType = QMimeDatabase()
                                        .mimeTypeForFile(*path, QMimeDatabase::MatchExtension)
                                        .name()
                                        .toUtf8();
                    } else {
                        status = 404;
                    }
                } else if (script == QLatin1String("download/downloadfile.php")) {
                    // Sends the file's bytes as they are, without the checksum envelope, and may
                    // turn the status into 404.
                    reply = downloadFile(request, status);
                } else {
                    // The command runs even when the fault supplies its own content, so its
                    // changes take effect and only the text of the reply is replaced.
                    const QString answered = answer(script, request, fileData, fault);
                    reply = envelope(fault.content.isEmpty() ? answered : fault.content, fault);
                }
            }
        }
        // Added after the envelope is complete, so the padding counts in Content-Length but not in
        // the checksum.
        if (fault.paddingBytes > 0)
            reply += QByteArray(fault.paddingBytes, ' ');
        if (!fault.redirectTo.isEmpty())
            status = 307;
        // Comes after the redirect, so an explicit HTTP status wins over 307. By now the command
        // has been carried out, so a client that sees an error here may still have changed the
        // state.
        if (fault.httpStatus)
            status = fault.httpStatus;
        if (replyType.isEmpty())
            replyType = reply.startsWith("<") ? "text/xml" : "application/octet-stream";
        // Captures by value, since it may run from a timer or a held list long after handle has
        // returned. Only the socket is a pointer, and the delayed paths guard it.
        const auto respond = [this, socket, request, reply, replyType, status, fault]() {
            // Logged before the client can see the answer, so a client that has
            // ended always finds its every request in the log.
            StandInService::LoggedRequest answered = request;
            answered.endMs = m_clock.elapsed();
            record(answered);
            if (fault.drop) {
                // Cut off in the middle of the answer.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<Package");
                // abort throws away what is still in the write buffer, so the fragment is pushed
                // out first.
                socket->flush();
                socket->abort();
            } else {
                const QByteArray location
                    = fault.redirectTo.isEmpty() ? QByteArray() : "\r\nLocation: " + fault.redirectTo.toUtf8();
                const QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
                                        + (status == 200 ? " OK" : " Error") + "\r\nContent-Type: " + replyType
                                        + "\r\nContent-Length: " + QByteArray::number(reply.size()) + location
                                        + "\r\nConnection: close\r\n\r\n";
                socket->write(head);
                socket->write(reply);
                // Closes only after the buffered data has been written, unlike abort.
                socket->disconnectFromHost();
            }
        };
        // Holding goes before the plain delay. When both are set, hold uses the delay as the
        // longest time to wait.
        if (fault.holdUntilWaiting > 0)
            hold(script, socket, respond, fault);
        else if (fault.delayMs > 0)
            QTimer::singleShot(fault.delayMs, socket, respond);
        else
            respond();
    }

    // Keeps an answer back until `holdUntilWaiting` requests to `script` wait
    // together, then answers them all: a test sees how many a client has open
    // at once however slowly a busy machine starts them.
    void hold(const QString &script, QTcpSocket *socket, const std::function<void()> &respond,
              const StandInService::Fault &fault)
    {
        // Answered once, and never after its client went away.
        const auto answer = std::make_shared<std::function<void()>>(
            [socket = QPointer<QTcpSocket>(socket), respond] {
                if (socket)
                    respond();
            });
        const auto answerOnce = [answer] {
            if (*answer)
                std::exchange(*answer, {})();
        };
        auto &waiting = m_held[script];
        waiting.append(answerOnce);
        // Sets a limit to the wait: this request is answered after the delay even if too few
        // others arrive.
        if (fault.delayMs > 0)
            QTimer::singleShot(fault.delayMs, socket, answerOnce);
        if (waiting.size() >= fault.holdUntilWaiting) {
            // The list is emptied before the answers go out, so the next request starts a new
            // group. With a limit of 3, the first two wait and the third releases all three.
            for (const auto &held : std::exchange(waiting, {}))
                held();
        }
    }

    // Adds the request to the list in memory and to requests.log, one JSON object per line. It
    // takes the mutex itself, so it must not be called with the lock held.
    void record(const StandInService::LoggedRequest &request)
    {
        QJsonArray fields;
        for (const auto &field : request.fields)
            fields.append(QJsonArray{field.first, field.first.contains(QLatin1String("pass")) ? "***" : field.second});
        QJsonArray files;
        for (const auto &file : request.files)
            files.append(QJsonObject{{"name", file.key}, {"fileName", file.fileName}, {"size", file.size},
                                     {"md5", file.md5}});
        const QJsonObject line{{"method", request.method}, {"path", request.path}, {"fields", fields},
                               {"files", files}, {"start", request.startMs}, {"end", request.endMs}};
        std::lock_guard lock(mutex);
        log.append(request);
        QFile file(m_folder + QStringLiteral("/requests.log"));
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }

    // Wraps the content in a package that carries its MD5, and bends it as the fault asks. Garbage
    // goes first and leaves out everything else.
    QByteArray envelope(const QString &content, const StandInService::Fault &fault) const
    {
        if (fault.garbage)
            return "<html><body>Service temporarily unavailable</body></html>";
        QString packaged = fault.invalidContent ? QStringLiteral("this is <not xml") : content;
        // Taken over the content as it is, broken or not, so invalid content still has a matching
        // checksum and fails only when it is parsed as XML.
        QString checksum = md5Of(packaged.toUtf8());
        if (fault.badChecksum)
            checksum = md5Of("something else");
        if (fault.upperCaseChecksum)
            checksum = checksum.toUpper();
        QString safe = packaged;
        // The sequence ]]> would end the CDATA section early, so it is split over two sections. A
        // parser joins them again, so the reader gets back the very text that the checksum was
        // taken over.
        safe.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
        QByteArray one = "<Package checksum=\"" + checksum.toLatin1() + "\"><![CDATA[" + safe.toUtf8() + "]]></Package>";
        if (fault.twoEnvelopes)
            one += one;
        // Comes after the doubling, so the junk stands around both packages and not between them.
        if (fault.junkAround)
            one = "<?php notice: undefined index ?>\n" + one + "\n<!-- served in 3 ms -->";
        return one;
    }

    const Book *findBook(const QString &id) const
    {
        for (const Book &book : books) {
            if (book.id == id)
                return &book;
        }
        return nullptr;
    }
    // The pointer goes into the list itself and is valid only until books are added or removed. An
    // unknown id gives null.
    Book *findBook(const QString &id)
    {
        for (Book &book : books) {
            if (book.id == id)
                return &book;
        }
        return nullptr;
    }

    // The account of the request's e-mail field and password, or nothing.
    std::optional<QString> account(const StandInService::LoggedRequest &request) const
    {
        // The commands name the e-mail field differently: umail is tried first, then uname.
        QString email = request.field(QStringLiteral("umail"));
        if (email.isEmpty())
            email = request.field(QStringLiteral("uname"));
        const auto it = accounts.find(email);
        if (it == accounts.end() || it->second.first != request.field(QStringLiteral("upass")))
            return std::nullopt;
        return email;
    }

    QByteArray downloadFile(const StandInService::LoggedRequest &request, int &status)
    {
        const std::optional<QString> email = account(request);
        const std::optional<QString> path =
            ServicePath::confined(publicFolder(), request.field(QStringLiteral("path")));
        // A failed login and a missing file give the same 404 with an empty body.
        if (!email || !path || !QFileInfo(*path).isFile()) {
            status = 404;
            return {};
        }
        return readFile(*path);
    }

    // A fault's status takes the place of the real result in the reply only; the command has still
    // done, or refused, its work.
    QString status(int value, const StandInService::Fault &fault)
    {
        return QString::number(fault.status.value_or(value));
    }

    void writeBookItem(QXmlStreamWriter &xml, const Book &book) const
    {
        xml.writeStartElement(QStringLiteral("Item"));
        xml.writeTextElement(QStringLiteral("HostId"), book.id);
        xml.writeTextElement(QStringLiteral("UserName"), accounts.at(book.owner).second);
        xml.writeTextElement(QStringLiteral("HostName"), book.hostName);
        xml.writeTextElement(QStringLiteral("Title"), book.title);
        xml.writeTextElement(QStringLiteral("Description"), book.description);
        xml.writeTextElement(QStringLiteral("Pages"), book.pages);
        xml.writeTextElement(QStringLiteral("IsPublic"), book.isPublic);
        xml.writeTextElement(QStringLiteral("Url"), bookUrl(book));
        xml.writeTextElement(QStringLiteral("Status"), book.status);
        xml.writeTextElement(QStringLiteral("Purview"), book.purview);
        // The map is sorted by name, so the further fields come in the same order each time, after
        // the fixed ones.
        for (auto it = book.more.cbegin(); it != book.more.cend(); ++it)
            xml.writeTextElement(it.key(), it.value());
        xml.writeEndElement();
    }

    // Files of a folder as relative path -> MD5.
    static std::map<QString, QString> filesOf(const QString &folder)
    {
        // Sorted by path, so download lists keep a steady order whatever order the disk gives. A
        // missing folder gives an empty map.
        std::map<QString, QString> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(folder).relativeFilePath(path)] = md5Of(readFile(path));
        }
        return files;
    }

    // Carries out one command and returns its reply as XML text, with the mutex held by handle.
    // Registering and logging in come first in the chain because they judge the account
    // themselves. The check for a valid login follows, and the commands after it rely on email
    // being set.
    QString answer(const QString &script, const StandInService::LoggedRequest &request,
                   const QHash<QString, QByteArray> &fileData, const StandInService::Fault &fault)
    {
        ReplyWriter reply;
        const std::optional<QString> email = account(request);
        if (script == QLatin1String("chargeback/registerSubmit.php")) {
            const QString mail = request.field(QStringLiteral("umail"));
            if (accounts.count(mail)) {
                reply.text(QStringLiteral("Status"), status(0, fault))
                    .text(QStringLiteral("Message"), QStringLiteral("This e-mail is already registered."));
            } else {
                // The user name is the part before the @, so "ann" for an address that starts with
                // "ann@". It also becomes the name of the folder for this account's books.
                accounts[mail] = {request.field(QStringLiteral("upass")), mail.section(QLatin1Char('@'), 0, 0)};
                saveState();
                reply.text(QStringLiteral("Status"), status(1, fault));
            }
        } else if (script == QLatin1String("userLoad/userLoad.php")) {
            if (!email) {
                reply.text(QStringLiteral("Status"), status(0, fault))
                    .text(QStringLiteral("Message"), QStringLiteral("Wrong e-mail or password."));
            } else {
                reply.text(QStringLiteral("Status"), status(1, fault));
                QXmlStreamWriter &xml = reply.xml();
                // The standard fields come first and the account's own are laid over them: a
                // stored Type replaces the "2" in its place, and a name not listed here is added
                // at the end.
                QList<QPair<QString, QString>> item{{QStringLiteral("ID"), QStringLiteral("7")},
                                                    {QStringLiteral("Email"), *email},
                                                    {QStringLiteral("uName"), accounts.at(*email).second},
                                                    {QStringLiteral("Type"), QStringLiteral("2")},
                                                    {QStringLiteral("Spot"), QStringLiteral("120")},
                                                    {QStringLiteral("MaxBookCount"), QStringLiteral("9999")},
                                                    {QStringLiteral("RegistrationDate"),
                                                     QStringLiteral("2026-01-02 03:04:05 +0000")}};
                for (const auto &[name, value] : profiles[*email])
                    setItemField(item, name, value);
                xml.writeStartElement(QStringLiteral("Item"));
                for (const auto &[name, value] : std::as_const(item))
                    xml.writeTextElement(name, value);
                xml.writeEndElement();
            }
        } else if (!email && script != QLatin1String("fileLoad/checkFile.php")) {
            // checkFile.php is let through without a login here because its e-mail and password
            // are inside the XML it sends; checkFiles compares them itself.
            reply.text(QStringLiteral("Status"), status(-1, fault))
                .text(QStringLiteral("Message"), QStringLiteral("Please log in again."));
        } else if (script == QLatin1String("hostInfo/getUserHost.php")) {
            reply.text(QStringLiteral("Status"), status(1111, fault));
            QXmlStreamWriter &xml = reply.xml();
            // The account's books are collected first, because the Count attribute has to be
            // written before the first item.
            QList<Book> own;
            for (const Book &book : std::as_const(books)) {
                if (book.owner == *email)
                    own.append(book);
            }
            xml.writeStartElement(QStringLiteral("HostItems"));
            xml.writeAttribute(QStringLiteral("Count"), QString::number(own.size()));
            for (const Book &book : std::as_const(own))
                writeBookItem(xml, book);
            xml.writeEndElement();
            reply.text(QStringLiteral("HostSort"), sort);
        } else if (script == QLatin1String("hostInfo/operationHost.php")) {
            // 0 creates a book, 1 deletes it, 2 sets its status to "0", and other numbers set it
            // to "1". Text that is no number, or a missing field, reads as 0.
            const int operation = request.field(QStringLiteral("operateId")).toInt();
            if (operation == 0) {
                Book book;
                book.id = newId();
                book.owner = *email;
                book.hostName = QStringLiteral("book") + book.id;
                book.title = request.field(QStringLiteral("title"));
                book.status = QStringLiteral("-1");
                books.append(book);
                // Made at once, so the new book has a folder even before files are uploaded.
                QDir().mkpath(bookFolder(book));
                saveState();
                reply.text(QStringLiteral("Status"), status(1, fault))
                    .text(QStringLiteral("HostId"), book.id)
                    .text(QStringLiteral("Url"), bookUrl(book));
            } else if (Book *book = findBook(request.field(QStringLiteral("hostId")))) {
                if (operation == 1) {
                    // The folder goes first because its path comes from the book entry. After the
                    // next line the pointer book is no longer valid and must not be used.
                    QDir(bookFolder(*book)).removeRecursively();
                    books.removeIf([&](const Book &b) { return b.id == request.field(QStringLiteral("hostId")); });
                } else {
                    book->status = operation == 2 ? QStringLiteral("0") : QStringLiteral("1");
                }
                saveState();
                reply.text(QStringLiteral("Status"), status(1, fault));
            } else {
                reply.text(QStringLiteral("Status"), status(0, fault));
            }
        } else if (script == QLatin1String("fileLoad/checkFile.php")) {
            checkFiles(reply, request.field(QStringLiteral("xmlstr")), fault);
        } else if (script == QLatin1String("fileLoad/beginUpLoad.php")) {
            const QString task = QStringLiteral("task") + newId();
            // The book id is stored without a check. If it fits no book, endUpLoad.php is the one
            // that answers with 0.
            tasks.insert(task, request.field(QStringLiteral("hostId")));
            saveState();
            reply.text(QStringLiteral("Status"), status(1, fault)).text(QStringLiteral("TaskId"), task);
        } else if (script == QLatin1String("fileLoad/upLoad.php")) {
            const QString task = request.field(QStringLiteral("taskId"));
            // Uploads gather in the task's folder, apart from the public one, so the book keeps
            // its old files until endUpLoad.php.
            const std::optional<QString> target = ServicePath::confined(
                m_folder + QStringLiteral("/tasks/") + task, request.field(QStringLiteral("filePath")));
            // The conditions stand in this order so that nothing is written for an unknown task, a
            // refused path or a request without a file.
            const bool stored = tasks.contains(task) && target && fileData.contains(QStringLiteral("fileData"))
                                && writeFile(*target, fileData.value(QStringLiteral("fileData")));
            reply.text(QStringLiteral("Status"), status(stored ? 1 : 0, fault));
        } else if (script == QLatin1String("fileLoad/cancelUpLoad.php")) {
            const QString task = request.field(QStringLiteral("taskId"));
            QDir(m_folder + QStringLiteral("/tasks/") + task).removeRecursively();
            tasks.remove(task);
            saveState();
            reply.text(QStringLiteral("Status"), status(1, fault));
        } else if (script == QLatin1String("fileLoad/endUpLoad.php")) {
            const QString task = request.field(QStringLiteral("taskId"));
            // An unknown task gives an empty id, which no book has, so it ends in status 0 like a
            // missing book.
            Book *book = findBook(tasks.value(task));
            if (!book) {
                reply.text(QStringLiteral("Status"), status(0, fault));
            } else {
                // Uploaded files are laid over the book's folder. Files that were not sent stay,
                // so a client may upload only what checkFile.php listed.
                assemble(m_folder + QStringLiteral("/tasks/") + task, bookFolder(*book));
                book->status = QStringLiteral("1");
                tasks.remove(task);
                saveState();
                reply.text(QStringLiteral("Status"), status(1, fault)).text(QStringLiteral("Url"), bookUrl(*book));
            }
        } else if (script == QLatin1String("download/download.php")) {
            const Book *book = findBook(request.field(QStringLiteral("hostId")));
            if (!book) {
                reply.text(QStringLiteral("Status"), status(0, fault));
            } else {
                reply.text(QStringLiteral("Status"), status(downloadListStatus, fault));
                // Gives entries such as ann/book100/index.html, relative to the public folder,
                // which is the form downloadfile.php resolves its path field from.
                QString prefix = accounts.at(book->owner).second + QLatin1Char('/') + book->hostName + QLatin1Char('/');
                if (downloadListsFullAddresses)
                    prefix = QStringLiteral("http://127.0.0.1:%1/").arg(port()) + prefix;
                QList<QPair<QString, QString>> entries;
                for (const auto &[path, md5] : filesOf(bookFolder(*book)))
                    entries.append({prefix + path, md5});
                entries += extraEntries;
                QXmlStreamWriter &xml = reply.xml();
                xml.writeStartElement(QStringLiteral("Items"));
                xml.writeAttribute(QStringLiteral("count"), QString::number(entries.size()));
                for (const auto &[path, md5] : std::as_const(entries)) {
                    xml.writeStartElement(QStringLiteral("Item"));
                    xml.writeTextElement(QStringLiteral("Path"), path);
                    xml.writeTextElement(QStringLiteral("MD5"), md5);
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
        } else if (script == QLatin1String("collection/getCollection.php")) {
            reply.text(QStringLiteral("Status"), status(1, fault));
            QXmlStreamWriter &xml = reply.xml();
            xml.writeStartElement(QStringLiteral("Items"));
            xml.writeAttribute(QStringLiteral("Count"), QString::number(groups.size()));
            for (const QJsonObject &group : std::as_const(groups)) {
                xml.writeStartElement(QStringLiteral("Item"));
                for (const char *key : {"Id", "Name", "Description", "Books"})
                    xml.writeTextElement(QString::fromLatin1(key), group.value(QLatin1String(key)).toString());
                xml.writeEndElement();
            }
            xml.writeEndElement();
        } else if (script == QLatin1String("collection/operationCollection.php")) {
            const int operation = request.field(QStringLiteral("operateId")).toInt();
            // Creating takes a new id, which matches no group, so the removal below does nothing
            // then. Deleting stops after the removal; a changed group is removed and added again
            // at the end of the list.
            const QString id = operation == 0 ? newId() : request.field(QStringLiteral("collectionId"));
            groups.removeIf([&](const QJsonObject &g) { return g.value("Id").toString() == id; });
            if (operation != 1)
                groups.append(QJsonObject{{"Id", id},
                                          {"Name", request.field(QStringLiteral("collectionName"))},
                                          {"Description", request.field(QStringLiteral("collectionDescription"))},
                                          {"Books", QString()}});
            saveState();
            reply.text(QStringLiteral("Status"), status(1, fault));
            reply.xml().writeStartElement(QStringLiteral("group"));
            reply.xml().writeTextElement(QStringLiteral("Id"), id);
            reply.xml().writeEndElement();
        } else if (script == QLatin1String("collection/setBookCollection.php")) {
            // Books into (0) or out of (1) a group: one result per listed book.
            QJsonObject *group = nullptr;
            for (QJsonObject &candidate : groups) {
                if (candidate.value("Id").toString() == request.field(QStringLiteral("collectionId")))
                    group = &candidate;
            }
            // Empty parts are skipped, so a group without books gives an empty list and not one
            // with an empty id.
            QStringList members = group ? group->value("Books").toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                        : QStringList();
            QStringList results;
            const bool add = request.field(QStringLiteral("operateId")).toInt() == 0;
            // Empty parts are kept here, so the results match the sent ids by position. If only
            // 100 is known, "100;999" gives "1;0".
            for (const QString &id : request.field(QStringLiteral("hostId")).split(QLatin1Char(';'))) {
                const bool known = group && findBook(id);
                if (known && add && !members.contains(id))
                    members.append(id);
                else if (known && !add)
                    members.removeAll(id);
                // Says whether the book and the group are known, not whether anything changed:
                // adding a member again still gives 1.
                results.append(known ? QStringLiteral("1") : QStringLiteral("0"));
            }
            if (group) {
                group->insert("Books", members.join(QLatin1Char(';')));
                saveState();
            }
            reply.text(QStringLiteral("Status"), status(group ? 1 : 0, fault))
                .text(QStringLiteral("Result"), results.join(QLatin1Char(';')));
        } else if (script == QLatin1String("hostInfo/setBookPurview.php")) {
            QStringList results;
            for (const QString &id : request.field(QStringLiteral("hostId")).split(QLatin1Char(';'))) {
                Book *book = findBook(id);
                if (book) {
                    book->purview = request.field(QStringLiteral("purview"));
                    book->isPublic = request.field(QStringLiteral("isPublic"));
                }
                // One result for each id sent, in the same order, so the client can tell which
                // books were not found.
                results.append(book ? QStringLiteral("1") : QStringLiteral("0"));
            }
            saveState();
            reply.text(QStringLiteral("Status"), status(1, fault))
                .text(QStringLiteral("Result"), results.join(QLatin1Char(';')));
        } else if (script == QLatin1String("hostInfo/updateBookInfo.php")) {
            Book *book = findBook(request.field(QStringLiteral("hostId")));
            if (book) {
                book->title = request.field(QStringLiteral("title"));
                book->description = request.field(QStringLiteral("description"));
                book->more.insert(QStringLiteral("Type"), request.field(QStringLiteral("type")));
                saveState();
            }
            reply.text(QStringLiteral("Status"), status(book ? 1 : 0, fault));
        } else if (script == QLatin1String("userLoad/updateUserInfo.php")) {
            // Pairs the key a request uses with the field name in the login reply. The spellings
            // are matched exactly as written here.
            static const QPair<const char *, const char *> sellerFields[] = {
                {"paypalaccount", "PaypalAccount"}, {"displayname", "DisplayName"}, {"companyname", "CompanyName"},
                {"companylogo", "CompanyLogo"}, {"companydescription", "CompanyDescription"},
                {"companywebsite", "CompanyWebSite"}, {"tel", "Tel"}, {"adds", "Adds"},
                {"subjectEmail", "SubjectEmail"}, {"bodyEmail", "BodyEmail"}, {"isRealy", "IsRelay"}};
            for (const auto &[key, name] : sellerFields) {
                // Only fields that were sent are changed. One sent empty overwrites the old value,
                // while one left out keeps it.
                if (request.fieldKeys().contains(QLatin1String(key)))
                    setItemField(profiles[*email], QLatin1String(name), request.field(QLatin1String(key)));
            }
            reply.text(QStringLiteral("Status"), status(1, fault));
        } else if (script == QLatin1String("hostInfo/addOutsideBook.php")) {
            const QString url = request.field(QStringLiteral("url"));
            if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://"))) {
                reply.text(QStringLiteral("Status"), status(0, fault))
                    .text(QStringLiteral("Message"), QStringLiteral("The book address is not a web address."));
            } else {
                Book book;
                book.id = newId();
                book.owner = *email;
                book.hostName = QStringLiteral("outside") + book.id;
                book.title = request.field(QStringLiteral("title"));
                book.description = request.field(QStringLiteral("description"));
                book.pages = request.field(QStringLiteral("page"));
                // With this set, bookUrl returns it and not an address on this service.
                book.outsideUrl = url;
                book.more.insert(QStringLiteral("IsOutside"), QStringLiteral("1"));
                books.append(book);
                saveState();
                reply.text(QStringLiteral("Status"), status(1, fault)).text(QStringLiteral("HostId"), book.id);
            }
        } else if (script == QLatin1String("hostInfo/upLoadThumbnail.php")) {
            const Book *book = findBook(request.field(QStringLiteral("hostId")));
            const QByteArray picture = fileData.value(QStringLiteral("fileData"));
            // The owner and the picture's MD5 are checked before writing, so a damaged or foreign
            // upload leaves the existing picture alone.
            const bool stored = book && book->owner == *email && !picture.isEmpty()
                                && md5Of(picture) == request.field(QStringLiteral("MD5Str"))
                                && writeFile(bookFolder(*book) + QStringLiteral("/files/shot.png"), picture);
            reply.text(QStringLiteral("Status"), status(stored ? 1 : 0, fault));
        } else if (script == QLatin1String("hostInfo/setbooksortInfo.php")) {
            sort = request.field(QStringLiteral("str"));
            saveState();
            reply.text(QStringLiteral("Status"), status(1, fault));
        } else {
            // Every other command is accepted as sent.
            reply.text(QStringLiteral("Status"), status(1, fault));
        }
        return reply.finish();
    }

    // The check: which of the listed files (and parts) differ from the
    // book's stored files.
    void checkFiles(ReplyWriter &reply, const QString &xmlText, const StandInService::Fault &fault)
    {
        QDomDocument document;
        if (!document.setContent(xmlText)) {
            reply.text(QStringLiteral("Status"), status(0, fault));
            return;
        }
        const QDomElement info = document.documentElement().firstChildElement(QStringLiteral("Info"));
        // UserName holds the e-mail here, since it is looked up among the accounts' keys.
        const QString email = info.firstChildElement(QStringLiteral("UserName")).text();
        const QString hostId = info.firstChildElement(QStringLiteral("HostId")).text();
        const auto it = accounts.find(email);
        const Book *book = findBook(hostId);
        // A wrong login and an unknown book both end in status 0 before any list is written.
        if (it == accounts.end() || it->second.first != info.firstChildElement(QStringLiteral("UserPassword")).text()
            || !book) {
            reply.text(QStringLiteral("Status"), status(0, fault));
            return;
        }
        const std::map<QString, QString> stored = filesOf(bookFolder(*book));
        reply.text(QStringLiteral("Status"), status(1, fault));
        QXmlStreamWriter &xml = reply.xml();
        xml.writeStartElement(QStringLiteral("Info"));
        xml.writeTextElement(QStringLiteral("HostId"), hostId);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Edits"));
        xml.writeTextElement(QStringLiteral("Edit"), QStringLiteral("check-") + hostId);
        xml.writeEndElement();
        // Collected first, since the count attribute goes out before the items.
        QList<QDomElement> wanted;
        const QDomElement items = document.documentElement().firstChildElement(QStringLiteral("Items"));
        for (QDomElement item = items.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            const QString key = item.firstChildElement(QStringLiteral("Key")).text();
            const auto found = stored.find(key);
            // An item is wanted when its path is not stored or its MD5 differs. If a.txt is stored
            // with the same MD5 and b.txt is missing, only b.txt comes back, with count 1. Stored
            // files that the client did not list are not reported.
            if (found == stored.end() || found->second != item.firstChildElement(QStringLiteral("Value")).text())
                wanted.append(item);
        }
        xml.writeStartElement(QStringLiteral("Items"));
        xml.writeAttribute(QStringLiteral("count"), QString::number(wanted.size()));
        for (const QDomElement &item : std::as_const(wanted)) {
            xml.writeStartElement(QStringLiteral("Item"));
            xml.writeTextElement(QStringLiteral("Key"), item.firstChildElement(QStringLiteral("Key")).text());
            xml.writeTextElement(QStringLiteral("Value"), item.firstChildElement(QStringLiteral("Value")).text());
            // Only the value of the whole file was compared. The parts of a wanted file are sent
            // back in full, with their index.
            const QDomElement parts = item.firstChildElement(QStringLiteral("Parts"));
            if (!parts.isNull()) {
                xml.writeStartElement(QStringLiteral("Parts"));
                for (QDomElement part = parts.firstChildElement(); !part.isNull(); part = part.nextSiblingElement()) {
                    xml.writeStartElement(QStringLiteral("Part"));
                    xml.writeAttribute(QStringLiteral("index"), part.attribute(QStringLiteral("index")));
                    xml.writeTextElement(QStringLiteral("Key"), part.firstChildElement(QStringLiteral("Key")).text());
                    xml.writeTextElement(QStringLiteral("Value"), part.firstChildElement(QStringLiteral("Value")).text());
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }

    // Moves the uploaded files into the book, joining "<name>.partN" pieces in order.
    static void assemble(const QString &taskFolder, const QString &bookFolder)
    {
        // The inner map sorts by number, so part10 follows part2; sorting by name would join them
        // in the wrong order.
        std::map<QString, std::map<int, QString>> pieces;
        QDirIterator it(taskFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(taskFolder).relativeFilePath(path);
            // The last ".part" counts, and some name must stand before it. The 5 below is its
            // length.
            const qsizetype dot = relative.lastIndexOf(QStringLiteral(".part"));
            bool number = false;
            const int index = dot > 0 ? relative.mid(dot + 5).toInt(&number) : 0;
            // Only a positive number makes a piece. "notes.partial" leaves "ial", which is no
            // number, so that file is copied under its full name, and so is one ending in
            // ".part0".
            if (number && index > 0)
                pieces[relative.left(dot)][index] = path;
            else
                writeFile(bookFolder + QLatin1Char('/') + relative, readFile(path));
        }
        for (const auto &[name, parts] : pieces) {
            QByteArray whole;
            for (const auto &[index, path] : parts)
                whole += readFile(path);
            writeFile(bookFolder + QLatin1Char('/') + name, whole);
        }
        // Comes last, because the pieces are read from this folder until the files are joined.
        QDir(taskFolder).removeRecursively();
    }

    QTcpServer *m_server = nullptr;
    // An entry is made by a socket's first data and taken out when its request is complete or
    // refused.
    QHash<QTcpSocket *, Pending> m_pending;
    // Answers being kept back, by script, so that requests to different scripts do not count
    // towards each other's group.
    QHash<QString, QList<std::function<void()>>> m_held;
    QElapsedTimer m_clock;
};

// The worker is made without a parent, as moveToThread requires, and the thread's end deletes it.
// The thread runs from here on, but nothing listens until start.
StandInService::StandInService(const QString &folder)
    : m_folder(folder)
    , m_thread(std::make_unique<QThread>())
{
    QDir().mkpath(folder + QStringLiteral("/public"));
    m_worker = new StandInServiceWorker(folder);
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

// Ends the event loop and waits for it, since a QThread must not be destroyed while it runs.
// Answers still held or delayed are not sent.
StandInService::~StandInService()
{
    m_thread->quit();
    m_thread->wait();
}

bool StandInService::start()
{
    bool listening = false;
    // The call runs on the worker's thread while this one waits, which is why it may write to a
    // local variable. Called from the worker's own thread it would block for ever.
    QMetaObject::invokeMethod(m_worker, [&] { listening = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    return listening;
}

// Needs a start before it, since the port is read from the server which that call creates.
QString StandInService::address() const
{
    quint16 port = 0;
    QMetaObject::invokeMethod(m_worker, [&] { port = m_worker->port(); }, Qt::BlockingQueuedConnection);
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Replaces the password and user name of a known e-mail. It has to come before addBook for the
// same e-mail, because the book's folder is built from the user name.
void StandInService::addAccount(const QString &email, const QString &password, const QString &userName)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->accounts[email] = {password, userName};
    m_worker->saveState();
}

// Merges into what is already stored, and the next login reply shows the result.
void StandInService::setAccountFields(const QString &email, const QList<QPair<QString, QString>> &fields)
{
    std::lock_guard lock(m_worker->mutex);
    for (const auto &[name, value] : fields)
        StandInServiceWorker::setItemField(m_worker->profiles[email], name, value);
}

// Sees only the fields that were set here or by updateUserInfo.php, not the standard ones that the
// login reply adds itself.
QString StandInService::accountField(const QString &email, const QString &name) const
{
    std::lock_guard lock(m_worker->mutex);
    for (const auto &[key, value] : m_worker->profiles[email]) {
        if (key == name)
            return value;
    }
    return {};
}

// Unlike a book made by a request, this one has status "1" at once, and its page count is the
// number of files. The lock is held while the files are written, so no request sees the book half
// filled.
QString StandInService::addBook(const QString &email, const QString &hostName, const QString &title,
                                const QList<BookFile> &files)
{
    std::lock_guard lock(m_worker->mutex);
    Book book;
    book.id = m_worker->newId();
    book.owner = email;
    book.hostName = hostName;
    book.title = title;
    book.pages = QString::number(files.size());
    m_worker->books.append(book);
    for (const BookFile &file : files)
        writeFile(m_worker->bookFolder(book) + QLatin1Char('/') + file.path, file.data);
    m_worker->saveState();
    return book.id;
}

void StandInService::setBookValue(const QString &bookID, const QString &name, const QString &value)
{
    std::lock_guard lock(m_worker->mutex);
    Book *book = m_worker->findBook(bookID);
    // An unknown id is ignored, and nothing is saved.
    if (!book)
        return;
    if (name == QLatin1String("Status"))
        book->status = value;
    else if (name == QLatin1String("IsPublic"))
        book->isPublic = value;
    else if (name == QLatin1String("Title"))
        book->title = value;
    else if (name == QLatin1String("Pages"))
        book->pages = value;
    else
        book->more.insert(name, value);
    m_worker->saveState();
}

QString StandInService::addGroup(const QString &name, const QString &description, const QStringList &bookIDs)
{
    std::lock_guard lock(m_worker->mutex);
    const QString id = m_worker->newId();
    m_worker->groups.append(QJsonObject{
        {"Id", id}, {"Name", name}, {"Description", description}, {"Books", bookIDs.join(QLatin1Char(';'))}});
    m_worker->saveState();
    return id;
}

// An unknown group and one without books both give an empty list.
QStringList StandInService::groupBooks(const QString &groupID) const
{
    std::lock_guard lock(m_worker->mutex);
    for (const QJsonObject &group : std::as_const(m_worker->groups)) {
        if (group.value("Id").toString() == groupID)
            return group.value("Books").toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

QStringList StandInService::groupNames() const
{
    std::lock_guard lock(m_worker->mutex);
    QStringList names;
    for (const QJsonObject &group : std::as_const(m_worker->groups))
        names.append(group.value("Name").toString());
    return names;
}

QString StandInService::bookValue(const QString &bookID, const QString &name) const
{
    std::lock_guard lock(m_worker->mutex);
    // as_const picks the const overload of findBook, as this method only reads.
    const Book *book = std::as_const(*m_worker).findBook(bookID);
    if (!book)
        return {};
    if (name == QLatin1String("Status"))
        return book->status;
    if (name == QLatin1String("IsPublic"))
        return book->isPublic;
    if (name == QLatin1String("Purview"))
        return book->purview;
    if (name == QLatin1String("Title"))
        return book->title;
    return book->more.value(name);
}

// In the order the books were added, whatever their status, and including those hosted elsewhere.
QStringList StandInService::bookIDs(const QString &email) const
{
    std::lock_guard lock(m_worker->mutex);
    QStringList ids;
    for (const Book &book : std::as_const(m_worker->books)) {
        if (book.owner == email)
            ids.append(book.id);
    }
    return ids;
}

QString StandInService::bookOrder() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->sort;
}

void StandInService::putPublicFile(const QString &relativePath, const QByteArray &data)
{
    // Takes no lock, since it uses only the folder name and the disk. The file replaces an old one
    // on commit, so a GET does not meet it half written.
    writeFile(m_folder + QStringLiteral("/public/") + relativePath, data);
}

// Needs a known e-mail: at() throws for any other. The host name is not checked, so the folder
// need not exist.
QString StandInService::bookFolder(const QString &email, const QString &hostName) const
{
    std::lock_guard lock(m_worker->mutex);
    return m_folder + QStringLiteral("/public/") + m_worker->accounts.at(email).second + QLatin1Char('/') + hostName;
}

void StandInService::setDownloadListStatus(int status)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->downloadListStatus = status;
}

void StandInService::setDownloadListsFullAddresses(bool full)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->downloadListsFullAddresses = full;
}

// Replaces the earlier entries; an empty list takes them away again.
void StandInService::setExtraDownloadEntries(const QList<QPair<QString, QString>> &pathAndMD5)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->extraEntries = pathAndMD5;
}

// The path is given without the leading slash, unlike in requests(path). A new fault replaces the
// one stored for that path, along with what was left of its count.
void StandInService::setFault(const QString &path, const Fault &fault)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->faults.insert(path, fault);
}

// Requests already being delayed or held keep their own copy of the fault.
void StandInService::clearFaults()
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->faults.clear();
}

// Returns a copy, so the caller can go through it without the lock while new requests are logged.
QList<StandInService::LoggedRequest> StandInService::requests() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->log;
}

// Compares with the decoded path, which starts with a slash, as in "/userLoad/userLoad.php". The
// lock is taken inside requests(), so it must not be held here.
QList<StandInService::LoggedRequest> StandInService::requests(const QString &path) const
{
    QList<LoggedRequest> matching;
    for (const LoggedRequest &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

// Empties only the list in memory; requests.log on disk keeps its lines.
void StandInService::clearLog()
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->log.clear();
}
