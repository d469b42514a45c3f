/*
 * Drives the editor for a book's user list through its real table and buttons, and checks what
 * reaches the BookSecurity behind it. The fixture owns the settings and the property runner; a
 * window is built on them inside the test, after any starting list has been set, and results are
 * mostly read back from usersList() rather than from the table. Alerts go through LogAlert's test
 * answers, which a test installs before the step that raises one and the fixture clears
 * afterwards.
 */
#include "ui/features/UsersListSecurity.h"

#include "book/BookSecurity.h"
#include "book/UserListPackage.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"

#include "support/NamedControl.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
class UsersListSecurityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    static QStringList names(const BookSecurity &security)
    {
        QStringList list;
        for (const BookSecurityUser &entry : security.usersList())
            list.append(entry.user);
        return list;
    }
    static BookSecurityUser named(const QString &user)
    {
        // The password is made from the name, "a" giving "a-pw", so entries differ in more than
        // their user column.
        return {user, user + QStringLiteral("-pw"), QString(), QString()};
    }

    BookSecurity security;
    PropertyEditorRunner runner;
};
} // namespace

TEST_F(UsersListSecurityTest, NewUsersTakeTheSmallestFreeName)
{
    // The gap tells the rules apart: going on after the highest number would give user3, and
    // counting the entries would give user2, which is taken.
    security.setUsersList({named("user0"), named("user2")});
    EXPECT_EQ(UsersListSecurity::generateUser(security), QStringLiteral("user1"));
    security.setUsersList({named("User0")});
    EXPECT_EQ(UsersListSecurity::generateUser(security), QStringLiteral("user0")) << "names compare exactly";
}

TEST_F(UsersListSecurityTest, MoveTable)
{
    const struct
    {
        // Row numbers before the move, counted from 0. The failure message reads the first one, so
        // the list may not be empty.
        QList<int> selected;
        // The sign picks the button: negative is up, anything else is down.
        int offset;
        QStringList after;
    } cases[] = {
        {{0}, -1, {"a", "b", "c", "d"}},      // the first row up: nothing
        {{3}, 1, {"a", "b", "c", "d"}},       // the last row down: nothing
        {{1}, -1, {"b", "a", "c", "d"}},
        {{1}, 1, {"a", "c", "b", "d"}},
        {{1, 2}, 1, {"a", "d", "b", "c"}},    // a block moves as one
        {{1, 3}, -1, {"b", "d", "a", "c"}},   // scattered rows gather above the first
    };
    for (const auto &c : cases) {
        // Clicks change the shared settings, so the list is set afresh for each case, before the
        // window that reads it is built.
        security.setUsersList({named("a"), named("b"), named("c"), named("d")});
        UsersListSecurity window(security, runner);
        auto *table = control<QTableWidget>(window, "tableView");
        // In this mode selectRow() adds to the selection. In the extended mode, put back below, it
        // would replace it, and the case {1, 3} would end with row 3 alone.
        table->setSelectionMode(QAbstractItemView::MultiSelection);
        for (const int row : c.selected)
            table->selectRow(row);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto *button = control<QPushButton>(window, c.offset < 0 ? "btnMoveUp" : "btnMoveDown");
        // At the ends of the table the button may be disabled; the case then checks that the list
        // is unchanged.
        if (button->isEnabled())
            button->click();
        EXPECT_EQ(names(security), c.after) << c.selected.first() << ' ' << c.offset;
    }
}

TEST_F(UsersListSecurityTest, UnknownPasswordsShowStarsAndEditsLandInTheList)
{
    security.setUsersList({{QStringLiteral("old"), BookSecurityUser::unknownPassword(), QStringLiteral("ENV"), QString()}});
    UsersListSecurity window(security, runner);
    auto *table = control<QTableWidget>(window, "tableView");
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("***"));
    // The cell is changed without opening an editor, and nothing commits it later, so the list has
    // to follow the item's change at once.
    table->item(0, 1)->setText(QStringLiteral("typed-pw"));
    table->item(0, 0)->setText(QStringLiteral("renamed"));
    EXPECT_EQ(security.usersList().at(0).password, QStringLiteral("typed-pw"));
    EXPECT_EQ(security.usersList().at(0).user, QStringLiteral("renamed"));
    table->selectRow(0);
    control<QPushButton>(window, "btnRemove")->click();
    EXPECT_TRUE(security.usersList().isEmpty());
    // Removing the last entry leaves no row to act on, and the button has to show it.
    EXPECT_FALSE(control<QPushButton>(window, "btnRemove")->isEnabled());
}

TEST_F(UsersListSecurityTest, ExportAndImportRoundTripAndADamagedListIsIgnoredWithAMessage)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("export"));
    UsersListSecurity window(security, runner);
    window.onAdd();
    window.onAdd();
    // The counts of one, here and after the damaged file, hold only if this call starts the record
    // of alerts afresh.
    LogAlert::setTestAnswers({});
    ASSERT_TRUE(window.exportTo(folder + QStringLiteral("/users_list.zip")));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).message, QStringLiteral("Export user list successfully,Congratulation!"));

    // A separate settings object, so the equal lists below can come only from the exported file.
    BookSecurity other;
    UsersListSecurity importer(other, runner);
    EXPECT_TRUE(importer.importFrom(folder + QStringLiteral("/users_list.zip")));
    EXPECT_EQ(other.usersList(), security.usersList());
    EXPECT_EQ(control<QTableWidget>(importer, "tableView")->rowCount(), 2);

    QFile damaged(folder + QStringLiteral("/UserList.scsd"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("svapp and then nothing that opens");
    // Closing writes out what QFile still buffers; the import opens the file by name and would
    // otherwise find it empty.
    damaged.close();
    LogAlert::setTestAnswers({});
    EXPECT_FALSE(importer.importFrom(damaged.fileName()));
    EXPECT_EQ(other.usersList(), security.usersList()) << "the list stays";
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().at(0).text.startsWith(QStringLiteral("UserList.scsd: ")));
}
