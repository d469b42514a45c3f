/*
 * Runs single BatchOperations and checks the progress and the final code they post. Commands are
 * added first, a ChangeRecorder then listens to the operation, and start() does the whole
 * conversion before it returns, so results can be read right after it. Just the test that cancels
 * during the run needs a second thread. The final codes met here are 1 for a finished book, 2 for
 * a cancelled password prompt, 24 for a rejected command and 32 for a cancel.
 */
#include "support/TestEnvironment.h"
#include "batch/Batch.h"
#include "batch/BatchOperation.h"
#include "output/ConvertBookNotification.h"
#include "pages/ImportProgressNotification.h"
#include "platform/NotificationCenter.h"
#include "pages/support/PdfFixtures.h"
#include "support/BatchFixtures.h"

#include <QFileInfo>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

namespace {
// One posted notification: `index` is the progress up to 100, `code` stays 0 until the operation
// ends, and `id` and `row` tell which operation sent it.
struct Change
{
    int index;
    int code;
    QString id;
    int row;
};

// Collects the operation's ProcessChangeNotification while it lives.
class ChangeRecorder
{
public:
    // Observes this one operation as the sender, so the recorder must be created after the
    // operation and before start() to catch every change.
    explicit ChangeRecorder(const BatchOperation &operation)
        : m_token(NotificationCenter::defaultCenter().addObserver(
              BatchOperation::processChangeNotification, &operation, [this](const Notification &note) {
                  changes.append({note.userInfo.value(QStringLiteral("index")).toString().toInt(),
                                  note.userInfo.value(QStringLiteral("code")).toString().toInt(),
                                  note.userInfo.value(QStringLiteral("id")).toString(),
                                  note.userInfo.value(QStringLiteral("row")).toString().toInt()});
              }))
    {
    }
    // The observer writes into this object, so it has to be taken off before the object goes.
    ~ChangeRecorder() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    QList<Change> changes;

private:
    NotificationCenter::Token m_token;
};

// Gives a complete set of commands, the input file first. Identifier and row are arbitrary marks
// that must come back unchanged in the notifications.
std::shared_ptr<BatchOperation> operationFor(const QString &pdf, const QString &folder)
{
    auto operation = std::make_shared<BatchOperation>();
    operation->addParament(Batch::InputFile, pdf);
    operation->addParament(Batch::OutputFolder, folder);
    operation->addParament(Batch::OutputName, QStringLiteral("index"));
    operation->addParament(Batch::Quality, QStringLiteral("1"));
    operation->setIdenfier(QStringLiteral("1700000000.000000_3"));
    operation->setRow(3);
    return operation;
}
} // namespace

TEST(BatchOperation, ReportsRisingProgressAndTheFinalCode)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("op"));
    const auto operation = operationFor(BatchFixtures::writePdf(4), folder);
    ChangeRecorder recorder(*operation);
    // Progress before the run starts is not counted.
    ConvertBookNotification::post(1, QStringLiteral("elsewhere"));
    EXPECT_EQ(operation->StatusIndex(), 0);
    operation->start();

    ASSERT_GE(recorder.changes.size(), 2);
    // Four steps for each page and 16 more for the writer: 4 * 4 + 16 = 32 for this PDF.
    EXPECT_EQ(operation->StatusCount(), 4 * 4 + 16);
    int last = 0;
    for (const Change &change : std::as_const(recorder.changes)) {
        // Equal values may follow each other, but the progress must not fall back.
        EXPECT_GE(change.index, last);
        EXPECT_LE(change.index, 100);
        EXPECT_EQ(change.id, QStringLiteral("1700000000.000000_3"));
        EXPECT_EQ(change.row, 3);
        last = change.index;
    }
    // A code other than 0 tells listeners that the operation has ended, so it may come with the
    // last change alone.
    for (qsizetype i = 0; i + 1 < recorder.changes.size(); ++i)
        EXPECT_EQ(recorder.changes.at(i).code, 0);
    EXPECT_EQ(recorder.changes.last().code, 1);
    EXPECT_GT(recorder.changes.last().index, 50);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/index.html")).isFile());
}

// Posts import progress while the engine waits for a password, then cancels.
class ProgressPostingPrompt : public BatchPasswordPrompt
{
public:
    // Called from inside start(), when the operation is already listening. The engine stands still
    // meanwhile, so the steps posted here are the only progress, and returning no value then ends
    // the run with code 2.
    std::optional<QString> askPassword(const QString &) override
    {
        for (const auto &[page, type] : steps)
            ImportProgressNotification::post(page, 10, type, QString());
        return std::nullopt;
    }
    void passwordRejected(const QString &, const QString &) override {}
    QList<std::pair<int, QString>> steps;
};

TEST(BatchOperation, RepeatedProgressCountsOnceButIsAlwaysPosted)
{
    const QString pdf = BatchFixtures::writePdf(1);
    const QString locked = QFileInfo(pdf).path() + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(pdf, locked, QStringLiteral("pw")));
    const auto operation = operationFor(locked, TestEnvironment::makeScratchFolder(QStringLiteral("count")));
    auto prompt = std::make_shared<ProgressPostingPrompt>();
    // The second step repeats the first and does not count. The fourth has the page of the third
    // but another type, so it does count: three in all.
    prompt->steps = {{1, QStringLiteral("pages")}, {1, QStringLiteral("pages")}, {2, QStringLiteral("pages")},
                     {2, QStringLiteral("thumbs")}};
    operation->batch().setPasswordPrompt(prompt);
    ChangeRecorder recorder(*operation);
    operation->start();
    EXPECT_EQ(operation->StatusIndex(), 3);
    // An encrypted PDF counts no pages until it is opened: only the writer's steps.
    EXPECT_EQ(operation->StatusCount(), 16);
    // Four posts, the repeated one included, and the final change with the code.
    ASSERT_EQ(recorder.changes.size(), 5);
    // Two pages of ten rendered: a fifth of the rendering, itself the larger
    // part of a conversion (ConversionProgress weighs the phases).
    EXPECT_GT(recorder.changes.at(3).index, 0);
    EXPECT_LT(recorder.changes.at(3).index, 20);
    EXPECT_EQ(recorder.changes.last().code, 2);
}

TEST(BatchOperation, AnEncryptedPdfCountsItsPagesOnceUnlocked)
{
    const QString pdf = BatchFixtures::writePdf(3);
    const QString locked = QFileInfo(pdf).path() + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(pdf, locked, QStringLiteral("pw")));
    const auto operation = operationFor(locked, TestEnvironment::makeScratchFolder(QStringLiteral("unlocked")));
    operation->batch().setPasswordPrompt(std::make_shared<FixedPasswordPrompt>(QStringLiteral("pw")));
    operation->start();
    EXPECT_EQ(operation->batch().returnCode(), 1);
    // 3 * 4 + 16 = 28: the pages are added once the password has opened the PDF, and once only.
    EXPECT_EQ(operation->StatusCount(), 3 * 4 + 16);
}

TEST(BatchOperation, ARejectedCommandOrACancelKeepsTheConversionFromStarting)
{
    const QString pdf = BatchFixtures::writePdf(1);
    struct Case
    {
        QString label;
        // Applied on top of operationFor's commands, so the Quality of "0" comes after a valid "1"
        // and must still keep the conversion from starting.
        std::function<void(BatchOperation &)> prepare;
        int code;
    };
    const QList<Case> cases = {
        {QStringLiteral("rejected first command"),
         [](BatchOperation &operation) { operation.addParament(Batch::Quality, QStringLiteral("0")); }, 24},
        {QStringLiteral("cancelled before the start"), [](BatchOperation &operation) { operation.cancel(); }, 32},
    };
    for (const Case &check : cases) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("nostart"));
        const auto operation = operationFor(pdf, folder);
        check.prepare(*operation);
        ChangeRecorder recorder(*operation);
        operation->start();
        // Even an operation that does not start has to post its code, or a listener would wait for
        // its end in vain.
        ASSERT_FALSE(recorder.changes.isEmpty()) << check.label.toStdString();
        EXPECT_EQ(recorder.changes.last().code, check.code) << check.label.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/index.html"))) << check.label.toStdString();
    }

    // One command alone never starts a conversion.
    BatchOperation single;
    single.addParament(Batch::InputFile, pdf);
    ChangeRecorder recorder(single);
    single.start();
    ASSERT_EQ(recorder.changes.size(), 1);
    // The one change carries code 0, so it reports neither success nor an error.
    EXPECT_EQ(recorder.changes.last().code, 0);
}

TEST(BatchOperation, ACancelDuringTheRunEndsItWithThirtyTwo)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("stop"));
    // Forty pages keep the engine busy long enough for the cancel to arrive during the conversion.
    const auto operation = operationFor(BatchFixtures::writePdf(40), folder);
    ChangeRecorder recorder(*operation);
    std::thread worker([&] { operation->start(); });
    // Cancelling before any progress would test the case of a cancel before the start.
    // isFinished() ends the loop if the run is over without having counted a step.
    while (operation->StatusIndex() == 0 && !operation->isFinished())
        QThread::msleep(5);
    operation->cancel();
    // The changes are recorded while the worker runs, so they are read after it has ended.
    worker.join();
    ASSERT_FALSE(recorder.changes.isEmpty());
    EXPECT_EQ(recorder.changes.last().code, 32);
    EXPECT_EQ(operation->batch().returnCode(), 32);
    // A cancelled run must not name a book, even if some of its pages were already done.
    EXPECT_TRUE(operation->batch().bookPath().isEmpty());
}
