// The publish dialog with a small book of pictures: the checks before a run,
// the progress it shows, Cancel, and the report of a finished run.
#include "ui/output/PublishBookWindowDelegate.h"

#include "book/FlashTemplate.h"
#include "book/RecentProjectItem.h"
#include "core/AppUtility.h"
#include "output/ConvertBookInfo.h"
#include "output/EarlierOutput.h"
#include "output/FlashBookOutput.h"
#include "output/PackagedOutputs.h"
#include "output/PluginPackageSettings.h"

#include <QFile>
#include "platform/PropertyList.h"
#include "platform/ZipArchive.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/OutputReport.h"
#include "ui/output/PPDetailView.h"

#include "support/PictureBook.h"
#include "support/QStringPrinter.h"
#include "support/RecordingDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Files = QMap<QString, QByteArray>;


// Sets up a three-picture book, an empty output folder and an open dialog whose surroundings are
// replaced: a factory supplies the writers, a recording desktop takes what would be opened, and
// the report is answered by a callback instead of by a user. Tests press the dialog's real
// buttons, wait with waitForEnd(), and then read the folder, the recorded alerts and the members
// filled by the callback.
class PublishDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running, so no test has to cope with
        // a missing book or template.
        ASSERT_TRUE(fillWithPictures(m_source, 3));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("publish-dialog"));
        // Each test starts from the package options' defaults.
        QFile::remove(PluginPackageSettings::filePath());
        // Opened after the settings file is gone, because that file carries module IDs counted up
        // by earlier tests.
        openDialog();
        // Setting answers also starts the list of asked alerts afresh, which is why tests can
        // expect a count of 1 after each new set. With no answers given, a question counts as
        // answered No.
        LogAlert::setTestAnswers({});
    }

    // The answers are shared by the whole program and not held by the dialog, so they must not
    // outlive the test.
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Opens the dialog afresh, as the user does from the File menu.
    void openDialog()
    {
        // The new dialog is built before the old one is deleted by the assignment. Pointers to
        // widgets taken from the earlier dialog are invalid afterwards and have to be fetched
        // again.
        m_dialog = std::make_unique<PublishBookWindowDelegate>(
            [this](const QString &folder, const QString &name, int kind) {
                // Captures the fixture and not its values: source, template and download folder
                // are read when the dialog asks for a writer. A test may therefore change them
                // after the dialog has been opened.
                auto writer = PackagedOutputs::makeWriter(kind, m_source, m_template, folder, name);
                writer->setDownloadCfgWorkspace(m_downloads);
                return writer;
            },
            nullptr, &m_desktop);
        // Runs where the report would wait for the user. The alerts are copied before View book is
        // pressed, so they are those asked up to the report. A path left in m_reportPath tells a
        // test that the run got as far as its report.
        m_dialog->setReportRunner([this](OutputReport &report) {
            m_reportPath = report.outputFileName();
            m_alertsBeforeReport = LogAlert::askedAlerts();
            QTest::mouseClick(report.viewBookButton(), Qt::LeftButton);
        });
        ConvertParament para;
        para.setStrOutputFolder(m_out);
        para.setStrOutputName(QStringLiteral("manual"));
        para.setStrTitle(QStringLiteral("The manual"));
        para.setIsConvertBasicHtml(0);
        m_dialog->setConvertPara(para);
        m_dialog->show();
    }

    // Turns the event loop for up to a minute. It is true at once if no run was started, so tests
    // check isStart() beforehand or look at the output afterwards. The dialog may close a little
    // later than this, hence the separate waits for finished.
    bool waitForEnd() { return QTest::qWaitFor([this] { return !m_dialog->isStart(); }, 60000); }

    // Chooses the kind as the user does and types the name.
    void choose(int kind, const QString &name, bool zipped = false)
    {
        // A finished run has closed the dialog; clearing the result and showing it again lets one
        // dialog serve several runs.
        m_dialog->setResult(0);
        m_dialog->show();
        QTest::mouseClick(m_dialog->outputTypeButton(kind), Qt::LeftButton);
        // The box is a toggle, so Space is sent only when its state differs from the one wanted. A
        // kind that hides the box leaves it as it was.
        if (m_dialog->btnCompressToZip()->isVisible() && m_dialog->btnCompressToZip()->isChecked() != zipped) {
            m_dialog->btnCompressToZip()->setFocus();
            QTest::keyClick(m_dialog->btnCompressToZip(), Qt::Key_Space);
        }
        m_dialog->txtOutputName()->clear();
        // Typed key by key, so that the field reacts as it does to a user; setText() would not
        // send textEdited.
        QTest::keyClicks(m_dialog->txtOutputName(), name);
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    QString m_out;
    // Empty unless a test sets it; handed to each writer as its download settings folder.
    QString m_downloads;
    RecordingDesktop m_desktop;
    // Declared after the source, template and desktop it works with. Members are destroyed in
    // reverse order, so the dialog goes before the things its callbacks and desktop pointer refer
    // to.
    std::unique_ptr<PublishBookWindowDelegate> m_dialog;
    // Keeps its value when the dialog is opened again, so a test with several runs clears it to
    // prove that a later report came.
    QString m_reportPath;
    QList<LogAlert::Request> m_alertsBeforeReport;
};

// The entry names of an archive; empty when it is none.
QStringList entryNames(const QString &archive)
{
    QStringList names;
    for (const ZipArchive::Entry &entry : ZipArchive::openFile(archive).entries())
        names.append(entry.name);
    return names;
}
} // namespace

TEST_F(PublishDialogTest, PublishesTheBookShowsTheReportAndEndsWithOne)
{
    // Has to be listening before the click, or the signal at the end of the run could be missed.
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_TRUE(m_dialog->isStart());
    EXPECT_FALSE(m_dialog->btnPublic()->isEnabled());
    EXPECT_TRUE(m_dialog->txtOutputName()->isReadOnly());
    ASSERT_TRUE(waitForEnd());
    // wait() counts only signals that arrive while it waits; the second half accepts one that was
    // recorded during waitForEnd().
    ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty());
    EXPECT_EQ(finished.first().at(0).toInt(), 1);
    EXPECT_EQ(m_dialog->closeMode(), 1);
    // For a book folder the project path is the folder itself, not the index page; a zipped book
    // gives the archive instead.
    EXPECT_EQ(m_dialog->projectFilePath(), m_out);
    const QString index = m_out + QStringLiteral("/manual.html");
    EXPECT_TRUE(QFileInfo::exists(index));
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/mobile/index.html")));
    // The report names the index page, and View book opens it.
    EXPECT_EQ(m_reportPath, index);
    EXPECT_EQ(m_desktop.opened, QStringList{index});
    EXPECT_EQ(m_dialog->convertPara().strOutputName(), QStringLiteral("manual"));
    // Name and title are filled in and the folder is empty, so there is nothing to ask about.
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}

TEST_F(PublishDialogTest, ProgressOfAnotherRunIsIgnored)
{
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(m_dialog->isStart());
    // The run's own notes reach the dialog through the event loop, which has
    // not turned yet: only the notes handed in here are seen.
    const QString before = m_dialog->lblInfo()->text();
    // This note carries an id other than taskID(), so neither the text nor the bar may move.
    m_dialog->ConvertMSG({{QStringLiteral("index"), 7}, {QStringLiteral("count"), 16},
                          {QStringLiteral("type"), QStringLiteral("7")}, {QStringLiteral("id"), QStringLiteral("another run")}});
    EXPECT_EQ(m_dialog->lblInfo()->text(), before);
    // A maximum of 0 is how QProgressBar shows work of unknown length.
    EXPECT_EQ(m_dialog->prgBar()->maximum(), 0) << "still waiting for the first step";

    m_dialog->ConvertMSG({{QStringLiteral("index"), 8}, {QStringLiteral("count"), 16},
                          {QStringLiteral("type"), QStringLiteral("8")}, {QStringLiteral("id"), m_dialog->taskID()}});
    EXPECT_EQ(m_dialog->lblInfo()->text(), ConvertBookInfo::localizedStepText(8));
    // The step is scaled to the bar's own range: 8 of 16 is half of it, so a maximum of 100 would
    // give 50.
    EXPECT_EQ(m_dialog->prgBar()->value(), 8 * m_dialog->prgBar()->maximum() / 16);
    // A note without an id is taken.
    m_dialog->ConvertMSG({{QStringLiteral("index"), 9}, {QStringLiteral("count"), 16}, {QStringLiteral("type"), QStringLiteral("9")}});
    EXPECT_EQ(m_dialog->lblInfo()->text(), ConvertBookInfo::localizedStepText(9));
    // The run is real and still going; it is let out before the fixture takes the dialog and the
    // book away.
    ASSERT_TRUE(waitForEnd());
}

TEST_F(PublishDialogTest, CancelDuringTheRunKeepsTheEarlierBookAndTheDialogOpen)
{
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    // Gives events still queued after the run a chance to be handled before the folder's contents
    // are recorded.
    QTest::qWait(50);
    // Lies beside the book without belonging to it, so the comparison also covers files the run
    // has no business with.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/notes.txt"), "the user's own"));
    const Files before = TestFiles::contents(m_out);
    ASSERT_TRUE(before.contains(QStringLiteral("manual.html")));

    // The same dialog again, as the next Publish opens it.
    m_dialog->setResult(0);
    m_dialog->show();
    // Makes the second book differ from the first. With equal settings, a book that had been
    // replaced could look like one that was kept.
    m_template.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("640"));
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    LogAlert::setTestAnswers({true}); // replace the book
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(m_dialog->isStart());
    // Escape cancels the run as the Cancel button does; the dialog stays.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    // Cancel is switched off while the run winds down, so it cannot be asked for twice; it comes
    // back once the run has ended.
    EXPECT_FALSE(m_dialog->btnCancel()->isEnabled());
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of all the files.
    EXPECT_TRUE(TestFiles::contents(m_out) == before);
    // The spy was made after the first run, so an empty list means that the cancelled run did not
    // close the dialog.
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->btnPublic()->isEnabled());
    EXPECT_TRUE(m_dialog->btnCancel()->isEnabled());
    EXPECT_FALSE(m_dialog->infoView()->isVisible());
    // The replace question was asked with the book's name and the folder's.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message,
              QStringLiteral("\"manual.html\" already exists. Do you want to replace it?"));
    EXPECT_TRUE(LogAlert::askedAlerts().first().text.contains(QDir(m_out).dirName()));

    // Cancel outside a run ends the dialog with 0.
    QTest::mouseClick(m_dialog->btnCancel(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.first().at(0).toInt(), 0);
}

// The name typed is the name written, whatever is chosen after it: the zip
// choice and the kind buttons do not bring the last publish's name back.
TEST_F(PublishDialogTest, ANameTypedBeforeTheKindOrZipIsChosenIsTheNameWritten)
{
    m_dialog->txtOutputName()->clear();
    QTest::keyClicks(m_dialog->txtOutputName(), QStringLiteral("book"));
    QTest::mouseClick(m_dialog->outputTypeButton(ConvertParament::WindowsExecutable), Qt::LeftButton);
    EXPECT_EQ(m_dialog->txtOutputName()->text(), QStringLiteral("book"));
    // Back to the book folder, the kind for which the zip choice is used next. The name has by now
    // lived through two changes of kind.
    QTest::mouseClick(m_dialog->outputTypeButton(ConvertParament::HtmlFolder), Qt::LeftButton);
    m_dialog->btnCompressToZip()->setFocus();
    QTest::keyClick(m_dialog->btnCompressToZip(), Qt::Key_Space);
    ASSERT_TRUE(m_dialog->btnCompressToZip()->isChecked());
    EXPECT_EQ(m_dialog->txtOutputName()->text(), QStringLiteral("book"));

    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty());
    // The full list of files is compared, so a manual.html or manual.zip written under the earlier
    // name would be noticed.
    EXPECT_EQ(QDir(m_out).entryList(QDir::Files), QStringList{QStringLiteral("book.zip")});
}

// The replace question calls a file of the user's own a file: only a book
// the program wrote is a project.
TEST_F(PublishDialogTest, TheReplaceQuestionTellsTheUsersOwnFileFromAnEarlierBook)
{
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/manual.html"), "<html><body>My own page</body></html>"));
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message,
              QStringLiteral("\"manual.html\" already exists. Do you want to replace it?"));
    // The message is the same as for an earlier book; it is this longer text that speaks of a
    // file, since the page was not written by the program.
    EXPECT_EQ(LogAlert::askedAlerts().first().text,
              QStringLiteral("A file with the same name already exists in the folder \"%1\". Replacing it will overwrite its "
                             "current contents.")
                  .arg(QDir(m_out).dirName()));
}

TEST_F(PublishDialogTest, ReplacingIsAskedAndNoKeepsEverything)
{
    // There is no manual.html here. The clash is with the folder of page files the book would
    // write into, so the question names "files" and not the book.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/files/page/1.jpg"), "another project's page"));
    const Files before = TestFiles::contents(m_out);
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isStart());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().kind, LogAlert::Kind::YesNo);
    EXPECT_EQ(LogAlert::askedAlerts().first().message,
              QStringLiteral("\"files\" folder already exists in the folder \"%1\". Do you want to replace it?")
                  .arg(QDir(m_out).dirName()));
    EXPECT_TRUE(TestFiles::contents(m_out) == before);
}

TEST_F(PublishDialogTest, NamesThatAreNotOnePlainFileNameAreRefusedInPlace)
{
    // One name for each way to go wrong: leaving the folder, naming a subfolder, being the parent
    // folder, being hidden, and having spaces at the ends.
    for (const QString &name : {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral(".hidden"), QStringLiteral(" padded ")}) {
        m_dialog->txtOutputName()->clear();
        QTest::keyClicks(m_dialog->txtOutputName(), name);
        // The problem shows while typing, before Publish is pressed; pressing it then neither
        // starts a run nor hides the message.
        EXPECT_TRUE(m_dialog->nameProblemLabel()->isVisible()) << name.toStdString();
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        EXPECT_FALSE(m_dialog->isStart()) << name.toStdString();
        EXPECT_TRUE(m_dialog->nameProblemLabel()->isVisible()) << name.toStdString();
        EXPECT_FALSE(m_dialog->nameProblemLabel()->text().isEmpty());
    }
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    EXPECT_TRUE(TestFiles::tree(m_out).isEmpty());
    // "../outside" would land beside the output folder, where looking into that folder alone would
    // not find it.
    EXPECT_TRUE(TestFiles::tree(QFileInfo(m_out).absolutePath() + QStringLiteral("/outside")).isEmpty());
    m_dialog->txtOutputName()->clear();
    QTest::keyClicks(m_dialog->txtOutputName(), QStringLiteral("Manual 2 (final)"));
    // Spaces and brackets inside a name are fine, and the message goes away as soon as the name is
    // good.
    EXPECT_FALSE(m_dialog->nameProblemLabel()->isVisible());
    EXPECT_TRUE(PublishBookWindowDelegate::nameProblem(QStringLiteral("Manual 2 (final)")).isEmpty());
}

TEST_F(PublishDialogTest, AnEmptyNameOrTitleAsksFirst)
{
    // Both empty: "Default Input" fills both and the user presses Publish again.
    m_dialog->txtOutputName()->clear();
    m_dialog->txtTitle()->clear();
    // An answer of true stands for the first button and false for the second. Here false is
    // "Default Input"; further down true is "Go Back" and then "Ignore".
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    // Filling in the defaults does not go on to publish: the press ends here.
    EXPECT_FALSE(m_dialog->isStart());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    LogAlert::Request asked = LogAlert::askedAlerts().first();
    EXPECT_EQ(asked.kind, LogAlert::Kind::Choice);
    EXPECT_EQ(asked.message, QStringLiteral("Warning"));
    EXPECT_EQ(asked.text, QStringLiteral("1.Input the file name!\n2.Input the title recommend."));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Go Back"), QStringLiteral("Default Input")}));
    EXPECT_EQ(m_dialog->txtOutputName()->text(), QStringLiteral("Index"));
    EXPECT_EQ(m_dialog->txtTitle()->text(), QStringLiteral("Demo"));

    // The name alone: "Go Back" leaves the field empty and selected.
    m_dialog->txtOutputName()->clear();
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isStart());
    // The title still holds "Demo" from the step before, so the name is the one thing listed,
    // numbered 1 on its own.
    EXPECT_EQ(LogAlert::askedAlerts().first().text, QStringLiteral("1.Input the file name!"));
    EXPECT_TRUE(m_dialog->txtOutputName()->text().isEmpty());

    // The title alone: "Ignore" publishes without one.
    m_dialog->txtOutputName()->setText(QStringLiteral("untitled"));
    m_dialog->txtTitle()->clear();
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    asked = LogAlert::askedAlerts().first();
    // The numbering follows what is missing: the title was point 2 when both were empty and is
    // point 1 here.
    EXPECT_EQ(asked.text, QStringLiteral("1.Input the title recommend."));
    EXPECT_EQ(asked.buttons.first(), QStringLiteral("Ignore"));
    EXPECT_TRUE(m_dialog->isStart());
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/untitled.html")));
}

TEST_F(PublishDialogTest, AFolderThatCannotBeMadeIsNamed)
{
    const QString file = m_out + QStringLiteral("/plain-file");
    ASSERT_TRUE(TestFiles::write(file, "not a folder"));
    // A folder cannot be made below a plain file, which makes the failure certain without relying
    // on access rights.
    m_dialog->txtOutputFolder()->setText(file + QStringLiteral("/books"));
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isStart());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Failed to Create the directory !"));
}

TEST_F(PublishDialogTest, ZipAndTheKindShowTheExtensionAndTheArchiveIsWritten)
{
    EXPECT_EQ(m_dialog->exFileName()->text(), QStringLiteral(".html"));
    // Every kind this program writes has a button: the packaged ones too.
    for (const int kind : {0, 1, 3, 6, 7, 8})
        EXPECT_NE(m_dialog->outputTypeButton(kind), nullptr) << kind;
    m_dialog->btnCompressToZip()->setFocus();
    QTest::keyClick(m_dialog->btnCompressToZip(), Qt::Key_Space);
    EXPECT_EQ(m_dialog->exFileName()->text(), QStringLiteral(".zip"));
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    const QString archive = m_out + QStringLiteral("/manual.zip");
    // The archive is the project here, where an unzipped book gives its folder.
    EXPECT_EQ(m_dialog->projectFilePath(), archive);
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(m_reportPath, archive);
    // View book shows an archive in its folder.
    EXPECT_EQ(m_desktop.shown, QStringList{archive});
    EXPECT_EQ(m_dialog->convertPara().compressToZip(), 1);
}

TEST_F(PublishDialogTest, AStoredKindWithoutAButtonOpensAsABookFolder)
{
    ConvertParament para;
    para.setIOutputType(ConvertParament::SealedOfflineBook);
    para.setLoadType(7);
    para.setStrOutputFolder(QString());
    para.setStrOutputName(QString());
    para.setStrTitle(QString());
    // Each stored value here is unusable, so each must fall back: the kind to a book folder, the
    // load type 7 to 3, the name to "Index", the title to "Demo" and the empty folder to the
    // default one.
    m_dialog->setConvertPara(para);
    EXPECT_EQ(m_dialog->convertPara().iOutputType(), ConvertParament::HtmlFolder);
    EXPECT_TRUE(m_dialog->outputTypeButton(ConvertParament::HtmlFolder)->isChecked());
    EXPECT_EQ(m_dialog->mtxLoadType()->checkedId(), 3);
    EXPECT_EQ(m_dialog->txtOutputName()->text(), QStringLiteral("Index"));
    EXPECT_EQ(m_dialog->txtTitle()->text(), QStringLiteral("Demo"));
    EXPECT_EQ(m_dialog->txtOutputFolder()->text(), PublishBookWindowDelegate::defaultOutputFolder());
    EXPECT_GE(m_dialog->minimumWidth(), 800);
    EXPECT_GE(m_dialog->minimumHeight(), 600);
}

TEST_F(PublishDialogTest, MissingMobilePageImagesAreMadeFirstOrTheBookGoesWithoutThem)
{
    int made = 0;
    // The first callback says that images are missing, on every call; the second would make them
    // and here counts its calls. As the first never changes its answer, a question that stays away
    // later is due to the load type.
    m_dialog->setPhonePagesCheck([] { return true; }, [&made] { ++made; });
    // OK: the images are made and reviewed; this press writes nothing.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(m_dialog->isStart());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().kind, LogAlert::Kind::OKCancel);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("No any images for mobile version!"));
    // Making the images ends this press; the user publishes with another one after looking at
    // them.
    EXPECT_TRUE(TestFiles::tree(m_out).isEmpty());

    // Cancel: the book is published without its mobile version.
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    // Still 1: declining must not make the images. The dialog moves the load type to 2 instead,
    // and the run that follows writes no mobile folder.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m_dialog->mtxLoadType()->checkedId(), 2);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/manual.html")));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/mobile")));
    EXPECT_EQ(m_dialog->convertPara().loadType(), 2);
    // Without the mobile version the images are not asked about: only the
    // replacing of the book just written is (answered No here).
    LogAlert::setTestAnswers({});
    // The run just finished has closed the dialog, so it is shown again for the third press.
    m_dialog->show();
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().kind, LogAlert::Kind::YesNo);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(m_dialog->isStart());
}

// The question before replacing asks about the file the kind writes, which
// for a Mac application, a Windows program or an archive is not the name
// with the kind's extension: NO leaves the user's file as it was, YES puts
// the book in its place.
TEST_F(PublishDialogTest, TheReplaceQuestionNamesTheFileTheKindWritesAndNoKeepsTheUsersFile)
{
    AppUtility::unzipResourceData(); // the Windows book program
    struct Case
    {
        int kind;
        bool zipped;
        // The name expected on disk after "report.v2" is typed. An application or program loses
        // what follows the last dot and becomes report.app or report.exe, while archives keep it
        // and become report.v2.zip.
        QString written;
        QList<std::pair<QString, QByteArray>> usersFiles;
        // Tells a written book from the user's file of the same name, so that a run which left the
        // old file in place does not pass.
        std::function<bool(const QString &)> isBook;
    };
    // For the content-management packages, an entry named book.html inside some folder of the
    // archive marks the embedded book.
    const auto holdsPackage = [](const QString &package) {
        const QStringList names = entryNames(package);
        return std::any_of(names.cbegin(), names.cend(), [](const QString &name) { return name.endsWith(QLatin1String("/book.html")); });
    };
    const QList<Case> cases = {
        {ConvertParament::MacApplication, false, QStringLiteral("report.app"),
         {{QStringLiteral("report.app/Contents/Info.plist"), "<plist/>"}, {QStringLiteral("report.app/notes.txt"), "mine"}},
         EarlierOutput::isBookApplication},
        {ConvertParament::WindowsExecutable, false, QStringLiteral("report.exe"),
         {{QStringLiteral("report.exe"), "MZ my own program"}}, EarlierOutput::isBookExecutable},
        {ConvertParament::HtmlFolder, true, QStringLiteral("report.v2.zip"),
         {{QStringLiteral("report.v2.zip"), "my own archive"}}, EarlierOutput::isBookArchive},
        {ConvertParament::MacApplication, true, QStringLiteral("report.v2.zip"),
         {{QStringLiteral("report.v2.zip"), "my own archive"}},
         [](const QString &zip) { return entryNames(zip).contains(QStringLiteral("report.app/Contents/Resources/index.html")); }},
        {ConvertParament::WordPressPackage, false, QStringLiteral("report.v2.zip"),
         {{QStringLiteral("report.v2.zip"), "my own archive"}}, holdsPackage},
        {ConvertParament::JoomlaPackage, false, QStringLiteral("report.v2.zip"),
         {{QStringLiteral("report.v2.zip"), "my own archive"}}, holdsPackage},
        {ConvertParament::DrupalPackage, false, QStringLiteral("report.v2.zip"),
         {{QStringLiteral("report.v2.zip"), "my own archive"}}, holdsPackage},
    };
    for (const Case &check : cases) {
        const std::string label = QStringLiteral("kind %1%2").arg(check.kind).arg(check.zipped ? " zipped" : "").toStdString();
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("replace"));
        ASSERT_TRUE(TestFiles::writeTree(folder, check.usersFiles)) << label;
        const Files before = TestFiles::contents(folder);
        const auto treeBefore = TestFiles::tree(folder);
        // Set before choose(), which changes the kind, the zip choice and the name but leaves the
        // folder alone.
        m_dialog->txtOutputFolder()->setText(folder);
        choose(check.kind, QStringLiteral("report.v2"), check.zipped);

        LogAlert::setTestAnswers({false});
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        EXPECT_FALSE(m_dialog->isStart()) << label;
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1) << label;
        const LogAlert::Request asked = LogAlert::askedAlerts().first();
        EXPECT_EQ(asked.kind, LogAlert::Kind::YesNo) << label;
        EXPECT_TRUE(asked.destructive) << label;
        EXPECT_EQ(asked.message, QStringLiteral("\"%1\" already exists. Do you want to replace it?").arg(check.written))
            << label;
        // The No answer must leave the bytes and the list of entries as they were, not just the
        // one file asked about.
        EXPECT_TRUE(TestFiles::contents(folder) == before) << label;
        EXPECT_EQ(TestFiles::tree(folder), treeBefore) << label;

        // A new spy for each case, since the dialog finishes once per case and first() has to be
        // this one's result.
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        LogAlert::setTestAnswers({true});
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        ASSERT_TRUE(waitForEnd()) << label;
        ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty()) << label;
        EXPECT_EQ(finished.first().at(0).toInt(), 1) << label;
        const QString output = folder + QLatin1Char('/') + check.written;
        EXPECT_TRUE(check.isBook(output)) << label;
        // Nothing else of the user's was there to touch, and nothing is left beside the book.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{check.written})
            << label;
        EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("/notes.txt"))) << label;
    }
}

// The content-management kinds show the embedded book's size with its
// units, the system's version and module ID and a link to the maker's help
// on it, and the package is built with what they show.
TEST_F(PublishDialogTest, ThePackageKindsShowSizeVersionIdAndHelpAndThePackageTakesThem)
{
    EXPECT_TRUE(m_dialog->outputExtendView()->isVisible());
    EXPECT_FALSE(m_dialog->pluginExtendView()->isVisible());
    const struct
    {
        int kind;
        PPDetailView *view;
        QString system;
        // Holds the path alone; the check below puts the site in front of it.
        QString help;
    } systems[] = {
        {ConvertParament::WordPressPackage, m_dialog->wordPressDetailView(), QStringLiteral("WordPress"),
         QStringLiteral("/support/how-to-insert-the-flipbook-plugin-into-wordpress.htm")},
        {ConvertParament::JoomlaPackage, m_dialog->joomlaDetailView(), QStringLiteral("Joomla"),
         QStringLiteral("/support/how-to-insert-the-flipbook-into-joomla-website.htm")},
        {ConvertParament::DrupalPackage, m_dialog->drupalDetailView(), QStringLiteral("Drupal"),
         QStringLiteral("/support/how-to-insert-the-flipbook-into-drupal.htm")},
    };
    for (const auto &system : systems) {
        QTest::mouseClick(m_dialog->outputTypeButton(system.kind), Qt::LeftButton);
        EXPECT_FALSE(m_dialog->outputExtendView()->isVisible());
        EXPECT_TRUE(m_dialog->pluginExtendView()->isVisible());
        EXPECT_EQ(m_dialog->exFileName()->text(), QStringLiteral(".zip"));
        EXPECT_EQ(m_dialog->boxDetail()->title(), system.system);
        // Goes through all three views for each kind, so a view left open from the kind chosen
        // before is caught as well.
        for (const auto &other : systems)
            EXPECT_EQ(other.view->isVisible(), other.kind == system.kind) << system.system.toStdString();
        const QString link = system.view->lblURL()->text();
        EXPECT_TRUE(link.startsWith(QStringLiteral("<a href=\"https://tamberlo.example%1\"").arg(system.help))) << link.toStdString();
        EXPECT_TRUE(link.endsWith(QStringLiteral(">How to insert the Zidezido into %1 ?</a>").arg(system.system)))
            << link.toStdString();
        EXPECT_TRUE(system.view->lblURL()->openExternalLinks());
        // WordPress has neither a version nor a module ID.
        if (system.kind == ConvertParament::WordPressPackage) {
            EXPECT_EQ(system.view->comVersion(), nullptr);
            EXPECT_EQ(system.view->txtID(), nullptr);
        } else {
            EXPECT_TRUE(system.view->comVersion()->isVisible()) << system.system.toStdString();
            EXPECT_TRUE(system.view->txtID()->isVisible()) << system.system.toStdString();
        }
    }
    EXPECT_EQ(m_dialog->txtWidth()->text(), QStringLiteral("100"));
    EXPECT_EQ(m_dialog->comUnit()->currentText(), QStringLiteral("%"));
    EXPECT_EQ(m_dialog->getJoomlaVersion(), QStringLiteral("2.5"));
    EXPECT_EQ(m_dialog->getDrupalVersion(), QStringLiteral("7"));

    // Number fields keep digits only: a typed letter is taken away again.
    m_dialog->txtWidth()->clear();
    QTest::keyClicks(m_dialog->txtWidth(), QStringLiteral("640x"));
    EXPECT_EQ(m_dialog->txtWidth()->text(), QStringLiteral("640"));
    // Width and unit are changed but the height is not, so the package must later hold both 640px
    // and 100%.
    m_dialog->comUnit()->setCurrentText(QStringLiteral("px"));
    // Versions: a typed Drupal 5 is 6, a typed Joomla 3 is 3.0.
    m_dialog->drupalDetailView()->comVersion()->setCurrentText(QStringLiteral("5"));
    EXPECT_EQ(m_dialog->getDrupalVersion(), QStringLiteral("6"));
    m_dialog->joomlaDetailView()->comVersion()->setCurrentText(QStringLiteral("3"));
    EXPECT_EQ(m_dialog->getJoomlaVersion(), QStringLiteral("3.0"));
    m_dialog->joomlaDetailView()->comVersion()->setCurrentIndex(0);
    EXPECT_EQ(m_dialog->getJoomlaVersion(), QStringLiteral("2.5"));

    choose(ConvertParament::JoomlaPackage, QStringLiteral("module"));
    m_dialog->joomlaDetailView()->txtID()->clear();
    QTest::keyClicks(m_dialog->joomlaDetailView()->txtID(), QStringLiteral("4a"));
    // The letter of "4a" is dropped, leaving 4, and this number becomes part of the module's
    // folder and file names in the archive.
    EXPECT_EQ(m_dialog->getJoomlaID(), QStringLiteral("4"));
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(m_dialog->isStart());
    // While the package is written its options cannot change.
    EXPECT_FALSE(m_dialog->txtWidth()->isEnabled());
    EXPECT_FALSE(m_dialog->joomlaDetailView()->txtID()->isEnabled());
    EXPECT_FALSE(m_dialog->btnDefaultSize()->isEnabled());
    ASSERT_TRUE(waitForEnd());
    const QString package = m_out + QStringLiteral("/module.zip");
    // A package leaves the folder as project path although its output is a zip, unlike a zipped
    // book.
    EXPECT_EQ(m_dialog->projectFilePath(), m_out);
    EXPECT_TRUE(entryNames(package).contains(QStringLiteral("mod_zidezido_4/mod_zidezido_4.xml")));
    const ZipArchive archive = ZipArchive::openFile(package);
    // A missing entry gives empty text, so the two checks below fail with a message and nothing
    // has to be unwrapped.
    const QByteArray page = archive.read(QStringLiteral("mod_zidezido_4/tmpl/default.php")).value_or(QByteArray());
    EXPECT_TRUE(page.contains("640px")) << page.toStdString();
    EXPECT_TRUE(page.contains("100%")) << page.toStdString();

    // Default size puts back 100 % by 100 %.
    m_dialog->setResult(0);
    m_dialog->show();
    // Starts from 640 px, left by the run before, so both the number and the unit have something
    // to be reset from.
    QTest::mouseClick(m_dialog->btnDefaultSize(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->txtWidth()->text(), QStringLiteral("100"));
    EXPECT_EQ(m_dialog->comUnit()->currentText(), QStringLiteral("%"));
    EXPECT_EQ(m_dialog->txtHeight()->text(), QStringLiteral("100"));
    EXPECT_EQ(m_dialog->comUnit1()->currentText(), QStringLiteral("%"));
}

// Each Joomla package counts the module ID up for the next one, so two
// packages put on one site do not share a module name.
TEST_F(PublishDialogTest, TwoJoomlaPackagesInARowGetModulesOfTheirOwn)
{
    QStringList modules;
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        choose(ConvertParament::JoomlaPackage, name);
        // Read before the press, since pressing Publish counts the stored ID up; the package is
        // built with the ID shown now.
        const QString id = m_dialog->getJoomlaID();
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        ASSERT_TRUE(waitForEnd());
        // The one arg() call fills both places: an ID of 4 gives
        // mod_zidezido_4/mod_zidezido_4.xml.
        modules.append(QStringLiteral("mod_zidezido_%1/mod_zidezido_%1.xml").arg(id));
        EXPECT_TRUE(entryNames(m_out + QLatin1Char('/') + name + QStringLiteral(".zip")).contains(modules.last()))
            << modules.last().toStdString();
        // The open dialog keeps the ID it shows. A new one takes up the stored, higher ID, which
        // is what makes the second module differ.
        openDialog();
    }
    EXPECT_NE(modules.first(), modules.last());
}

// Every press of Publish for a Joomla or Drupal package counts the stored
// module ID up, also when the attempt stops at the replace question; the
// field keeps the ID shown.
TEST_F(PublishDialogTest, EachPublishPressOfAPackageCountsTheStoredModuleIdUp)
{
    const struct
    {
        int kind;
        const char *key;
        PPDetailView *view;
    } systems[] = {{ConvertParament::JoomlaPackage, "jID", m_dialog->joomlaDetailView()},
                   {ConvertParament::DrupalPackage, "dID", m_dialog->drupalDetailView()}};
    // Both kinds write module.zip, so this one file stops both attempts at the replace question
    // and no package is written.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/module.zip"), "an earlier package"));
    for (const auto &system : systems) {
        SCOPED_TRACE(system.key);
        choose(system.kind, QStringLiteral("module"));
        system.view->txtID()->clear();
        QTest::keyClicks(system.view->txtID(), QStringLiteral("4"));
        LogAlert::setTestAnswers({false});
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1) << "the replace question";
        EXPECT_FALSE(m_dialog->isStart());
        // A new object that loads the file itself, so the check is on what was saved and not on
        // what the dialog holds: 4 typed, 5 stored.
        PluginPackageSettings stored;
        stored.loadDictionaryFromFile();
        EXPECT_EQ(stored.value(QString::fromLatin1(system.key)), QStringLiteral("5"));
        EXPECT_EQ(system.view->txtID()->text(), QStringLiteral("4"));
    }
}

// Published books join the start panel's recent projects; a Windows program,
// which the program cannot open again, does not.
TEST_F(PublishDialogTest, AWindowsProgramIsNoRecentProject)
{
    // Reads the stored list anew at each call, so calls before and after a run can be compared.
    const auto recentPaths = [] {
        QStringList paths;
        for (const RecentProjectItem &item : RecentProjectItem::recentProjectList())
            paths.append(item.path());
        return paths;
    };
    // Earlier tests may have left books in the list, so it is compared with itself and not with an
    // empty one.
    const QStringList before = recentPaths();
    choose(ConvertParament::WindowsExecutable, QStringLiteral("program"));
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    // Without this, a run that failed would also leave the list unchanged and the next check would
    // prove nothing.
    ASSERT_FALSE(m_reportPath.isEmpty()) << "the program was written";
    EXPECT_EQ(recentPaths(), before);

    m_out = TestEnvironment::makeScratchFolder(QStringLiteral("publish-recent"));
    // Opened again because the folder field is filled from m_out in openDialog(); changing the
    // member alone would not reach the dialog.
    openDialog();
    choose(ConvertParament::HtmlFolder, QStringLiteral("book"));
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(recentPaths().isEmpty());
    // The newest project comes first, under the same path the dialog reports.
    EXPECT_EQ(recentPaths().first(), m_dialog->projectFilePath());
}

// A Windows program whose book holds a file name that is not plain ASCII
// warns before the report.
TEST_F(PublishDialogTest, AnExecutableWithNamesThatAreNotPlainAsciiWarnsBeforeTheReport)
{
    AppUtility::unzipResourceData();
    // Set with the dialog already open, which works because the writer factory reads the member
    // when it is called.
    m_downloads = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
    const QString document = QStringLiteral("\u00dcberblick.pdf");
    ASSERT_TRUE(TestFiles::write(m_downloads + QLatin1Char('/') + document, "%PDF-1.4 overview"));
    // The settings the writer finds in the download folder: they announce a PDF and name the file
    // just written, which brings the name with the umlaut into the book.
    ASSERT_TRUE(PropertyList::writeXmlFile(QVariantMap{{QStringLiteral("hasPDF"), 1},
                                                       {QStringLiteral("fileType"), 0},
                                                       {QStringLiteral("file"), document}},
                                           m_downloads + QStringLiteral("/.cfg")));
    // The same document goes into both kinds, so the kind alone accounts for the warning. The
    // Windows program comes first and the Mac application ends the loop.
    for (const int kind : {ConvertParament::WindowsExecutable, ConvertParament::MacApplication}) {
        choose(kind, QStringLiteral("overview"));
        // Emptied so that the warning of the first pass cannot be taken for one of the second.
        m_alertsBeforeReport.clear();
        LogAlert::setTestAnswers({});
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        ASSERT_TRUE(waitForEnd());
        ASSERT_FALSE(m_reportPath.isEmpty());
        if (kind == ConvertParament::MacApplication) {
            // Only the Windows program is told about.
            EXPECT_TRUE(m_alertsBeforeReport.isEmpty());
            break;
        }
        ASSERT_EQ(m_alertsBeforeReport.size(), 1);
        EXPECT_EQ(m_alertsBeforeReport.first().kind, LogAlert::Kind::OK);
        EXPECT_EQ(m_alertsBeforeReport.first().message, QStringLiteral("Some files of the eBook may lose!"));
        EXPECT_EQ(m_alertsBeforeReport.first().text,
                  QStringLiteral("Some files are invalid due to the incorrect file name, before importing files, please "
                                 "rename with letters, numbers or underlines."));
        // The warning does not stop anything: the program is written all the same.
        EXPECT_TRUE(EarlierOutput::isBookExecutable(m_out + QStringLiteral("/overview.exe")));
        // Cleared so that the next pass has to bring its own report to get past the check on this
        // member.
        m_reportPath.clear();
        // Lets the closing of the dialog be handled before choose() shows it again for the next
        // kind.
        QTest::qWait(50);
    }
}
