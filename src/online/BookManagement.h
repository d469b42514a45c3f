#pragma once

#include "online/OnlineBook.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class BookGroupTreeModel;
class HttpProtocal;
class OnlineBookListModel;

// What the book manager window asks of the hosting service, without the
// window: the refresh chain (groups, books, then the covers one request at
// a time), book operations (enable, disable, delete, edit, access), group
// operations (create, rename, delete, books in and out) and the order.
// Each request is recorded as the one in flight and completed by the single
// reply handler, which updates the two models and says what the user must
// hear through alert(). A refused or failed operation leaves the lists as
// they were (a refused order is put back) and drops any batch still queued.
class BookManagement : public QObject
{
    Q_OBJECT
public:
    enum class Move { Up, Down, Top, Bottom };

    explicit BookManagement(QObject *parent = nullptr);
    ~BookManagement() override;

    OnlineBookListModel *books() const { return m_books; }
    BookGroupTreeModel *groups() const { return m_groups; }
    // "Tamberlo/BookCover" in the per-user temporary folder.
    static QString defaultCoverFolder();
    void setCoverFolder(const QString &folder);

    bool isBusy() const { return m_busy; }
    bool isCoverPassRunning() const { return m_coverPass; }

    // Refreshes when the account record is intact, else logs in again.
    void start();
    // Groups, then books, then covers (a login first when not logged in).
    void refresh();
    // Applies a filter text (BookFilter) to the book list.
    void setFilter(const QString &filter);

    void enableBook(const OnlineBook &book);
    void disableBooks(const QList<OnlineBook> &books);
    void removeBooks(const QList<OnlineBook> &books);
    // Sends the edited copy of a listed book, then its access when it changed.
    void updateBook(const OnlineBook &listed, const OnlineBook &edited);
    void setPurview(const QString &purview, const QStringList &bookIDs, const QString &isPublic);

    // A new group (its id comes from the service), then these books into it.
    void createGroup(const BookGroup &group, const QStringList &bookIDs);
    void renameGroup(const BookGroup &group);
    void deleteGroup(const BookGroup &group);
    void addBooksToGroup(const BookGroup &group, const QStringList &bookIDs);
    void removeBooksFromGroup(const BookGroup &group, const QStringList &bookIDs);

    // A book hosted elsewhere, then its picture (a file or an address), then a refresh.
    void addOutsideBook(const OnlineBook &book, const QString &thumbPath);

    // Order moves on the full list (refused while filtered); the new order
    // is sent at once and put back when the service refuses it.
    bool moveBook(int index, Move move);
    // Sends the order after the list model was reordered by dragging; the
    // order before the drag is `previous`.
    void sendBookSorts(const QString &previous, int toSelectRow);

    // No more replies are handled; requests in flight are cancelled.
    void close();

signals:
    void busyChanged(bool busy);
    void alert(const QString &title, const QString &text);
    // The stored account did not log in: the window asks for a login.
    void loginNeeded();
    void accountChanged();
    void listsLoaded();
    void coversLoaded();
    void groupsChanged();
    void selectBookRow(int row);
    void selectGroup(const QString &groupID);

private:
    struct Edit
    {
        OnlineBook oldBook;
        OnlineBook newBook;
        int operation = 0; // 1 delete, 2 disable, 3 enable
    };
    struct Purview
    {
        QString newPurview;
        QString oldPurview;
        QStringList ids;
        int mode = 0; // 0 one edited book, 1 a batch
        QString isPublic;
    };
    struct GroupChange
    {
        QStringList ids;
        BookGroup group;
        int mode = 0; // 0 create or add, 1 delete or remove, 2 rename
    };
    struct CoverJob
    {
        QString path;
        QString md5;
        QString name;
    };

    HttpProtocal *newRequest();
    void setBusy(bool busy);
    void login();
    void startBatch(const QList<Edit> &edits);
    void sendEdit();
    void refilter();
    void onReply(HttpProtocal *transport);
    void handle(int code, HttpProtocal &transport);
    void onBookList(HttpProtocal &transport);
    void onGroupList(HttpProtocal &transport);
    void onBookUpdated(HttpProtocal &transport);
    void onPurview(HttpProtocal &transport);
    void onBookOperation(HttpProtocal &transport);
    void onGroupOperation(HttpProtocal &transport);
    void onGroupMembers(HttpProtocal &transport);
    void onOutsideBook(HttpProtocal &transport);
    void onDownloadInfo(HttpProtocal &transport);
    void onCoverFile(HttpProtocal &transport);
    void nextCoverCheck();
    void downloadNextCover();
    void endCoverPass();
    void sendPurview();
    void sendGroupMembers(int operation);
    QString email() const;
    QString password() const;

    OnlineBookListModel *m_books;
    BookGroupTreeModel *m_groups;
    QString m_filter;
    bool m_busy = false;
    bool m_active = true;
    QSet<HttpProtocal *> m_inFlight;

    Edit m_edit;
    QList<Edit> m_batch;
    std::optional<Purview> m_purview;
    std::optional<GroupChange> m_groupChange;
    QString m_extBookThumb;
    QString m_preBookSort;
    int m_toSelectRow = -1;

    bool m_coverPass = false;
    int m_coverIndex = 0;
    QList<CoverJob> m_coverJobs;
    int m_coverJobIndex = 0;
};
