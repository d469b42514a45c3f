// One publish run as the publish dialog starts it: the kinds and load types
// it writes, and what a cancel or a failed write leaves of an earlier book.
#include "output/OutputOperation.h"

#include "book/FlashTemplate.h"
#include "output/ConvertBookNotification.h"
#include "output/FlashBookOutput.h"
#include "output/PackagedOutputs.h"
#include "platform/NotificationCenter.h"

#include "support/FileSizeLimit.h"
#include "support/PictureBook.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {
using Files = QMap<QString, QByteArray>;


// Holds a three-page book, a template and an output folder that the runs of one test share, so a
// later run publishes over what an earlier one left. para() describes a publish and run() carries
// it out; a test can change m_source or m_template between runs to get a different book.
class OutputOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 3));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("publish"));
    }

    // Describes a book folder named "book" in m_out; just the load type and the zip flag differ
    // from call to call.
    ConvertParament para(int loadType, bool zip) const
    {
        ConvertParament para;
        para.setIOutputType(ConvertParament::HtmlFolder);
        para.setStrOutputFolder(m_out);
        para.setStrOutputName(QStringLiteral("book"));
        para.setStrTitle(QStringLiteral("A published book"));
        para.setLoadType(loadType);
        // The setting is a number, 1 for an archive and 0 for a plain folder.
        para.setCompressToZip(zip ? 1 : 0);
        para.setIsConvertBasicHtml(0);
        return para;
    }

    // Runs `operation` with a writer made as the dialog makes it.
    bool run(OutputOperation &operation, const QString &taskID = QStringLiteral("run"))
    {
        // The operation names the folder and the file the writer works in, so both are asked of it
        // and not taken from m_out.
        const std::unique_ptr<FlashBookOutput> writer = PackagedOutputs::makeWriter(
            operation.convertPara().iOutputType(), m_source, m_template, operation.writerFolder(),
            operation.writerName());
        // The writer is configured and given its task before main() gets it; the task ID is what
        // an observer uses to pick out the notifications of this run.
        operation.configureWriter(*writer, m_template.otherScript());
        writer->setTaskID(taskID);
        writer->setIsProcess(true);
        return operation.main(*writer);
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    QString m_out;
};
} // namespace

TEST_F(OutputOperationTest, WritesTheBookFolderTheArchiveAndTheHtml5OnlyBook)
{
    const struct
    {
        const char *what;
        int loadType;
        bool zip;
        QString result;     // relative to the output folder; "" the folder itself
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"book folder with the mobile version", OutputOperation::FlashThenHtml5, false, QString(),
         {QStringLiteral("book.html"), QStringLiteral("files/page/1.jpg"), QStringLiteral("mobile/index.html")},
         {QStringLiteral("book.zip")}},
        {"book folder without the mobile version", OutputOperation::FlashOnly, false, QString(),
         {QStringLiteral("book.html"), QStringLiteral("files/page/3.jpg")},
         {QStringLiteral("mobile"), QStringLiteral("files/mobile")}},
        {"HTML5 only", OutputOperation::Html5Only, false, QString(),
         {QStringLiteral("book.html"), QStringLiteral("files/mobile/1.jpg")},
         {QStringLiteral("mobile/index.html"), QStringLiteral("files/page")}},
        {"zip archive", OutputOperation::FlashThenHtml5, true, QStringLiteral("book.zip"),
         {QStringLiteral("book.zip")},
         {QStringLiteral("book.html"), QStringLiteral("files")}},
    };
    for (const auto &c : cases) {
        // The cases share one folder. Without this clearing, the mobile/index.html of the first
        // case would still be there when the second expects no "mobile".
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        OutputOperation operation(para(c.loadType, c.zip));
        // A new operation already reads Finished, so the status alone does not show that a run
        // took place; the result of run() and the files do.
        EXPECT_EQ(operation.status(), OutputOperation::Finished) << c.what;
        ASSERT_TRUE(run(operation)) << c.what << ": " << operation.failureText().toStdString();
        EXPECT_EQ(operation.status(), OutputOperation::Finished) << c.what;
        // An empty result means the output folder itself; "book.zip" means that name inside it.
        EXPECT_EQ(operation.projectFilePath(), c.result.isEmpty() ? m_out : m_out + QLatin1Char('/') + c.result)
            << c.what;
        for (const QString &path : c.present)
            EXPECT_TRUE(QFileInfo::exists(m_out + QLatin1Char('/') + path)) << c.what << ": " << path.toStdString();
        for (const QString &path : c.absent)
            EXPECT_FALSE(QFileInfo::exists(m_out + QLatin1Char('/') + path)) << c.what << ": " << path.toStdString();
    }
    // The index page names the book and says whether a mobile version exists.
    QDir(m_out).removeRecursively();
    QDir().mkpath(m_out);
    // Html5ThenFlash is the load type that the table above leaves out.
    OutputOperation withMobile(para(OutputOperation::Html5ThenFlash, false));
    ASSERT_TRUE(run(withMobile));
    const QByteArray index = TestFiles::read(m_out + QStringLiteral("/book.html"));
    EXPECT_TRUE(index.contains("A published book"));
}

TEST_F(OutputOperationTest, EveryKindIsAvailable)
{
    for (const int kind : {int(ConvertParament::HtmlFolder), int(ConvertParament::MacApplication),
                           int(ConvertParament::WindowsExecutable), int(ConvertParament::WordPressPackage),
                           int(ConvertParament::JoomlaPackage), int(ConvertParament::DrupalPackage)})
        EXPECT_TRUE(OutputOperation::isKindAvailable(kind)) << kind;
    // The extension follows the kind until the archive flag is set: a Mac application is "app"
    // without the flag and "zip" with it, while a Joomla package is "zip" even without it.
    EXPECT_EQ(OutputOperation::outputExtension(ConvertParament::HtmlFolder, false), QStringLiteral("html"));
    EXPECT_EQ(OutputOperation::outputExtension(ConvertParament::MacApplication, false), QStringLiteral("app"));
    EXPECT_EQ(OutputOperation::outputExtension(ConvertParament::WindowsExecutable, false), QStringLiteral("exe"));
    EXPECT_EQ(OutputOperation::outputExtension(ConvertParament::JoomlaPackage, false), QStringLiteral("zip"));
    EXPECT_EQ(OutputOperation::outputExtension(ConvertParament::MacApplication, true), QStringLiteral("zip"));
}

// Publishing over an earlier book: a cancel at step 5 and a write that fails
// both leave the earlier book and the user's own files byte for byte.
TEST_F(OutputOperationTest, CancelAndFailureLeaveTheEarlierBookAsItWas)
{
    OutputOperation first(para(OutputOperation::FlashThenHtml5, false));
    ASSERT_TRUE(run(first)) << first.failureText().toStdString();
    // Two files that no publish wrote, one beside the book and one inside its "files" folder,
    // where replacing that folder whole would lose it.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/notes.txt"), "the user's own"));
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/files/letter.txt"), "also the user's"));
    // Maps each path to its bytes, so one comparison later finds a file that was lost, added or
    // changed.
    const Files before = TestFiles::contents(m_out);
    ASSERT_TRUE(before.contains(QStringLiteral("book.html")));
    // The next book differs, so a half-swapped folder would show.
    m_template.setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("777"));
    // The four lists are shortened together so that they still agree. The book goes from three
    // pages to two, and files/page/3.jpg then tells the earlier book from the next.
    for (FlashPageList *list : {&m_source.pages(), &m_source.normalPages(), &m_source.thumbPages(), &m_source.phonePages()})
        list->removeLast();

    OutputOperation cancelled(para(OutputOperation::FlashThenHtml5, false));
    QList<int> steps;
    // The observer is not bound to one task, so the lambda checks the task ID itself. It holds
    // steps and cancelled by reference and has to be removed before they go out of scope.
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr, [&](const Notification &note) {
            if (!ConvertBookNotification::isForTask(note.userInfo, QStringLiteral("cancelled")))
                return;
            const int step = note.userInfo.value(QStringLiteral("index")).toInt();
            steps.append(step);
            // The cancel comes from inside a notification, while run() has yet to return.
            if (step == 5)
                cancelled.cancel();
        });
    EXPECT_FALSE(run(cancelled, QStringLiteral("cancelled")));
    NotificationCenter::defaultCenter().removeObserver(token);
    // Step 5 shows that the cancel was really made, and the missing step 16 that the run did not
    // carry on that far.
    EXPECT_TRUE(steps.contains(5));
    EXPECT_FALSE(steps.contains(16));
    EXPECT_EQ(cancelled.status(), OutputOperation::Cancelled);
    // A cancel is no error, so it leaves no text to show the user.
    EXPECT_TRUE(cancelled.failureText().isEmpty());
    EXPECT_TRUE(TestFiles::contents(m_out) == before) << "after the cancel";

    OutputOperation failed(para(OutputOperation::FlashThenHtml5, false));
    {
        // Limits how large a file may grow, so that a write fails as it would on a full disk. The
        // inner braces lift the limit before the next publish, which has to be able to write.
        const FileSizeLimit diskFull(1);
        EXPECT_FALSE(run(failed));
    }
    EXPECT_EQ(failed.status(), OutputOperation::Failed);
    // These are the system's own words for a write past the size limit, so the cause has to reach
    // the failure text.
    EXPECT_TRUE(failed.failureText().contains(QStringLiteral("File too large"))) << failed.failureText().toStdString();
    EXPECT_TRUE(TestFiles::contents(m_out) == before) << "after the failed write";

    // The same publish, let run, replaces the book and keeps the user's files.
    OutputOperation replaced(para(OutputOperation::FlashThenHtml5, false));
    ASSERT_TRUE(run(replaced));
    const Files after = TestFiles::contents(m_out);
    EXPECT_EQ(after.value(QStringLiteral("notes.txt")), QByteArray("the user's own"));
    EXPECT_EQ(after.value(QStringLiteral("files/letter.txt")), QByteArray("also the user's"));
    // Page 3 belongs to the earlier book alone and has to go with it; page 2 is in both books.
    EXPECT_FALSE(after.contains(QStringLiteral("files/page/3.jpg")));
    EXPECT_TRUE(after.contains(QStringLiteral("files/page/2.jpg")));
}

// A cancel that comes before the run starts stops it at once.
TEST_F(OutputOperationTest, ACancelBeforeTheRunStopsIt)
{
    OutputOperation operation(para(OutputOperation::FlashThenHtml5, false));
    operation.cancel();
    // run() still makes and configures a writer; it is main() that has to notice the earlier
    // cancel.
    EXPECT_FALSE(run(operation));
    EXPECT_EQ(operation.status(), OutputOperation::Cancelled);
    // SetUp made the folder empty, so an empty tree means that the run left nothing in it, not
    // even a folder.
    EXPECT_TRUE(TestFiles::tree(m_out).isEmpty());
}
