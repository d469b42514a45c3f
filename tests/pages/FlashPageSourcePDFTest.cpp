/*
 * Tests how a PDF source turns a page range into page, normal, phone and thumbnail lists, in a
 * single run or with several workers. Most tests open a real PDF for its page count but swap the
 * page tools for a fake converter, which writes the page number into each file and can fail, hang
 * or hold pages. The files therefore tell which page a record was made for, and the fake's
 * counters tell how often and how many at once. Its switches have to be set before a run starts,
 * because the workers read them without a lock. The last test renders with the actual tool.
 */
#include "pages/FlashPageImage.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/PageFileName.h"

#include "support/PageFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {
const QString kPageLabel = QStringLiteral("Generating page");

// Stands in for the page tools: writes a small file per page at once, and can
// fail pages, hang on a page until its tools are cancelled, hold every render
// until a number of them run together, and report each page made.
class FakeConverter : public PDFToPageConverter
{
public:
    // The base class gets an empty file name, since `make` replaces the tool calls; the cancel
    // state, the try settings and the work folder still come from the base.
    FakeConverter()
        : PDFToPageConverter(QString(), nullptr, 80, 72, QString())
    {
    }

    // Failures are listed per format, so a page can fail as SWF and still succeed as JPG, which
    // the fallback test needs.
    QSet<int> failingJpgPages;
    QSet<int> failingSwfPages;
    // Pages count from 1, so 0 hangs none of them.
    int hangingPage = 0;
    bool writeThumbBeside = false;
    // The first render of each page waits, up to holdAtMost, until this many run at once.
    int holdUntilRunning = 0;
    // Before that, the first this many renders to start wait for each other
    // however late a busy machine starts them.
    int startTogether = 0;
    // An upper limit for the wait on `holdUntilRunning`. When that number is never reached, the
    // render goes on after this time instead of blocking the run.
    std::chrono::milliseconds holdAtMost = 2s;
    // Called on the thread that made the page, with the number of pages made so far; a failed page
    // doesn't trigger it.
    std::function<void(int madeSoFar)> onPageMade;

    QString swfPageAt(int page) override { return make(page, failingSwfPages, QStringLiteral("swf")); }
    // Notes the box size before making the page, so failed renders are recorded too. The lock is
    // released first because `make` takes the same mutex, which can't be locked twice by one
    // thread.
    QString renderPageImage(int page, int, int box) override
    {
        {
            std::unique_lock lock(m_mutex);
            m_boxes.append(box);
        }
        return make(page, failingJpgPages, QStringLiteral("jpg"));
    }

    // Counts SWF and JPG attempts together. A page that was never started gives 0.
    int attemptsOf(int page) const
    {
        std::unique_lock lock(m_mutex);
        return m_attempts.value(page);
    }
    int mostAtOnce() const
    {
        std::unique_lock lock(m_mutex);
        return m_mostAtOnce;
    }
    QList<int> boxes() const
    {
        std::unique_lock lock(m_mutex);
        return m_boxes;
    }

private:
    // Both formats come through here. The steps are: count the start, wait for companions if asked
    // to, hang if this is the hanging page, write the file, count the end, then throw or report.
    // The mutex is held just for the counting and the waiting, so that renders can overlap.
    QString make(int page, const QSet<int> &failing, const QString &suffix)
    {
        {
            std::unique_lock lock(m_mutex);
            // Only a page's first attempt waits below; retries go straight on, which keeps the
            // failure tests short.
            const bool first = ++m_attempts[page] == 1;
            const bool early = ++m_started <= startTogether;
            // The peak is taken as soon as this render counts as running, before any waiting, so
            // the highest overlap is caught.
            m_mostAtOnce = std::max(m_mostAtOnce, ++m_running);
            // One more render is running, which may be what the waiting ones are looking for.
            m_changed.notify_all();
            // With `startTogether` at 3, the first two renders sleep here and the third finds the
            // condition met and lets them go. The 60 seconds keep a run with too few workers from
            // waiting for good.
            if (first && early)
                m_changed.wait_for(lock, 60s, [this] { return m_running >= startTogether; });
            const auto until = std::chrono::steady_clock::now() + holdAtMost;
            // With `holdUntilRunning` at 0 the loop is skipped. Otherwise it looks again at least
            // every 20 ms until enough renders overlap or the time is up.
            while (first && m_running < holdUntilRunning && std::chrono::steady_clock::now() < until)
                m_changed.wait_for(lock, 20ms);
        }
        // Runs outside the lock so other pages can carry on. Cancelling ends the loop, and the
        // check below then leaves the path empty, so a hung page ends as a failed one.
        while (page == hangingPage && !isCancelled())
            std::this_thread::sleep_for(5ms);
        QString path;
        if (!failing.contains(page) && !isCancelled()) {
            // The serial number gives each attempt its own file: page 2 made first is "2_1.jpg",
            // and making it again gives another name. It is atomic because the lock isn't held
            // here.
            const QString name = QStringLiteral("%1_%2.%3").arg(page).arg(++m_serial).arg(suffix);
            path = QDir(converterWorkFolder()).filePath(name);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            // The page number is the whole content of the file; `madeFor` reads it back.
            file.write(QByteArray::number(page));
            // The thumbnail file is created empty, so it reads back as 0 and can be told from a
            // rendered one.
            if (writeThumbBeside)
                QFile(PageFileName::thumbnailBeside(path)).open(QIODevice::WriteOnly);
        }
        int made = 0;
        {
            // The render stops counting as running before the throw and the callback, so a failure
            // can't leave `m_running` too high and distort the peak.
            std::unique_lock lock(m_mutex);
            --m_running;
            made = path.isEmpty() ? 0 : ++m_made;
        }
        if (path.isEmpty())
            throw ConvertFailure::convertFailed(suffix == QLatin1String("swf") ? QStringLiteral("PDF2SWF failed !")
                                                                               : QStringLiteral("PDF2JPG failed !"));
        // Called without the mutex, so the callback may query this converter or stop the source
        // without a deadlock.
        if (onPageMade)
            onPageMade(made);
        return path;
    }

    // Mutable so that the const getters can lock it while workers are still counting.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<int, int> m_attempts;
    QList<int> m_boxes;
    int m_running = 0;
    int m_started = 0;
    int m_mostAtOnce = 0;
    int m_made = 0;
    std::atomic<int> m_serial{0};
};

class FlashPageSourcePDFTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("pdfsource")); }

    // A source over a `pageCount`-page PDF whose pages come from a fake converter.
    std::unique_ptr<FlashPageSourcePDF> sourceWithFake(int pageCount, const QString &range = QStringLiteral("ALL"))
    {
        // The PDF is real because the source takes its page count and range from it; just the
        // rendering is faked.
        const QString pdf = PageFixtures::makePdf(m_folder + QStringLiteral("/book.pdf"), pageCount);
        auto source = std::make_unique<FlashPageSourcePDF>(pdf, range, 72, 80, QString());
        // Each call puts a new converter into `fake`, so switches have to be set after this call
        // and counters start from zero.
        fake = std::make_shared<FakeConverter>();
        source->setToPageConverter(fake);
        source->setRenderEngineType(FlashPageSourcePDF::RenderJPG);
        source->setTaskID(QStringLiteral("1700000000.250000"));
        return source;
    }

    // The page number each page file was made for, in list order.
    static QList<int> madeFor(const FlashPageList &list)
    {
        // A file that can't be opened gives -1, which matches no page, so a missing file fails the
        // comparison instead of shortening the list.
        QList<int> pages;
        for (const FlashPageRef &page : list) {
            QFile file(page->pageFilePath());
            pages.append(file.open(QIODevice::ReadOnly) ? file.readAll().toInt() : -1);
        }
        return pages;
    }
    // Without a failure the result is named "none", so a test that expects one fails on the name.
    // Exceptions of other types pass through to the test.
    static ConvertFailure failureOf(const std::function<void()> &run)
    {
        try {
            run();
        } catch (const ConvertFailure &failure) {
            return failure;
        }
        return ConvertFailure(QStringLiteral("none"), QStringLiteral("no failure"));
    }

    QString m_folder;
    std::shared_ptr<FakeConverter> fake;
};
} // namespace

TEST_F(FlashPageSourcePDFTest, OpensThePdfAndSelectsTheRange)
{
    const QString pdf = PageFixtures::makePdf(m_folder + QStringLiteral("/sizes.pdf"),
                                              {QSizeF(800, 600), QSizeF(595, 842), QSizeF(595, 842)});
    const FlashPageSourcePDF source(pdf, QStringLiteral("2-9"), 72, 80, QString());
    // The range reaches past the end and is cut to the three pages there are.
    EXPECT_EQ(source.needToImportPages(), QList<int>({2, 3}));
    EXPECT_EQ(source.sourceFile(), pdf);
    // The larger of DPI x 10 and the first page's longer side at that DPI.
    EXPECT_EQ(source.pageSize(), 800);
    // At 36 DPI the candidates are 360 and 400, half of the page's 800 points. At 72 DPI, above,
    // they were 720 and 800.
    EXPECT_EQ(FlashPageSourcePDF(pdf, QStringLiteral("ALL"), 36, 80, QString()).pageSize(), 400);
    // A missing file doesn't throw in the constructor; it shows as an empty selection.
    EXPECT_TRUE(FlashPageSourcePDF(m_folder + QStringLiteral("/missing.pdf"), QStringLiteral("ALL"), 72, 80, QString())
                    .needToImportPages()
                    .isEmpty());
}

TEST_F(FlashPageSourcePDFTest, SingleRunMakesPagesInOrderAndReportsEachStep)
{
    const auto source = sourceWithFake(4, QStringLiteral("2-4"));
    const ProgressRecorder progress;
    source->generatePages();
    // The files hold the PDF's page numbers 2 to 4, while the records are numbered 1 to 3 within
    // the range.
    EXPECT_EQ(madeFor(source->pages()), QList<int>({2, 3, 4}));
    EXPECT_EQ(PageFixtures::indexesOf(source->pages()), PageFixtures::oneTo(3));
    EXPECT_EQ(typeid(*source->pages().at(0)), typeid(FlashPageImage));
    // A note with index 0 comes before the first page, so three pages give four notes.
    EXPECT_EQ(progress.pageIndexesOf(kPageLabel), QList<int>({0, 1, 2, 3}));
    for (const QVariantMap &note : progress.notes()) {
        EXPECT_EQ(note.value(QStringLiteral("totalPage")).toInt(), 3);
        EXPECT_EQ(note.value(QStringLiteral("id")).toString(), QStringLiteral("1700000000.250000"));
    }
    // Only what is missing is made.
    source->generatePages();
    EXPECT_EQ(source->pages().size(), 3);
    EXPECT_EQ(fake->attemptsOf(2), 1);
}

TEST_F(FlashPageSourcePDFTest, SingleRunEndsWithTheConvertersFailure)
{
    const auto source = sourceWithFake(5);
    fake->failingJpgPages = {3};
    const ConvertFailure failure = failureOf([&] { source->generatePages(); });
    EXPECT_EQ(failure.name(), QStringLiteral("Convert failed"));
    EXPECT_EQ(failure.reason(), QStringLiteral("PDF2JPG failed !"));
    // Pages finished before the failure stay in the list. The single run tries the failing page
    // once, whereas the threaded run makes three attempts.
    EXPECT_EQ(source->pages().size(), 2);
    EXPECT_EQ(fake->attemptsOf(3), 1);
}

TEST_F(FlashPageSourcePDFTest, ThreadedRunCollectsPagesInPositionOrderWithARunningCount)
{
    const auto source = sourceWithFake(12);
    source->setMultThreadLimit(4);
    const ProgressRecorder progress;
    source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false);
    EXPECT_EQ(madeFor(source->pages()), PageFixtures::oneTo(12));
    EXPECT_EQ(PageFixtures::indexesOf(source->pages()), PageFixtures::oneTo(12));
    // Workers finish in changing order, but the opening 0 must come first, so it is taken off
    // before the rest is sorted.
    QList<int> reported = progress.pageIndexesOf(kPageLabel);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.takeFirst(), 0);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, PageFixtures::oneTo(12));
    // An upper bound and not an exact count, since a busy machine may never get four renders to
    // overlap.
    EXPECT_LE(fake->mostAtOnce(), 4);
    // Phone pages of JPG pages share the page files; the page box is the source's.
    source->generatePhonePages();
    ASSERT_EQ(source->phonePages().size(), 12);
    EXPECT_EQ(source->phonePages().at(5)->pageFilePath(), source->pages().at(5)->pageFilePath());
    EXPECT_TRUE(std::all_of(fake->boxes().cbegin(), fake->boxes().cend(),
                            [&](int box) { return box == source->pageSize(); }));
}

TEST_F(FlashPageSourcePDFTest, ThreadedRunKeepsToItsWorkerLimit)
{
    struct Case
    {
        int limit;
        int expectedAtOnce;
    };
    // A limit of 0 still has to do the work, so it counts as one worker.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        const auto source = sourceWithFake(8);
        source->setMultThreadLimit(c.limit);
        // The first renders wait until `limit` run together, then a moment for
        // one more companion, which never comes when the limit holds.
        fake->startTogether = c.expectedAtOnce;
        // With a limit of 3, the first three renders meet and then look out for a fourth for up to
        // 100 ms. A fourth would raise the peak to 4 and fail the check below.
        fake->holdUntilRunning = c.expectedAtOnce + 1;
        fake->holdAtMost = 100ms;
        source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false);
        EXPECT_EQ(fake->mostAtOnce(), c.expectedAtOnce) << "limit " << c.limit;
        EXPECT_EQ(source->pages().size(), 8);
    }
}

TEST_F(FlashPageSourcePDFTest, ThreadedRunReportsAPageThatKeepsFailing)
{
    struct Case
    {
        int pageCount;
        int failingPage;
        const char *reason;
    };
    // One worker: the run ends at the failing page, so the pages after it never start.
    for (const Case c : {Case{3, 3, "The failed page list: 3"}, Case{6, 3, "The failed page list: 3,4,5,6"},
                         Case{9, 2, "The failed page list: 2,3,4,5,6,..."}}) {
        const auto source = sourceWithFake(c.pageCount);
        source->setMultThreadLimit(1);
        fake->failingJpgPages = {c.failingPage};
        const ConvertFailure failure = failureOf(
            [&] { source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false); });
        EXPECT_EQ(failure.name(), QStringLiteral("Convert failed"));
        EXPECT_EQ(failure.reason(), QString::fromUtf8(c.reason));
        EXPECT_EQ(failure.details().value(QStringLiteral("type")).toString(), QStringLiteral("JPG"));
        // The details list the failing page and those after it in full: 9 pages failing at 2 give
        // 9 - 2 + 1 = 8 entries, though the reason text stops after five and adds "...".
        EXPECT_EQ(failure.details().value(QStringLiteral("list")).toList().size(),
                  c.pageCount - c.failingPage + 1);
        // Three attempts on the same page before the run gives up, and none on the page after it.
        EXPECT_EQ(fake->attemptsOf(c.failingPage), 3);
        EXPECT_EQ(fake->attemptsOf(c.failingPage + 1), 0);
        // The later tries went with the gentler settings.
        EXPECT_EQ(fake->tryFlag(), 20);
        EXPECT_EQ(fake->maxtime(), 120);
        // The pages made before the failing one are collected all the same.
        EXPECT_EQ(source->pages().size(), c.failingPage - 1);
    }
}

TEST_F(FlashPageSourcePDFTest, SwfPageFallsBackToJpgWhenTheTryFlagsAllowIt)
{
    const auto source = sourceWithFake(3);
    // 51 contains the bit that allows the change to JPG; the 1 used further down doesn't.
    fake->setTryFlag(51);
    fake->failingSwfPages = {2};
    source->generateMultThread(FlashPageSourcePDF::RenderSWF, FlashPageSourcePDF::Pages, false);
    ASSERT_EQ(source->pages().size(), 3);
    // The exact type matters: a SWF page is a plain `FlashPage`, while a JPG page is a
    // `FlashPageImage`.
    EXPECT_EQ(typeid(*source->pages().at(0)), typeid(FlashPage));
    EXPECT_TRUE(source->pages().at(1)->pageFilePath().endsWith(QLatin1String(".jpg")));
    // Three failed SWF attempts and the JPG one that succeeded share a counter.
    EXPECT_EQ(fake->attemptsOf(2), 4);

    // Without the fallback bit the page is given up as a SWF page.
    const auto strict = sourceWithFake(3);
    fake->setTryFlag(1);
    fake->failingSwfPages = {2};
    const ConvertFailure failure =
        failureOf([&] { strict->generateMultThread(FlashPageSourcePDF::RenderSWF, FlashPageSourcePDF::Pages, false); });
    EXPECT_EQ(failure.details().value(QStringLiteral("type")).toString(), QStringLiteral("SWF"));
}

TEST_F(FlashPageSourcePDFTest, StoppedRunKeepsItsPagesWithoutAFailure)
{
    for (int limit : {1, 3}) {
        const auto source = sourceWithFake(10);
        source->setMultThreadLimit(limit);
        // Stops the source from inside a worker, as the fifth page is finished. Capturing `source`
        // by reference works because the run ends within this loop pass.
        fake->onPageMade = [&source](int made) {
            if (made == 5)
                source->setStop(true);
        };
        EXPECT_NO_THROW(source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false));
        const QList<int> indexes = PageFixtures::indexesOf(source->pages());
        // One worker stops right after the fifth page; more may finish the pages they had begun.
        if (limit == 1) {
            EXPECT_EQ(indexes, PageFixtures::oneTo(5));
        }
        // With three workers the number depends on timing, so anything from 5 to 9 passes; 10
        // would mean that the stop had no effect.
        EXPECT_GE(indexes.size(), 5);
        EXPECT_LT(indexes.size(), 10);
        EXPECT_TRUE(std::is_sorted(indexes.cbegin(), indexes.cend()));
        // Each record keeps its own page number, so a gap stays a gap.
        EXPECT_EQ(madeFor(source->pages()), indexes);
        // A stopped source answers no lookups and makes nothing more.
        EXPECT_EQ(source->phonePageOfIndex(1), nullptr);
        source->generateThumbPages();
        EXPECT_TRUE(source->thumbPages().isEmpty());
    }
}

TEST_F(FlashPageSourcePDFTest, HungRunTimesOutAndEndsItsTools)
{
    const auto source = sourceWithFake(4);
    source->setMultThreadLimit(2);
    // Short enough for a quick test. Once the other pages are done nothing moves any more, because
    // page 2 waits for a cancel.
    source->setIdleTimeout(300ms);
    fake->hangingPage = 2;
    const ConvertFailure failure =
        failureOf([&] { source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false); });
    EXPECT_EQ(failure.name(), QStringLiteral("Failed to import!"));
    EXPECT_EQ(failure.reason(), QStringLiteral("Import PDF time out!"));
    // The timeout has to cancel the converter as well as report; without that, the worker on page
    // 2 would stay in its loop.
    EXPECT_TRUE(fake->isCancelled());
}

TEST_F(FlashPageSourcePDFTest, EmptyRangeEndsAtOnce)
{
    // None of the pages 7 to 9 exist in a three-page file, so the run has nothing to wait for and
    // must neither time out nor report a failure.
    const auto source = sourceWithFake(3, QStringLiteral("7-9"));
    EXPECT_NO_THROW(source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false));
    EXPECT_TRUE(source->pages().isEmpty());
}

TEST_F(FlashPageSourcePDFTest, DerivedPagesReuseWhatExistsAndAreMadeOnce)
{
    const auto source = sourceWithFake(3);
    fake->writeThumbBeside = true;
    source->generatePages();
    const ProgressRecorder progress;
    source->generateNormalPages();
    // The second call adds no records but still reports its steps, hence 1, 2, 3 twice in the
    // notes.
    source->generateNormalPages();
    EXPECT_EQ(PageFixtures::indexesOf(source->normalPages()), PageFixtures::oneTo(3));
    EXPECT_EQ(source->normalPages().at(2)->pageFilePath(), source->pages().at(2)->pageFilePath());
    EXPECT_EQ(progress.pageIndexesOf(QStringLiteral("Generating Zoomed Page")), QList<int>({1, 2, 3, 1, 2, 3}));

    // Thumbnails take the "_thb" file beside a page image when there is one.
    QFile::remove(PageFileName::thumbnailBeside(source->pages().at(1)->pageFilePath()));
    source->generateThumbPages();
    ASSERT_EQ(source->thumbPages().size(), 3);
    EXPECT_EQ(source->thumbPages().at(0)->pageFilePath(),
              PageFileName::thumbnailBeside(source->pages().at(0)->pageFilePath()));
    // Content 2 shows a new render, since the empty file beside the page would have read as 0. The
    // last box recorded is therefore the thumbnail's.
    EXPECT_EQ(madeFor({source->thumbPages().at(1)}), QList<int>({2}));
    EXPECT_EQ(fake->boxes().last(), FlashPageSourcePDF::kThumbBox);
    EXPECT_EQ(progress.pageIndexesOf(QStringLiteral("Generating thumbnail page")), PageFixtures::oneTo(3));
}

TEST_F(FlashPageSourcePDFTest, SwfPagesGetRenderedPhonePagesAndTheirThumbnails)
{
    const auto source = sourceWithFake(2);
    source->setRenderEngineType(FlashPageSourcePDF::RenderSWF);
    fake->writeThumbBeside = true;
    source->generatePages();
    ASSERT_TRUE(source->pages().at(0)->isSWF());
    // SWF pages can't double as phone pages, so these are rendered separately as JPG, unlike the
    // shared files of a JPG source.
    source->generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::PhonePages, false);
    ASSERT_EQ(source->phonePages().size(), 2);
    EXPECT_FALSE(source->phonePages().at(0)->isSWF());
    source->generateThumbPages();
    // SWF pages have a thumbnail file beside them here too, so this comparison shows that the
    // phone page's one is preferred.
    EXPECT_EQ(source->thumbPages().at(1)->pageFilePath(),
              PageFileName::thumbnailBeside(source->phonePages().at(1)->pageFilePath()));
}

TEST_F(FlashPageSourcePDFTest, RendersEveryPageClassWithThePageImageTool)
{
    const QString pdf = PageFixtures::makePdf(m_folder + QStringLiteral("/real.pdf"),
                                              {QSizeF(595, 842), QSizeF(1190, 842), QSizeF(595, 842)});
    // The single and the threaded run have to give the same sizes and the same sharing of files.
    for (const bool threaded : {false, true}) {
        // Engine 0 asks for SWF pages; without pdf2swf they come as JPG.
        FlashPageSourcePDF source(pdf, QStringLiteral("ALL"), 36, 80, QString());
        source.setRenderEngineType(FlashPageSourcePDF::RenderSWF);
        source.setMultThreadLimit(2);
        if (threaded)
            source.generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false);
        else
            source.generatePages();
        source.generateNormalPages();
        source.generatePhonePages();
        source.generateThumbPages();
        ASSERT_EQ(source.pages().size(), 3);
        // At 36 DPI the first page's longer side is 842 / 2 = 421, more than 10 x 36 = 360.
        EXPECT_EQ(source.pageSize(), 421);
        // The box limits the longer side: 1190 x 842 shrinks to 421 wide and 842 x 421 / 1190,
        // about 298, high. The portrait page keeps 421 as its height and gets a width of about
        // 298.
        EXPECT_EQ(PageFixtures::imageSize(source.pages().at(1)->pageFilePath()), QSize(421, 298));
        EXPECT_EQ(PageFixtures::imageSize(source.pages().at(2)->pageFilePath()), QSize(298, 421));
        for (int i = 0; i < 3; ++i) {
            const QSize thumb = PageFixtures::imageSize(source.thumbPages().at(i)->pageFilePath());
            EXPECT_EQ(std::max(thumb.width(), thumb.height()), FlashPageSourcePDF::kThumbBox);
            EXPECT_EQ(source.phonePages().at(i)->pageFilePath(), source.pages().at(i)->pageFilePath());
            // Lookups by index count from 1, while the lists count from 0.
            EXPECT_EQ(source.thumbPageOfIndex(i + 1)->pageIndex(), i + 1);
        }
    }
}
