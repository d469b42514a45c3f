/*
 * Drives the book security window through its named widgets and checks what reaches the edited
 * BookSecurity, the stored defaults and the password generator sheet. The fixture gives each test
 * a fresh book and a PropertyEditorRunner, whose setRun callback plays the person when a dialog is
 * run. Mode and password stay in the window until accept() writes them to the book and the
 * defaults. Answers to alerts are handed to LogAlert beforehand, and the tests then read back
 * which alerts were asked.
 */
#include "ui/features/BookSecurityDelegate.h"

#include "book/BookSecurity.h"
#include "book/PasswordGeneratorSettings.h"
#include "platform/security/SecurityBridge.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/PGSettings.h"
#include "ui/features/UsersListSecurity.h"

#include "support/NamedControl.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kPassword = QStringLiteral("Never-In-Clear-4711");

// SetUpTestSuite runs once, before the suite's first test; TearDown runs after each test, so that
// unused alert answers cannot leak into the next one.
class BookSecurityDelegateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    BookSecurity security;
    PropertyEditorRunner runner;
};

// Clicks instead of calling setChecked, so the window's own rules apply: a disabled radio ignores
// the click and the earlier choice stays.
void choose(const QWidget &window, const char *radio)
{
    control<QRadioButton>(window, radio)->click();
}

// The fields stand in the order in which statesOf fills them from a plain braced list. Reordering
// one side alone still compiles, as they are all bools, and would compare the wrong controls.
// EXPECT_EQ needs the defaulted operator==.
struct ControlStates
{
    bool password, generate, generatorSettings, userList, protectRange, frontPages;
    bool operator==(const ControlStates &) const = default;
};

ControlStates statesOf(const QWidget &window)
{
    // The protectAll radio stands for the whole page choice in protectRange.
    return {control<QLineEdit>(window, "txtSinglePassword")->isEnabled(),
            control<QPushButton>(window, "btnRefreshSP")->isEnabled(),
            control<QPushButton>(window, "btnPGSettings")->isEnabled(),
            control<QPushButton>(window, "btnEditUserInfo")->isEnabled(),
            control<QRadioButton>(window, "protectAll")->isEnabled(),
            control<QLineEdit>(window, "txtExdudeFrontPages")->isEnabled()};
}

// Every file under the sandboxed home, and whether it holds `secret` in clear.
QStringList filesHolding(const QString &secret)
{
    QStringList found;
    // Hidden takes in dot files and Subdirectories the nested folders, so that a settings file
    // kept in either is searched too.
    QDirIterator it(TestEnvironment::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // The file is searched as raw bytes, so the secret is turned into UTF-8 first.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8()))
            found.append(file.fileName());
    }
    return found;
}
} // namespace

TEST_F(BookSecurityDelegateTest, ControlStatesFollowTheModeAndPageChoice)
{
    BookSecurityDelegate window(security, runner);
    // A book without protection: everything but the modes is off, the fields empty.
    EXPECT_TRUE(control<QRadioButton>(window, "securityNone")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(window, "txtSinglePassword")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>(window, "txtExdudeFrontPages")->text().isEmpty());
    const struct
    {
        const char *mode;
        const char *range;
        ControlStates states;
    } cases[] = {
        {"securityNone", "protectAll", {false, false, false, false, false, false}},
        {"securityNone", "protectExcept", {false, false, false, false, false, false}},
        {"securitySingle", "protectAll", {true, true, true, false, true, false}},
        {"securitySingle", "protectExcept", {true, true, true, false, true, true}},
        {"securityUsers", "protectAll", {false, false, false, true, true, false}},
        {"securityUsers", "protectExcept", {false, false, false, true, true, true}},
    };
    // One window serves all the rows, so each starts from what the row before left. After a
    // securityNone row the page radios are off, hence the detour through securitySingle. The mode
    // comes last because it decides the states compared: securitySingle with protectExcept turns
    // the front page field on, securityUsers with protectAll turns it off again.
    for (const auto &c : cases) {
        // The page choice is made while it can be (a disabled radio ignores clicks).
        choose(window, "securitySingle");
        choose(window, c.range);
        choose(window, c.mode);
        EXPECT_EQ(statesOf(window), c.states) << c.mode << ' ' << c.range;
    }
}

TEST_F(BookSecurityDelegateTest, FrontPageFieldKeepsTheLeadingInteger)
{
    BookSecurityDelegate window(security, runner);
    choose(window, "securitySingle");
    choose(window, "protectExcept");
    auto *field = control<QLineEdit>(window, "txtExdudeFrontPages");
    // The first element names std::pair so that the bare braces after it can take the same type.
    for (const auto &[typed, shown] : {std::pair{"07", "7"}, {"12ab", "12"}, {"x", "0"}, {"5", "5"}}) {
        field->clear();
        // No Return and no change of focus follows, so the field must have corrected itself by the
        // last key: "07" already reads "7", and "x" gives "0" instead of an empty field.
        QTest::keyClicks(field, QLatin1String(typed));
        EXPECT_EQ(field->text(), QLatin1String(shown)) << typed;
    }
}

TEST_F(BookSecurityDelegateTest, OkWritesTheChoicesAndTheDefaultsButNoPasswordInClear)
{
    BookSecurityDelegate window(security, runner);
    choose(window, "securitySingle");
    control<QLineEdit>(window, "txtSinglePassword")->setText(kPassword);
    choose(window, "protectExcept");
    control<QLineEdit>(window, "txtExdudeFrontPages")->setText(QStringLiteral("3"));
    window.accept();

    EXPECT_EQ(security.securityType(), BookSecurity::SinglePassword);
    EXPECT_EQ(security.password(), kPassword);
    EXPECT_EQ(security.openFrontPageCount(), 3);
    // Both files must exist before the search below means anything: with nothing written, finding
    // no password would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(BookSecurity::settingsFilePath())) << "OK stores the defaults";
    ASSERT_TRUE(QFileInfo::exists(PasswordGeneratorSettings(QStringLiteral("sp.pgSettings")).path()));
    EXPECT_EQ(filesHolding(kPassword), QStringList()) << "no settings or work file holds the password";

    // Defaults bring the stored password back from the secret store.
    BookSecurity other;
    // A new book and a new window share no state with the first pair, so what btnDefault fills in
    // must come from storage.
    BookSecurityDelegate again(other, runner);
    control<QPushButton>(again, "btnDefault")->click();
    EXPECT_EQ(control<QLineEdit>(again, "txtSinglePassword")->text(), kPassword);
    EXPECT_TRUE(control<QRadioButton>(again, "securitySingle")->isChecked());
    EXPECT_EQ(control<QLineEdit>(again, "txtExdudeFrontPages")->text(), QStringLiteral("3"));
}

TEST_F(BookSecurityDelegateTest, CancelDropsUnappliedChoices)
{
    BookSecurityDelegate window(security, runner);
    choose(window, "securitySingle");
    control<QLineEdit>(window, "txtSinglePassword")->setText(kPassword);
    // The book still has its initial mode and an empty password after this, which shows that the
    // window does not write them while the person is choosing.
    window.reject();
    EXPECT_EQ(security.securityType(), BookSecurity::NoSecurity);
    EXPECT_TRUE(security.password().isEmpty());
}

TEST_F(BookSecurityDelegateTest, UserListWindowLeftEmptyTurnsTheProtectionOff)
{
    BookSecurityDelegate window(security, runner);
    choose(window, "securityUsers");
    int addedUsers = 0;
    // Runs in place of the user list dialog when btnEditUserInfo is clicked. addedUsers is
    // captured by reference, so the same callback adds nobody on the first click and two users on
    // the second. The returned 1 reports an accepted dialog.
    runner.setRun([&](QDialog &dialog) {
        auto *users = qobject_cast<UsersListSecurity *>(&dialog);
        EXPECT_NE(users, nullptr);
        for (int i = 0; i < addedUsers; ++i)
            users->onAdd();
        dialog.accept();
        return 1;
    });
    control<QPushButton>(window, "btnEditUserInfo")->click();
    EXPECT_TRUE(control<QRadioButton>(window, "securityNone")->isChecked());
    EXPECT_EQ(control<QLabel>(window, "lblUserInfo")->text(), QStringLiteral("Users:0"));

    // The empty list has switched the mode to securityNone, where btnEditUserInfo is disabled, so
    // the mode must be chosen again before the next click.
    choose(window, "securityUsers");
    addedUsers = 2;
    control<QPushButton>(window, "btnEditUserInfo")->click();
    EXPECT_TRUE(control<QRadioButton>(window, "securityUsers")->isChecked());
    EXPECT_EQ(control<QLabel>(window, "lblUserInfo")->text(), QStringLiteral("Users:2"));
    // Index 1 is the second user added, so the number in the proposed name counts from 0.
    EXPECT_EQ(security.usersList().at(1).user, QStringLiteral("user1"));
    // Every reader opens the book with the generated password.
    for (const BookSecurityUser &entry : security.usersList()) {
        EXPECT_EQ(entry.password.size(), 10) << "the generator's default length";
        EXPECT_TRUE(BookSecurity(security).validateUser(entry.user, entry.password));
    }
}

// The property's text names only the mode, so a new password alone would leave it equal to the old
// text. A trailing space is therefore added or dropped: "Single Password" becomes "Single Password
// " and then "Single Password" again, and each result differs from the value passed in.
TEST_F(BookSecurityDelegateTest, PropertyValueAnnouncesAChangedPasswordInTheSameMode)
{
    auto shared = std::make_shared<BookSecurity>();
    // runForProperty is given no book, so the test installs a shared one and reads the password
    // back from it.
    BookSecurity::setShareInstance(shared);
    QString typed;
    // typed is captured by reference and read at each run, so setting it before a call decides the
    // password entered.
    runner.setRun([&](QDialog &dialog) {
        choose(dialog, "securitySingle");
        control<QLineEdit>(dialog, "txtSinglePassword")->setText(typed);
        dialog.accept();
        return 1;
    });
    typed = QStringLiteral("first-password");
    const QString first = BookSecurityDelegate::runForProperty(QStringLiteral("No Security"), runner);
    EXPECT_EQ(first, QStringLiteral("Single Password"));
    typed = QStringLiteral("second-password");
    const QString second = BookSecurityDelegate::runForProperty(first, runner);
    EXPECT_EQ(second, QStringLiteral("Single Password "));
    typed = QStringLiteral("third-password");
    EXPECT_EQ(BookSecurityDelegate::runForProperty(second, runner), QStringLiteral("Single Password"));
    EXPECT_EQ(shared->password(), typed);
    // The share instance is static and outlives this test, so it is taken out again for the tests
    // that follow.
    BookSecurity::setShareInstance(nullptr);
}

// Each row sets the sheet, presses OK and states whether it closes, how many alerts appear and
// which type results. The type is a sum of the bits in boxes: 5 is btnBigLettes (1) plus
// btnNumbers (4). In refused rows resultType is not read.
TEST_F(BookSecurityDelegateTest, GeneratorSettingsTable)
{
    const struct
    {
        quint32 type;
        int length;
        QList<bool> answers;
        bool accepted;
        int questions;
        quint32 resultType;
    } cases[] = {
        {5, 8, {}, true, 0, 5},          // a length of 8 asks nothing
        {5, 7, {true}, false, 1, 0},     // short: OK keeps the sheet open
        {5, 7, {false}, true, 1, 5},     // short: Cancel accepts it
        {5, 0, {}, false, 1, 0},         // no length: refused
        {0, 12, {false}, false, 1, 0},   // no class: Cancel keeps the sheet open
        {0, 12, {true}, true, 1, 16},    // no class: OK picks classes (16: any of 1..15)
    };
    for (const auto &c : cases) {
        PasswordGenerator generator;
        // These starting values differ from the type and length of each row, so a sheet that wrote
        // to the generator despite refusing would show.
        generator.setType(PasswordGenerator::allClasses);
        generator.setLength(20);
        PGSettings sheet(generator);
        const struct
        {
            const char *name;
            quint32 bit;
        } boxes[] = {{"btnBigLettes", 1}, {"btnSmallLettes", 2}, {"btnNumbers", 4}, {"btnSymbols", 8}};
        for (const auto &box : boxes)
            control<QCheckBox>(sheet, box.name)->setChecked(c.type & box.bit);
        control<QSpinBox>(sheet, "txtLength")->setValue(c.length);
        auto *exclude = control<QLineEdit>(sheet, "txtExcludeSymbols");
        exclude->clear();
        QTest::keyClicks(exclude, QStringLiteral("a#b 1$"));
        EXPECT_EQ(exclude->text(), QStringLiteral("#$")) << "only symbols can be excluded";
        // Set anew for each row, which also restarts the record of asked alerts; otherwise the
        // counts below would add up from row to row.
        LogAlert::setTestAnswers(c.answers);
        sheet.accept();
        EXPECT_EQ(sheet.closeMode(), c.accepted ? 1 : 0) << c.type << '/' << c.length;
        EXPECT_EQ(LogAlert::askedAlerts().size(), c.questions) << c.type << '/' << c.length;
        if (!c.accepted) {
            EXPECT_EQ(generator.type(), PasswordGenerator::allClasses) << "the generator stays";
            EXPECT_EQ(generator.length(), 20u);
            continue;
        }
        EXPECT_EQ(generator.length(), quint32(c.length));
        EXPECT_EQ(generator.disableChars(), QStringLiteral("#$"));
        // Four bits add up to at most 15, which leaves 16 free as a marker for a type that cannot
        // be foretold.
        if (c.resultType == 16)
            EXPECT_TRUE(generator.type() >= 1 && generator.type() <= 15) << generator.type();
        else
            EXPECT_EQ(generator.type(), c.resultType);
    }
}

TEST_F(BookSecurityDelegateTest, GeneratorSheetOpensWithTheGeneratorsChoices)
{
    PasswordGenerator generator;
    generator.setType(5);
    generator.setLength(14);
    PGSettings sheet(generator);
    EXPECT_TRUE(control<QCheckBox>(sheet, "btnBigLettes")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(sheet, "btnSmallLettes")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(sheet, "btnNumbers")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(sheet, "btnSymbols")->isChecked());
    EXPECT_EQ(control<QSpinBox>(sheet, "txtLength")->value(), 14);
    // Accepting would now give 5 + 8 = 13, so a type that is still 5 shows that the tick stayed in
    // the sheet.
    control<QCheckBox>(sheet, "btnSymbols")->setChecked(true);
    sheet.reject();
    EXPECT_EQ(generator.type(), 5u) << "Cancel leaves the generator";
}
