#include "StandInSamples.h"
#include "online/support/StandInServiceFixture.h"
#include "core/AppUtility.h"
#include "online/BookAccessList.h"
#include "online/BookFilter.h"
#include "online/BookGroupTreeModel.h"
#include "online/BookManagement.h"
#include "online/OnlineAccount.h"
#include "online/OnlineBookListModel.h"

#include "support/TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Name and address follow from the id: "3" gives book3 and an address ending in /book3/. A null
// isPublic leaves the flag unset, which the filter counts as public.
OnlineBook bookWith(const QString &id, const QString &title, const QString &isPublic = QString(),
                    const QString &status = QStringLiteral("1"))
{
    OnlineBook book;
    book.setValue(OnlineBook::BookID, id);
    book.setValue(OnlineBook::BookName, QStringLiteral("book") + id);
    book.setValue(OnlineBook::BookTitle, title);
    book.setValue(OnlineBook::BookURL, QStringLiteral("https://books.example.org/ann/book") + id + QLatin1Char('/'));
    book.setValue(OnlineBook::BookStatus, status);
    if (!isPublic.isNull())
        book.setValue(OnlineBook::BookPublic, isPublic);
    return book;
}

QStringList titlesOf(const QList<OnlineBook> &books)
{
    QStringList titles;
    for (const OnlineBook &book : books)
        titles.append(book.text(OnlineBook::BookTitle));
    return titles;
}

// The books of a group are one string of ids joined by ";", such as "1;9".
BookGroup groupWith(const QString &id, const QString &name, const QString &books)
{
    BookGroup group;
    group.GroupID = id;
    group.GroupName = name;
    group.GroupBooks = books;
    return group;
}

TEST(BookFilterTest, SelectsByGroupViewAndSearchText)
{
    // The third book has no public flag and status 0; the fourth has status 2. The rest keep
    // status 1, so the status word "disabled" can find the third alone.
    const QList<OnlineBook> books = {bookWith("1", "Summer Trip", "1"), bookWith("2", "Annual Report", "0"),
                                     bookWith("3", "Cookbook", QString(), "0"), bookWith("4", "Atlas", "1", "2")};
    // Two groups share the name Travel, and the first of them lists an id that no book has.
    const QList<BookGroup> groups = {groupWith("10", "Travel", "1;9"), groupWith("11", "Travel", "2"),
                                     groupWith("12", "Empty", "")};
    struct Case
    {
        QString filter;
        QStringList titles;
    };
    // An empty filter or "*" shows the full list. Other plain text is looked for, whatever its
    // case, in the title, the status word and the address. A user group is told from a search by
    // the line break after its name: "Travel\n" picks the group's books. The view of the user's
    // own groups joins them, giving books 1 and 2.
    const QList<Case> cases = {
        {"", {"Summer Trip", "Annual Report", "Cookbook", "Atlas"}},
        {"*", {"Summer Trip", "Annual Report", "Cookbook", "Atlas"}},
        {"trip", {"Summer Trip"}},
        {"REPORT", {"Annual Report"}},
        {"disabled", {"Cookbook"}},  // the status word
        {"book3", {"Cookbook"}},     // part of the address
        {"nothing like it", {}},
        {BookFilter::strSortPublic, {"Summer Trip", "Cookbook", "Atlas"}}, // an empty flag is public
        {BookFilter::strSortPrivate, {"Annual Report"}},
        {BookFilter::strSortMyDefineGroups, {"Summer Trip", "Annual Report"}},
        {"Travel\n", {"Summer Trip"}}, // the first group of that name; unknown id 9 ignored
        {"Empty\n", {}},
    };
    for (const Case &c : cases) {
        QStringList titles;
        // select() answers with row numbers in the list it was given, so they hold only as long as
        // that list is unchanged.
        for (int row : BookFilter::select(books, groups, c.filter))
            titles.append(books.at(row).text(OnlineBook::BookTitle));
        EXPECT_EQ(titles, c.titles) << c.filter.toStdString();
    }
    EXPECT_TRUE(BookFilter::namesUserGroup("Travel\n"));
    EXPECT_FALSE(BookFilter::namesUserGroup(BookFilter::strSortPublic));
    // Without the line break the same word is an ordinary search text.
    EXPECT_FALSE(BookFilter::namesUserGroup("Travel"));
}

TEST(OnlineBookListModelTest, OrderChecksAndDragsOnTheFullList)
{
    OnlineBookListModel model;
    // The tester listens to the model's signals and ends the run if a change is announced wrongly,
    // so each move below is checked for its signals as well as its result.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto five = [] {
        QList<OnlineBook> books;
        for (int i = 1; i <= 5; ++i)
            books.append(bookWith(QString::number(i), QStringLiteral("B%1").arg(i)));
        return books;
    };
    model.setBooks(five());
    // Dragging the third book to position 1 makes it the second; the first to 3 the third.
    struct Drag
    {
        int source, target, newRow;
        QString order;
    };
    // The target is the gap before a row, counted while the dragged book is still in place. Going
    // down, the book's own removal shifts the gap: row 0 dropped at 3 lands in row 2, and row 1
    // dropped at 5 in row 4. Going up, nothing shifts. The gaps on either side of the book, such
    // as 4 to 5 or 1 to 1, change nothing and give -1.
    for (const Drag &drag : QList<Drag>{{2, 1, 1, "1;3;2;4;5"}, {0, 3, 2, "2;3;1;4;5"}, {4, 5, -1, "1;2;3;4;5"},
                                        {1, 1, -1, "1;2;3;4;5"}, {1, 5, 4, "1;3;4;5;2"}}) {
        model.setBooks(five());
        EXPECT_EQ(model.moveBook(drag.source, drag.target), drag.newRow);
        EXPECT_EQ(model.combineAllBookIDs(), drag.order);
    }
    // A drop of several dragged books moves only the last of them.
    model.setBooks(five());
    // Rows 0 and 3 are dragged, and only row 3 moves: book 4 goes to the gap before row 1. The
    // caller owns the mime data and deletes it after the drop.
    QMimeData *data = model.mimeData({model.index(0, 0), model.index(3, 0)});
    QSignalSpy moved(&model, &OnlineBookListModel::orderMoved);
    model.dropMimeData(data, Qt::MoveAction, 1, 0, QModelIndex());
    delete data;
    EXPECT_EQ(model.combineAllBookIDs(), QStringLiteral("1;4;2;3;5"));
    ASSERT_EQ(moved.size(), 1);
    // The signal carries the row where the moved book now stands.
    EXPECT_EQ(moved.at(0).at(0).toInt(), 1);

    // An order naming one book fewer changes nothing.
    EXPECT_FALSE(model.resortListByIDs("5;4;3;2"));
    EXPECT_EQ(model.combineAllBookIDs(), QStringLiteral("1;4;2;3;5"));
    EXPECT_TRUE(model.resortListByIDs("5;4;3;2;1"));
    EXPECT_EQ(titlesOf(model.books()), (QStringList{"B5", "B4", "B3", "B2", "B1"}));

    // Checks count only for shown books; a filter turns dragging off.
    model.setAllChecked(true);
    // The books are all checked, but "B2" matches one title, so one id is reported. With the order
    // now 5, 4, 3, 2, 1, shown row 0 is row 3 of the full list, and a drop position would not name
    // a place in the full order.
    model.setFilter("B2", {});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.checkedIDs(), QStringList{"2"});
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
    model.setFilter("*", {});
    EXPECT_EQ(model.rowCount(), 5);
    // The checks outlast the filter: unchecking row 0, which is book 5, leaves the other four,
    // listed in row order.
    EXPECT_TRUE(model.setData(model.index(0, OnlineBookListModel::Check), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.checkedIDs(), (QStringList{"4", "3", "2", "1"}));
}

TEST(OnlineBookListModelTest, TitleAndStatusColoursAndCoverNames)
{
    OnlineBookListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first three titles name the colour expected for them. The title's colour comes from the
    // type and the status cell's from the status, so the two are set apart from each other.
    QList<OnlineBook> books = {bookWith("1", "Green"), bookWith("2", "Red", {}, "0"), bookWith("3", "Black", {}, "2"),
                               bookWith("4", "Odd", {}, "-1")};
    books[0].setValue(OnlineBook::BookType, QStringLiteral("1"));
    books[1].setValue(OnlineBook::BookType, QStringLiteral("2"));
    // The cover file is named after BookName, so "../escape" would point above the cover folder.
    books[3].setValue(OnlineBook::BookName, QStringLiteral("../escape"));
    model.setBooks(books);
    const auto colour = [&model](int row, int column) {
        return model.data(model.index(row, column), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(0, OnlineBookListModel::Title), QColor(Qt::darkGreen));
    EXPECT_EQ(colour(1, OnlineBookListModel::Title), QColor(Qt::red));
    EXPECT_EQ(colour(2, OnlineBookListModel::Title), QColor(Qt::black));
    EXPECT_EQ(colour(0, OnlineBookListModel::Status), QColor(0, 0, 255));
    EXPECT_EQ(colour(1, OnlineBookListModel::Status), QColor(Qt::gray));
    // Status 2 is gray like status 0, though its title stays black: only status 1 is blue.
    EXPECT_EQ(colour(2, OnlineBookListModel::Status), QColor(Qt::gray));
    EXPECT_EQ(model.data(model.index(3, OnlineBookListModel::Status), Qt::DisplayRole).toString(), "Processing");

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("covers"));
    model.setCoverFolder(folder);
    EXPECT_EQ(model.coverPath(books[0]), folder + QStringLiteral("/book1.png"));
    // A name from the service never leads out of the cover folder.
    EXPECT_FALSE(model.coverPath(books[3]).has_value());
    // No file exists yet, so the default cover is drawn. The expected picture is scaled to the
    // height the model returned, which keeps the test free of a fixed row size.
    const QImage before = model.data(model.index(0, OnlineBookListModel::Cover), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(before, OnlineBookListModel::defaultCover().scaledToHeight(before.height(), Qt::SmoothTransformation));
    QFile cover(folder + QStringLiteral("/book1.png"));
    ASSERT_TRUE(cover.open(QIODevice::WriteOnly));
    cover.write(StandInSamples::picture(Qt::red));
    // Closing writes out what is still buffered. It has to come before coversChanged(), or the
    // model could read an incomplete picture.
    cover.close();
    model.coversChanged();
    const QImage after = model.data(model.index(0, OnlineBookListModel::Cover), Qt::DecorationRole).value<QImage>();
    // The centre is compared because smooth scaling can blend colours at the edges.
    EXPECT_EQ(after.pixelColor(after.width() / 2, after.height() / 2), QColor(Qt::red));
}

TEST(BookGroupTreeModelTest, FixedRowsAndUserGroupsNamedByTheirNumber)
{
    BookGroupTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 4);
    // The user's groups are children of the My Group row; the four top rows are there even without
    // them.
    EXPECT_EQ(model.rowCount(model.myGroupIndex()), 0);
    EXPECT_EQ(model.data(model.myGroupIndex(), Qt::DisplayRole).toString(), "My Group");
    model.setUserGroups({groupWith("10", "Travel", "1")});
    // One group keeps the singular label; the second turns it into "My Groups", and removing one
    // turns it back.
    EXPECT_EQ(model.data(model.myGroupIndex(), Qt::DisplayRole).toString(), "My Group");
    model.appendUserGroup(groupWith("11", "", ""));
    EXPECT_EQ(model.data(model.myGroupIndex(), Qt::DisplayRole).toString(), "My Groups");
    EXPECT_EQ(model.data(model.myGroupIndex(), Qt::ToolTipRole).toString(), "List define groups");
    // A group without a name shows its id.
    EXPECT_EQ(model.data(model.indexOfUserGroup("11"), Qt::DisplayRole).toString(), "11");
    // The filter is the group's name with a line break added, the form by which BookFilter knows a
    // user group.
    EXPECT_EQ(model.filterOf(model.indexOfUserGroup("10")), QStringLiteral("Travel\n"));
    EXPECT_EQ(model.filterOf(model.index(BookGroupTreeModel::Private, 0)), BookFilter::strSortPrivate);
    // An empty filter selects the full list.
    EXPECT_EQ(model.filterOf(model.index(BookGroupTreeModel::AllFiles, 0)), QString());
    model.removeUserGroup("10");
    EXPECT_EQ(model.data(model.myGroupIndex(), Qt::DisplayRole).toString(), "My Group");
    EXPECT_EQ(model.rowCount(model.myGroupIndex()), 1);
}

// Gives each test a signed-in account, five books on the service and an empty cover folder. The
// books differ in the pictures they have, so that a test can tell which covers were asked for and
// where they ended up.
class BookManagementTest : public StandInServiceFixture
{
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        OnlineAccount &account = signIn();
        // The service paths of the covers begin with this name, as in ann/book4/files/thumb/1.jpg.
        account.record->setValue(OnlineUserInf::UserName, QStringLiteral("ann"));
        for (int i = 1; i <= 5; ++i) {
            QList<StandInService::BookFile> files = {{QStringLiteral("index.html"), "<html/>"}};
            // The fourth book has only the small picture; the fifth none at all.
            if (i <= 3)
                files.append({QStringLiteral("files/shot.png"), StandInSamples::picture(i == 1 ? Qt::red : Qt::blue)});
            if (i == 4)
                files.append({QStringLiteral("files/thumb/1.jpg"), StandInSamples::picture(Qt::green)});
            // The ids are kept in the order of creation, so ids[0] belongs to "Book 1" whatever
            // order the list takes later.
            ids.append(service->addBook(email, QStringLiteral("book%1").arg(i), QStringLiteral("Book %1").arg(i), files));
        }
        coverFolder = TestEnvironment::makeScratchFolder(QStringLiteral("covers"));
        manager.setCoverFolder(coverFolder);
        connect();
    }
    void TearDown() override
    {
        OnlineAccount::current().forget();
        StandInServiceFixture::TearDown();
    }
    void connect()
    {
        // The call is qualified because this method's own name would otherwise be found first. An
        // alert without text is kept with the divider at its end.
        QObject::connect(&manager, &BookManagement::alert, [this](const QString &title, const QString &text) {
            alerts.append(title + QStringLiteral(" | ") + text);
        });
    }
    // Runs until the manager is idle and no cover pass runs.
    bool settle()
    {
        // Covers are fetched after the list is in, so waiting for busy alone would return too
        // early. The result is false if work is still running after 30 seconds; it says nothing
        // about whether the work succeeded.
        return QTest::qWaitFor([this] { return !manager.isBusy() && !manager.isCoverPassRunning(); }, 30000);
    }
    // The paths stand in the order of the requests, without their leading slash.
    QStringList paths() const
    {
        QStringList list;
        for (const auto &request : service->requests())
            list.append(request.path.mid(1));
        return list;
    }
    // The log is emptied first, so what a test reads afterwards belongs to this refresh alone.
    bool refreshed()
    {
        service->clearLog();
        manager.refresh();
        return settle();
    }

    QStringList ids;
    QString coverFolder;
    BookManagement manager;
    QStringList alerts;
};

TEST_F(BookManagementTest, RefreshAsksGroupsBooksOneDetailPerBookAndOnlyMissingCovers)
{
    // Status -1 marks the book as still processing, which keeps it in the list but out of the
    // detail and cover requests.
    service->setBookValue(ids.at(4), QStringLiteral("Status"), QStringLiteral("-1"));
    QAbstractItemModelTester bookTester(manager.books(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester groupTester(manager.groups(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(refreshed());
    // The order matters as much as the number: groups, then the book list, then the four details,
    // and only after them the four covers.
    QStringList expected = {"collection/getCollection.php", "hostInfo/getUserHost.php"};
    for (int i = 0; i < 4; ++i) // the fifth book is still processing: no detail, no cover
        expected.append("download/download.php");
    for (int i = 0; i < 4; ++i)
        expected.append("download/downloadfile.php");
    EXPECT_EQ(paths(), expected);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    ASSERT_EQ(manager.books()->rowCount(), 5);
    const auto fetched = service->requests("/download/downloadfile.php");
    // The fourth book has no files/shot.png, so its small picture is asked for in its place.
    EXPECT_EQ(fetched.at(3).field("path"), QStringLiteral("ann/book4/files/thumb/1.jpg"));
    EXPECT_TRUE(QFile::exists(coverFolder + "/book1.png"));
    const QImage cover = manager.books()->data(manager.books()->index(0, OnlineBookListModel::Cover), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(cover.pixelColor(cover.width() / 2, cover.height() / 2), QColor(Qt::red));

    // Covers that match the service's MD5 are not fetched again; a changed one is.
    QFile stale(coverFolder + "/book2.png");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // These bytes no longer match the MD5 listed for book 2. The other three covers still match,
    // so the second refresh fetches a single file.
    stale.write("not the cover");
    stale.close();
    ASSERT_TRUE(refreshed());
    const auto again = service->requests("/download/downloadfile.php");
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.at(0).field("path"), QStringLiteral("ann/book2/files/shot.png"));
}

TEST_F(BookManagementTest, ACoverThatDoesNotMatchItsListedMD5IsNotKept)
{
    // The fifth book's listing names a picture whose listed MD5 is not that of the file served.
    service->putPublicFile("ANN/BOOK5/files/shot.png", StandInSamples::picture(Qt::yellow));
    // The entry spells the folders in capitals, and the request below keeps that spelling. The MD5
    // is made up, so the picture is fetched but fails the comparison.
    service->setExtraDownloadEntries({{"ANN/BOOK5/files/shot.png", "0123456789abcdef0123456789abcdef"}});
    ASSERT_TRUE(refreshed());
    const auto fetched = service->requests("/download/downloadfile.php");
    // The four usual covers and this one.
    ASSERT_EQ(fetched.size(), 5);
    EXPECT_EQ(fetched.at(4).field("path"), QStringLiteral("ANN/BOOK5/files/shot.png"));
    // One bad cover does not spoil the pass: book4.png was kept.
    EXPECT_TRUE(QFile::exists(coverFolder + "/book4.png"));
    EXPECT_FALSE(QFile::exists(coverFolder + "/book5.png"));
}

TEST_F(BookManagementTest, MovesSendTheOrderAndARefusedOrderIsPutBack)
{
    ASSERT_TRUE(refreshed());
    QSignalSpy selected(&manager, &BookManagement::selectBookRow);
    // Move Top on the fourth of five books gives 4, 2, 3, 1, 5.
    ASSERT_TRUE(manager.moveBook(3, BookManagement::Move::Top));
    ASSERT_TRUE(settle());
    // The fourth and first books trade places and the rest stay. A drag in the list model would
    // instead shift the books in between, giving 4, 1, 2, 3, 5.
    const QString order = QStringList{ids[3], ids[1], ids[2], ids[0], ids[4]}.join(';');
    EXPECT_EQ(manager.books()->combineAllBookIDs(), order);
    EXPECT_EQ(service->bookOrder(), order);
    ASSERT_EQ(selected.size(), 1);
    // The selection follows the moved book to its new row.
    EXPECT_EQ(selected.at(0).at(0).toInt(), 0);
    // A book already at the end it is sent towards has no move to make, so the call returns false.
    EXPECT_FALSE(manager.moveBook(0, BookManagement::Move::Top));
    EXPECT_FALSE(manager.moveBook(4, BookManagement::Move::Down));
    // The order survives a refresh.
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(manager.books()->combineAllBookIDs(), order);

    StandInService::Fault refused;
    refused.status = 0;
    service->setFault("hostInfo/setbooksortInfo.php", refused);
    // The call returns true because the move was started. The refusal comes with the reply, and
    // the earlier order is then put back.
    ASSERT_TRUE(manager.moveBook(1, BookManagement::Move::Bottom));
    ASSERT_TRUE(settle());
    EXPECT_EQ(manager.books()->combineAllBookIDs(), order);
    EXPECT_EQ(alerts.size(), 1);
    // While filtered no move is made.
    manager.setFilter("Book 2");
    EXPECT_FALSE(manager.moveBook(1, BookManagement::Move::Up));
}

TEST_F(BookManagementTest, BatchDisableAndDeleteRunOneAfterAnotherAndStopAtARefusal)
{
    // Disabled before the refresh, so the manager already knows it: five books are handed over and
    // four requests go out.
    service->setBookValue(ids[1], "Status", "0");
    ASSERT_TRUE(refreshed());
    service->clearLog();
    QSignalSpy busy(&manager, &BookManagement::busyChanged);
    // Only the enabled books are disabled.
    manager.disableBooks(manager.books()->books());
    ASSERT_TRUE(settle());
    const auto operations = service->requests("/hostInfo/operationHost.php");
    ASSERT_EQ(operations.size(), 4);
    for (const auto &request : operations)
        EXPECT_EQ(request.field("operateId"), "2");
    // The busy state spans the whole queue; a change for each request would give more signals.
    EXPECT_EQ(busy.size(), 2); // busy once, idle once: after the last reply
    for (const QString &id : ids)
        EXPECT_EQ(service->bookValue(id, "Status"), "0");
    // The manager's own list has to follow the service without another refresh.
    for (const OnlineBook &book : manager.books()->books())
        EXPECT_EQ(book.text(OnlineBook::BookStatus), "0");

    // A refused delete leaves the list and sends nothing that was queued behind it.
    StandInService::Fault refused;
    refused.status = 0;
    // Only one request is refused. Had the two deletes behind it been sent, they would have
    // succeeded and shortened the list, so the unchanged five rows show that the queue was
    // dropped.
    refused.times = 1;
    service->setFault("hostInfo/operationHost.php", refused);
    service->clearLog();
    manager.removeBooks(manager.books()->books().mid(0, 3));
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->requests("/hostInfo/operationHost.php").size(), 1);
    EXPECT_EQ(manager.books()->rowCount(), 5);
    // The next action starts fresh.
    manager.enableBook(manager.books()->books().at(0));
    ASSERT_TRUE(settle());
    const auto after = service->requests("/hostInfo/operationHost.php");
    // The refused delete and this enabling. Leftover deletes would have raised the number.
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.at(1).field("operateId"), "3");
    // The id is read before the delete, while the book is still in the list.
    const QString last = manager.books()->books().at(4).text(OnlineBook::BookID);
    manager.removeBooks({manager.books()->books().at(4)});
    ASSERT_TRUE(settle());
    EXPECT_EQ(manager.books()->rowCount(), 4);
    EXPECT_FALSE(service->bookIDs(email).contains(last));
}

TEST_F(BookManagementTest, GroupsAreCreatedFilledRenamedAndDeleted)
{
    ASSERT_TRUE(refreshed());
    QSignalSpy selectedGroup(&manager, &BookManagement::selectGroup);
    BookGroup travel;
    travel.GroupName = QStringLiteral("Travel");
    travel.GroupDecription = QStringLiteral("Trips");
    manager.createGroup(travel, {ids[0], ids[2]});
    ASSERT_TRUE(settle());
    ASSERT_EQ(manager.groups()->userGroups().size(), 1);
    // The service gives the group its id, which is why the new group is read back from the model
    // instead of using travel.
    const QString groupID = manager.groups()->userGroups().at(0).GroupID.value_or(QString());
    EXPECT_FALSE(groupID.isEmpty());
    EXPECT_EQ(service->groupBooks(groupID), (QStringList{ids[0], ids[2]}));
    // A new group is selected and becomes the filter at once, so only its two books are shown.
    EXPECT_EQ(titlesOf(manager.books()->shownBooks()), (QStringList{"Book 1", "Book 3"}));
    ASSERT_EQ(selectedGroup.size(), 1);
    EXPECT_EQ(selectedGroup.at(0).at(0).toString(), groupID);

    manager.removeBooksFromGroup(manager.groups()->userGroups().at(0), {ids[0]});
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->groupBooks(groupID), QStringList{ids[2]});
    // The filter still names the group, so the shown list shrinks along with it.
    EXPECT_EQ(titlesOf(manager.books()->shownBooks()), QStringList{"Book 3"});

    // Renaming works on a copy of the listed group, because the copy carries the id by which the
    // service knows it.
    BookGroup renamed = manager.groups()->userGroups().at(0);
    renamed.GroupName = QStringLiteral("Journeys");
    manager.renameGroup(renamed);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->groupNames(), QStringList{"Journeys"});
    BookGroup second;
    second.GroupName = QStringLiteral("Work");
    manager.createGroup(second, {});
    ASSERT_TRUE(settle());
    EXPECT_EQ(manager.groups()->data(manager.groups()->myGroupIndex(), Qt::DisplayRole).toString(), "My Groups");
    // Groups stand in the order of their creation, so index 1 is Work.
    manager.deleteGroup(manager.groups()->userGroups().at(1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->groupNames(), QStringList{"Journeys"});
    EXPECT_EQ(manager.groups()->data(manager.groups()->myGroupIndex(), Qt::DisplayRole).toString(), "My Group");
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(BookManagementTest, EditAndAccessReachTheServiceAndAFailedAccessIsUndone)
{
    ASSERT_TRUE(refreshed());
    const OnlineBook listed = manager.books()->books().at(0);
    // The listed record is left as it was and goes to updateBook() together with the changed copy.
    OnlineBook edited = listed;
    edited.setValue(OnlineBook::BookTitle, QStringLiteral("Renamed"));
    edited.setValue(OnlineBook::BookPublic, QStringLiteral("0"));
    edited.setValue(OnlineBook::BookAccess, QStringLiteral("bob;carl"));
    manager.updateBook(listed, edited);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->bookValue(ids[0], "Title"), "Renamed");
    EXPECT_EQ(service->bookValue(ids[0], "Purview"), "bob;carl");
    EXPECT_EQ(service->bookValue(ids[0], "IsPublic"), "0");
    EXPECT_EQ(manager.books()->books().at(0).text(OnlineBook::BookAccess), "bob;carl");

    // One access list and one public flag are given to both books in a single call.
    manager.setPurview(QStringLiteral("dora"), {ids[1], ids[2]}, QStringLiteral("0"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->bookValue(ids[2], "Purview"), "dora");
    manager.setFilter(BookFilter::strSortPrivate);
    // Book 1 became private through the edit and the other two through setPurview(), so both ways
    // must have reached the local list.
    EXPECT_EQ(titlesOf(manager.books()->shownBooks()), (QStringList{"Renamed", "Book 2", "Book 3"}));

    StandInService::Fault refused;
    refused.status = 0;
    // Only the access request is refused; other requests would still be answered.
    service->setFault("hostInfo/setBookPurview.php", refused);
    const OnlineBook third = manager.books()->books().at(2);
    OnlineBook opened = third;
    opened.setValue(OnlineBook::BookPublic, QStringLiteral("1"));
    opened.setValue(OnlineBook::BookAccess, QString());
    manager.updateBook(third, opened);
    ASSERT_TRUE(settle());
    // Access list and public flag go back together. If one stayed, the list would show a state the
    // service never took.
    EXPECT_EQ(manager.books()->books().at(2).text(OnlineBook::BookAccess), "dora");
    EXPECT_EQ(manager.books()->books().at(2).text(OnlineBook::BookPublic), "0");
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(BookManagementTest, AnIntactAccountRefreshesAndAnAlteredOneLogsInAgain)
{
    OnlineAccount &account = OnlineAccount::current();
    // The stored fingerprint now agrees with the record's fields, so start() takes the account as
    // intact and goes straight to the groups without a login.
    account.record->setUserMD5(OnlineUserInf::fingerprintOfUserInfo(&*account.record));
    service->clearLog();
    manager.start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(paths().value(0), "collection/getCollection.php");

    // Changing a field without renewing the fingerprint makes the two disagree, and that sends
    // start() to the login first.
    account.record->setValue(OnlineUserInf::UserSpot, QStringLiteral("9999"));
    service->clearLog();
    QSignalSpy changed(&manager, &BookManagement::accountChanged);
    manager.start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(paths().mid(0, 3), (QStringList{"userLoad/userLoad.php", "collection/getCollection.php",
                                              "hostInfo/getUserHost.php"}));
    EXPECT_EQ(changed.size(), 1);
    // The record now is the service's, fingerprint and all.
    EXPECT_EQ(OnlineUserInf::fingerprintOfUserInfo(&*account.record), account.record->UserMD5());
    // The login replaced the altered 9999 with the value the service holds.
    EXPECT_EQ(account.record->text(OnlineUserInf::UserSpot), "120");

    // A password the service refuses asks for a login.
    account.record->setValue(OnlineUserInf::UserSpot, QStringLiteral("1"));
    // The record was altered again just before. With an intact one start() would send no login,
    // and the wrong password would go unnoticed.
    account.password = QStringLiteral("wrong");
    QSignalSpy loginNeeded(&manager, &BookManagement::loginNeeded);
    manager.start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(loginNeeded.size(), 1);
}

TEST_F(BookManagementTest, ABookHostedElsewhereIsAddedWithItsPictureAndListed)
{
    ASSERT_TRUE(refreshed());
    const QString picture = TestEnvironment::makeScratchFolder(QStringLiteral("thumb")) + "/cover.png";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StandInSamples::picture(Qt::darkCyan, 40, 60));
    file.close();
    OnlineBook outside;
    outside.setValue(OnlineBook::BookTitle, QStringLiteral("Catalogue elsewhere"));
    outside.setValue(OnlineBook::BookURL, QStringLiteral("https://elsewhere.example.org/catalogue/"));
    service->clearLog();
    manager.addOutsideBook(outside, picture);
    // The sixth row shows that the book was added and a new list read; settle() then waits for the
    // cover that follows the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.books()->rowCount() == 6; }, 30000));
    ASSERT_TRUE(settle());
    const QStringList sent = paths();
    // Stops here if too few requests were sent, before the order of the first three is compared.
    ASSERT_GE(sent.size(), 4);
    EXPECT_EQ(sent.mid(0, 3), (QStringList{"hostInfo/addOutsideBook.php", "hostInfo/upLoadThumbnail.php",
                                           "collection/getCollection.php"}));
    const QString id = service->bookIDs(email).last();
    EXPECT_EQ(service->requests("/hostInfo/upLoadThumbnail.php").at(0).field("hostId"), id);
    // Its picture (drawn into 100 by 180) is its cover on the next list.
    const OnlineBook &listed = manager.books()->books().at(5);
    EXPECT_EQ(listed.text(OnlineBook::BookTitle), "Catalogue elsewhere");
    const QImage cover(*manager.books()->coverPath(listed));
    EXPECT_EQ(cover.size(), QSize(100, 180));
    // This is the centre of the 100 by 180 cover. The 40 by 60 source has another shape, so a
    // point near an edge might lie outside the drawn picture.
    EXPECT_EQ(cover.pixelColor(50, 90), QColor(Qt::darkCyan));
}

TEST_F(BookManagementTest, ARefusedListLeavesTheWindowIdleWithAMessage)
{
    StandInService::Fault refused;
    refused.status = 1; // the book list succeeds only with 1111
    refused.times = 1;
    service->setFault("hostInfo/getUserHost.php", refused);
    ASSERT_TRUE(refreshed());
    // The service sent no text of its own, so the entry ends with the divider.
    EXPECT_EQ(alerts, QStringList{"Illegal operation! | "});
    EXPECT_EQ(manager.books()->rowCount(), 0);
    // The fault was set for one request only. The second refresh must bring the five books, which
    // shows that the refusal left nothing blocked.
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(manager.books()->rowCount(), 5);
}

} // namespace

namespace {
TEST(BookAccessListTest, CleansShortensAndRemembersLists)
{
    // Blanks and "!" are taken out and the parts around them close up; ";" stays as the divider.
    EXPECT_EQ(BookAccessList::filterInput("ann a;bo!b"), "anna;bob");
    EXPECT_EQ(BookAccessList::checkUserLst(";;anna;;bob;"), "anna;bob");
    EXPECT_EQ(BookAccessList::checkUserLst(";;"), "");
    const QString shortList = "anna@example.org;bob@example.org"; // 32 characters
    EXPECT_EQ(BookAccessList::shortString(shortList), shortList);
    const QString longList = "anna@example.org;bob@example.org;carl@example.org"; // 49
    // The first two users with their dividers take 33 characters. The cut falls inside the third,
    // which is replaced as a whole by "...".
    EXPECT_EQ(BookAccessList::shortString(longList), "anna@example.org;bob@example.org;...");
    QStringList history;
    // Eleven users go into a history of ten, so user1, the oldest, is lost.
    for (int i = 1; i <= 11; ++i)
        history = BookAccessList::pushHistory(history, QStringLiteral("user%1").arg(i));
    EXPECT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), "user11");
    EXPECT_FALSE(history.contains("user1"));
    // A repeated user is moved to the front, not added a second time.
    history = BookAccessList::pushHistory(history, "user5");
    EXPECT_EQ(history.first(), "user5");
    EXPECT_EQ(history.count("user5"), 1);
    EXPECT_EQ(BookAccessList::historyFromRecords(BookAccessList::recordsFromHistory(history)), history);
    // Records are written oldest first. With user1 gone and user5 moved to the front, user2 is the
    // oldest left.
    EXPECT_TRUE(BookAccessList::recordsFromHistory(history).startsWith("user2|"));
}
} // namespace
