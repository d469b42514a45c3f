/*
 * Checks the dialog that asks for a PDF's password: its texts, its starting state and the ways to
 * answer it. The dialogs are built on the stack, one for each table row where a test has a table,
 * and their controls are found by object name, so those names are part of what is tested. An
 * answer is read back through closeMode(), which is 1 when a password was taken and 0 otherwise,
 * and through password(). The keyboard cases need a shown, active window, because their keys go to
 * whichever widget has the focus.
 */
#include "ui/pages/PDFPassword.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The three lookups go by object name and type, and findChild gives null when either differs.
// Renaming a control in the dialog therefore means changing the name here as well.
QLabel *info(const PDFPassword &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("lblInfo"));
}

QLineEdit *field(const PDFPassword &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("txtInput"));
}

QPushButton *pdfPasswordButton(const PDFPassword &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

TEST(PDFPasswordTest, NamesTheLockedFileInTheInfoLineAndTitle)
{
    struct Case
    {
        QString pdfName;
        QString info;
        QString title;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("The PDF is Encrypted.Input the password to unlock."), QStringLiteral("unlock PDF")},
        {QStringLiteral("Book"), QStringLiteral("The Book is Encrypted.Input the password to unlock."),
         QStringLiteral("unlock Book")},
        {QStringLiteral("PDF \"report.pdf\""),
         QStringLiteral("The PDF \"report.pdf\" is Encrypted.Input the password to unlock."),
         QStringLiteral("unlock PDF \"report.pdf\"")},
        // A file's name is shown as it is, never as markup or as a place holder.
        {QStringLiteral("<b>%@{file}</b>"),
         QStringLiteral("The <b>%@{file}</b> is Encrypted.Input the password to unlock."),
         QStringLiteral("unlock <b>%@{file}</b>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdfName.toStdString());
        PDFPassword dialog;
        dialog.setPdfName(c.pdfName);
        EXPECT_EQ(dialog.pdfName(), c.pdfName);
        EXPECT_EQ(info(dialog)->text(), c.info);
        // With automatic text format a QLabel would render the last row's name as bold text. Plain
        // text keeps the tags visible, and text() alone would not reveal the difference.
        EXPECT_EQ(info(dialog)->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog.windowTitle(), c.title);
    }
}

TEST(PDFPasswordTest, StartsEmptyWithAHiddenPasswordAndOKCancelButtons)
{
    PDFPassword dialog;
    EXPECT_TRUE(dialog.pdfName().isEmpty());
    EXPECT_TRUE(dialog.password().isEmpty());
    // This is also the value Cancel and Escape leave, so a dialog nobody has answered reads as a
    // refusal.
    EXPECT_EQ(dialog.closeMode(), 0);
    EXPECT_TRUE(field(dialog)->text().isEmpty());
    EXPECT_EQ(field(dialog)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field(dialog)->accessibleName().isEmpty());
    EXPECT_EQ(pdfPasswordButton(dialog, "btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(pdfPasswordButton(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(pdfPasswordButton(dialog, "btnOK")->isDefault());
}

TEST(PDFPasswordTest, OKAndReturnTakeThePasswordCancelAndEscapeDoNot)
{
    struct Case
    {
        const char *name;
        QString typed;
        // Run once the dialog is shown, has the focus and holds the typed text.
        std::function<void(PDFPassword &)> answer;
        int closeMode;
        QString password;
    };
    const auto click = [](const char *buttonName) {
        return [buttonName](PDFPassword &dialog) { QTest::mouseClick(pdfPasswordButton(dialog, buttonName), Qt::LeftButton); };
    };
    // The focus widget is looked up when the key is sent, not when the table is built, since no
    // dialog exists at that point. The dialog parameter is unused but keeps the signature that
    // answer needs.
    const auto key = [](Qt::Key pressed) {
        return [pressed](PDFPassword &) { QTest::keyClick(QApplication::focusWidget(), pressed); };
    };
    const Case cases[] = {
        {"OK", QStringLiteral("s3cret"), click("btnOK"), 1, QStringLiteral("s3cret")},
        {"Return", QStringLiteral("s3cret"), key(Qt::Key_Return), 1, QStringLiteral("s3cret")},
        {"Enter", QStringLiteral("s3cret"), key(Qt::Key_Enter), 1, QStringLiteral("s3cret")},
        // Some documents open with an empty password: OK stays an answer.
        {"OK with nothing typed", QString(), click("btnOK"), 1, QString()},
        {"Cancel", QStringLiteral("s3cret"), click("btnCancel"), 0, QString()},
        {"Escape", QStringLiteral("s3cret"), key(Qt::Key_Escape), 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PDFPassword dialog;
        dialog.setPdfName(QStringLiteral("Book"));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The test sets no focus itself, so this also proves that the dialog puts the cursor in
        // the password field when it opens.
        ASSERT_EQ(QApplication::focusWidget(), field(dialog)) << "the password field takes the keys";
        QTest::keyClicks(field(dialog), c.typed);
        c.answer(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.closeMode);
        EXPECT_EQ(dialog.closeMode(), c.closeMode);
        // For Cancel and Escape the field held typed text, yet password() has to come back empty.
        // A caller that reads it without looking at closeMode() gets no half-entered password.
        EXPECT_EQ(dialog.password(), c.password);
    }
}
