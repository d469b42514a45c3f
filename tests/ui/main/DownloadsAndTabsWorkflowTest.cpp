// The download button's window opened from its design-panel row and the
// bookmark tabs tab, on a book imported from a real PDF: what they set shows
// in the preview and the written book carries it.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/BookMarkTabs.h"
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEditorKind.h"
#include "book/ConvertParament.h"
#include "output/FlashBookOutput.h"
#include "output/OpenBook.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/features/BookMarkTabsDelegate.h"
#include "ui/features/BookmarkTabsPanel.h"
#include "ui/features/DownloadConfigDelegate.h"
#include "ui/main/DesignArea.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/pages/ImportWindowDelegate.h"

#include "support/ConvertedBook.h"
#include "support/PreviewScript.h"
#include "support/ProgramHome.h"
#include "support/QpdfPages.h"
#include "support/ShownProgramTest.h"
#include "support/TestEnvironment.h"
#include "ui/design/support/OutlineCells.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Drives the started program on an imported PDF and follows each setting from its control to the
// preview, and for downloads on to a written book. The first test answers the window behind a
// design-panel row, reads the value left in the template, applies it and then publishes. The
// second edits the open book's tabs through their panel and looks at the preview after each
// change. Handlers for modal dialogs must be set before the call that opens the dialog, because
// the test cannot act while that call runs.
class DownloadsAndTabsWorkflow : public ShownProgramTest
{
protected:
    // The skip returns from here, so without the manual neither the program nor the import is
    // started. The count of 36 is the base for the page numbers expected in the download test.
    void SetUp() override
    {
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is missing";
        startShownProgram();
        importThroughDialog(ConvertedBook::manualPath());
        ASSERT_EQ(m_delegate.flashPageSource()->pages().size(), 36);
    }

    // Calls the refresh handler directly, then again on each poll, instead of waiting for the
    // timer. The script is evaluated only when a pane exists and no build is running, so a
    // half-built preview is not asked. A script that stays false is retried within the 120-second
    // limit, which lets the page finish loading.
    bool previewShows(const QString &script)
    {
        m_delegate.onRefreshTimer();
        return ProgramHome::waitUntil([&] {
            m_delegate.onRefreshTimer();
            return m_delegate.previewPane() && !m_delegate.previewBuild().isRunning()
                   && evaluateInPreview(*m_delegate.previewPane(), script).toBool();
        }, 120000);
    }
};
} // namespace

TEST_F(DownloadsAndTabsWorkflow, DownloadRowPreparesTheFilesTheBookCarries)
{
    FlashTemplateOutlineDelegate *outline = m_delegate.designArea()->outline()->outlineDelegate();
    ASSERT_TRUE(outline->hasLauncher(TemplatePropertyEditorKind::Downloads));
    // The handler takes the place of a user at the dialog, and the close mode it returns is the
    // dialog's result for the row. It runs inside openEditor below, so the template value can be
    // read as soon as that call returns.
    outline->runner().setRun([](QDialog &dialog) {
        auto &window = dynamic_cast<DownloadConfigDelegate &>(dialog);
        window.btnDownloadPDF()->setChecked(true);
        window.fileMode()->setChecked(true);
        window.btnDefault()->click(); // the imported PDF, from the import's settings
        EXPECT_EQ(window.txtFile()->text(), ConvertedBook::manualPath());
        // The range limits only the joined PDF: pages 2 to 4 make the 3 pages counted in the
        // written libtasn1.pdf. The single-page files ignore it, so there are 36 of them, and the
        // prefix turns the last one into p36.pdf.
        window.txtRange()->setText(QStringLiteral("2-4"));
        window.btnDownloadSingle()->setChecked(true);
        window.txtPrefix()->setText(QStringLiteral("p"));
        // The spy's wait counts only signals that arrive while it is waiting. The preparation
        // therefore has to end after click has returned; a signal sent during the click would not
        // satisfy it.
        QSignalSpy finished(&window, &DownloadConfigDelegate::preparationFinished);
        window.btnOK()->click();
        EXPECT_TRUE(finished.wait(120000));
        return window.closeMode();
    });
    const QModelIndex row = OutlineCells::valueOf(*m_delegate.designArea()->outline()->model(),
                                                  QStringLiteral("downloadConfig"));
    ASSERT_TRUE(row.isValid());
    ASSERT_TRUE(outline->openEditor(row));
    const QString value = m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("downloadConfig"), QString());
    EXPECT_TRUE(value.contains(QStringLiteral("<pdfpages prefix=\"p\">"))) << qPrintable(value);

    // A template setting shows in the preview once applied.
    m_delegate.mainWindow()->applyAction()->trigger();
    // Both sides are compared as text, since === does not convert '36' to a number. The page count
    // stays 36 although the joined file has only 3 pages. The doubled backslash reaches the script
    // as one, so the pattern wants a literal dot and the name at the very end of the address.
    EXPECT_TRUE(previewShows(QStringLiteral("bookConfig.downloadPages === '36' && /libtasn1\\.pdf$/.test(bookConfig.downloadURL)")))
        << qPrintable(evaluateInPreview(*m_delegate.previewPane(),
                                        QStringLiteral("JSON.stringify([bookConfig.downloadPages, bookConfig.downloadURL, "
                                                       "bookConfig.enableDownload, location.href])"))
                          .toString());

    // The book is written to its own scratch folder by a publish writer, apart from the preview,
    // so the files counted below come from this run alone.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("written"));
    std::unique_ptr<FlashBookOutput> writer
        = m_delegate.makePublishWriter(folder, QStringLiteral("book"), ConvertParament::HtmlFolder);
    ASSERT_TRUE(writer && writer->generateBook());
    const QString downloads = folder + QStringLiteral("/files/downloads");
    EXPECT_EQ(qpdfPageCount(downloads + QStringLiteral("/libtasn1.pdf")), 3);
    EXPECT_EQ(QDir(downloads + QStringLiteral("/pages")).entryList(QDir::Files).size(), 36);
    EXPECT_EQ(qpdfPageCount(downloads + QStringLiteral("/pages/p36.pdf")), 1);
}

TEST_F(DownloadsAndTabsWorkflow, TabsEditedInTheirTabShowInThePreview)
{
    BookmarkTabsPanel *panel = m_delegate.bookmarkTabsPanel();
    MainTabViewItem *item = m_delegate.mainWindow()->tabView()->itemWithIdentifier(QStringLiteral("bookmarkTabs"));
    ASSERT_NE(item, nullptr);
    // The tab shows this very panel, and the panel edits the same tabs object the open book holds.
    // That is why the changes below can be read back from the book without a save step.
    EXPECT_EQ(item->view(), panel);
    EXPECT_EQ(m_delegate.openBook().bookmarkTabs(), panel->bookmarkTabs());

    // One dialog enters two tabs through the same fields: btnNext takes the first, and the second
    // is still in the list after btnCancel. No page is typed for the second, so the 7 in
    // 'Functions@7' is the page the dialog filled in itself after 5.
    panel->runner().setRun([](QDialog &dialog) {
        auto *caption = dialog.findChild<QLineEdit *>(QStringLiteral("txtCaption"));
        auto *page = dialog.findChild<QLineEdit *>(QStringLiteral("txtPage"));
        caption->setText(QStringLiteral("Structures"));
        page->setText(QStringLiteral("5"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
        caption->setText(QStringLiteral("Functions"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        return dialog.result();
    });
    panel->btnAddItem()->click();
    ASSERT_EQ(m_delegate.openBook().bookmarkTabs()->TabItems().size(), 2);
    EXPECT_TRUE(previewShows(QStringLiteral(
        "Array.from(document.querySelectorAll('.sv-tab')).map(t => t.textContent + '@' + t.dataset.page).join() "
        "=== 'Structures@5,Functions@7'")));

    // Moved in the list, the preview follows.
    panel->listEditing()->selectRows({1});
    // Rows count from 0, so the selected row 1 is Functions. Moving it up puts it before
    // Structures, the order expected next.
    panel->btnTabsMoveUp()->click();
    EXPECT_TRUE(previewShows(QStringLiteral(
        "Array.from(document.querySelectorAll('.sv-tab')).map(t => t.textContent).join() === 'Functions,Structures'")));

    // Their opacity and their place go along.
    panel->slider()->setValue(45);
    panel->btnTabsSide()->setChecked(true);
    // The slider's 45 arrives as the text '0.45', a hundredth of its value. The last condition
    // checks the page itself, not only its settings: the tab strip must have dropped the class for
    // tabs at the top.
    EXPECT_TRUE(previewShows(QStringLiteral(
        "bookConfig.bookmarkTabAlpha === '0.45' && bookConfig.bookmarkTabPlace === 'Side' "
        "&& !document.querySelector('.sv-tabs').classList.contains('sv-tabs-top')")));
}
