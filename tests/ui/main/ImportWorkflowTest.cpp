// Importing as the user does it from the main window: the import dialog, the
// import with its progress and Cancel, the open book replaced and previewed,
// and pages inserted into it.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/FlashTemplate.h"
#include "pages/FlashPage.h"
#include "ui/controls/LoadingWindowDelegate.h"
#include "ui/controls/WrappedMessageLine.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"
#include "ui/main/ProjectCommands.h"
#include "ui/pages/ImportWindowDelegate.h"
#include "ui/pages/SelectInsertPage.h"
#include "pages/PageInsertion.h"

#include "support/PreviewScript.h"
#include "support/ConvertedBook.h"
#include "support/ProgramHome.h"
#include "support/ShownProgramTest.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Takes the program through a full import, a cancelled one and an insertion of pictures, comparing
// the open book's pages before and after. The tests share one long PDF, joined by qpdf on first
// use. An answer to the modal import dialog is armed before the menu action opens it; the tests
// then poll the page source and, where the preview matters, wait for a new build and ask the
// loaded page for its page count.
constexpr int kCopies = 6;

// The sample manual six times over: a PDF of a few hundred pages.
QString longPdf()
{
    // The static runs the lambda once per process, and later calls return the same file. A failure
    // is kept as well: the empty string makes every test of the fixture skip.
    static const QString pdf = [] {
        const QString manual = ConvertedBook::manualPath();
        const QString joined = TestEnvironment::makeScratchFolder(QStringLiteral("long-pdf")) + QStringLiteral("/long manual.pdf");
        // qpdf starts from an empty document and takes the pages of each file listed up to the
        // closing --, then writes to the name after it. Six times the 36-page manual gives 216
        // pages.
        QStringList arguments{QStringLiteral("--empty"), QStringLiteral("--pages")};
        for (int copy = 0; copy < kCopies; ++copy)
            arguments.append(manual);
        arguments << QStringLiteral("--") << joined;
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), arguments);
        // A qpdf that cannot be started, takes over a minute or ends with any code but 0 gives an
        // empty path, which includes a run that ended with warnings.
        return qpdf.waitForFinished(60000) && qpdf.exitCode() == 0 ? joined : QString();
    }();
    return pdf;
}

// Runs `answer` on the modal window of type W once it is up.
template <typename W>
void whenShown(const std::function<void(W &)> &answer)
{
    // A modal dialog holds up the code that opened it, but timers still fire in its event loop, so
    // the answer has to come from one. The function has returned by then, hence the copies in the
    // lambda. The timer has no parent and removes itself when it finds its window.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        // The cast gives null when no modal window is up or it is of another type, and the polling
        // goes on.
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            answer(*window);
        }
    });
    poll->start(20);
}

// A result that is missing turns into an empty string, which matches none of the expected texts,
// so callers can simply ask again.
QString evaluate(PreviewPane &pane, const QString &script)
{
    return evaluateInPreview(pane, script).toString();
}

class ImportWorkflow : public ShownProgramTest
{
protected:
    void SetUp() override
    {
        if (longPdf().isEmpty())
            GTEST_SKIP() << "the sample manual or qpdf is missing";
        startShownProgram();
    }

    // The import dialog from the File menu, confirmed with `pdf` in it.
    void importThroughTheDialog(const QString &pdf)
    {
        // Armed before the trigger, because the trigger opens the dialog. The import may still be
        // running when this method returns, so callers wait for its outcome themselves.
        whenShown<ImportWindowDelegate>([pdf](ImportWindowDelegate &dialog) {
            dialog.setImportFile(pdf);
            dialog.accept();
        });
        m_delegate.mainWindow()->importPdfAction()->trigger();
    }

    // Waits for the next preview to be loaded in the pane.
    bool previewLoaded()
    {
        // The spy sees only builds that end after this call, so call it right after the change,
        // before its build can finish.
        QSignalSpy built(&m_delegate.previewBuild(), &PreviewBuild::built);
        if (!ProgramHome::waitUntil([&] { return !built.isEmpty() && !m_delegate.previewBuild().isRunning(); }, 120000))
            return false;
        // A finished build need not be loaded in the pane yet. Using typeof gives "undefined"
        // instead of an error while the page has no bookConfig. It does not tell which book is
        // shown, so the tests go on to wait for the page count.
        return ProgramHome::waitUntil([&] {
            return m_delegate.previewPane() && evaluate(*m_delegate.previewPane(), "typeof bookConfig") == QLatin1String("object");
        }, 30000);
    }

};
} // namespace

TEST_F(ImportWorkflow, APdfImportedThroughTheDialogBecomesTheBookInThePreview)
{
    const int pageCount = 36 * kCopies;
    importThroughTheDialog(longPdf());
    // The page source is fetched anew on each poll, since an import can put another one in its
    // place.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return m_delegate.flashPageSource()->pages().size() == pageCount; }, 300000));
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    EXPECT_EQ(m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("612"));
    EXPECT_EQ(m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageHeight")), QStringLiteral("792"));

    ASSERT_TRUE(previewLoaded());
    PreviewPane &pane = *m_delegate.previewPane();
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(pane, "String(bookConfig.totalPageCount)") == QString::number(pageCount); }, 30000));
}

TEST_F(ImportWorkflow, ACancelledImportLeavesTheOpenBookAsItWas)
{
    // Kept to compare with after the cancel: the book must still hold the same page source object,
    // not one with equal pages.
    const FlashPageSourceRef before = m_delegate.flashPageSource();
    const QString width = m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth"));
    // The 216-page file keeps the import busy long enough for its progress window to be caught
    // while visible.
    importThroughTheDialog(longPdf());
    LoadingWindowProgress &loading = m_delegate.loadingProgress();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return loading.loadingWindow() && loading.loadingWindow()->isVisible(); }, 30000));
    // The window says what it does, and its Cancel is there to see and use:
    // clear of the bar, and the topmost control where it stands.
    LoadingWindowDelegate *window = loading.loadingWindow();
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    // childAt expects a point in the window's coordinates, so the button's centre is mapped first.
    // It returns the topmost child there, and a control lying over the button would be returned
    // instead.
    EXPECT_EQ(window->childAt(cancel->mapTo(window, cancel->rect().center())), cancel);
    auto *message = window->findChild<WrappedMessageLine *>(QStringLiteral("lblInfo"));
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->text().isEmpty());
    // The import is stopped with Escape; the button above is checked but not clicked.
    QTest::keyClick(loading.loadingWindow(), Qt::Key_Escape);

    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !loading.loadingWindow() || !loading.loadingWindow()->isVisible(); }, 30000))
        << "the import stops";
    // Events keep running for half a second, so anything the stopped import still had queued can
    // take effect before the book is compared.
    QTest::qWait(500);
    EXPECT_EQ(m_delegate.flashPageSource(), before);
    EXPECT_EQ(m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth")), width);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}

TEST_F(ImportWorkflow, ImagesInsertedAfterPageTwoFollowIt)
{
    const FlashPageSourceRef before = m_delegate.flashPageSource();
    const int pageCount = int(before->pages().size());
    // The pages at indexes 1 and 2 are read next, so the book opened at the start needs at least
    // three.
    ASSERT_GE(pageCount, 3);
    const QString pageTwo = before->pages().at(1)->pageFilePath();
    const QString pageThree = before->pages().at(2)->pageFilePath();
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("inserted"));
    QStringList images;
    // Hues 0, 100 and 200 give three pictures of different colours.
    for (int index = 0; index < 3; ++index) {
        QImage image(400, 520, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(index * 100, 150, 200));
        images.append(QDir(folder).filePath(QStringLiteral("new%1.png").arg(index + 1)));
        ASSERT_TRUE(image.save(images.last()));
    }

    m_delegate.projectCommands()->insertPages();
    // The sheet stays open after insertPages returns, so it can be found and filled in directly.
    // The QPointer turns null when the sheet is deleted, which is how its closing is noticed
    // below.
    QPointer<SelectInsertPage> sheet = m_delegate.mainWindow()->findChild<SelectInsertPage *>();
    ASSERT_NE(sheet, nullptr);
    sheet->setSelectType(SelectInsertPage::ImagesTag);
    // The sheet counts pages from 1 and the list from 0: chosen page 2 is the one at index 1.
    sheet->setChosenPage(2);
    sheet->setPlacement(PageInsertion::AfterChosenPage);
    sheet->addImages(images);
    sheet->onImportAction();

    ASSERT_TRUE(ProgramHome::waitUntil([&] { return m_delegate.flashPageSource()->pages().size() == pageCount + 3; }, 60000));
    const FlashPageList &pages = m_delegate.flashPageSource()->pages();
    EXPECT_EQ(pages.at(1)->pageFilePath(), pageTwo);
    // Three pages went in after index 1 and fill indexes 2 to 4, so the old third page moves from
    // 2 to 2 + 3 = 5.
    EXPECT_EQ(pages.at(5)->pageFilePath(), pageThree);
    for (int index = 2; index < 5; ++index)
        EXPECT_NE(pages.at(index)->pageFilePath(), pageThree) << index;
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return sheet.isNull(); })) << "the sheet closes once the pages are in";
    ASSERT_TRUE(previewLoaded());
    PreviewPane &pane = *m_delegate.previewPane();
    // Polled because the pane may still answer for the book as it was before the insertion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(pane, "String(bookConfig.totalPageCount)") == QString::number(pageCount + 3); }, 30000));
}
