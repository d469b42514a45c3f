/*
 * Checks that restoring a protected book asks for a user login, shows the readers kept in the
 * book's folder and opens only for a matching name and password. The fixture exports a users list
 * to disk and builds the config element that announces it. For each scripted reply the test runs a
 * fresh project and restore on that same folder, then compares the result with what the prompt
 * recorded.
 */
#include "output/BookProtectionRestore.h"

#include "book/BookSecurity.h"
#include "output/BookPasswordPrompt.h"
#include "output/BookProject.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// Answers the login with a fixed reply and keeps what it was shown.
class ScriptedLogin : public BookPasswordPrompt
{
public:
    explicit ScriptedLogin(std::optional<UserLogin> reply)
        : m_reply(std::move(reply))
    {
    }

    // Leaves no trace when called, so a restore that asked for a plain password instead of a login
    // would fail the check on titles.
    std::optional<QString> askPassword(const QString &) override { return std::nullopt; }
    std::optional<UserLogin> askUserLogin(const QString &title, const BookSecurity &security) override
    {
        titles.append(title);
        for (const BookSecurityUser &entry : security.usersList())
            listedNames.append(entry.user);
        return m_reply;
    }
    void passwordRejected(const QString &message, const QString &text) override
    {
        // Joining both strings with a bar lets one comparison cover the message, the text and
        // their order.
        rejections.append(message + QLatin1Char('|') + text);
    }

    QStringList titles;
    QStringList listedNames;
    QStringList rejections;

private:
    std::optional<UserLogin> m_reply;
};

// A book protected by a list of three readers, as the writer leaves it.
class BookProtectionRestoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }

    void SetUp() override
    {
        writer.setSecurityType(BookSecurity::UsersList);
        // The names are deliberately out of alphabetical order, so the later comparison also
        // notices a list that comes back sorted.
        for (const char *name : {"carla", "ben", "ada"})
            writer.usersList().append({QLatin1String(name), QLatin1String(name) + QStringLiteral("-pw"), {}, {}});
        // The export needs its folder first; a failure in either step is fatal and keeps the test
        // body from running.
        ASSERT_TRUE(QDir().mkpath(book + QStringLiteral("/files/extfiles")));
        ASSERT_TRUE(writer.exportUsersListToFile(book + QStringLiteral("/files/extfiles/users.txt")));
        root = document.createElement(QStringLiteral("bookConfig"));
        // The attribute holds the enum value plus one, not the enum value itself.
        root.setAttribute(QStringLiteral("securityType"), BookSecurity::UsersList + 1);
    }

    BookSecurity writer;
    QString book = TestEnvironment::makeScratchFolder(QStringLiteral("protected-book"));
    QDomDocument document;
    QDomElement root;
};

} // namespace

TEST_F(BookProtectionRestoreTest, TheLoginIsAskedWithTheBooksReadersAndChecked)
{
    struct Case
    {
        const char *name;
        std::optional<BookPasswordPrompt::UserLogin> reply;
        bool opened;
        bool rejected;
        bool cancelled;
    };
    // The wrong password is ada's valid one given with ben's name, so a check that accepts any
    // listed password would fail here.
    const Case cases[] = {
        {"right login", BookPasswordPrompt::UserLogin{QStringLiteral("ben"), QStringLiteral("ben-pw")}, true, false,
         false},
        {"wrong password", BookPasswordPrompt::UserLogin{QStringLiteral("ben"), QStringLiteral("ada-pw")}, false, true,
         false},
        {"cancelled", std::nullopt, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new prompt for each case starts with empty records, and being declared before the
        // project it outlives the pointer handed over below.
        ScriptedLogin prompt(c.reply);
        BookProject project;
        project.setPasswordPrompt(&prompt);
        BookProtectionRestore restore(project, root, book);

        EXPECT_EQ(restore.run(), c.opened);
        // Exactly one title also proves that a rejected login is not followed by a second
        // question.
        EXPECT_EQ(prompt.titles, QStringList{QStringLiteral("Input password")});
        EXPECT_EQ(prompt.listedNames, (QStringList{"carla", "ben", "ada"}));
        EXPECT_EQ(prompt.rejections.size(), c.rejected ? 1 : 0);
        if (c.rejected) {
            EXPECT_EQ(prompt.rejections.first(),
                      QStringLiteral("The input password is invalid!|Import Project failed..."));
        }
        // A wrong password and a cancelled login both make run() return false; only this flag
        // tells them apart.
        EXPECT_EQ(project.isCancelled(), c.cancelled);
        if (c.opened) {
            ASSERT_TRUE(restore.security());
            EXPECT_EQ(restore.security()->rc4String(), writer.rc4String());
        }
    }
}
