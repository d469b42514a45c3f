/*
 * Drives the PDF preview pane through its buttons, keys, page field and password, against an
 * installed manual and small PDFs made on the spot. The fixture loads the manual and waits for
 * page 1, so its tests begin with a drawn page. The pane reports two page numbers: currentPage()
 * changes at once with a step, while displayedPage() follows when the picture is ready, so tests
 * check the first directly and wait for the second. The expected page count comes from a separate
 * tool helper rather than from the pane itself.
 */
#include "ui/pages/PDFPreview.h"

#include "pages/support/PdfFixtures.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
constexpr int kPDFPreviewWaitMs = 120000; // generous: waited out only when something is wrong

QLineEdit *pageField(const PDFPreview &pane)
{
    return control<QLineEdit>(pane, "lblPageIndex");
}

// Gives a QImage because its comparison goes by content, which lets a test ask whether two pages
// look the same.
QImage shownPicture(const PDFPreview &pane)
{
    return control<QLabel>(pane, "pdfView")->pixmap().toImage();
}

// The pane in a window of its own, shown and laid out, with the manual loaded.
class PDFPreviewTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the set-up and GoogleTest then skips the test body, so the tests
    // can rely on the manual being loaded and page 1 being drawn.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kManual)) << "run scripts/setup-deps: libtasn1-doc is missing";
        pageCount = PdfFixtures::pdfinfoPageCount(kManual);
        ASSERT_GT(pageCount, 10);
        pane.resize(420, 600);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        pane.setPdfFile(kManual);
        // setPdfFile() is followed by refreshView(), whose result tells whether the document could
        // be opened. The picture arrives later, hence the wait on the next line.
        ASSERT_TRUE(pane.refreshView());
        ASSERT_TRUE(QTest::qWaitFor([this] { return pane.displayedPage() == 1; }, kPDFPreviewWaitMs));
    }

    // Clicks the button and waits until its page is on screen.
    void click(const char *button, int expectedPage)
    {
        QTest::mouseClick(control<QToolButton>(pane, button), Qt::LeftButton);
        // The page number and the field are checked without waiting, as both must change within
        // the click itself. Only the picture may lag behind.
        EXPECT_EQ(pane.currentPage(), expectedPage) << button;
        EXPECT_EQ(pageField(pane)->text(), QString::number(expectedPage)) << button;
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane.displayedPage() == expectedPage; }, kPDFPreviewWaitMs)) << button;
    }

    // First and Previous share one state, Next and Last the other. On page 1 that is false and
    // true, on the last page true and false, and in between both are true.
    void expectSteps(bool back, bool forward)
    {
        EXPECT_EQ(control<QToolButton>(pane, "btnFirst")->isEnabled(), back);
        EXPECT_EQ(control<QToolButton>(pane, "btnPrevious")->isEnabled(), back);
        EXPECT_EQ(control<QToolButton>(pane, "btnNext")->isEnabled(), forward);
        EXPECT_EQ(control<QToolButton>(pane, "btnLast")->isEnabled(), forward);
    }

    PDFPreview pane;
    int pageCount = 0;
};
} // namespace

TEST_F(PDFPreviewTest, StepsThroughTheManualWithTheButtons)
{
    EXPECT_EQ(pane.pageCount(), pageCount);
    EXPECT_EQ(pageField(pane)->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLabel>(pane, "lblPageAll")->text(), QStringLiteral("/%1").arg(pageCount));
    expectSteps(false, true);
    // Kept to compare with page 2 and, at the end, with page 1 drawn again. The null check matters
    // because a missing picture would make those comparisons meaningless.
    const QImage first = shownPicture(pane);
    ASSERT_FALSE(first.isNull());

    click("btnNext", 2);
    EXPECT_NE(shownPicture(pane), first) << "the next page is drawn";
    expectSteps(true, true);
    click("btnLast", pageCount);
    expectSteps(true, false);
    click("btnPrevious", pageCount - 1);
    click("btnFirst", 1);
    expectSteps(false, true);
    EXPECT_EQ(shownPicture(pane), first) << "the first page again, drawn the same";
}

TEST_F(PDFPreviewTest, PageKeysStepWhileTheFocusIsInThePane)
{
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    // The keys are sent to a button rather than to the pane, so the pane has to handle page keys
    // that arrive at one of its children.
    control<QToolButton>(pane, "btnOpen")->setFocus();
    const struct
    {
        Qt::Key key;
        int page;
    } steps[] = {
        {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 2}, {Qt::Key_End, pageCount}, {Qt::Key_Home, 1},
    };
    // No wait for the picture between steps: keys may come faster than pages are drawn. The page
    // number must still follow each key, and the wait after the loop checks that the picture ends
    // up on page 1.
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(pane.currentPage(), step.page) << step.key;
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return pane.displayedPage() == 1; }, kPDFPreviewWaitMs));
}

TEST_F(PDFPreviewTest, ThePageFieldKeepsDigitsHeldToThePages)
{
    const struct
    {
        const char *typed;
        QString shown;
        int page;
    } cases[] = {
        {"5", QStringLiteral("5"), 5},
        {"0", QStringLiteral("1"), 1},
        {"99", QString::number(pageCount), pageCount},
        {"1a2", QStringLiteral("12"), 12},
        {"x", QString(), 12},
        {"123456789012345", QString::number(pageCount), pageCount},
    };
    QLineEdit *field = pageField(pane);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptying the field first makes each row start from nothing. An empty field must not move
        // the pane, as the "x" row shows.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_EQ(pane.currentPage(), c.page);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane.displayedPage() == c.page; }, kPDFPreviewWaitMs));
    }
}

TEST_F(PDFPreviewTest, ReturnInThePageFieldLeavesTheWindowOpen)
{
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *inWindow = new PDFPreview(&window);
    auto *ok = new QPushButton(QStringLiteral("OK"), &window);
    // In a QDialog, Return in a line edit normally presses the default button, which here would
    // accept and close the window. The pane has to keep the key to itself.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(inWindow);
    layout->addWidget(ok);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    inWindow->setPdfFile(kManual);
    ASSERT_TRUE(inWindow->refreshView());
    QLineEdit *field = pageField(*inWindow);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    // Accepting would have set the result to 1.
    EXPECT_EQ(window.result(), 0);
    // The typed 7 takes effect although Return did not reach the dialog.
    EXPECT_EQ(inWindow->currentPage(), 7);
}

TEST_F(PDFPreviewTest, OpensThePdfWithTheDesktopsViewer)
{
    UrlCatcher catcher;
    // Sends file URLs to the catcher's "open" slot instead of a real viewer. The handler is global
    // to the process, so it is removed before the checks and before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::mouseClick(control<QToolButton>(pane, "btnOpen"), Qt::LeftButton);
    QTest::mouseDClick(control<QLabel>(pane, "pdfView"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Two entries: one from the button, one from the double click on the page.
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(kManual), QUrl::fromLocalFile(kManual)}));
    EXPECT_FALSE(control<QToolButton>(pane, "btnOpen")->text().isEmpty());
}

TEST_F(PDFPreviewTest, AnEncryptedPdfShowsOnlyWithItsPassword)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("preview"));
    const QString plain = folder + QStringLiteral("/plain.pdf");
    const QString locked = folder + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writePdf(plain, QList<QSizeF>(3, QSizeF(300, 420))));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, QStringLiteral("Secr3t-pw")));

    pane.setPlaceholderText(QStringLiteral("Locked"));
    pane.setPdfFile(locked);
    // First no password, then one that differs from the right one just in the case of its first
    // letter. The manual was on screen before, so the zeros below also show that the old document
    // is gone after a failed load.
    for (const QString &password : {QString(), QStringLiteral("secr3t-pw")}) {
        pane.setPdfPassword(password);
        EXPECT_FALSE(pane.refreshView());
        EXPECT_EQ(pane.pageCount(), 0);
        EXPECT_EQ(pane.currentPage(), 0);
        EXPECT_EQ(pane.displayedPage(), 0);
        EXPECT_EQ(control<QLabel>(pane, "pdfView")->text(), QStringLiteral("Locked"));
        EXPECT_FALSE(pageField(pane)->isEnabled());
        EXPECT_EQ(control<QLabel>(pane, "lblPageAll")->text(), QStringLiteral("/0"));
    }
    // The file is not set again: a new password and another refreshView() are enough to recover
    // from the failed attempts.
    pane.setPdfPassword(QStringLiteral("Secr3t-pw"));
    ASSERT_TRUE(pane.refreshView());
    EXPECT_EQ(pane.pageCount(), 3);
    click("btnLast", 3);
}
