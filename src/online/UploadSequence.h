#pragma once

#include "online/OnlineBook.h"

#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class HttpProtocal;
class MultUploadFile;
class OnlineUserInf;
class OperationQueue;

// Sends a written book folder to the hosting service as a new hosted book or
// over one that is already hosted: account check and points rule, book list,
// creation (new books only), begin, file check, transfer of the files the
// service still wants, end. Each step starts from the event loop after the
// previous reply. The book folder is only read.
//
// Questions to the user go through the hooks, which a window answers with
// its dialogs and tests answer directly; a hook that is not set answers no.
// Cancel (or any failure) stops the transfer first and then tells the
// service to drop the task.
class UploadSequence : public QObject
{
    Q_OBJECT
public:
    enum Step { AccountCheck = 1, ListBooks, CreateBook, CheckFiles, BeginUpload, Transfer, EndUpload,
                CancelUpload, AccountRecheck };
    static QString messageOfStep(int step);

    struct Book
    {
        QString title;
        QString description;
        int pageCount = 0;
    };

    explicit UploadSequence(QObject *parent = nullptr);
    ~UploadSequence() override;

    // Writes the book into the folder; false when that failed.
    std::function<bool(const QString &folder)> convert;
    // "Try to upload again?"
    std::function<bool()> askRetry;
    // The login was refused: true once the user logged in again (OnlineAccount).
    std::function<bool()> logInAgain;
    // The points notice; true when the user bought points and wants to go on.
    std::function<bool(const OnlineUserInf &)> showPointsNotice;
    // "Not enough points to upload the book!": true after Buy Now and Continue.
    std::function<bool(const OnlineUserInf &)> buyPoints;

    void setWorkFolder(const QString &folder) { m_folder = folder; }
    QString workFolder() const { return m_folder; }
    void setBook(const Book &book) { m_book = book; }
    // The hosted book to replace; empty for a new book.
    void setOverrideBookID(const QString &bookID) { m_overrideID = bookID; }
    void setThreadLimit(int limit) { m_threadLimit = limit; }

    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    bool isTransferring() const { return m_transfer != nullptr; }

    QString bookID() const { return m_bookID; }
    // The hosted book's address, once the service named it (at creation, or
    // in the book list for a book being replaced); empty before.
    QString bookUrl() const { return m_bookUrl; }
    QString taskID() const { return m_taskID; }
    QList<OnlineBook> bookList() const { return m_bookList; }

signals:
    void logLine(const QString &line);
    // `total` 0: busy without a measure.
    void progress(int done, int total, const QString &text);
    void alert(const QString &title, const QString &text);
    void succeeded(const QString &address);
    // Idle again without success (cancelled, refused or failed).
    void stopped();

private:
    void queueStep(int step);
    void runStep(int step, int generation);
    void sendLogin();
    void checkAccount();
    bool passesPointsRule();
    void send(int command, const std::function<void(HttpProtocal &)> &fill);
    void onReply();
    void handleReply(HttpProtocal &reply);
    void onLogin(HttpProtocal &reply, int status);
    void startTransfer(const QDomElement &reply);
    void onTransferEnded();
    void finishUpload(HttpProtocal &reply);
    void retry();
    void fail(int command, const QString &text);
    void stopUpload();
    void stopTransfer();
    OnlineBook bookRecord() const;
    bool isNewBook() const { return m_overrideID.isEmpty(); }

    QString m_folder;
    Book m_book;
    QString m_overrideID;
    int m_threadLimit = 8;
    bool m_running = false;
    int m_generation = 0;
    HttpProtocal *m_request = nullptr;
    QString m_bookID;
    QString m_bookUrl;
    QString m_taskID;
    QString m_editInfo;
    QList<OnlineBook> m_bookList;
    QString m_keptMD5;
    bool m_noticeShown = false;
    int m_tryPayCount = 0;
    int m_retryCount = 0;
    bool m_isRetry = false;
    int m_taskCount = 0;
    std::shared_ptr<MultUploadFile> m_transfer;
    std::unique_ptr<OperationQueue> m_queue;
    quint64 m_progressToken = 0;
};
