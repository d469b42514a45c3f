/*
 * Checks a dialog that asks for a user name and a password, either as a plain prompt with an
 * editable name box or bound to a book's readers, when the name comes from a fixed list. Small
 * helpers reach the child widgets by object name, so the tests act on what a user sees and then
 * compare the dialog's own user, password and close mode with it. Presets or the protection go in
 * first, then the dialog is shown and made active, and a key or click ends it. Typed values reach
 * the dialog's results only when it is accepted.
 */
#include "ui/features/InputUserPassword.h"

#include "book/BookSecurity.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/SampleReaders.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The lookup matches both type and object name and gives null when either differs, so the dialog
// has to keep these names for the tests to work.
QComboBox *userBox(const InputUserPassword &dialog)
{
    return dialog.findChild<QComboBox *>(QStringLiteral("comBox"));
}

QLineEdit *passwordField(const InputUserPassword &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
}

QPushButton *button(const InputUserPassword &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

QStringList listedNames(const InputUserPassword &dialog)
{
    QStringList names;
    for (int row = 0; row < userBox(dialog)->count(); ++row)
        names.append(userBox(dialog)->itemText(row));
    return names;
}

// Key events need an active window with settled focus, so this runs before simulated typing.
// ASSERT_TRUE returns from the function it stands in, which must therefore be void; it ends this
// helper and not the calling test.
void showActive(InputUserPassword &dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

TEST(InputUserPasswordTest, APlainPromptShowsThePresetNameAndPassword)
{
    InputUserPassword dialog;
    EXPECT_EQ(dialog.title(), QStringLiteral("Input Password"));
    EXPECT_TRUE(dialog.user().isEmpty());
    EXPECT_TRUE(dialog.password().isEmpty());
    EXPECT_EQ(dialog.closeMode(), 0);
    EXPECT_EQ(passwordField(dialog)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(button(dialog, "btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(userBox(dialog)->accessibleName().isEmpty());
    EXPECT_FALSE(passwordField(dialog)->accessibleName().isEmpty());

    dialog.setTitle(QStringLiteral("Log in"));
    dialog.setUser(QStringLiteral("maria"));
    dialog.setPassword(QStringLiteral("sesame"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log in"));
    EXPECT_TRUE(userBox(dialog)->isEditable());
    EXPECT_EQ(userBox(dialog)->currentText(), QStringLiteral("maria"));
    EXPECT_EQ(passwordField(dialog)->text(), QStringLiteral("sesame"));
    // A preset name lives only in the edit text of the box; it is not added as an entry.
    EXPECT_EQ(userBox(dialog)->count(), 0);
}

TEST(InputUserPasswordTest, ABooksReadersAreListedInOrderTheFirstChosen)
{
    const BookSecurity security = threeReaders();
    InputUserPassword dialog;
    // A password is set beforehand so that the empty field checked below proves that binding a
    // protection clears it.
    dialog.setPassword(QStringLiteral("left over"));
    dialog.setBookSecurity(&security);
    // This is reverse alphabetical order, so a list sorted by name would fail here.
    EXPECT_EQ(listedNames(dialog), (QStringList{"carla", "ben", "ada"}));
    EXPECT_FALSE(userBox(dialog)->isEditable());
    EXPECT_EQ(userBox(dialog)->currentText(), QStringLiteral("carla"));
    EXPECT_EQ(dialog.user(), QStringLiteral("carla"));
    EXPECT_TRUE(passwordField(dialog)->text().isEmpty());
    EXPECT_TRUE(dialog.password().isEmpty());

    // Only a listed name can be chosen.
    dialog.setUser(QStringLiteral("ada"));
    EXPECT_EQ(dialog.user(), QStringLiteral("ada"));
    // An unlisted name is ignored and the earlier choice stays, both in the result and in the box.
    dialog.setUser(QStringLiteral("nobody"));
    EXPECT_EQ(dialog.user(), QStringLiteral("ada"));
    EXPECT_EQ(userBox(dialog)->currentText(), QStringLiteral("ada"));

    // Without a protection it is a plain prompt again.
    dialog.setBookSecurity(nullptr);
    EXPECT_TRUE(userBox(dialog)->isEditable());
    EXPECT_EQ(userBox(dialog)->count(), 0);
}

TEST(InputUserPasswordTest, OKTakesTheChosenReaderAndPassword)
{
    const BookSecurity security = threeReaders();
    InputUserPassword dialog;
    dialog.setBookSecurity(&security);
    showActive(dialog);
    // Row 1 is ben in the order carla, ben, ada. Row 0 is already chosen at the start, so another
    // row is needed to show that OK takes the user's choice.
    userBox(dialog)->setCurrentIndex(1);
    QTest::keyClicks(passwordField(dialog), QStringLiteral("pw of ben"));
    QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
    EXPECT_EQ(dialog.closeMode(), 1);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.user(), QStringLiteral("ben"));
    EXPECT_EQ(dialog.password(), QStringLiteral("pw of ben"));
}

TEST(InputUserPasswordTest, KeysAndButtonsEndThePlainPrompt)
{
    struct Case
    {
        const char *name;
        // The type-erased function lets the different lambdas made below share one table column.
        std::function<void(InputUserPassword &)> answer;
        int closeMode;
        QString user;
        QString password;
    };
    // Builds the action for one table row. The key is captured by value because the returned
    // lambda runs later, after this call has ended.
    const auto inField = [](Qt::Key key) {
        return [key](InputUserPassword &dialog) { QTest::keyClick(passwordField(dialog), key); };
    };
    const auto inNameBox = [](Qt::Key key) {
        return [key](InputUserPassword &dialog) { QTest::keyClick(userBox(dialog)->lineEdit(), key); };
    };
    const auto click = [](const char *name) {
        return [name](InputUserPassword &dialog) { QTest::mouseClick(button(dialog, name), Qt::LeftButton); };
    };
    // The presets are "preset" and "old", and each case types "-typed" after them. Accepting gives
    // the joined texts; cancelling must give the bare presets back.
    const QString typedUser = QStringLiteral("preset-typed");
    const QString typedPassword = QStringLiteral("old-typed");
    const Case cases[] = {
        {"OK", click("btnOK"), 1, typedUser, typedPassword},
        {"Return in the password field", inField(Qt::Key_Return), 1, typedUser, typedPassword},
        {"Return in the name box", inNameBox(Qt::Key_Return), 1, typedUser, typedPassword},
        {"Cancel", click("btnCancel"), 0, QStringLiteral("preset"), QStringLiteral("old")},
        {"Escape in the password field", inField(Qt::Key_Escape), 0, QStringLiteral("preset"), QStringLiteral("old")},
        {"Escape in the name box", inNameBox(Qt::Key_Escape), 0, QStringLiteral("preset"), QStringLiteral("old")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InputUserPassword dialog;
        dialog.setUser(QStringLiteral("preset"));
        dialog.setPassword(QStringLiteral("old"));
        showActive(dialog);
        // Typing goes in at the cursor, so the expected "preset-typed" also relies on the cursor
        // standing behind the preset text.
        QTest::keyClicks(userBox(dialog)->lineEdit(), QStringLiteral("-typed"));
        QTest::keyClicks(passwordField(dialog), QStringLiteral("-typed"));
        c.answer(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.closeMode);
        EXPECT_EQ(dialog.closeMode(), c.closeMode);
        EXPECT_EQ(dialog.user(), c.user);
        EXPECT_EQ(dialog.password(), c.password);
        EXPECT_EQ(userBox(dialog)->count(), 0) << "a typed name is no new entry";
    }
}
