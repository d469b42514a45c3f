// The page editor, the search text editor and OCR as the user reaches them
// from the main window's Pages menu, on a book imported from a real PDF.
#include "ui/main/SorvaneAppDelegate.h"

#include "StandInService.h"
#include "book/OCRSettings.h"
#include "online/OnlineSettings.h"
#include "output/OpenBook.h"
#include "output/GenerateAssistant.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/OCROperation.h"
#include "pages/PDFSearch.h"
#include "pages/PageEditorConnector.h"
#include "pages/PageInsertion.h"
#include "ui/controls/LogAlert.h"
#include "platform/UserDefaults.h"
#include "platform/ZipArchive.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PageTextCommands.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"
#include "ui/online/DownloadWindowCtrl.h"
#include "ui/pages/ImportWindowDelegate.h"
#include "ui/pages/PDFSearchEditor.h"
#include "ui/pages/PageEditorWebPage.h"
#include "ui/pages/PageEditorWindowController.h"
#include "ui/pages/SelectInsertPage.h"

#include "support/ConvertedBook.h"
#include "support/NamedControl.h"
#include "support/PageScript.h"
#include "support/ProgramHome.h"
#include "support/ShownProgramTest.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>

#include <gtest/gtest.h>

namespace {
// How long a step may take to reach the state it waits for: the editors are
// web pages beside the preview's, slow to start on a busy machine and under
// the sanitizers. The waits end as soon as the state holds.
constexpr int kStateWaitMs = 120000;

// A script that yields no result adds a non-fatal failure naming it and gives back an invalid
// QVariant. That reads as 0, false or an empty string, so a caller's toInt() or toBool() goes on
// instead of crashing. Inside a polling wait, each look without a result records its own failure
// even when a later look succeeds.
QVariant evaluateIn(QWebEnginePage &page, const QString &script)
{
    const std::optional<QVariant> result = PageScript::evaluate(page, script);
    EXPECT_TRUE(result.has_value()) << qPrintable(script);
    return result.value_or(QVariant());
}

// Each test first arms what is to happen in a window, then triggers the menu action that opens it.
// The action returns only when the window has closed, so the lines after trigger() see the book as
// the window left it.
class PageTextWorkflow : public ShownProgramTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before the program is started, and gtest then leaves the
        // test body out.
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is missing";
        startShownProgram();
    }

    void importManual() { importThroughDialog(ConvertedBook::manualPath()); }

    // Drives the window the Pages menu opens with exec(). A failed assertion
    // leaves the drive with the window still open: hiding it ends its exec(),
    // so the test reports the failure instead of waiting for ever.
    void driveShownWindow(std::function<void(QWidget *)> drive)
    {
        // The hook stays set for later windows too, so one call can serve several openings. An
        // ASSERT inside `drive` returns only from that lambda, which is why the failure has to be
        // looked up here afterwards. Drives capture locals of the test by reference, so those must
        // outlive the trigger() that opens the window.
        m_delegate.pageTextCommands()->setWindowShownHook([drive = std::move(drive)](QWidget *window) {
            drive(window);
            if (::testing::Test::HasFatalFailure() && window->isVisible())
                window->hide();
        });
    }

    // The next preview, once the viewer in the pane has started.
    bool previewLoaded()
    {
        // The spy is created before the refresh is asked for, so a build that ends quickly is
        // still counted.
        QSignalSpy built(&m_delegate.previewBuild(), &PreviewBuild::built);
        m_delegate.onRefreshTimer();
        // Both conditions are needed: a signal may come from a build that was already under way,
        // with another one running after it. This wait and the next have the full limit each, so a
        // call can take up to twice kStateWaitMs before it gives up.
        if (!ProgramHome::waitUntil([&] { return !built.isEmpty() && !m_delegate.previewBuild().isRunning(); }, kStateWaitMs))
            return false;
        // typeof answers "undefined" for a name not yet declared instead of throwing, so the page
        // can be asked while its scripts are still loading. The pane is checked first because its
        // page is dereferenced right after.
        return ProgramHome::waitUntil([&] {
            return m_delegate.previewPane()
                   && evaluateIn(*m_delegate.previewPane()->page(), "typeof bookConfig").toString() == QLatin1String("object");
        }, kStateWaitMs);
    }

};
} // namespace

TEST_F(PageTextWorkflow, LinkAndTextPlacedInThePageEditorShowInThePreview)
{
    importManual();
    ASSERT_TRUE(previewLoaded());
    bool driven = false;
    int linksBefore = 0;
    driveShownWindow([&](QWidget *window) {
        auto *editor = qobject_cast<PageEditorWindowController *>(window);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isEditorLoaded(); }, kStateWaitMs)) << "the editor page did not load";
        QWebEnginePage &page = *editor->page();
        EXPECT_EQ(evaluateIn(page, "document.getElementById('pageCount').textContent").toInt(),
                  int(m_delegate.flashPageSource()->pages().size()));
        // The page's links taken from the PDF are there to edit.
        const int before = evaluateIn(page, "document.querySelectorAll('.anno').length").toInt();
        EXPECT_GT(before, 0);
        // The value returned is the number of annotations there were before the call: with 4 links
        // from the PDF, the new link gives 4 and the text after it gives 5.
        EXPECT_EQ(evaluateIn(page, "addAnnotation('url', 0.1, 0.1, 0.3, 0.05, {url: 'https://www.gnu.org/software/libtasn1/'})").toInt(), before);
        EXPECT_EQ(evaluateIn(page, "addAnnotation('text', 0.1, 0.8, 0.6, 0.1, {text: 'Checked by the editor', color: '0x993300'})").toInt(), before + 1);
        // Undo takes the text away, redo brings it back.
        evaluateIn(page, "document.getElementById('undo').click()");
        // One undo takes back one step. With 4 links at the start there are 6 annotations now, 5
        // after the undo, with the new link still among them, and 6 again after the redo.
        EXPECT_EQ(evaluateIn(page, "document.querySelectorAll('.anno').length").toInt(), before + 1);
        evaluateIn(page, "document.getElementById('redo').click()");
        EXPECT_EQ(evaluateIn(page, "document.querySelectorAll('.anno').length").toInt(), before + 2);
        // Kept for the count made after the editor has closed, when its page can no longer be
        // asked.
        linksBefore = before;
        // A picture chosen by the user is copied into the editor's folder and placed.
        const QString picture = TestEnvironment::makeScratchFolder(QStringLiteral("pictures")) + QStringLiteral("/logo.png");
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(QColor(0x33, 0x66, 0x99));
        ASSERT_TRUE(logo.save(picture));
        // The chooser is replaced before the button is clicked, so the picture is handed over
        // without a file dialog that nobody would answer.
        editor->setFileChooser([&](const QStringList &types) {
            EXPECT_TRUE(types.contains(QStringLiteral("png")));
            return QStringList{picture};
        });
        evaluateIn(page, "document.getElementById('addPicture').click()");
        // The picture appears some time after the click returns, so the page is asked repeatedly
        // until it holds exactly one image annotation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluateIn(page, "document.querySelectorAll('.anno-image img').length").toInt() == 1; }, kStateWaitMs));
        EXPECT_EQ(evaluateIn(page, "NotChange('A')").toInt(), 0);
        // Set only once the assertions above have passed. If one of them returns early, or the
        // hook is never called, the flag stays false and the test stops right after the trigger.
        driven = true;
        evaluateIn(page, "document.getElementById('saveExit').click()");
    });
    m_delegate.mainWindow()->editPageAction()->trigger();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty()) << "save and exit keeps the edits without asking";
    const auto annotations = m_delegate.openBook().flashPagesAnnotations();
    ASSERT_TRUE(annotations);
    // Only the first page's element is counted. The link, the text and the picture make three more
    // than the PDF brought: 4 links become 7 annotations.
    EXPECT_EQ(annotations->pagesAnnotationsNode().firstChildElement().elementsByTagName(QStringLiteral("anno")).count(),
              linksBefore + 3);
    EXPECT_TRUE(m_delegate.isNeedChagePage());

    // This asks for a build made after the edits. The viewer of the earlier preview can already
    // satisfy the bookConfig check, which is why the checks below keep polling for the new
    // content.
    ASSERT_TRUE(previewLoaded());
    QWebEnginePage &preview = *m_delegate.previewPane()->page();
    // A build the refresh timer started while the editor was open may load
    // first, and the page may reload between two looks: the text and its
    // being alone on the page are read in one look.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return evaluateIn(preview, "(function () {"
                                   "  const texts = document.querySelectorAll('.sv-page[data-page=\"1\"] .sv-anno-text');"
                                   "  return texts.length === 1 && texts[0].textContent === 'Checked by the editor';"
                                   "})()").toBool();
    }, kStateWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return evaluateIn(preview, "document.querySelectorAll('.sv-page[data-page=\"1\"] a.sv-link[href=\"https://www.gnu.org/software/libtasn1/\"]').length").toInt() == 1;
    }, kStateWaitMs));
    // The picture went into the book with it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The empty object stands in while the image element is missing, so the script gives
        // undefined, read as 0, instead of throwing. naturalWidth is 0 until the image has loaded,
        // so 120, the width of the logo drawn above, shows that the file itself was found and
        // read.
        return evaluateIn(preview, "(document.querySelector('.sv-page[data-page=\"1\"] .sv-anno-image') || {}).naturalWidth").toInt() == 120;
    }, kStateWaitMs));
}

TEST_F(PageTextWorkflow, ClosingTheEditorAfterDeletingAPageAsksAndCancelPutsThePageBack)
{
    importManual();
    const int pages = int(m_delegate.flashPageSource()->pages().size());
    driveShownWindow([&](QWidget *window) {
        auto *editor = qobject_cast<PageEditorWindowController *>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isEditorLoaded(); }, kStateWaitMs));
        LogAlert::setTestAnswers({true, false}); // delete the page; then do not keep the edits
        evaluateIn(*editor->page(), "document.getElementById('deletePage').click()");
        // The deletion does not have to be finished when the click returns; the change flag tells
        // when the page count can be read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->changeFlag() != 0; }, kStateWaitMs));
        // The page leaves the book while the editor is still open, not on saving. Declining to
        // keep the edits therefore has to put it back, which the last check of the test looks at.
        EXPECT_EQ(int(m_delegate.flashPageSource()->pages().size()), pages - 1);
        editor->close();
    });
    m_delegate.mainWindow()->editPageAction()->trigger();
    // One question for the deletion and one for the closing. A different number would mean that
    // the prepared answers went to other questions than intended.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 2);
    EXPECT_EQ(LogAlert::askedAlerts().last().message, QStringLiteral("Save settings"));
    EXPECT_EQ(int(m_delegate.flashPageSource()->pages().size()), pages);
}

// A text box added on the page and never saved: the window's close button
// asks whether to keep the edits; No leaves the book as it was, Yes keeps it.
TEST_F(PageTextWorkflow, ClosingTheEditorWithAnUnsavedTextBoxAsksAndKeepsItOnlyOnYes)
{
    importManual();
    // Counts the text annotations of the whole book, as elementsByTagName also finds nested
    // elements. Each comparison adds 1 or 0, and a book without annotations counts as 0.
    const auto textBoxes = [&] {
        const auto annotations = m_delegate.openBook().flashPagesAnnotations();
        if (!annotations)
            return 0;
        int count = 0;
        const QDomNodeList annos = annotations->pagesAnnotationsNode().elementsByTagName(QStringLiteral("anno"));
        for (int i = 0; i < annos.count(); ++i)
            count += annos.at(i).toElement().attribute(QStringLiteral("annotype")) == QLatin1String(PageEditorConnector::kTextType);
        return count;
    };
    // Set once and run in both rounds below, so each opening of the editor adds its own text box.
    driveShownWindow([&](QWidget *window) {
        auto *editor = qobject_cast<PageEditorWindowController *>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isEditorLoaded(); }, kStateWaitMs));
        evaluateIn(*editor->page(), "addAnnotation('text', 0.1, 0.8, 0.6, 0.1, {text: 'Left unsaved'})");
        editor->close();
    });
    // No comes first on purpose: its text box must be gone before the second round adds another.
    // If it stayed, the Yes round would find 2 boxes instead of 1.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "Yes" : "No");
        LogAlert::setTestAnswers({keep});
        // Importing or the round before may have left the mark set. Clearing it makes the value
        // read below the result of this closing alone.
        m_delegate.setIsNeedChagePage(false);
        m_delegate.mainWindow()->editPageAction()->trigger();
        // One question is expected in each round, not a running total of 1 and then 2.
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
        EXPECT_EQ(LogAlert::askedAlerts().last().message, QStringLiteral("Save settings"));
        EXPECT_EQ(textBoxes(), keep ? 1 : 0);
        EXPECT_EQ(m_delegate.isNeedChagePage(), keep);
    }
}

TEST_F(PageTextWorkflow, PagesDeletedInTheEditorAreCountedByTheNarration)
{
    importManual();
    const int pages = int(m_delegate.flashPageSource()->pages().size());
    // The narration has to agree with the book before the deletion, or the count at the end would
    // prove nothing about it.
    ASSERT_EQ(m_delegate.openBook().generateAssistant()->totalPage(), pages);
    driveShownWindow([&](QWidget *window) {
        auto *editor = qobject_cast<PageEditorWindowController *>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isEditorLoaded(); }, kStateWaitMs));
        // One answer is enough here, because leaving through save and exit asks no question of its
        // own.
        LogAlert::setTestAnswers({true}); // delete the page
        evaluateIn(*editor->page(), "document.getElementById('deletePage').click()");
        // Save and exit is clicked only after the change flag shows that the deletion has been
        // carried out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->changeFlag() != 0; }, kStateWaitMs));
        evaluateIn(*editor->page(), "document.getElementById('saveExit').click()");
    });
    m_delegate.mainWindow()->editPageAction()->trigger();
    ASSERT_EQ(int(m_delegate.flashPageSource()->pages().size()), pages - 1);
    EXPECT_EQ(m_delegate.openBook().generateAssistant()->totalPage(), pages - 1);
}

TEST_F(PageTextWorkflow, TheEditorsInsertButtonPutsNewPagesAfterTheChosenPage)
{
    importManual();
    const int pages = int(m_delegate.flashPageSource()->pages().size());
    // Index 2 is the third page. Its path is remembered now because the insertion moves it to
    // another index.
    const QString oldThird = m_delegate.flashPageSource()->pages().at(2)->pageFilePath();
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("inserted"));
    QStringList pictures;
    // The order of this list is the order the new pages are expected in: red first, blue second.
    for (const auto &[name, colour] : {std::pair{"1-red.png", Qt::red}, std::pair{"2-blue.png", Qt::blue}}) {
        QImage picture(300, 400, QImage::Format_RGB32);
        picture.fill(colour);
        pictures.append(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(picture.save(pictures.last()));
    }
    bool sheetShown = false;
    driveShownWindow([&](QWidget *window) {
        auto *editor = qobject_cast<PageEditorWindowController *>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isEditorLoaded(); }, kStateWaitMs));
        QWebEnginePage &page = *editor->page();
        // The editor opens on page 1, so one step leads to page 2. The insertion sheet must take
        // over that number as its chosen page.
        evaluateIn(page, "document.getElementById('nextPage').click()");
        // The button is on the toolbar, to be seen and pressed.
        EXPECT_TRUE(evaluateIn(page, "(function () { var b = document.getElementById('insertPages'); var r = b.getBoundingClientRect();"
                                     " return !b.disabled && r.width > 0 && r.height > 0 && r.top >= 0 && getComputedStyle(b).visibility === 'visible'; })()")
                        .toBool());
        // Registered before the click that brings the sheet up, because the callback is what fills
        // the sheet in and confirms it.
        whenShown<SelectInsertPage>([&](SelectInsertPage &sheet) {
            sheetShown = true;
            EXPECT_EQ(sheet.chosenPage(), 2) << "the page the editor shows";
            sheet.setSelectType(SelectInsertPage::ImagesTag);
            sheet.addImages(pictures);
            sheet.setPlacement(PageInsertion::AfterChosenPage);
            sheet.btnOK()->click();
        });
        evaluateIn(page, "document.getElementById('insertPages').click()");
        // The editor's page count is awaited before anything else is read from it: a book of 30
        // pages has to show 32.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluateIn(page, "document.getElementById('pageCount').textContent").toInt() == pages + 2; },
                                    kStateWaitMs));
        // Inserting after page 2 makes the new pages 3 and 4, numbered from 1 as the reader sees
        // them.
        EXPECT_EQ(evaluateIn(page, "document.getElementById('pageNumber').value").toInt(), 3) << "the first new page shows";
        evaluateIn(page, "document.getElementById('saveExit').click()");
    });
    m_delegate.mainWindow()->editPageAction()->trigger();
    EXPECT_TRUE(sheetShown);
    const FlashPageList &book = m_delegate.flashPageSource()->pages();
    ASSERT_EQ(int(book.size()), pages + 2);
    // Takes a page number counted from 1 and reads the pixel in the middle of that page's picture.
    // An unreadable picture gives an invalid colour, whose components are 0, so the comparisons
    // below fail instead of reading outside the image.
    const auto colourOf = [&](int page) {
        const QImage image(book.at(page - 1)->pageFilePath());
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_GT(colourOf(3).red(), 200);
    EXPECT_GT(colourOf(4).blue(), 200);
    // Index 4 is page 5: two pages before the insertion, two new ones, then the former third.
    EXPECT_EQ(book.at(4)->pageFilePath(), oldThird) << "the old third page follows them";
    EXPECT_EQ(m_delegate.openBook().generateAssistant()->totalPage(), pages + 2);
    EXPECT_TRUE(m_delegate.isNeedChagePage());
}

TEST_F(PageTextWorkflow, RecognisingABookWhosePagesAllHaveTextSaysThereIsNothingToDo)
{
    importManual();
    // Every page of the manual gets text, for those that have none.
    const std::shared_ptr<PDFSearch> search = m_delegate.openBook().pdfSearch();
    ASSERT_TRUE(search);
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
    for (const PDFTextRef &entry : search->pdfContent()) {
        // A missing file has size 0, so it is treated like an empty one. An entry with only one of
        // its two files filled gets both replaced.
        if (QFileInfo(entry->pageTextFile()).size() > 0 && QFileInfo(entry->pageRectFile()).size() > 0)
            continue;
        // The entries share one scratch folder, and the page index in the name keeps their files
        // apart.
        entry->setPageTextFile(folder + QStringLiteral("/%1_text.xml").arg(entry->pageIndex()));
        entry->setPageRectFile(folder + QStringLiteral("/%1_rect.xml").arg(entry->pageIndex()));
        ASSERT_TRUE(TestFiles::write(entry->pageTextFile(), "<text>words</text>"));
        ASSERT_TRUE(TestFiles::write(entry->pageRectFile(), "<rects/>"));
    }
    // With as many text entries as pages, and both files of each filled, no page is left over for
    // recognition.
    ASSERT_EQ(int(search->pdfContent().size()), int(m_delegate.flashPageSource()->pages().size()));

    m_delegate.mainWindow()->ocrPagesAction()->trigger();
    // Checked straight after the trigger with no waiting in between: with nothing to recognise, no
    // run may be started at all.
    EXPECT_FALSE(m_delegate.pageTextCommands()->isOCRRunning());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("There is no page to recognise"));
    EXPECT_EQ(LogAlert::askedAlerts().first().text, QStringLiteral("Every page of the book has its text already."));
    // The loading window may never have been created or may exist unseen; both count as not shown.
    const LoadingWindowProgress &loading = m_delegate.loadingProgress();
    EXPECT_FALSE(loading.loadingWindow() && loading.loadingWindow()->isVisible());
}

TEST_F(PageTextWorkflow, TextCorrectedInTheSearchTextEditorIsWhatThePreviewSearches)
{
    importManual();
    // A first preview is built before the correction, so the one asked for after it has to replace
    // text that was already written out.
    ASSERT_TRUE(previewLoaded());
    driveShownWindow([&](QWidget *window) {
        auto *editor = qobject_cast<PDFSearchEditor *>(window);
        ASSERT_NE(editor, nullptr);
        // Rows count from 0, so this is the second entry of the table.
        editor->tableView()->selectRow(1);
        EXPECT_FALSE(editor->textEdit()->toPlainText().isEmpty()) << "the PDF's own text is shown";
        editor->textEdit()->setPlainText(QStringLiteral("Zyxwvut corrected words"));
        // The text is saved with its own button before the editor is closed.
        editor->saveTextButton()->click();
        editor->close();
    });
    m_delegate.mainWindow()->searchTextAction()->trigger();
    EXPECT_TRUE(m_delegate.isNeedChagePage());
    ASSERT_TRUE(previewLoaded());
    // The preview book's search files hold the corrected text.
    QStringList found;
    // The search goes through all subfolders for the two file names. Only files that can be opened
    // and contain the corrected words are noted.
    QDirIterator it(m_delegate.flashPreviewFolder(), {QStringLiteral("bookText.xml"), QStringLiteral("search_config.js")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("Zyxwvut corrected words"))
            found.append(QFileInfo(file).fileName());
    }
    // The iterator gives files in no fixed order, so the names are sorted before they are
    // compared. The comparison also fails if either name turns up twice.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("bookText.xml"), QStringLiteral("search_config.js")}));
}

TEST_F(PageTextWorkflow, OCROfThePagesGivesTextAndCancelStopsItEarly)
{
    // The demo book's pages are pictures without text.
    const int pages = int(m_delegate.flashPageSource()->pages().size());
    ASSERT_GT(pages, 0);
    PageTextCommands &commands = *m_delegate.pageTextCommands();
    // Created before the first run and kept for both, so first() is the cancelled run and last()
    // the complete one.
    QSignalSpy finished(&commands, &PageTextCommands::ocrFinished);
    m_delegate.mainWindow()->ocrPagesAction()->trigger();
    // The action returns while recognition is still going on, which leaves time to cancel it.
    ASSERT_TRUE(commands.isOCRRunning());
    LoadingWindowProgress &loading = m_delegate.loadingProgress();
    // Escape is sent to the loading window, so that window must exist and be visible first.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return loading.loadingWindow() && loading.loadingWindow()->isVisible(); }, kStateWaitMs));
    QTest::keyClick(loading.loadingWindow(), Qt::Key_Escape);
    // wait() returns true only for a signal that arrives while it is waiting, so the end of the
    // run has to come through the event loop and not during the key press.
    ASSERT_TRUE(finished.wait(kStateWaitMs));
    EXPECT_FALSE(commands.isOCRRunning());
    // The running programs were stopped, not waited for: pages are left
    // unrecognised, and a stopped page is no failure to report.
    EXPECT_LT(finished.first().at(0).toInt(), pages);
    EXPECT_TRUE(finished.first().at(1).toStringList().isEmpty()) << finished.first().at(1).toStringList().join(u'\n').toStdString();

    // The run marks the book changed as it ends; the program's refresh timer
    // takes the mark over for the next preview at its next tick.
    QObject watcher;
    bool markedAtEnd = false;
    // The mark is read inside the signal, since it may be gone by the time the wait below returns.
    // `watcher` is the context object: the connection ends with it, so the lambda cannot run after
    // the test's locals are gone.
    QObject::connect(&commands, &PageTextCommands::ocrFinished, &watcher,
                     [&] { markedAtEnd = m_delegate.isNeedChagePage(); });
    m_delegate.mainWindow()->ocrPagesAction()->trigger();
    // Every page is recognised this time, so the limit is five minutes instead of the usual two.
    ASSERT_TRUE(finished.wait(300000));
    EXPECT_TRUE(finished.last().at(1).toStringList().isEmpty()) << finished.last().at(1).toStringList().join(u'\n').toStdString();
    const auto search = m_delegate.openBook().pdfSearch();
    ASSERT_TRUE(search);
    ASSERT_EQ(int(search->pdfContent().size()), pages);
    EXPECT_TRUE(markedAtEnd);
}

TEST_F(PageTextWorkflow, AnOCRLanguageNotInstalledIsDownloadedInstalledAndRead)
{
    // The service offers Afrikaans language data (English data under that name:
    // what matters is that the program reads what was installed).
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    const QByteArray english = TestFiles::read(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata"));
    // The skip comes before the service address is stored, so there is no setting to take back on
    // this way out.
    if (english.isEmpty())
        GTEST_SKIP() << "the OCR program's English data is not where Debian puts it";
    service.putPublicFile(QStringLiteral("ocr/ocr-data/afr.zip"),
                          ZipArchive::entriesToData({{QStringLiteral("afr.traineddata"), english}}));
    // The address is stored first and the domain reset after it, and the same order is kept when
    // the setting is removed below.
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service.address());
    OnlineSettings::resetDomain();
    importManual();

    bool downloadAsked = false;
    // Registered before the editor opens, because the download question comes up while the hook is
    // busy with the recognise button.
    whenShown<DownloadWindowCtrl>([&](DownloadWindowCtrl &window) {
        downloadAsked = true;
        QTest::mouseClick(control<QPushButton>(window, "btnOK"), Qt::LeftButton);
    });
    QString recognised;
    // Nothing in the hook may return early: the editor runs modally until closed.
    driveShownWindow([&](QWidget *window) {
        if (auto *editor = qobject_cast<PDFSearchEditor *>(window)) {
            // findData() gives -1 when the language is missing. The expectation reports that
            // without returning and the condition below skips the steps that need the index, so
            // the window is still closed.
            const int afrikaans = editor->languageBox()->findData(QStringLiteral("afr"));
            EXPECT_GE(afrikaans, 0) << "the language is offered before it is installed";
            if (afrikaans >= 0) {
                editor->languageBox()->setCurrentIndex(afrikaans);
                // The row counts from 0, so this is the eighth entry; its page is the one whose
                // text is checked at the end.
                editor->tableView()->selectRow(7);
                editor->ocrPageButton()->click();
                // The button being enabled again is taken as the end of the work, and only then is
                // the text field read.
                EXPECT_TRUE(ProgramHome::waitUntil([&] { return editor->ocrPageButton()->isEnabled(); }, kStateWaitMs));
                recognised = editor->textEdit()->toPlainText();
            }
        }
        window->close();
    });
    m_delegate.mainWindow()->searchTextAction()->trigger();
    // The setting is removed before the results are checked. `service` is a local of this test, so
    // its address must not stay behind for whatever runs next.
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
    OnlineSettings::resetDomain();
    EXPECT_TRUE(downloadAsked);
    // Exactly one request: the archive was fetched from the service, and not fetched again for the
    // recognition.
    EXPECT_EQ(service.requests(QStringLiteral("/ocr/ocr-data/afr.zip")).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(OCRSettings::ocrDataPath() + QStringLiteral("/afr.traineddata")));
    // Either the expected word or more than 50 pieces of text will do, as recognition need not
    // read every word right. Only spaces separate pieces, so words parted by a line break alone
    // count as one: "a b\nc" gives 2.
    EXPECT_TRUE(recognised.contains(QStringLiteral("Libtasn1"), Qt::CaseInsensitive)
                || recognised.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() > 50)
        << qPrintable(recognised.left(300));
}
