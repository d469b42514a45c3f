// The download button's window while it prepares the files of a long book
// (the manual bound 120 times), the bookmark tabs tab with the manual's
// chapters as tabs, and the tab editor adding the next one.
#include "TourStop.h"

#include "TourSamples.h"
#include "book/BookMarkTabs.h"
#include "support/TestEnvironment.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/BookMarkTabsDelegate.h"
#include "ui/features/BookmarkTabSetting.h"
#include "ui/features/BookmarkTabsPanel.h"
#include "ui/features/DownloadConfigDelegate.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {
// The manual bound `copies` times over, as qpdf writes it.
QString longBook(int copies)
{
    // The file name holds a space, which needs no quoting: QProcess hands each list entry to the
    // program as one argument, with no shell between.
    const QString target = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("tour-long"))).filePath(QStringLiteral("Collected manuals.pdf"));
    // With --empty qpdf starts from a document without pages, so the result holds just the pages
    // of the files named between --pages and the closing "--".
    QStringList arguments{QStringLiteral("--empty"), QStringLiteral("--pages")};
    // A file named without a page range gives all its pages, so the manual is simply listed again
    // for each copy. With copies = 3 the arguments are --empty --pages manual manual manual --
    // target.
    for (int i = 0; i < copies; ++i)
        arguments.append(TourSamples::manualPdf());
    arguments << QStringLiteral("--") << target;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), arguments);
    // Blocks until qpdf exits, for two minutes at the longest, because the caller passes the path
    // on as a book source right away.
    qpdf.waitForFinished(120000);
    return target;
}

const TourStopRegistration downloadButton(QStringLiteral("download-button-preparing"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    // The 120 copies make the job long enough to be still running when the wait at the end of this
    // stop is over.
    const QString source = longBook(120);
    auto *window = new DownloadConfigDelegate(delegate->mainWindow());
    // The window is created with new and not deleted here; closing it deletes it, so the pointer
    // must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWorkspace(delegate->downloadCfgWorkspace());
    window->setBookSource({source, QString(), QStringLiteral("ALL"), 0});
    window->btnDownloadPDF()->setChecked(true);
    window->fileMode()->setChecked(true);
    window->onDefaultPDFFile();
    window->txtRange()->setText(QStringLiteral("1-36"));
    window->btnDownloadSingle()->setChecked(true);
    window->txtPrefix()->setText(QStringLiteral("manual-page-"));
    window->addAttachments({QStringLiteral("/usr/share/doc/libtasn1-doc/copyright")});
    // The runner is a local that ends with this lambda, while the window stays open. It is given
    // its owner first, then places the window before show, so the window appears where it belongs.
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*window);
    window->show();
    // Starts the work with the window already on screen. The qWait below keeps the event loop
    // running, so signals, timers and repaints go on during the wait, as they would not in a plain
    // sleep.
    window->onOK();
    // Into the split, so the picture shows how far it got (the whole run
    // takes several seconds).
    QTest::qWait(2500);
    return program;
});

// The colour stays text in the form 0xF2C9A0, not a QColor, and the page number is stored as
// given, with no shift between counting from 0 and from 1.
BookMarkTab chapter(const char *caption, int page, const char *color)
{
    BookMarkTab tab;
    tab.setCaption(QString::fromUtf8(caption));
    tab.setPageIndex(page);
    tab.setColor(QString::fromLatin1(color));
    return tab;
}

// The program on its bookmark tabs tab, with tabs at the manual's chapters.
BookmarkTabsPanel *showTabs(SorvaneAppDelegate &delegate)
{
    MainTabView *tabs = delegate.mainWindow()->tabView();
    // Looks the tab up by its identifier, so the order of the tabs does not matter. Without a
    // match the current tab stays selected.
    for (int i = 0; i < tabs->itemCount(); ++i) {
        if (tabs->item(i)->identifier() == QLatin1String("bookmarkTabs"))
            tabs->selectItem(i);
    }
    BookmarkTabsPanel *panel = delegate.bookmarkTabsPanel();
    panel->bookmarkTabs()->TabItems() = {chapter("Introduction", 5, "0xF2C9A0"),
                                         chapter("ASN.1 structures", 7, "0xA8D8C0"),
                                         chapter("Library notes", 11, "0xC6B8EE"),
                                         chapter("Function reference", 13, "0xF5E29B")};
    // The list above was changed through the tabs object and not through the panel, so the same
    // object is handed over again to make the panel take up the new tabs.
    panel->setBookmarkTabs(panel->bookmarkTabs());
    panel->slider()->setValue(80);
    // Rows count from 0, so this selects the second tab, "ASN.1 structures".
    panel->listEditing()->selectRows({1});
    return panel;
}

const TourStopRegistration tabsPanel(QStringLiteral("bookmark-tabs-panel"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    showTabs(*delegate);
    // The preview shows the tabs once it is written again.
    QSignalSpy built(&delegate->previewBuild(), &PreviewBuild::built);
    // Called directly, so the stop does not depend on when the timer itself would fire.
    delegate->onRefreshTimer();
    // Returns at the next built signal, or after 60 seconds without one; the stop goes on in both
    // cases.
    built.wait(60000);
    QTest::qWait(1500);
    return program;
});

const TourStopRegistration tabEditor(QStringLiteral("bookmark-tab-editor"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    BookmarkTabsPanel *panel = showTabs(*delegate);
    // The row count is the position just past the last row: with the four tabs from showTabs that
    // is 4, where the added tab would go.
    auto *editor = new BookmarkTabSetting(*panel->model(), BookmarkTabSetting::AddMode, panel->model()->rowCount(), 12,
                                          delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The caption is filled in but not confirmed, so the editor is shown in the middle of adding.
    editor->txtCaption()->setText(QStringLiteral("Error codes"));
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*editor);
    editor->show();
    return program;
});
} // namespace
