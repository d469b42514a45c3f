// The publish dialog with a small book of pictures: the checks before a run,
// the progress it shows, Cancel, and the report of a finished run.
#include "ui/output/PublishBookWindowDelegate.h"

#include "book/FlashTemplate.h"
#include "output/ConvertBookInfo.h"
#include "output/FlashBookOutput.h"
#include "output/PackagedOutputs.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/OutputReport.h"

#include "support/PictureBook.h"
#include "support/QStringPrinter.h"
#include "support/RecordingDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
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


class PublishDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 3));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("publish-dialog"));
        m_dialog = std::make_unique<PublishBookWindowDelegate>(
            [this](const QString &folder, const QString &name, int kind) {
                return PackagedOutputs::makeWriter(kind, m_source, m_template, folder, name);
            },
            nullptr, &m_desktop);
        m_dialog->setReportRunner([this](OutputReport &report) {
            m_reportPath = report.outputFileName();
            QTest::mouseClick(report.viewBookButton(), Qt::LeftButton);
        });
        ConvertParament para;
        para.setStrOutputFolder(m_out);
        para.setStrOutputName(QStringLiteral("manual"));
        para.setStrTitle(QStringLiteral("The manual"));
        para.setIsConvertBasicHtml(0);
        m_dialog->setConvertPara(para);
        m_dialog->show();
        LogAlert::setTestAnswers({});
    }

    void TearDown() override { LogAlert::clearTestAnswers(); }

    bool waitForEnd() { return QTest::qWaitFor([this] { return !m_dialog->isStart(); }, 60000); }

    FlashPageSource m_source;
    FlashTemplate m_template;
    QString m_out;
    RecordingDesktop m_desktop;
    std::unique_ptr<PublishBookWindowDelegate> m_dialog;
    QString m_reportPath;
};
} // namespace

TEST_F(PublishDialogTest, PublishesTheBookShowsTheReportAndEndsWithOne)
{
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_TRUE(m_dialog->isStart());
    EXPECT_FALSE(m_dialog->btnPublic()->isEnabled());
    EXPECT_TRUE(m_dialog->txtOutputName()->isReadOnly());
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(finished.wait(30000) || !finished.isEmpty());
    EXPECT_EQ(finished.first().at(0).toInt(), 1);
    EXPECT_EQ(m_dialog->closeMode(), 1);
    EXPECT_EQ(m_dialog->projectFilePath(), m_out);
    const QString index = m_out + QStringLiteral("/manual.html");
    EXPECT_TRUE(QFileInfo::exists(index));
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/mobile/index.html")));
    // The report names the index page, and View book opens it.
    EXPECT_EQ(m_reportPath, index);
    EXPECT_EQ(m_desktop.opened, QStringList{index});
    EXPECT_EQ(m_dialog->convertPara().strOutputName(), QStringLiteral("manual"));
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}

TEST_F(PublishDialogTest, ProgressOfAnotherRunIsIgnored)
{
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(m_dialog->isStart());
    // The run's own notes reach the dialog through the event loop, which has
    // not turned yet: only the notes handed in here are seen.
    const QString before = m_dialog->lblInfo()->text();
    m_dialog->ConvertMSG({{QStringLiteral("index"), 7}, {QStringLiteral("count"), 16},
                          {QStringLiteral("type"), QStringLiteral("7")}, {QStringLiteral("id"), QStringLiteral("another run")}});
    EXPECT_EQ(m_dialog->lblInfo()->text(), before);
    EXPECT_EQ(m_dialog->prgBar()->maximum(), 0) << "still waiting for the first step";

    m_dialog->ConvertMSG({{QStringLiteral("index"), 8}, {QStringLiteral("count"), 16},
                          {QStringLiteral("type"), QStringLiteral("8")}, {QStringLiteral("id"), m_dialog->taskID()}});
    EXPECT_EQ(m_dialog->lblInfo()->text(), ConvertBookInfo::localizedStepText(8));
    EXPECT_EQ(m_dialog->prgBar()->value(), 8 * m_dialog->prgBar()->maximum() / 16);
    // A note without an id is taken.
    m_dialog->ConvertMSG({{QStringLiteral("index"), 9}, {QStringLiteral("count"), 16}, {QStringLiteral("type"), QStringLiteral("9")}});
    EXPECT_EQ(m_dialog->lblInfo()->text(), ConvertBookInfo::localizedStepText(9));
    ASSERT_TRUE(waitForEnd());
}

TEST_F(PublishDialogTest, CancelDuringTheRunKeepsTheEarlierBookAndTheDialogOpen)
{
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/notes.txt"), "the user's own"));
    const Files before = TestFiles::contents(m_out);
    ASSERT_TRUE(before.contains(QStringLiteral("manual.html")));

    // The same dialog again, as the next Publish opens it.
    m_dialog->setResult(0);
    m_dialog->show();
    m_template.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("640"));
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    LogAlert::setTestAnswers({true}); // replace the book
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(m_dialog->isStart());
    // Escape cancels the run as the Cancel button does; the dialog stays.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog->btnCancel()->isEnabled());
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_TRUE(waitForEnd());
    QTest::qWait(50);
    EXPECT_TRUE(TestFiles::contents(m_out) == before);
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

TEST_F(PublishDialogTest, ReplacingIsAskedAndNoKeepsEverything)
{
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
    for (const QString &name : {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral(".hidden"), QStringLiteral(" padded ")}) {
        m_dialog->txtOutputName()->clear();
        QTest::keyClicks(m_dialog->txtOutputName(), name);
        EXPECT_TRUE(m_dialog->nameProblemLabel()->isVisible()) << name.toStdString();
        QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
        EXPECT_FALSE(m_dialog->isStart()) << name.toStdString();
        EXPECT_TRUE(m_dialog->nameProblemLabel()->isVisible()) << name.toStdString();
        EXPECT_FALSE(m_dialog->nameProblemLabel()->text().isEmpty());
    }
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    EXPECT_TRUE(TestFiles::tree(m_out).isEmpty());
    EXPECT_TRUE(TestFiles::tree(QFileInfo(m_out).absolutePath() + QStringLiteral("/outside")).isEmpty());
    m_dialog->txtOutputName()->clear();
    QTest::keyClicks(m_dialog->txtOutputName(), QStringLiteral("Manual 2 (final)"));
    EXPECT_FALSE(m_dialog->nameProblemLabel()->isVisible());
    EXPECT_TRUE(PublishBookWindowDelegate::nameProblem(QStringLiteral("Manual 2 (final)")).isEmpty());
}

TEST_F(PublishDialogTest, AnEmptyNameOrTitleAsksFirst)
{
    // Both empty: "Default Input" fills both and the user presses Publish again.
    m_dialog->txtOutputName()->clear();
    m_dialog->txtTitle()->clear();
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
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
    EXPECT_EQ(LogAlert::askedAlerts().first().text, QStringLiteral("1.Input the file name!"));
    EXPECT_TRUE(m_dialog->txtOutputName()->text().isEmpty());

    // The title alone: "Ignore" publishes without one.
    m_dialog->txtOutputName()->setText(QStringLiteral("untitled"));
    m_dialog->txtTitle()->clear();
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    asked = LogAlert::askedAlerts().first();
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
    m_dialog->setPhonePagesCheck([] { return true; }, [&made] { ++made; });
    // OK: the images are made and reviewed; this press writes nothing.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(m_dialog->isStart());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().kind, LogAlert::Kind::OKCancel);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("No any images for mobile version!"));
    EXPECT_TRUE(TestFiles::tree(m_out).isEmpty());

    // Cancel: the book is published without its mobile version.
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m_dialog->mtxLoadType()->checkedId(), 2);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/manual.html")));
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/mobile")));
    EXPECT_EQ(m_dialog->convertPara().loadType(), 2);
    // Without the mobile version the images are not asked about: only the
    // replacing of the book just written is (answered No here).
    LogAlert::setTestAnswers({});
    m_dialog->show();
    QTest::mouseClick(m_dialog->btnPublic(), Qt::LeftButton);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().kind, LogAlert::Kind::YesNo);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(m_dialog->isStart());
}
