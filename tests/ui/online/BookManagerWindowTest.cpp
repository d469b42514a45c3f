#include "StandInSamples.h"
#include "StandInService.h"
#include "core/PreferencesSettings.h"
#include "online/BookGroupTreeModel.h"
#include "online/BookManagement.h"
#include "online/OnlineAccount.h"
#include "online/OnlineBookListModel.h"
#include "online/OnlineSettings.h"
#include "online/ProjectDownload.h"
#include "platform/UserDefaults.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/AddExternOnlineBook.h"
#include "ui/online/AlertSpot.h"
#include "ui/online/DownloadProjectDelegate.h"
#include "ui/online/ModifyBook.h"
#include "ui/online/ModifyGroup.h"
#include "ui/online/OnlineBookManagement.h"

#include "support/CoverPicture.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/WhenShown.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

TEST(ModifyGroupTest, NameNeededForANewGroupAndCancelKeepsARename)
{
    // Passing no group selects the adding form, which the title and the disabled OK button both
    // reflect.
    ModifyGroup added(std::nullopt);
    added.show();
    EXPECT_EQ(added.windowTitle(), "Add Group");
    auto *ok = control<QPushButton>(added, "btnOK");
    auto *title = control<QLineEdit>(added, "txtTitle");
    EXPECT_FALSE(ok->isEnabled());
    // One letter enables OK and deleting it disables OK again, so the button follows each edit and
    // not just the first one.
    QTest::keyClicks(title, "T");
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(title, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(title, "Travel");
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(added.isVisible()); // Return does not close it
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(added.result(), QDialog::Accepted);
    EXPECT_EQ(added.bookGroup().GroupName, "Travel");

    BookGroup existing;
    existing.GroupID = "7";
    // An empty name separates the two modes: the adding form keeps OK disabled for it, while the
    // modifying form accepts it.
    existing.GroupName = "";
    existing.GroupDecription = "Old words";
    ModifyGroup renamed(existing);
    EXPECT_EQ(renamed.windowTitle(), "Modify Group");
    EXPECT_TRUE(control<QPushButton>(renamed, "btnOK")->isEnabled()); // even with an empty name
    EXPECT_EQ(control<QPlainTextEdit>(renamed, "txtDescription")->toPlainText(), "Old words");
    // The edit is made and then cancelled, so bookGroup() has to give back the name that was
    // passed in, here the empty one, and not "New name".
    control<QLineEdit>(renamed, "txtTitle")->setText("New name");
    QTest::mouseClick(control<QPushButton>(renamed, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(renamed.result(), QDialog::Rejected);
    EXPECT_EQ(renamed.bookGroup().GroupName, "");
}

class ModifyBookTest : public ::testing::Test
{
protected:
    // A baseline record whose values the dialog writes back unchanged; the first case below
    // depends on that to end as Rejected. A field left unset may count as a change on OK, as the
    // case without a price shows.
    static OnlineBook listedBook()
    {
        OnlineBook book;
        book.setValue(OnlineBook::BookID, "5");
        book.setValue(OnlineBook::BookTitle, "Trip");
        book.setValue(OnlineBook::BookDescription, "");
        book.setValue(OnlineBook::BookPublic, "1");
        book.setValue(OnlineBook::BookAccess, "");
        book.setValue(OnlineBook::BookType, "0");
        book.setValue(OnlineBook::BookIsShowQuenlow, "0");
        book.setValue(OnlineBook::BookIsBuy, "0");
        book.setValue(OnlineBook::BookIsPreview, "0");
        book.setValue(OnlineBook::BookPrice, "0");
        book.setValue(OnlineBook::BookPreviewPages, "");
        return book;
    }
    // The dialog object outlives its closing, so after this returns a test can still read the
    // edited record from onlineBook().
    static int finish(ModifyBook &dialog)
    {
        QTest::mouseClick(control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        return dialog.result();
    }
};

// An unedited form ends as Rejected even though OK was clicked, so Accepted tells the caller that
// the record differs. Each block builds its own dialog so that neither edits nor a result carry
// over.
TEST_F(ModifyBookTest, ReportsAChangeOnlyWhenThereIsOne)
{
    {
        ModifyBook dialog(listedBook());
        dialog.show();
        EXPECT_EQ(finish(dialog), QDialog::Rejected);
    }
    {
        ModifyBook dialog(listedBook());
        dialog.show();
        // Moves BookType from "0" to "2", the single difference that turns the result into
        // Accepted.
        QTest::mouseClick(control<QRadioButton>(dialog, "mark2"), Qt::LeftButton);
        EXPECT_EQ(finish(dialog), QDialog::Accepted);
        EXPECT_EQ(dialog.onlineBook().text(OnlineBook::BookType), "2");
    }
    {
        // No price shows "0" and OK stores it: a change.
        OnlineBook book = listedBook();
        // An absent value is not the same as "0": the field displays "0" for it, and storing that
        // text makes the record differ.
        book.setValue(OnlineBook::BookPrice, std::nullopt);
        ModifyBook dialog(book);
        dialog.show();
        EXPECT_EQ(control<QLineEdit>(dialog, "txtPrice")->text(), "0");
        EXPECT_EQ(finish(dialog), QDialog::Accepted);
    }
    {
        // For sale makes the book private.
        ModifyBook dialog(listedBook());
        dialog.show();
        // Only the sale box is clicked, yet BookPublic goes from "1" to "0"; the access choice is
        // never touched.
        QTest::mouseClick(control<QCheckBox>(dialog, "btnIsBuy"), Qt::LeftButton);
        EXPECT_EQ(finish(dialog), QDialog::Accepted);
        EXPECT_EQ(dialog.onlineBook().text(OnlineBook::BookPublic), "0");
    }
}

// The two halves depend on their order: the list accepted in the first dialog is the one the batch
// form later offers in its history menu.
TEST_F(ModifyBookTest, TheUserListIsCleanedAndRemembered)
{
    ModifyBook dialog(listedBook());
    dialog.show();
    QTest::mouseClick(control<QRadioButton>(dialog, "accessPrivate"), Qt::LeftButton);
    auto *users = control<QLineEdit>(dialog, "txtUserList");
    // Typed key by key so the field can filter: the space and the "!" are dropped, which turns
    // "ann a;bo!b" into "anna;bob".
    QTest::keyClicks(users, "ann a;bo!b");
    EXPECT_EQ(users->text(), "anna;bob");
    // Here the text is set whole. Empty entries around the semicolons are gone once OK has stored
    // the list, so ";;anna;;" becomes "anna".
    users->setText(";;anna;;");
    EXPECT_EQ(finish(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.onlineBook().text(OnlineBook::BookAccess), "anna");
    EXPECT_EQ(dialog.onlineBook().text(OnlineBook::BookPublic), "0");

    // forBatchPurview() hands back a plain pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<ModifyBook> batch(ModifyBook::forBatchPurview());
    batch->show();
    EXPECT_EQ(batch->windowTitle(), "Set Purview");
    auto *history = control<QToolButton>(*batch, "btnBrowser");
    EXPECT_FALSE(history->isEnabled()); // public: no list to choose
    QTest::mouseClick(control<QRadioButton>(*batch, "accessPrivate"), Qt::LeftButton);
    ASSERT_TRUE(history->isEnabled());
    // One entry means that "anna" was remembered in its stored form, not as ";;anna;;", and that
    // no other list was remembered before.
    ASSERT_EQ(history->menu()->actions().size(), 1);
    EXPECT_EQ(history->menu()->actions().at(0)->text(), "anna");
    // The action is triggered directly, because opening a tool button's menu blocks until the menu
    // is closed.
    history->menu()->actions().at(0)->trigger();
    EXPECT_EQ(control<QLineEdit>(*batch, "txtUserList")->text(), "anna");
    EXPECT_EQ(finish(*batch), QDialog::Accepted);
    EXPECT_EQ(batch->onlineBook().text(OnlineBook::BookPublic), "0");
    EXPECT_EQ(batch->onlineBook().text(OnlineBook::BookAccess), "anna");

    // The batch form ends OK with 1 even unchanged.
    std::unique_ptr<ModifyBook> unchanged(ModifyBook::forBatchPurview());
    unchanged->show();
    EXPECT_EQ(finish(*unchanged), QDialog::Accepted);
    EXPECT_EQ(unchanged->onlineBook().text(OnlineBook::BookPublic), "1");
}

// No transfer runs here: the test calls the sheet's own methods in the order of a download and
// checks which face and signals result.
TEST(DownloadProjectDelegateTest, FacesFollowTheDownload)
{
    DownloadProjectDelegate sheet;
    // The spies are attached before the first click, so their counts cover the whole test.
    QSignalSpy cancel(&sheet, &DownloadProjectDelegate::cancelDownload);
    QSignalSpy remove(&sheet, &DownloadProjectDelegate::removeProject);
    sheet.setProjectName("Trip");
    sheet.resetViews();
    sheet.show();
    EXPECT_EQ(sheet.face(), DownloadProjectDelegate::Progress);
    EXPECT_EQ(sheet.title(), "Download book \"Trip\"");
    // Progress is capped at the top of its range: 1.5 is stored as 1.0.
    sheet.setProcess(1.5f);
    EXPECT_FLOAT_EQ(sheet.process(), 1.0f);
    sheet.onEndProcess();
    EXPECT_EQ(sheet.face(), DownloadProjectDelegate::Finished);
    EXPECT_EQ(control<QLabel>(sheet, "lblFinishedTitle")->text(), "\"Trip\" download completely!");
    QTest::mouseClick(control<QPushButton>(sheet, "btnRemoveCache"), Qt::LeftButton);
    EXPECT_EQ(remove.size(), 1);
    sheet.showFailedWindow("Trip");
    EXPECT_EQ(sheet.face(), DownloadProjectDelegate::Failed);
    EXPECT_EQ(control<QLabel>(sheet, "lblFailedTitle")->text(), "Failed to download \"Trip\"");
    // Closing the failure face only hides the sheet. The removal count stays at 1, from the
    // earlier click on the finished face.
    QTest::mouseClick(control<QPushButton>(sheet, "btnClose"), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(remove.size(), 1);
    // One sheet serves several downloads, so resetViews() has to bring it back from Failed to
    // Progress with Cancel usable.
    sheet.resetViews();
    sheet.show();
    auto *cancelButton = control<QPushButton>(sheet, "btnCancel");
    EXPECT_EQ(sheet.face(), DownloadProjectDelegate::Progress);
    ASSERT_TRUE(cancelButton->isEnabled());
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    EXPECT_EQ(cancel.size(), 1);
    // Cancel disables itself after the click, so repeated clicks cannot emit the signal again for
    // the same transfer.
    EXPECT_FALSE(cancelButton->isEnabled());
}

// Gives each test a running service with one account and a sample library, and a window that has
// finished its first refresh. The window talks to the service and reads the current account, so it
// is built last and destroyed first.
class BookManagerWindowTest : public ::testing::Test
{
protected:
    // Both constants are used twice, for the account on the service and for the one in
    // OnlineAccount; the two have to agree for the requests to be accepted.
    static inline const QString email = QStringLiteral("ann@example.org");
    static inline const QString password = QStringLiteral("s3cret pass");

    // The order matters: the service starts before its address is read, and address and account
    // are in place before the window exists and refreshes. A failed assertion here makes gtest
    // skip the test body, but TearDown still runs.
    void SetUp() override
    {
        service = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
        ASSERT_TRUE(service->start());
        service->addAccount(email, password, QStringLiteral("ann"));
        library = StandInSamples::addLibrary(*service, email);
        UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service->address());
        UserDefaults::standard().setValue(OnlineSettings::allowPlainHttpKey, false);
        // Called after each change of the address key, here and in TearDown, so that the settings
        // follow the new value.
        OnlineSettings::resetDomain();
        OnlineAccount &account = OnlineAccount::current();
        account.email = email;
        account.password = password;
        // The record needs a value before the arrow calls below may write into it.
        account.record = OnlineUserInf();
        account.record->setValue(OnlineUserInf::UserName, QStringLiteral("ann"));
        account.record->setValue(OnlineUserInf::UserEmail, email);
        // Also starts the list of asked alerts afresh, which is why tests call it again before
        // they count questions.
        LogAlert::setTestAnswers({});
        window = std::make_unique<OnlineBookManagement>();
        // Set before the first refresh, since that already starts loading covers.
        window->management().setCoverFolder(TestEnvironment::makeScratchFolder(QStringLiteral("covers")));
        window->show();
        window->management().refresh();
        ASSERT_TRUE(settle());
    }
    // The window goes first, while the account and the service it uses still exist. Removing the
    // address and resetting the domain afterwards keeps the next test from using the address of a
    // stopped service.
    void TearDown() override
    {
        window.reset();
        LogAlert::clearTestAnswers();
        OnlineAccount::current().forget();
        service.reset();
        UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
        OnlineSettings::resetDomain();
    }
    // Waits for the requests and for the cover pass, which is tracked separately and may still run
    // when the list is complete. It runs the event loop meanwhile and returns false after 30
    // seconds, so callers assert on it. If nothing is under way yet it returns at once, so the
    // action must have begun before the call.
    bool settle()
    {
        BookManagement &management = window->management();
        return QTest::qWaitFor([&] { return !management.isBusy() && !management.isCoverPassRunning(); }, 30000);
    }
    OnlineBookListModel &books() { return *window->management().books(); }
    // The buttons sit in a widget that the view holds for the row's Operate cell and are found
    // there by object name. The result is null if the row has no such widget. Look a button up
    // again after the list changes, because a view deletes these widgets when their rows go or the
    // model resets.
    QToolButton *rowButton(int row, const char *name)
    {
        QWidget *view = window->bookList()->indexWidget(books().index(row, OnlineBookListModel::Operate));
        return view ? view->findChild<QToolButton *>(QLatin1String(name)) : nullptr;
    }
    // Changing the current index is enough to filter the list; no click is needed.
    void selectGroup(const QModelIndex &index) { window->groupTree()->setCurrentIndex(index); }

    std::unique_ptr<StandInService> service;
    // Holds the IDs of the sample groups and books; tests index into these lists to name a
    // particular one.
    StandInLibrary library;
    std::unique_ptr<OnlineBookManagement> window;
};

TEST_F(BookManagerWindowTest, ListsTheBooksWithCoversGroupsAndRowButtons)
{
    // Watches the model for the rest of the test and aborts at the first broken model rule, so the
    // filter changes below are covered as well.
    QAbstractItemModelTester bookTester(&books(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(books().rowCount(), 5);
    BookGroupTreeModel &groups = *window->management().groups();
    EXPECT_EQ(groups.rowCount(groups.myGroupIndex()), 2);
    EXPECT_EQ(groups.data(groups.myGroupIndex(), Qt::DisplayRole).toString(), "My Groups");
    // Samples the centre pixel, so the size of the cover and whatever happens at its edges do not
    // matter.
    const QImage cover = books().data(books().index(0, OnlineBookListModel::Cover), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(cover.pixelColor(cover.width() / 2, cover.height() / 2), QColor(200, 60, 50));
    // Row buttons follow the status: a suspended book cannot be downloaded.
    ASSERT_NE(rowButton(4, "btnDownload"), nullptr);
    EXPECT_FALSE(rowButton(4, "btnDownload")->isEnabled());
    EXPECT_EQ(rowButton(4, "btnDispOnOff")->toolTip(), "Not enough points in your account.");
    EXPECT_EQ(rowButton(0, "btnDispOnOff")->toolTip(), "Set the book can't be accessed from Internet.");
    EXPECT_TRUE(rowButton(0, "btnDownload")->isEnabled());

    // Check all enables the batch buttons; clearing disables them.
    auto *checkAll = control<QCheckBox>(*window, "btnCheckAll");
    auto *hide = control<QPushButton>(*window, "btnHide");
    EXPECT_FALSE(hide->isEnabled());
    // The first click checks all five rows and the second clears them; the Hide button has to
    // follow in both directions.
    QTest::mouseClick(checkAll, Qt::LeftButton);
    EXPECT_EQ(books().checkedIDs().size(), 5);
    EXPECT_TRUE(hide->isEnabled());
    QTest::mouseClick(checkAll, Qt::LeftButton);
    EXPECT_FALSE(hide->isEnabled());

    // Group rows and the search filter the list.
    selectGroup(groups.indexOfUserGroup(library.groupIDs[1]));
    EXPECT_EQ(books().rowCount(), 3);
    selectGroup(groups.index(BookGroupTreeModel::Private, 0));
    EXPECT_EQ(books().rowCount(), 1);
    // Lists a match typed in capitals. The count is 1 before and after, so it is the lost tree
    // selection below that shows the search has replaced the group filter.
    QTest::keyClicks(control<QLineEdit>(*window, "btnSearch"), "ANNUAL");
    EXPECT_EQ(books().rowCount(), 1);
    EXPECT_FALSE(window->groupTree()->currentIndex().isValid());
    QTest::keyClick(control<QLineEdit>(*window, "btnSearch"), Qt::Key_Return);
    // Six keystrokes followed by Return leave one entry, not one for each partial word.
    EXPECT_EQ(window->recentSearches(), QStringList{"ANNUAL"});
    // A lone "*" matches every book, so the full list of five returns.
    control<QLineEdit>(*window, "btnSearch")->setText("*");
    EXPECT_EQ(books().rowCount(), 5);
}

TEST_F(BookManagerWindowTest, TheAccountStripFollowsTypeAndPoints)
{
    // A reference to the live record: the changes below reach the window only when
    // displayUserInfo() redraws the labels.
    OnlineUserInf &user = *OnlineAccount::current().record;
    struct Case
    {
        QString type, points, word, colour;
    };
    // The rows sit on the two boundaries: 1 takes the singular word and 2 the plural, while 5 is
    // the last red count and 6 the first blue one.
    for (const Case &c : QList<Case>{{"1", "1", "Point:", "red"}, {"1", "2", "Points:", "red"},
                                     {"1", "5", "Points:", "red"}, {"1", "6", "Points:", "blue"}}) {
        user.setValue(OnlineUserInf::UserType, c.type);
        user.setValue(OnlineUserInf::UserSpot, c.points);
        window->displayUserInfo();
        EXPECT_TRUE(control<QLabel>(*window, "lblUserInfoLeft")->text().startsWith(c.word)) << c.points.toStdString();
        // Compares only the beginning, so text may follow the coloured number. The streamed points
        // name the failing row.
        EXPECT_TRUE(control<QLabel>(*window, "lblUserInfoMiddle")->text().startsWith(
            QStringLiteral("<span style=\"color:%1\">%2</span>").arg(c.colour, c.points)))
            << c.points.toStdString();
        EXPECT_TRUE(control<QLabel>(*window, "lblUserInfoRight")->text().contains("Purchase"));
    }
    // UserSpot still holds "6" from the last row, but for this type the middle label shows the
    // expiry date instead of the points, and the offer to purchase disappears.
    user.setValue(OnlineUserInf::UserType, "2");
    user.setValue(OnlineUserInf::UserExpirationDate, "2027-01-31");
    window->displayUserInfo();
    EXPECT_TRUE(control<QLabel>(*window, "lblUserInfoLeft")->text().contains("VIP User"));
    EXPECT_TRUE(control<QLabel>(*window, "lblUserInfoMiddle")->text().startsWith("<span style=\"color:blue\">2027-01-31"));
    const QString right = control<QLabel>(*window, "lblUserInfoRight")->text();
    EXPECT_FALSE(right.contains("Purchase"));
    EXPECT_TRUE(right.contains("<span style=\"color:red\">1,000</span>"));
    // The button shows the e-mail address although the record also has the user name "ann".
    EXPECT_EQ(control<QPushButton>(*window, "lblUserName")->text(), email);
}

TEST_F(BookManagerWindowTest, DeleteUnderAGroupOffersThreeChoices)
{
    BookGroupTreeModel &groups = *window->management().groups();
    selectGroup(groups.indexOfUserGroup(library.groupIDs[0]));
    ASSERT_EQ(books().rowCount(), 2);
    LogAlert::setTestAnswers({});
    // The answer is the position of a button in the options alert: 0 stands for "Remove from
    // group", the first of the three checked below.
    LogAlert::setTestOptionAnswers({0});
    QTest::mouseClick(rowButton(0, "btnDelete"), Qt::LeftButton);
    ASSERT_TRUE(settle());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).kind, LogAlert::Kind::Options);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).buttons, (QStringList{"Remove from group", "Remove book", "Cancel"}));
    // Removed from the group only: the book stays on the account.
    EXPECT_EQ(service->groupBooks(library.groupIDs[0]), QStringList{library.bookIDs[2]});
    EXPECT_EQ(service->bookIDs(email).size(), 5);
    EXPECT_EQ(books().rowCount(), 1);

    // Under "Public" only the yes/no question is asked; NO sends nothing.
    selectGroup(groups.index(BookGroupTreeModel::Public, 0));
    LogAlert::setTestAnswers({false});
    // Drops the requests logged so far, so that an empty log afterwards shows that the declined
    // question sent nothing.
    service->clearLog();
    QTest::mouseClick(rowButton(0, "btnDelete"), Qt::LeftButton);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).kind, LogAlert::Kind::YesNo);
    EXPECT_TRUE(service->requests().isEmpty());
}

TEST_F(BookManagerWindowTest, ARowsOwnButtonsActOnThatRow)
{
    BookGroupTreeModel &groups = *window->management().groups();
    QTreeView *tree = window->groupTree();
    selectGroup(groups.index(BookGroupTreeModel::AllFiles, 0));
    // The rightmost button of the "Work" row deletes "Work", selected first.
    const QRect work = tree->visualRect(groups.indexOfUserGroup(library.groupIDs[1]));
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(work.right() - 9, work.center().y()));
    ASSERT_TRUE(settle());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).message, "Are you sure you want to remove the group \"Work\"?");
    EXPECT_EQ(service->groupNames(), QStringList{"Travel"});
    // With one group left the heading changes from "My Groups" to the singular.
    EXPECT_EQ(groups.data(groups.myGroupIndex(), Qt::DisplayRole).toString(), "My Group");
    // A click on the name itself only selects the row.
    LogAlert::setTestAnswers({});
    // Measured again, since deleting "Work" may have moved the rows. Thirty pixels from the left
    // edge hits the name, away from the buttons at the right.
    const QRect travel = tree->visualRect(groups.indexOfUserGroup(library.groupIDs[0]));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(travel.left() + 30, travel.center().y()));
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    // Two rows are the books of "Travel", which shows that the click did select the group.
    EXPECT_EQ(books().rowCount(), 2);
}

TEST_F(BookManagerWindowTest, AReorderAHideAndAGroupChangeReachTheService)
{
    // Drag the third book between the first and the second.
    const QString before = books().combineAllBookIDs();
    // The press makes the third book current. The drop itself goes through the model, because a
    // real drag would run its own event loop and wait for the mouse.
    QTest::mousePress(window->bookList()->viewport(), Qt::LeftButton, {},
                      window->bookList()->visualRect(books().index(2, OnlineBookListModel::Title)).center());
    QMimeData *data = books().mimeData({books().index(2, 0)});
    // Row 1 means "insert before the second row", so the order 0 1 2 3 4 becomes 0 2 1 3 4.
    // mimeData() leaves its result to the caller, hence the delete after the drop.
    books().dropMimeData(data, Qt::MoveAction, 1, 0, QModelIndex());
    delete data;
    ASSERT_TRUE(settle());
    const QStringList ids = library.bookIDs;
    const QString moved = QStringList{ids[0], ids[2], ids[1], ids[3], ids[4]}.join(';');
    // Makes sure that the starting order differs from the expected one; otherwise the next check
    // would prove nothing.
    EXPECT_NE(before, moved);
    EXPECT_EQ(service->bookOrder(), moved);
    // The selection follows the moved book from row 2 to row 1.
    EXPECT_EQ(window->bookList()->currentIndex().row(), 1);

    // Hide the first book from its row.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(rowButton(0, "btnDispOnOff"), Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->bookValue(ids[0], "Status"), "0");
    EXPECT_EQ(rowButton(0, "btnDispOnOff")->toolTip(), "Set the book can be accessed from Internet.");

    // Put the checked first two books into "Work".
    books().setData(books().index(0, OnlineBookListModel::Check), Qt::Checked, Qt::CheckStateRole);
    books().setData(books().index(1, OnlineBookListModel::Check), Qt::Checked, Qt::CheckStateRole);
    window->onAddBooksToMyGroup(library.groupIDs[1]);
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->groupBooks(library.groupIDs[1]), (QStringList{ids[1], ids[3], ids[4], ids[0], ids[2]}));
    // A refused order is put back.
    StandInService::Fault refused;
    refused.status = 0;
    service->setFault("hostInfo/setbooksortInfo.php", refused);
    selectGroup(window->management().groups()->index(BookGroupTreeModel::AllFiles, 0));
    // The move is accepted and true is returned before the service has refused it, so the old
    // order can be checked only after settling.
    ASSERT_TRUE(window->management().moveBook(4, BookManagement::Move::Top));
    ASSERT_TRUE(settle());
    EXPECT_EQ(books().combineAllBookIDs(), moved);
}

TEST_F(BookManagerWindowTest, ABookHostedElsewhereIsAddedFromTheToolbarAndListedWithItsCover)
{
    const QString cover = writeCoverPicture(QSize(90, 120), Qt::darkCyan);
    ASSERT_FALSE(cover.isEmpty());
    bool answered = false;
    // Registered before the click, because the click returns only once the dialog has closed. That
    // also makes it valid to capture local variables by reference.
    whenShown<AddExternOnlineBook>([&](AddExternOnlineBook &dialog) {
        answered = true;
        control<QLineEdit>(dialog, "txtTitle")->setText(QStringLiteral("Catalogue elsewhere"));
        control<QLineEdit>(dialog, "txtBookURL")->setText(QStringLiteral("https://elsewhere.example.org/catalogue/"));
        QTest::keyClicks(control<QLineEdit>(dialog, "txtBookTotalPages"), QStringLiteral("12"));
        QTest::keyClicks(control<QLineEdit>(dialog, "txtBookCover"), cover);
        QTest::mouseClick(control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(*window, "btnAddExternal"), Qt::LeftButton);
    EXPECT_TRUE(answered);
    // Waits for the sixth row first, since settle() alone could return before the new book is
    // being listed. The settle() after it lets the cover arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return books().rowCount() == 6; }, 30000));
    ASSERT_TRUE(settle());
    // The new book comes last, at index 5 of six.
    const OnlineBook &listed = books().books().at(5);
    EXPECT_EQ(listed.text(OnlineBook::BookTitle), QStringLiteral("Catalogue elsewhere"));
    const QImage shown(*books().coverPath(listed));
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkCyan));
}

// A book the service stopped for want of points cannot be shown again: the
// points notice says why, with the purchases; closing it changes nothing.
TEST_F(BookManagerWindowTest, ShowingABookStoppedForPointsOpensThePointsNotice)
{
    // Keeps a copy, so the record does not depend on the model's list. The book is found by its
    // status and not by a fixed row.
    std::optional<OnlineBook> stopped;
    for (const OnlineBook &listed : books().books()) {
        if (listed.text(OnlineBook::BookStatus) == QStringLiteral("2"))
            stopped = listed;
    }
    ASSERT_TRUE(stopped);
    bool shown = false;
    // The handler runs while onDisplayBook() is still waiting, so it has to close the notice for
    // that call to return. The flag catches the case where no notice appeared and the checks
    // inside never ran.
    whenShown<AlertSpot>([&](AlertSpot &notice) {
        shown = true;
        EXPECT_TRUE(notice.messageText().startsWith(QStringLiteral("The system has stopped the service for the book")))
            << notice.messageText().toStdString();
        for (const char *buy : {"btnStandardBuy", "btnVIPBuy"}) {
            QPushButton *button = control<QPushButton>(notice, buy);
            EXPECT_TRUE(button->isVisible() && button->isEnabled()) << buy;
        }
        QTest::mouseClick(control<QPushButton>(notice, "btnClose"), Qt::LeftButton);
    });
    service->clearLog();
    window->onDisplayBook(*stopped);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(service->requests().isEmpty());
}

// The preference says how many files come at once; without a usable
// number ten do. The service holds its answers until that many wait (far
// longer than the test waits otherwise), so the download ends only when
// the program asked for that many together, and never for more.
TEST_F(BookManagerWindowTest, AProjectDownloadFetchesAsManyFilesAtOnceAsThePreferenceSays)
{
    const QString projects = TestEnvironment::makeScratchFolder(QStringLiteral("projects"));
    auto *download = window->findChild<ProjectDownload *>();
    ASSERT_NE(download, nullptr);
    download->setProjectFolder(projects);
    // The index page and pages 1 to 29 make 30 files, the number of fetches expected below.
    QList<StandInService::BookFile> files{{QStringLiteral("index.html"), "<html/>"}};
    for (int page = 1; page < 30; ++page)
        files.append({QStringLiteral("files/page%1.jpg").arg(page), QByteArray(2000, char('A' + page))});
    service->addBook(email, QStringLiteral("pages"), QStringLiteral("Many pages"), files);
    // The book was added after the fixture's refresh, so the list needs another one to show it.
    window->management().refresh();
    ASSERT_TRUE(settle());
    std::optional<OnlineBook> book;
    for (const OnlineBook &listed : books().books()) {
        if (listed.text(OnlineBook::BookTitle) == QStringLiteral("Many pages"))
            book = listed;
    }
    ASSERT_TRUE(book);
    PreferencesSettings &preferences = PreferencesSettings::shareInstance();
    // The preference is shared by the whole process, so its value is kept here and written back
    // after the loop.
    const QVariant kept = preferences.valueAtIndex(PreferencesSettings::Item::MultThreadLimit);
    const struct
    {
        int preference;
        // A preference of 3 is taken as it stands; 0 is not a usable number, so ten files are
        // expected at once.
        int atOnce;
    } cases[] = {{3, 3}, {0, 10}};
    DownloadProjectDelegate *sheet = window->downloadSheet();
    for (const auto &run : cases) {
        SCOPED_TRACE(run.preference);
        ASSERT_TRUE(preferences.setValue(run.preference, PreferencesSettings::Item::MultThreadLimit));
        StandInService::Fault held;
        // Thirty files divide evenly by both 3 and 10, so no short last group is left waiting for
        // company. Keep that in mind when changing the number of files or the cases.
        held.holdUntilWaiting = run.atOnce;
        // Twice the 60 seconds the test waits below, so asking for too few files together ends in
        // a timeout and not in a slow pass.
        held.delayMs = 120000;
        service->setFault(QStringLiteral("download/downloadfile.php"), held);
        service->clearLog();
        // Removes the package of the previous run. With one on disk the window asks the user about
        // it, and the second case might fetch nothing.
        QFile::remove(projects + QStringLiteral("/ann_pages.svapp"));
        window->onDownloadBook(*book);
        ASSERT_TRUE(sheet->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->face() != DownloadProjectDelegate::Progress; }, 60000));
        EXPECT_EQ(sheet->face(), DownloadProjectDelegate::Finished);
        EXPECT_TRUE(QFileInfo::exists(projects + QStringLiteral("/ann_pages.svapp")));
        const auto fetched = service->requests(QStringLiteral("/download/downloadfile.php"));
        EXPECT_EQ(fetched.size(), 30);
        // This is the upper limit; the lower one comes from the held answers, which let the
        // download finish only if enough requests wait together.
        EXPECT_LE(StandInService::mostAtOnce(fetched), run.atOnce);
    }
    preferences.setValue(kept, PreferencesSettings::Item::MultThreadLimit);
    service->clearFaults();
}

TEST_F(BookManagerWindowTest, ADownloadedBookBecomesASealedPackageThatOpens)
{
    const QString projects = TestEnvironment::makeScratchFolder(QStringLiteral("projects"));
    auto *download = window->findChild<ProjectDownload *>();
    ASSERT_NE(download, nullptr);
    download->setProjectFolder(projects);
    window->onDownloadBook(*books().bookAt(0));
    DownloadProjectDelegate *sheet = window->downloadSheet();
    // Waits for either outcome, so a failed download is reported at once by the next assertion and
    // does not use up the whole timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->face() != DownloadProjectDelegate::Progress; }, 30000));
    ASSERT_EQ(sheet->face(), DownloadProjectDelegate::Finished);
    const QString package = projects + "/ann_book1.svapp";
    ASSERT_TRUE(QFileInfo::exists(package));
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The arguments have to match those used for sealing; a file that merely exists would not show
    // that the package can be opened.
    EXPECT_TRUE(securityOpenSealedData(file.readAll(), productOwer(), 256, "svapp").has_value());
    const QString saved = TestEnvironment::makeScratchFolder(QStringLiteral("saved"));
    // Points the downloader at the package just made, so saveProject() can unpack it into an index
    // page and a files folder.
    download->useExisting("ann", *books().bookAt(0));
    ASSERT_TRUE(download->saveProject(saved));
    EXPECT_TRUE(QFileInfo::exists(saved + "/index.html"));
    EXPECT_TRUE(QFileInfo::exists(saved + "/files/shot.png"));

    // A refused file list fails the download: no package, and Try again starts over.
    StandInService::Fault refused;
    refused.status = 0;
    // Only the first request is refused, so Try again succeeds without the fault being removed.
    refused.times = 1;
    service->setFault("download/download.php", refused);
    window->onDownloadBook(*books().bookAt(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->face() != DownloadProjectDelegate::Progress; }, 30000));
    EXPECT_EQ(sheet->face(), DownloadProjectDelegate::Failed);
    EXPECT_EQ(control<QLabel>(*sheet, "lblFailedTitle")->text(), "Failed to download \"City Walks\"");
    EXPECT_FALSE(QFileInfo::exists(projects + "/ann_book3.svapp"));
    QTest::mouseClick(control<QPushButton>(*sheet, "btnTryAgain"), Qt::LeftButton);
    // The package and the sheet are awaited separately, because the file can exist shortly before
    // the face changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(projects + "/ann_book3.svapp"); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->face() == DownloadProjectDelegate::Finished; }, 30000));

    // Cancel stops the transfer: the sheet closes and no package is made.
    StandInService::Fault slow;
    // Three seconds per file keep the transfer open long enough for the Cancel click to arrive in
    // the middle of it.
    slow.delayMs = 3000;
    service->setFault("download/downloadfile.php", slow);
    service->clearLog();
    window->onDownloadBook(*books().bookAt(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->requests("/download/download.php").isEmpty()
                                             && sheet->isVisible(); }, 30000));
    // Gives the file requests a moment to start after the list was asked for.
    QTest::qWait(200);
    QTest::mouseClick(control<QPushButton>(*sheet, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(download->isRunning());
    QTest::qWait(500);
    // Still Progress half a second later: a cancelled transfer is reported neither as finished nor
    // as failed.
    EXPECT_EQ(sheet->face(), DownloadProjectDelegate::Progress);
    EXPECT_FALSE(QFileInfo::exists(projects + "/ann_book2.svapp"));
    service->clearFaults();

    // Offered again without a download when the user declines; Open names the package.
    LogAlert::setTestAnswers({false});
    service->clearLog();
    // The package of the first book still exists from the start of this test. Declining the
    // question shows the finished face at once, so no wait is needed before the checks.
    window->onDownloadBook(*books().bookAt(0));
    EXPECT_EQ(sheet->face(), DownloadProjectDelegate::Finished);
    EXPECT_TRUE(service->requests().isEmpty());
    QTest::mouseClick(control<QPushButton>(*sheet, "btnOpenProject"), Qt::LeftButton);
    // Open hides the window and leaves the path behind, so it can be read after the window has
    // gone.
    EXPECT_EQ(window->openProjectPath(), package);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
