/*
 * Takes the download configuration window through its choices, a full preparation run, bad input
 * and a run stopped halfway. The fixture gives one window a scratch workspace and a book source; a
 * test then sets the controls and clicks OK. The click returns while the run is still going, so
 * results are read only after preparationFinished has arrived. They are checked in the files of
 * the workspace and in the XML that xmlForWorkspace() derives from the same folder.
 */
#include "ui/features/DownloadConfigDelegate.h"

#include "ui/controls/LogAlert.h"
#include "ui/features/DownloadAttachmentsModel.h"

#include "support/QpdfPages.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// This PDF has to be installed where the tests run and must have at least six pages, because the
// range 2-6 is expected to give five.
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

class DownloadConfigDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        workspace = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
        window.setWorkspace(workspace);
        // The range "1-4" belongs to the book and decides which single pages are split off. It is
        // separate from txtRange, which limits the one downloadable PDF.
        window.setBookSource({kManual, QString(), QStringLiteral("1-4"), 0});
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Waits up to 60 seconds for the run's end and returns false on timeout. The spy is created
    // only here, after the click, so call this before anything else runs the event loop; a signal
    // sent before the spy exists would be missed.
    bool waitForRun()
    {
        QSignalSpy finished(&window, &DownloadConfigDelegate::preparationFinished);
        return finished.wait(60000);
    }

    QString workspace;
    DownloadConfigDelegate window;
};
} // namespace

TEST_F(DownloadConfigDelegateTest, ControlsFollowTheChoices)
{
    // The first three flags are the choices, the rest the expected states. In the third case PDF
    // is on, URL is chosen and single pages are on: the file fields are off while the address,
    // both mode buttons and the prefix are on. In the fourth, PDF is off, so the address is off
    // even though URL is chosen; the prefix follows the single pages alone.
    const struct
    {
        bool pdf;
        bool url;
        bool pages;
        bool fileEnabled, urlEnabled, modesEnabled, prefixEnabled;
    } cases[] = {
        {false, false, false, false, false, false, false},
        {true, false, false, true, false, true, false},
        {true, true, true, false, true, true, true},
        {false, true, true, false, false, false, true},
    };
    // The cases share one window, so each also checks the change from the state the previous one
    // left.
    for (const auto &c : cases) {
        window.btnDownloadPDF()->setChecked(c.pdf);
        (c.url ? window.urlMode() : window.fileMode())->setChecked(true);
        window.btnDownloadSingle()->setChecked(c.pages);
        EXPECT_EQ(window.txtFile()->isEnabled(), c.fileEnabled);
        EXPECT_EQ(window.txtRange()->isEnabled(), c.fileEnabled);
        EXPECT_EQ(window.btnBrowse()->isEnabled(), c.fileEnabled);
        EXPECT_EQ(window.btnDefault()->isEnabled(), c.fileEnabled);
        EXPECT_EQ(window.txtURL()->isEnabled(), c.urlEnabled);
        EXPECT_EQ(window.fileMode()->isEnabled(), c.modesEnabled);
        EXPECT_EQ(window.txtPrefix()->isEnabled(), c.prefixEnabled);
    }

    // Attachments: each path once, the buttons follow the selection.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("files"));
    for (const char *name : {"a.txt", "b.txt"}) {
        // The file is closed when `file` leaves the scope, so its 2048 bytes are on disk before
        // the model reads the size: 2048 / 1024 gives the "2.000000 KB" below.
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    // Four paths go in and two remain: the second a.txt is a duplicate and the folder itself is
    // not taken as an attachment.
    window.addAttachments({folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/b.txt"), folder + QStringLiteral("/a.txt"), folder});
    EXPECT_EQ(window.attachments()->items(), (QStringList{folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/b.txt")}));
    EXPECT_EQ(window.attachments()->index(0, DownloadAttachmentsModel::SizeColumn).data().toString(), QStringLiteral("2.000000 KB"));
    // Dropped files: the last PDF into the file field, or attachments on their tab.
    window.onFilesDropped({folder + QStringLiteral("/a.txt"), kManual, folder});
    EXPECT_EQ(window.txtFile()->text(), kManual);
    window.tabView()->setCurrentIndex(1);
    // With the attachments tab in front even a PDF becomes an attachment. b.txt is already listed,
    // so two items grow to three and not to four.
    window.onFilesDropped({folder + QStringLiteral("/b.txt"), kManual});
    EXPECT_EQ(window.attachments()->items().size(), 3);
    auto *remove = window.findChild<QToolButton *>(QStringLiteral("btnRemove"));
    auto *down = window.findChild<QToolButton *>(QStringLiteral("btnMoveDown"));
    ASSERT_TRUE(remove && down);
    EXPECT_FALSE(remove->isEnabled());
    // Row 2 is the last of three, so it can be removed but has nowhere further down to go.
    window.tableView()->selectRow(2);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(down->isEnabled());
}

TEST_F(DownloadConfigDelegateTest, OkPreparesTheFilesAndTheValueNamesThem)
{
    window.btnDownloadPDF()->setChecked(true);
    window.fileMode()->setChecked(true);
    window.onDefaultPDFFile();
    EXPECT_EQ(window.txtFile()->text(), kManual);
    // Typed as key presses so that the field can refuse single characters: the "x" is dropped
    // while the space before it stays.
    QTest::keyClicks(window.txtRange(), QStringLiteral("2-6 x"));
    EXPECT_EQ(window.txtRange()->text(), QStringLiteral("2-6 ")) << "only digits, commas and dashes";
    window.btnDownloadSingle()->setChecked(true);
    window.txtPrefix()->setText(QStringLiteral("page-"));

    window.btnOK()->click();
    // These checks must come before waitForRun(): the event loop has not run since the click, so
    // the window is still in its running state.
    EXPECT_TRUE(window.isRunning());
    EXPECT_FALSE(window.btnOK()->isEnabled());
    EXPECT_FALSE(window.txtFile()->isEnabled());
    EXPECT_TRUE(window.btnCancel()->isEnabled()) << "the run can be stopped";
    // The window is never shown, so isVisible() would be false; isVisibleTo() asks whether the bar
    // would show together with its window.
    EXPECT_TRUE(window.prgBar()->isVisibleTo(&window));
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(window.closeMode(), 1);
    EXPECT_EQ(window.result(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());

    EXPECT_EQ(qpdfPageCount(workspace + QStringLiteral("/libtasn1.pdf")), 5) << "pages 2 to 6";
    // The book's range 1-4 gives 1.pdf to 4.pdf. The prefix "page-" appears in the XML but not in
    // these file names.
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(qpdfPageCount(workspace + QStringLiteral("/pages/%1.pdf").arg(page)), 1);
    const QString xml = DownloadConfigDelegate::xmlForWorkspace(workspace);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<downloadconfig><pdf size=\""))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral(">./files/downloads/libtasn1.pdf</pdf><pdfpages prefix=\"page-\">")))
        << qPrintable(xml);
    // Four sizes are joined by three semicolons. Counting starts after "<pdfpages", so the part
    // about the whole PDF does not add to it.
    EXPECT_EQ(xml.section(QStringLiteral("<pdfpages"), 1).count(QLatin1Char(';')), 3) << "four page sizes";

    // The settings come back in a new window.
    DownloadConfigDelegate again;
    // Setting the workspace is enough to load the stored settings. The range comes back without
    // the trailing space that was typed.
    again.setWorkspace(workspace);
    EXPECT_EQ(again.txtRange()->text(), QStringLiteral("2-6"));
    EXPECT_EQ(again.txtPrefix()->text(), QStringLiteral("page-"));
    EXPECT_TRUE(again.btnDownloadSingle()->isChecked());
}

TEST_F(DownloadConfigDelegateTest, BadInputIsToldInPlaceAndCancelKeepsTheValue)
{
    window.btnDownloadPDF()->setChecked(true);
    window.urlMode()->setChecked(true);
    // An empty address is found before a run starts, so there is no signal to wait for and the
    // message stands in the status label.
    window.btnOK()->click();
    EXPECT_FALSE(window.isRunning());
    EXPECT_FALSE(window.lblStatus()->text().isEmpty());

    window.fileMode()->setChecked(true);
    window.txtFile()->setText(QStringLiteral("/nowhere/gone.pdf"));
    // Holds the answer for the one alert that the failing copy raises. The missing file is noticed
    // by the run itself, which is why this case waits and the empty address above does not.
    LogAlert::setTestAnswers({true});
    window.btnOK()->click();
    ASSERT_TRUE(waitForRun());
    // A failed run leaves closeMode() at 0 and OK enabled again, so the input can be corrected and
    // tried once more.
    EXPECT_EQ(window.closeMode(), 0);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Copy file failed!"));
    EXPECT_TRUE(window.lblStatus()->text().contains(QStringLiteral("gone.pdf")));
    EXPECT_TRUE(window.btnOK()->isEnabled());

    // Cancel: the settings are written, the run never happened.
    window.btnCancel()->click();
    EXPECT_EQ(window.closeMode(), 0);
    EXPECT_TRUE(QFile::exists(workspace + QStringLiteral("/.cfg")));
    EXPECT_TRUE(DownloadConfigDelegate::xmlForWorkspace(workspace).contains(QStringLiteral("gone.pdf")));
}

TEST_F(DownloadConfigDelegateTest, CancelDuringTheSplitStopsItAndKeepsTheWindow)
{
    // "ALL" splits the whole manual, which keeps the run busy long enough for the cancel to reach
    // it.
    window.setBookSource({kManual, QString(), QStringLiteral("ALL"), 0});
    window.btnDownloadSingle()->setChecked(true);
    window.btnOK()->click();
    ASSERT_TRUE(window.isRunning());
    // During a run this button stops the run and does not close the window. The end still arrives
    // through preparationFinished, so it has to be waited for.
    window.btnCancel()->click();
    ASSERT_TRUE(waitForRun());
    EXPECT_FALSE(window.isRunning());
    EXPECT_EQ(window.closeMode(), 0);
    EXPECT_TRUE(window.btnOK()->isEnabled());
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty()) << "a stop is no failure";
    // The stopped split must not leave a folder with only some of the pages behind.
    EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/pages")));
}
