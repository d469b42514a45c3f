// The background writing of the book for an upload: the status bits the
// upload windows read, the work folder emptied first, and a stop.
#include "online/UploadConversion.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {
// The bits add up: a success leaves Started and Ended set, and a failure keeps both and adds
// Failed. Ended by itself therefore says that the writing is over, not that it went well.
constexpr int kWritten = UploadConversion::Started | UploadConversion::Ended;
constexpr int kFailed = kWritten | UploadConversion::Failed;

// Builds the pair a conversion runs: the work and what stops it. The folder's path serves as both
// the place and the content of the page.
UploadConversion::Run writing(const QByteArray &page, bool succeeds)
{
    // Captured by copy, because the work runs after this function has returned. With succeeds
    // false the && ends early and no file is written.
    return {[page, succeeds] {
                return succeeds && TestFiles::write(QStringLiteral("%1/index.html").arg(QString::fromUtf8(page)), page);
            },
            [] {}};
}
} // namespace

TEST(UploadConversion, EndsWithTheStatusOfItsWritingAndLeavesOnlyTheNewBook)
{
    const struct
    {
        const char *name;
        bool prepared;
        bool succeeds;
        int status;
        bool converted;
    } cases[] = {
        {"written", true, true, kWritten, true},
        {"the writer failed", true, false, kFailed, false},
        {"the book could not be taken", false, false, kFailed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("upload-conversion"));
        ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/old-page.html"), "an earlier book"));
        // An empty optional stands for a book that cannot be taken: there is then no work to run,
        // and the conversion ends as failed.
        UploadConversion conversion(folder, [&](const QString &into) {
            return c.prepared ? std::optional(writing(into.toUtf8(), c.succeeds)) : std::nullopt;
        });
        // Has to be connected before start(), since the case without a prepared book expects its
        // signal to have come by the time start() returns.
        QSignalSpy finished(&conversion, &UploadConversion::finished);
        ASSERT_TRUE(conversion.start());
        if (c.prepared) {
            // Holds even for a very quick writer as long as its end is taken up by the event loop,
            // which first runs in the wait below.
            EXPECT_EQ(conversion.convertStatus(), int(UploadConversion::Started));
            EXPECT_FALSE(conversion.isConverted());
            ASSERT_TRUE(finished.wait(10000));
        }
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toBool(), c.converted);
        EXPECT_EQ(conversion.convertStatus(), c.status);
        EXPECT_EQ(conversion.isConverted(), c.converted);
        EXPECT_FALSE(conversion.isRunning());
        if (c.prepared) {
            // A failed writer leaves an empty folder, which shows that the emptying comes before
            // the writing and does not depend on its result.
            EXPECT_EQ(TestFiles::contents(folder).keys(),
                      c.succeeds ? QStringList{QStringLiteral("index.html")} : QStringList{})
                << "the earlier book is gone";
        }
    }
}

TEST(UploadConversion, OneRunsAtATimeAndAStopEndsItAsFailed)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("upload-conversion-stop"));
    // Set by the stopping call and read by the work's loop on another thread, hence atomic. It is
    // declared before the conversion so that it outlives it.
    std::atomic<bool> stopped{false};
    int prepared = 0;
    UploadConversion conversion(folder, [&](const QString &) {
        ++prepared;
        return std::optional(UploadConversion::Run{[&] {
                                                       while (!stopped)
                                                           QThread::msleep(2);
                                                       return false;
                                                   },
                                                   [&] { stopped = true; }});
    });
    QSignalSpy running(&conversion, &UploadConversion::runningChanged);
    ASSERT_TRUE(conversion.start());
    // The second start is refused before the book is prepared again, so the count stays at 1.
    EXPECT_FALSE(conversion.start());
    EXPECT_EQ(prepared, 1);
    // The work loops until the stop function sets the flag, so this call would never return if it
    // waited without calling that function first.
    conversion.stopAndWait();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(conversion.isRunning());
    EXPECT_EQ(conversion.convertStatus(), kFailed);
    // One signal for the start and one for the end; the refused second start adds none.
    EXPECT_EQ(running.size(), 2);
    EXPECT_EQ(running.last().first().toBool(), false);
}
