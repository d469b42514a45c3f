/*
 * Runs a book writer end to end on small generated pages and checks what it leaves on disk, what
 * it reports while running and how it ends. A fixture gives each test new scratch folders, a page
 * source and a template; tests fill the source, build a writer from it, switch options on and then
 * call the book or zip run. Results are judged by comparing file bytes, hard links, unpacked
 * configuration and the step notes that a recorder collects through the notification centre.
 * Options have to be set, and the recorder has to exist, before the run starts. A stop raised from
 * inside a step note is how cancellation is tested.
 */
#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/BookConfigPacker.h"
#include "output/CancelPublish.h"
#include "output/ConvertBookNotification.h"
#include "output/AssistantItem.h"
#include "output/FlashBookOutput.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "core/AppLog.h"
#include "output/GenerateAssistant.h"
#include "output/HTMLConfigInfo.h"
#include "output/PluginBundle.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPageSourcePDF.h"
#include "platform/AppPaths.h"
#include "platform/BuiltInKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/TempFolders.h"
#include "platform/ZipArchive.h"

#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDateTime>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>

namespace {
// A file that cannot be opened gives an empty array, just as an empty file does. Tests that care
// whether a file is there ask QFileInfo::exists as well.
QByteArray flashBookOutputBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `folder`, relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    // Folders themselves are not listed, so a missing folder and one holding only empty subfolders
    // both give an empty list. Hidden files count, so a leftover dot file shows up. The sort is
    // needed because QDirIterator promises no order.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Collects the writer's progress notes while it exists, from any thread, and
// can run an action when a step arrives.
class StepRecorder
{
public:
    // The action gets the note's "index" number and runs inside the observer call, after the note
    // has been stored. A recorder made after the run has started misses the earlier steps.
    explicit StepRecorder(std::function<void(int)> onStep = {})
        : m_onStep(std::move(onStep))
    {
        // The observer captures `this`, so it must be removed before the recorder goes away.
        // Registering in the constructor body rather than the initialiser list means the mutex,
        // the list and the action already exist when the first note arrives.
        m_token = NotificationCenter::defaultCenter().addObserver(
            ConvertBookNotification::name, nullptr, [this](const Notification &note) {
                {
                    // The lock covers the append only and is released before the action runs. An
                    // action may therefore call notes() or steps() on this recorder without
                    // locking the mutex twice.
                    std::unique_lock lock(m_mutex);
                    m_notes.append(note.userInfo);
                }
                if (m_onStep)
                    m_onStep(note.userInfo.value(QStringLiteral("index")).toInt());
            });
    }
    // Ends the registration while the members the observer uses are still alive, since they are
    // destroyed only after this body.
    ~StepRecorder() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    // Returns a copy made under the lock, so callers can walk the list while other threads go on
    // posting.
    QList<QVariantMap> notes() const
    {
        std::unique_lock lock(m_mutex);
        return m_notes;
    }
    // Reads the step from the note's "type", which is text, whereas the action receives the
    // integer "index". Text that is not a number would show up here as 0. The order is the order
    // of arrival.
    QList<int> steps() const
    {
        QList<int> steps;
        for (const QVariantMap &note : notes())
            steps.append(note.value(QStringLiteral("type")).toString().toInt());
        return steps;
    }

private:
    std::function<void(int)> m_onStep;
    // Mutable because the const method notes() has to lock it too.
    mutable std::mutex m_mutex;
    QList<QVariantMap> m_notes;
    NotificationCenter::Token m_token;
};

// GoogleTest builds a new fixture object for each test, so pages or template settings changed in
// one test do not reach the next. What a test puts into the application's own resource folders
// does outlive the fixture, so those tests remove it themselves.
class FlashBookOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pagesFolder = TestEnvironment::makeScratchFolder(QStringLiteral("pages"));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    }

    // An image page file of its own colour per page, named after `name`.
    QString makeImage(const QString &name, int width, int height, int shade)
    {
        // The image format comes from the suffix of `name`, and a second call with the same name
        // overwrites the first file. The remainder keeps the red part within 0 to 255, which
        // QColor needs: shade 280 becomes 24.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(shade % 256, 80, 160));
        const QString path = m_pagesFolder + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // `count` pages with normal, thumbnail and phone copies of their own.
    void addPages(int count)
    {
        // Shades move by 40 per page and by 1 per kind, so page 2 uses 80, 81, 82 and 83, and a
        // page written under the wrong number is noticed by its bytes. Thumbnails are 144 x 180,
        // which is 400 x 500 scaled by 0.36. Page numbers start at 1 while list positions start at
        // 0.
        for (int n = 1; n <= count; ++n) {
            const QString stem = QString::number(n);
            m_source.pages().append(FlashPage::pageForFile(makeImage(stem + QStringLiteral("p.jpg"), 400, 500, n * 40), n));
            m_source.normalPages().append(FlashPage::pageForFile(makeImage(stem + QStringLiteral("n.jpg"), 400, 500, n * 40 + 1), n));
            m_source.thumbPages().append(FlashPage::pageForFile(makeImage(stem + QStringLiteral("t.jpg"), 144, 180, n * 40 + 2), n));
            m_source.phonePages().append(FlashPage::pageForFile(makeImage(stem + QStringLiteral("m.jpg"), 300, 375, n * 40 + 3), n));
        }
    }

    // Uses m_out as it is at the moment of the call, so a test that wants another folder changes
    // m_out first. The basic HTML version is switched off here; tests that need it switch it on
    // again.
    std::unique_ptr<FlashBookOutput> writer(const QString &name = QStringLiteral("index.html"))
    {
        auto output = std::make_unique<FlashBookOutput>(m_source, m_template, m_out, name);
        output->setIsConverBasicHtml(false);
        return output;
    }

    // A recorder that raises the writer's stop flag when `step` is posted.
    static std::unique_ptr<StepRecorder> stopAtStep(FlashBookOutput &output, int step)
    {
        // Progress has to be on, because the stop is raised from within a posted step. The action
        // keeps a reference to `output`, so the recorder must be destroyed first; callers get that
        // by declaring it after the writer.
        output.setIsProcess(true);
        return std::make_unique<StepRecorder>([&output, step](int posted) {
            if (posted == step)
                output.setStop(true);
        });
    }

    // Follows the current value of m_out, so it points into the new folder once a test has
    // replaced it.
    QString out(const QString &relative) const { return m_out + QLatin1Char('/') + relative; }

    // Holds the source images, apart from m_out, so that listings of the book folder contain only
    // what the writer put there.
    QString m_pagesFolder;
    QString m_out;
    FlashPageSource m_source;
    FlashTemplate m_template;
};
} // namespace

TEST_F(FlashBookOutputTest, WritesPagesThumbnailsPhonePagesAndCoverShotByPageNumber)
{
    // Page 3 gets a source file called 7.jpg, so files/page must hold 3.jpg and no 7.jpg.
    addPages(3);
    // The book's file names follow the page numbers, never the source names.
    m_source.normalPages()[2] = FlashPage::pageForFile(makeImage(QStringLiteral("7.jpg"), 400, 500, 9), 3);
    auto output = writer();
    output->setOuputTheMobileFiles(true);
    ASSERT_TRUE(output->generateBook());

    for (int n = 1; n <= 3; ++n) {
        const QString page = QString::number(n) + QStringLiteral(".jpg");
        // Without protection the pages are carried over byte for byte and not encoded again, so
        // plain equality with the source file is the right check.
        EXPECT_EQ(flashBookOutputBytesOf(out(QStringLiteral("files/page/") + page)), flashBookOutputBytesOf(m_source.normalPages()[n - 1]->pageFilePath()));
        EXPECT_EQ(flashBookOutputBytesOf(out(QStringLiteral("files/thumb/") + page)), flashBookOutputBytesOf(m_source.thumbPages()[n - 1]->pageFilePath()));
        EXPECT_EQ(flashBookOutputBytesOf(out(QStringLiteral("files/mobile/") + page)), flashBookOutputBytesOf(m_source.phonePages()[n - 1]->pageFilePath()));
    }
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/page/7.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/large"))));

    // The cover shot is a PNG of the first thumbnail fitted into 180 x 180.
    EXPECT_TRUE(flashBookOutputBytesOf(out(QStringLiteral("files/shot.png"))).startsWith("\x89PNG"));
    const QImage shot(out(QStringLiteral("files/shot.png")));
    // The thumbnail already has a longer side of 180, so fitting it into the square leaves it at
    // 144 x 180.
    EXPECT_EQ(shot.size(), QSize(144, 180));
}

// Page files the program keeps are only read: a book in its own folders
// (a preview, a backup) gets second names of them; a book in the user's
// folders gets copies, which nothing else shares, and where a step writes new
// bytes (enciphering) the file is new in either.
TEST_F(FlashBookOutputTest, PagesAreSecondNamesInTheProgramsFoldersAndCopiesInTheUsers)
{
    addPages(3);
    // One page that is its own phone page, which the book then holds once.
    m_source.phonePages()[0] = FlashPage::pageForFile(m_source.normalPages()[0]->pageFilePath(), 1);
    // The exception count of 2 leaves the first two pages open, so one run shows both kinds: pages
    // 1 and 2 are carried over unchanged and page 3 is enciphered.
    BookSecurity security;
    security.setSecurityType(BookSecurity::SinglePassword);
    security.setPassword(QStringLiteral("open sesame"));
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setExceptPages(QStringLiteral("2"));
    // This folder is made by TempFolders, so it counts as the program's own, while m_out plays the
    // part of a folder the user chose. The same sources go into both, and only the linking may
    // differ.
    const QString own = TempFolders::makeUnique(QStringLiteral("book"));
    for (const QString &folder : {own, m_out}) {
        const bool isOwn = folder == own;
        SCOPED_TRACE(folder.toStdString());
        FlashBookOutput output(m_source, m_template, folder, QStringLiteral("index.html"));
        output.setIsConverBasicHtml(false);
        output.setOuputTheMobileFiles(true);
        output.setBookSecurity(&security);
        output.setIsPreviewMode(isOwn);
        ASSERT_TRUE(output.generateBook());
        // The page folder's name is asked from the writer because a preview run does not use the
        // plain name "page".
        const QString pages = folder + QStringLiteral("/files/") + output.normalPageFolder() + QLatin1Char('/');
        // Compares file identity, not content: two hard links to one file are equivalent, two
        // equal copies are not.
        const auto same = [](const QString &a, const QString &b) {
            return std::filesystem::equivalent(a.toStdString(), b.toStdString());
        };
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            const QString page = pages + QStringLiteral("%1.jpg").arg(n);
            EXPECT_EQ(flashBookOutputBytesOf(page), flashBookOutputBytesOf(m_source.normalPages()[n - 1]->pageFilePath()));
            // The expected value is isOwn itself: true in the program's folder, where the page is
            // a second name, and false in the user's folder, where it is a copy.
            EXPECT_EQ(same(page, m_source.normalPages()[n - 1]->pageFilePath()), isOwn);
            const QString thumb = folder + QStringLiteral("/files/thumb/%1.jpg").arg(n);
            EXPECT_EQ(same(thumb, m_source.thumbPages()[n - 1]->pageFilePath()), isOwn);
        }
        // Page 1 and its phone page come from one source file, so the book holds them as one file
        // under two names. This holds in both folders, even where the file is a copy of the
        // source.
        EXPECT_TRUE(same(pages + QStringLiteral("1.jpg"), folder + QStringLiteral("/files/mobile/1.jpg")));
        const QString enciphered = pages + QStringLiteral("3.jpg");
        EXPECT_NE(flashBookOutputBytesOf(enciphered), flashBookOutputBytesOf(m_source.normalPages()[2]->pageFilePath()));
        // One link means that no other name shares the enciphered bytes. Writing them through a
        // shared name would have changed the source page as well.
        EXPECT_EQ(std::filesystem::hard_link_count(enciphered.toStdString()), 1u);
    }
    // The program's page files were never written to.
    EXPECT_EQ(QImage(m_source.normalPages()[2]->pageFilePath()).size(), QSize(400, 500));
}

// A page just made in the program's folders, which nothing else names, goes
// into the user's book as a second name (the program lets go of its own
// name at quit); the next book gets a copy, so two books never share a page.
TEST_F(FlashBookOutputTest, APageJustMadeGoesIntoTheFirstBookAsASecondNameAndIntoTheNextAsACopy)
{
    // The folder comes from TempFolders and not from m_pagesFolder, because the single-use rule
    // applies to pages in the program's own folders.
    const QString made = TempFolders::makeUnique(QStringLiteral("pages"));
    QImage image(400, 500, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(made + QStringLiteral("/1.jpg")));
    // One file serves as page, normal page and thumbnail. Several uses within the same book must
    // not count as a second book.
    for (FlashPageList *list : {&m_source.pages(), &m_source.normalPages(), &m_source.thumbPages()})
        list->append(FlashPage::pageForFile(made + QStringLiteral("/1.jpg"), 1));
    const QString second = TestEnvironment::makeScratchFolder(QStringLiteral("second"));
    // The order matters: m_out is written first and gets the second name, so the file is already
    // shared when the run for `second` comes to it.
    for (const QString &folder : {m_out, second}) {
        FlashBookOutput output(m_source, m_template, folder, QStringLiteral("index.html"));
        output.setIsConverBasicHtml(false);
        ASSERT_TRUE(output.generateBook());
    }
    const std::string page = (made + QStringLiteral("/1.jpg")).toStdString();
    EXPECT_TRUE(std::filesystem::equivalent(page, out(QStringLiteral("files/page/1.jpg")).toStdString()));
    EXPECT_FALSE(std::filesystem::equivalent(page, (second + QStringLiteral("/files/page/1.jpg")).toStdString()));
    // The second book must differ in file identity only; its page still has the same bytes.
    EXPECT_EQ(flashBookOutputBytesOf(second + QStringLiteral("/files/page/1.jpg")), flashBookOutputBytesOf(made + QStringLiteral("/1.jpg")));
}

TEST_F(FlashBookOutputTest, LeavesOutPhonePagesAndCoverShotWhenNotAsked)
{
    addPages(2);
    auto output = writer();
    // The cover shot is written unless it is switched off, whereas phone pages are written only
    // when asked for, so only the cover needs a call here.
    output->setIsNeedBookCover(false);
    ASSERT_TRUE(output->generateBook());
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/mobile"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/shot.png"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/page/2.jpg"))));
}

TEST_F(FlashBookOutputTest, CoverShotPrefersAnExistingShotFile)
{
    addPages(1);
    // A 600 x 300 cover scaled by 0.3 fits the 180 square as 180 x 90. That differs from the 144 x
    // 180 of the thumbnail, so the size tells which image was used.
    const QString cover = makeImage(QStringLiteral("cover.png"), 600, 300, 7);
    for (const QString &shotFile : {cover, m_pagesFolder + QStringLiteral("/missing.png")}) {
        // Both runs write into the same folder. The second names a shot file that does not exist,
        // so it must fall back to the first thumbnail and replace the earlier 180 x 90 shot.
        auto output = writer();
        output->setShotFile(shotFile);
        ASSERT_TRUE(output->generateBook());
        const QSize expected = shotFile == cover ? QSize(180, 90) : QSize(144, 180);
        EXPECT_EQ(QImage(out(QStringLiteral("files/shot.png"))).size(), expected) << qPrintable(shotFile);
    }
}

TEST_F(FlashBookOutputTest, EnciphersExactlyTheProtectedPages)
{
    addPages(3);
    struct Case
    {
        const char *name;
        int type;
        int protectType;
        QString exceptPages;
        // Indexed by list position from 0, with one entry for each of the three pages.
        QList<bool> encipheredPositions;
    };
    const Case cases[] = {
        {"no protection", BookSecurity::NoSecurity, BookSecurity::ExceptFrontPages, QStringLiteral("0"),
         {false, false, false}},
        {"single password, one front page open", BookSecurity::SinglePassword, BookSecurity::ExceptFrontPages,
         QStringLiteral("1"), {false, true, true}},
        {"single password, all pages", BookSecurity::SinglePassword, BookSecurity::AllPages, QStringLiteral("0"),
         {true, true, true}},
        // A front-page count left over from an earlier choice opens nothing.
        {"single password, all pages, stale count", BookSecurity::SinglePassword, BookSecurity::AllPages,
         QStringLiteral("2"), {true, true, true}},
        {"user list, all pages", BookSecurity::UsersList, BookSecurity::AllPages, QStringLiteral("0"),
         {true, true, true}},
    };
    // A scratch file, written again for each protected page, that holds what the enciphered output
    // should be.
    const QString expectedCopy = m_pagesFolder + QStringLiteral("/expected");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that a file from the case before cannot satisfy a check. The
        // folder is made again because the writer refuses to run without it.
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        BookSecurity security;
        security.setSecurityType(c.type);
        security.setPassword(QStringLiteral("open sesame"));
        security.setPageProtectType(c.protectType);
        security.setExceptPages(c.exceptPages);
        auto output = writer();
        output->setOuputTheMobileFiles(true);
        output->setBookSecurity(&security);
        ASSERT_TRUE(output->generateBook());
        // The expected bytes are made with the security object the writer holds after the run, so
        // both sides use the same settings and key.
        const BookSecurity &used = *output->bookSecurity();
        for (int position = 0; position < 3; ++position) {
            const QString name = QString::number(position + 1) + QStringLiteral(".jpg");
            // Pairs each page list with its folder in the book. The list is held by reference, so
            // the fixture's lists are read and not copied.
            const struct
            {
                const FlashPageList &list;
                QString folder;
                // False for phone pages: a protected one is not enciphered as an image but written
                // as a .js file under the same number.
                bool protectable;
            } kinds[] = {{m_source.normalPages(), QStringLiteral("files/page/"), true},
                         {m_source.thumbPages(), QStringLiteral("files/thumb/"), true},
                         {m_source.phonePages(), QStringLiteral("files/mobile/"), false}};
            for (const auto &kind : kinds) {
                const QString source = kind.list[position]->pageFilePath();
                const QByteArray written = flashBookOutputBytesOf(out(kind.folder + name));
                if (kind.protectable && c.encipheredPositions[position]) {
                    // This works only because enciphering the same file with the same settings
                    // gives the same bytes each time. The inequality below then shows that the
                    // cipher changed the content at all.
                    ASSERT_TRUE(used.encryptFile(source, expectedCopy));
                    EXPECT_EQ(written, flashBookOutputBytesOf(expectedCopy)) << qPrintable(kind.folder + name);
                    EXPECT_NE(written, flashBookOutputBytesOf(source));
                } else if (c.encipheredPositions[position]) {
                    // A protected phone page is a page script, never a plain image.
                    EXPECT_FALSE(QFileInfo::exists(out(kind.folder + name))) << qPrintable(kind.folder + name);
                    // Page 2 in the case with one open front page, for example, must appear as
                    // files/mobile/2.js with no 2.jpg beside it.
                    EXPECT_TRUE(QFileInfo::exists(out(kind.folder + QString::number(position + 1) + QStringLiteral(".js"))));
                } else {
                    EXPECT_EQ(written, flashBookOutputBytesOf(source)) << qPrintable(kind.folder + name);
                }
            }
        }
    }
}

TEST_F(FlashBookOutputTest, ProtectionCountsListPositionsNotPageNumbers)
{
    addPages(2);
    // The list now runs page 2, page 1, while each page keeps its own number. File names follow
    // the number, so position 0 is written as files/page/2.jpg.
    std::swap(m_source.normalPages()[0], m_source.normalPages()[1]);
    BookSecurity security;
    security.setSecurityType(BookSecurity::SinglePassword);
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setPassword(QStringLiteral("pw"));
    security.setExceptPages(QStringLiteral("1"));
    auto output = writer();
    output->setBookSecurity(&security);
    ASSERT_TRUE(output->generateBook());
    // Page 2 stands first in the list, so it is the open one.
    EXPECT_EQ(flashBookOutputBytesOf(out(QStringLiteral("files/page/2.jpg"))), flashBookOutputBytesOf(m_source.normalPages()[0]->pageFilePath()));
    EXPECT_NE(flashBookOutputBytesOf(out(QStringLiteral("files/page/1.jpg"))), flashBookOutputBytesOf(m_source.normalPages()[1]->pageFilePath()));
}

TEST_F(FlashBookOutputTest, ProgressRunsOneToSixteenWithTheTaskId)
{
    addPages(1);
    // Created before the run so that step 1 is seen. It gets no action and only listens.
    const StepRecorder recorder;
    auto output = writer();
    output->setIsProcess(true);
    // Phone pages and the basic HTML version are both on because steps 8, 14 and 15 are left out
    // when neither is made.
    output->setOuputTheMobileFiles(true);
    output->setIsConverBasicHtml(true);
    ASSERT_TRUE(output->generateBook());

    QList<int> oneToSixteen;
    for (int step = 1; step <= 16; ++step)
        oneToSixteen.append(step);
    // The lists are compared in order, so a repeated, missing or swapped step fails as well.
    EXPECT_EQ(recorder.steps(), oneToSixteen);
    // No id was given, so the writer has to make one itself.
    ASSERT_FALSE(output->taskID().isEmpty());
    for (const QVariantMap &note : recorder.notes()) {
        // The stored type is checked apart from the value because toInt() and toString() convert,
        // and would hide a number posted as text or the reverse.
        EXPECT_EQ(note.value(QStringLiteral("count")).typeId(), QMetaType::Int);
        EXPECT_EQ(note.value(QStringLiteral("count")).toInt(), 16);
        EXPECT_EQ(note.value(QStringLiteral("index")).typeId(), QMetaType::Int);
        EXPECT_EQ(note.value(QStringLiteral("type")).typeId(), QMetaType::QString);
        EXPECT_EQ(note.value(QStringLiteral("id")).toString(), output->taskID());
        EXPECT_TRUE(ConvertBookNotification::isForTask(note, output->taskID()));
        EXPECT_FALSE(ConvertBookNotification::isForTask(note, QStringLiteral("another task")));
    }
    // A note without an id is taken by every observer.
    EXPECT_TRUE(ConvertBookNotification::isForTask({{QStringLiteral("index"), 3}}, QStringLiteral("any")));
    EXPECT_EQ(ConvertBookMessageCount(), 17);
}

TEST_F(FlashBookOutputTest, KeepsAGivenTaskIdAndLeavesOutStepsNotRun)
{
    addPages(1);
    const StepRecorder recorder;
    // The capitals check that the executable suffix is recognised whatever its case.
    auto output = writer(QStringLiteral("Book.EXE"));
    output->setIsProcess(true);
    output->setTaskID(QStringLiteral("task-7"));
    // An executable's name never starts the basic HTML version.
    output->setIsConverBasicHtml(true);
    ASSERT_TRUE(output->generateBook());
    // Step 15 is missing because of the name, although the basic version was asked for; 8 and 14
    // are missing because no phone files were. The other steps keep their numbers and are not
    // counted anew.
    EXPECT_EQ(recorder.steps(), QList<int>({1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16}));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/basic-html"))));
    for (const QVariantMap &note : recorder.notes())
        EXPECT_EQ(note.value(QStringLiteral("id")).toString(), QStringLiteral("task-7"));
}

TEST_F(FlashBookOutputTest, MissingOutputFolderWritesAndPostsNothing)
{
    addPages(1);
    const StepRecorder recorder;
    // Changed before writer() is called, so the writer is given a folder that does not exist. The
    // run must return false and must not create the folder.
    m_out += QStringLiteral("/not-there");
    auto output = writer();
    output->setIsProcess(true);
    EXPECT_FALSE(output->generateBook());
    EXPECT_FALSE(QFileInfo::exists(m_out));
    EXPECT_TRUE(recorder.notes().isEmpty());
}

TEST_F(FlashBookOutputTest, CancelAfterThumbnailsEndsWithCancelPublishAndNoFinish)
{
    addPages(3);
    auto output = writer();
    // The stop is raised while step 3 is being posted, so the work belonging to that step has not
    // begun to write.
    const auto recorder = stopAtStep(*output, 3);
    try {
        output->generateBook();
        // Reached only if no exception came. A stop leaves generateBook() by CancelPublish, not by
        // a false result.
        FAIL() << "the run went on after the stop";
    } catch (const CancelPublish &cancel) {
        EXPECT_STREQ(cancel.what(), "Cancel publish!");
    }
    EXPECT_EQ(recorder->steps(), QList<int>({1, 2, 3}));
    // The copy loop stopped at once: no thumbnail was written.
    EXPECT_TRUE(filesBelow(out(QStringLiteral("files/thumb"))).isEmpty());
}

// Whatever ends a run early, a stop at any step or a write the disk refuses,
// the folder keeps the earlier book as it was, with nothing of the run in it.
TEST_F(FlashBookOutputTest, ARunThatEndsEarlyLeavesTheEarlierBookAsItWas)
{
    addPages(3);
    {
        // The inner block ends the first writer before the folder is recorded, so `before`
        // describes a finished book.
        auto first = writer();
        first->setOuputTheMobileFiles(true);
        ASSERT_TRUE(first->generateBook());
    }
    // Maps each path to its bytes. Paths ending in a slash are folders and get empty bytes, so a
    // folder added or lost also makes two maps differ.
    const auto contents = [this] {
        QMap<QString, QByteArray> files;
        for (const QString &path : TestFiles::tree(m_out))
            files.insert(path, path.endsWith(QLatin1Char('/')) ? QByteArray() : flashBookOutputBytesOf(out(path)));
        return files;
    };
    const auto before = contents();
    // Page 1 gets new content, so a run that put even one of its pages into the old book would
    // change files/page/1.jpg and be noticed.
    m_source.normalPages()[0] = FlashPage::pageForFile(makeImage(QStringLiteral("new.jpg"), 400, 500, 200), 1);
    // Step 16 is posted once the book is whole: a stop then comes too late.
    for (int step = 1; step < 16; ++step) {
        auto output = writer();
        output->setOuputTheMobileFiles(true);
        // Needed for step 15 to be posted at all; without it the stop would never be raised in
        // that round and the run would finish.
        output->setIsConverBasicHtml(true);
        const auto recorder = stopAtStep(*output, step);
        EXPECT_THROW(output->generateBook(), CancelPublish) << step;
        EXPECT_TRUE(contents() == before) << "stopped at step " << step;
    }

    auto output = writer();
    output->setOuputTheMobileFiles(true);
    {
        // The limit lasts as long as this object. It ends with the block, before the folder is
        // read again for the comparison.
        const FileSizeLimit diskFull(1);
        EXPECT_FALSE(output->generateBook());
    }
    // A refused write returns false and leaves a reason, unlike a stop, which throws. The message
    // has to name a path below the user's folder, so that a reader can tell which book failed.
    EXPECT_TRUE(output->failureText().startsWith(QStringLiteral("cannot write \"%1/").arg(m_out)))
        << output->failureText().toStdString();
    EXPECT_TRUE(output->failureText().endsWith(QStringLiteral(": File too large"))) << output->failureText().toStdString();
    EXPECT_TRUE(contents() == before);
}

TEST_F(FlashBookOutputTest, StopRaisesEvenWithoutProgress)
{
    addPages(1);
    auto output = writer();
    // Progress is left off and the stop is raised before the run. The flag is thus seen even when
    // no step is posted, both by a full run and by a single reportStep().
    output->setStop(true);
    EXPECT_THROW(output->generateBook(), CancelPublish);
    EXPECT_THROW(output->reportStep(5), CancelPublish);
}

TEST_F(FlashBookOutputTest, NamesTheIndexPageAndTheArchive)
{
    // Nothing is written here; only the names are worked out. Each suffix is added unless the name
    // already ends in that one: "book.zip" keeps its archive name but gets the page
    // "book.zip.html", and "book.html" does the reverse. An empty name becomes "index".
    const struct
    {
        QString name;
        QString index;
        QString zip;
    } cases[] = {
        {QString(), QStringLiteral("index.html"), QStringLiteral("index.zip")},
        {QStringLiteral("book"), QStringLiteral("book.html"), QStringLiteral("book.zip")},
        {QStringLiteral("book.html"), QStringLiteral("book.html"), QStringLiteral("book.html.zip")},
        {QStringLiteral("book.zip"), QStringLiteral("book.zip.html"), QStringLiteral("book.zip")},
        // A name never leads out of the output folder.
        {QStringLiteral("../escape"), QStringLiteral("escape.html"), QStringLiteral("escape.zip")},
    };
    for (const auto &c : cases) {
        const auto output = writer(c.name);
        EXPECT_EQ(output->indexFilePath(), out(c.index)) << qPrintable(c.name);
        EXPECT_EQ(output->zipFilePath(), out(c.zip)) << qPrintable(c.name);
        EXPECT_EQ(output->outputFileName(), out(c.index));
    }
}

TEST_F(FlashBookOutputTest, ZipVariantLeavesOneArchiveAndNoWorkFolder)
{
    addPages(2);
    auto output = writer(QStringLiteral("My Book"));
    ASSERT_TRUE(output->generateZipBook());
    // The list covers the whole output folder, so loose book files beside the archive would fail
    // here too.
    EXPECT_EQ(filesBelow(m_out), QStringList({QStringLiteral("My Book.zip")}));
    // After a zip run the output name is the archive, while before any run it is the index page.
    // The folder and the file name must read as they were given, although the book was put
    // together elsewhere.
    EXPECT_EQ(output->outputFileName(), out(QStringLiteral("My Book.zip")));
    EXPECT_EQ(output->saveToFolder(), m_out);
    EXPECT_EQ(output->saveToFileName(), QStringLiteral("My Book"));

    const ZipArchive archive = ZipArchive::openFile(out(QStringLiteral("My Book.zip")));
    ASSERT_TRUE(archive.isOpen());
    QStringList names;
    for (const ZipArchive::Entry &entry : archive.entries())
        names.append(entry.name);
    // Entry names begin at the book's root, with no folder named after the book in front.
    for (const char *name : {"files/page/1.jpg", "files/page/2.jpg", "files/thumb/2.jpg", "files/shot.png"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    EXPECT_EQ(archive.read(QStringLiteral("files/page/2.jpg")).value_or(QByteArray()),
              flashBookOutputBytesOf(m_source.normalPages()[1]->pageFilePath()));
    // The work folder may remain, but it must hold no files.
    EXPECT_TRUE(filesBelow(AppPaths::privateTempBase() + QStringLiteral("/output/zip")).isEmpty());
}

TEST_F(FlashBookOutputTest, CancelledZipRunLeavesNoArchiveAndNoWorkFolder)
{
    addPages(2);
    auto output = writer(QStringLiteral("book"));
    const auto recorder = stopAtStep(*output, 4);
    // A stop during a zip run comes back as false, whereas generateBook() lets CancelPublish
    // through. Callers of the two have to handle a stop differently.
    EXPECT_FALSE(output->generateZipBook());
    EXPECT_TRUE(filesBelow(m_out).isEmpty());
    EXPECT_TRUE(filesBelow(AppPaths::privateTempBase() + QStringLiteral("/output/zip")).isEmpty());
    EXPECT_EQ(output->saveToFolder(), m_out);
}

TEST_F(FlashBookOutputTest, WorksOnItsOwnCopiesOfPagesAndTemplate)
{
    addPages(2);
    // The first property of the new template will do, since the test needs any key whose value it
    // can change afterwards.
    const QString key = QString(m_template.properties().front()->key());
    const QString before = m_template.valueOfProperty(key);
    // The writer has to be built before the two changes below. It must still hold both pages and
    // the old template value afterwards.
    auto output = writer();
    m_source.deletePage(0);
    m_template.properties().front()->setValue(QStringLiteral("changed after hand-over"));
    EXPECT_EQ(output->flashTemplate().valueOfProperty(key), before);
    ASSERT_TRUE(output->generateBook());
    EXPECT_EQ(filesBelow(out(QStringLiteral("files/page"))), QStringList({QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
}

TEST_F(FlashBookOutputTest, WritesTheBookOfARealPdf)
{
    const QString pdf = m_pagesFolder + QStringLiteral("/small.pdf");
    {
        // The block matters: at its end the painter is destroyed first and then the PDF writer,
        // which completes the file before the page source opens it. Inside it, `writer` hides the
        // fixture method of that name.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&writer);
        for (int n = 1; n <= 3; ++n) {
            // A QPdfWriter starts with its first page open, so a new page is begun only from the
            // second one on. Otherwise the file would have four pages.
            if (n > 1)
                writer.newPage();
            painter.setFont(QFont(QStringLiteral("Sans"), 40));
            painter.drawText(QRect(200, 200, 3000, 1000), QStringLiteral("Page %1").arg(n));
        }
    }
    FlashPageSourcePDF source(pdf, QStringLiteral("ALL"), 72, 80, QString());
    source.setRenderEngineType(FlashPageSourcePDF::RenderJPG);
    source.generatePages();
    source.generateNormalPages();
    source.generateThumbPages();
    source.generatePhonePages();
    ASSERT_EQ(source.pages().size(), 3);

    // Takes the PDF source in place of the fixture's own. The empty name makes the start page
    // index.html.
    FlashBookOutput output(source, m_template, m_out, QString());
    output.setOuputTheMobileFiles(true);
    output.setIsConverBasicHtml(false);
    ASSERT_TRUE(output.generateBook());
    for (const char *folder : {"files/page/", "files/thumb/", "files/mobile/"}) {
        for (int n = 1; n <= 3; ++n) {
            const QString path = out(QLatin1String(folder) + QString::number(n) + QStringLiteral(".jpg"));
            EXPECT_FALSE(QImage(path).isNull()) << qPrintable(path);
        }
    }
    const QImage shot(out(QStringLiteral("files/shot.png")));
    EXPECT_FALSE(shot.isNull());
    // A5 pages do not have the 4 to 5 shape of the generated images, so only the upper limit of
    // the longer side is checked.
    EXPECT_LE(std::max(shot.width(), shot.height()), 180);

    // The configuration deciphers to the book document listing the three pages.
    const std::optional<QByteArray> document
        = BookConfigPacker::unpack(flashBookOutputBytesOf(out(QStringLiteral("files/book.bin"))), BuiltInKeys::productOwer());
    // Unpacking gives no value when it fails, so the test stops here before the document is used.
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->contains("<zidezido"));
    EXPECT_TRUE(document->contains("./files/page/3.jpg"));
    EXPECT_TRUE(document->contains("./files/thumb/1.jpg"));
}

TEST_F(FlashBookOutputTest, CarriesTheChosenWidgetPlugin)
{
    addPages(1);
    // The bundle folder in the user's resource folder is what makes "Ticker" an installed plug-in;
    // "Gone" has none. The files carried into the book come from the separate working folder
    // below.
    const QString bundle = AppUtility::userAppResourcePath(QStringLiteral("Plugin")) + QStringLiteral("/Ticker.bundle");
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources/data"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources/html"));
    const QString working = PluginBundle::pluginSaveFolder() + QStringLiteral("/Ticker");
    ASSERT_TRUE(TestFiles::writeTree(working, {{QStringLiteral("Ticker1.swf"), "widget"},
                                               {QStringLiteral("news.xml"), "<news/>"},
                                               {QStringLiteral("settings.dat"), "10\n5\n10\n5\n0.8\n1"}}));

    struct Case
    {
        const char *name;
        QString pluginName;
        quint32 flags;
        // Separate from the element below, because the configuration can name a plug-in whose
        // files this run was not asked to copy.
        bool filesCopied;
        const char *plugInsElement; // expected PlugIns1 content, null for no element
    };
    // Clearing the plug-in flag skips the files but keeps the PlugIn element. A plug-in that is
    // not installed leaves an empty PlugIns1, and with no name chosen that element is absent.
    const Case cases[] = {
        {"installed plug-in", QStringLiteral("Ticker"), FlashBookOutput::AllFlags, true, "PlugIn"},
        {"plug-in part not asked", QStringLiteral("Ticker"), FlashBookOutput::AllFlags & ~FlashBookOutput::PluginFlag,
         false, "PlugIn"},
        {"not installed", QStringLiteral("Gone"), FlashBookOutput::AllFlags, false, ""},
        {"no plug-in", QString(), FlashBookOutput::AllFlags, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        auto output = writer();
        output->setPluginBundleName(c.pluginName);
        output->setPreviewChangeFlag(c.flags);
        ASSERT_TRUE(output->generateBook());
        EXPECT_EQ(QFileInfo::exists(out(QStringLiteral("files/plugin/news.xml"))), c.filesCopied);
        // settings.dat lies in the working folder but must stay out of the book in each of the
        // cases, even where news.xml is copied.
        EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/plugin/settings.dat"))));

        const auto document = BookConfigPacker::unpack(flashBookOutputBytesOf(out(QStringLiteral("files/book.bin"))),
                                                       BuiltInKeys::productOwer());
        ASSERT_TRUE(document.has_value());
        QDomDocument dom;
        ASSERT_TRUE(dom.setContent(*document));
        const QDomElement plugIns = dom.documentElement().firstChildElement(QStringLiteral("PlugIns1"));
        // A null expectation means no PlugIns1 at all. An empty string means the element is there
        // without a child, since the tag name of a null QDomElement is empty.
        if (!c.plugInsElement) {
            EXPECT_TRUE(plugIns.isNull());
            continue;
        }
        ASSERT_FALSE(plugIns.isNull());
        EXPECT_EQ(plugIns.firstChildElement().tagName(), QLatin1String(c.plugInsElement));
    }
    // This folder lies outside the scratch folders, so it is removed here to keep the plug-in from
    // being found by other tests.
    QDir(AppUtility::userAppResourcePath(QStringLiteral("Plugin"))).removeRecursively();
}

TEST_F(FlashBookOutputTest, PreviewRedoesOnlyTheFlaggedPartsAndKeepsThePageFolder)
{
    addPages(2);
    const QString logo = makeImage(QStringLiteral("logo.png"), 20, 20, 7);
    // A template has to be loaded first, so that there is an appLogoIcon setting to receive the
    // logo.
    ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
    ASSERT_TRUE(m_template.setValueOfProperty(QStringLiteral("appLogoIcon"), logo));

    // A first preview with every part: the pages go into a fresh folder that
    // the configuration names absolutely.
    auto first = writer();
    first->setIsPreviewMode(true);
    first->setOuputTheMobileFiles(true);
    ASSERT_TRUE(first->generateBook());
    // A preview does its parts on several threads. They must have ended by the time generateBook()
    // returns, or the checks below would race with them.
    EXPECT_TRUE(first->arePreviewThreadsFinished());
    const QString pageFolder = first->normalPageFolder();
    // The name starts with "page" but carries something more, which keeps the pages of one preview
    // apart from those of another.
    EXPECT_NE(pageFolder, QStringLiteral("page"));
    EXPECT_TRUE(pageFolder.startsWith(QStringLiteral("page")));
    const QString firstPage = out(QStringLiteral("files/") + pageFolder + QStringLiteral("/1.jpg"));
    ASSERT_TRUE(QFileInfo::exists(firstPage));
    const auto document = BookConfigPacker::unpack(flashBookOutputBytesOf(out(QStringLiteral("files/book.bin"))),
                                                   BuiltInKeys::productOwer());
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->contains((m_out + QStringLiteral("/files/") + pageFolder + QStringLiteral("/2.jpg")).toUtf8()));

    // A change of one template setting: only the template files are redone.
    const QDateTime pageTime = QFileInfo(firstPage).lastModified();
    // One file of each kind is deleted, and what comes back shows which parts were redone. The
    // logo belongs to the template files and must return; the thumbnail and the phone page must
    // stay away.
    QFile::remove(out(QStringLiteral("files/extfiles/appLogoIcon.png")));
    QFile::remove(out(QStringLiteral("files/thumb/1.jpg")));
    QFile::remove(out(QStringLiteral("files/mobile/1.jpg")));
    const StepRecorder recorder;
    auto second = writer();
    second->setIsPreviewMode(true);
    second->setIsProcess(true);
    second->setOuputTheMobileFiles(true);
    // A new writer does not know the folder of the earlier preview, so it has to be handed over.
    // Otherwise the configuration would not point to the pages already there.
    second->setNormalPageFolder(pageFolder);
    second->setPreviewChangeFlag(FlashBookOutput::TemplateFilesFlag);
    ASSERT_TRUE(second->generateBook());
    EXPECT_TRUE(second->arePreviewThreadsFinished());
    EXPECT_EQ(second->normalPageFolder(), pageFolder);
    // An unchanged time shows that the page was left alone and not written again with the same
    // content.
    EXPECT_EQ(QFileInfo(firstPage).lastModified(), pageTime);
    // The file is named after the template setting and not after logo.png, the file it was made
    // from.
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/extfiles/appLogoIcon.png"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/thumb/1.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/mobile/1.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("mobile/index.html"))));
    // Steps come from several threads: their order is free, their set is not.
    QList<int> steps = recorder.steps();
    // Sorting keeps repeated steps, so the comparison also fails if two threads post the same one.
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, QList<int>({4, 9, 10, 11, 12, 13, 14, 16}));
}

TEST_F(FlashBookOutputTest, Html5PreviewKeepsTheDesktopPartsForTheNextRun)
{
    addPages(1);
    ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
    auto output = writer();
    output->setIsPreviewMode(true);
    output->setIsHtml5Version(true);
    // No part is flagged, yet the configuration and the HTML5 viewer are still written; only the
    // copying of files is governed by the flags.
    output->setPreviewChangeFlag(0);
    ASSERT_TRUE(output->generateBook()) << output->failureText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/book.bin"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("mobile/index.html"))));
    // In the HTML5 version the start page is the viewer's own page, so both files must have the
    // same bytes.
    EXPECT_EQ(flashBookOutputBytesOf(out(QStringLiteral("index.html"))), flashBookOutputBytesOf(out(QStringLiteral("mobile/index.html"))));
    // Flag 0 copies no page at all.
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/thumb"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/mobile"))));
}

TEST_F(FlashBookOutputTest, BasicHtmlVersionIsWrittenBesideTheRun)
{
    addPages(2);
    auto output = writer();
    output->setIsConverBasicHtml(true);
    const StepRecorder recorder;
    output->setIsProcess(true);
    ASSERT_TRUE(output->generateBook());
    EXPECT_TRUE(recorder.steps().contains(15));
    // The finish must come after step 15, so the run waits for the basic pages before it reports
    // its end.
    EXPECT_EQ(recorder.steps().last(), 16);
    // The first page takes the start page's name, and the second adds its number: index_2.html.
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/basic-html/index.html"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/basic-html/index_2.html"))));
}

TEST_F(FlashBookOutputTest, StopDuringTheBasicHtmlVersionCancelsTheRun)
{
    addPages(2);
    auto output = writer();
    output->setIsConverBasicHtml(true);
    const auto recorder = stopAtStep(*output, 15);
    // The basic version is the last large part of a run, and a stop there still ends in
    // CancelPublish with no finishing step posted.
    EXPECT_THROW(output->generateBook(), CancelPublish);
    EXPECT_FALSE(recorder->steps().contains(16));
}

TEST_F(FlashBookOutputTest, TheStartPageLinksTheBasicPagesOfItsOwnName)
{
    addPages(1);
    ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
    // The space and the # are there on purpose. In a link an unescaped # would begin a fragment,
    // so the address needs %20 and %23 while the file on disk keeps the plain characters.
    auto output = writer(QStringLiteral("Guide #2.html"));
    output->setIsConverBasicHtml(true);
    auto settings = std::make_shared<HTMLConfigInfo>();
    settings->setHasBasicHtml(true);
    output->setHTMLConfig(settings);
    ASSERT_TRUE(output->generateBook());
    const QByteArray page = flashBookOutputBytesOf(out(QStringLiteral("Guide #2.html")));
    EXPECT_TRUE(page.contains("href=\"files/basic-html/Guide%20%232.html\"")) << page.constData();
    // No template placeholder may be left in the finished page.
    EXPECT_FALSE(page.contains("${"));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/basic-html/Guide #2.html"))));
}

// The start page offers the plain pages (to readers without scripts, and
// as the way in when there is no page-flip version) only when the book has
// them, whatever the page settings claimed.
TEST_F(FlashBookOutputTest, TheStartPageOffersThePlainPagesOnlyWhenTheyWereWritten)
{
    addPages(1);
    ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "with plain pages" : "without plain pages");
        // A new folder for each round, set before writer() is called, so that plain pages from one
        // round cannot be found in the other.
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
        auto output = writer();
        output->setIsConverBasicHtml(written);
        auto settings = std::make_shared<HTMLConfigInfo>();
        // The settings claim plain pages in both rounds. In the first round none are written, so
        // the page must say "false" in spite of the claim.
        settings->setHasBasicHtml(true);
        output->setHTMLConfig(settings);
        ASSERT_TRUE(output->generateBook());
        const QByteArray page = flashBookOutputBytesOf(out(QStringLiteral("index.html")));
        const QByteArray flag = written ? "\"true\"" : "\"false\"";
        // The page states the flag twice, once for its script and once as an attribute, and the
        // two must agree.
        EXPECT_TRUE(page.contains("var hasBasicHtmlVersion = " + flag)) << page.constData();
        EXPECT_TRUE(page.contains("data-basic-html=" + flag)) << page.constData();
        EXPECT_EQ(QFileInfo::exists(out(QStringLiteral("files/basic-html/index.html"))), written);
    }
}

TEST_F(FlashBookOutputTest, StepNineCopiesTheNarrationOfAnInstalledCharacterOnly)
{
    addPages(3);
    GenerateAssistant narration;
    narration.setWorkSpaceFolder(TestEnvironment::makeScratchFolder(QStringLiteral("narration")));
    // With three pages, page 1 stands alone and pages 2 and 3 form spread 1, which is why the text
    // saved for spread 1 is found as 2_3.lrc.
    narration.setTotalPage(3);
    narration.resetResourceList();
    // The [,] mark in the text must not reach the written lyrics, which read "Two and three".
    ASSERT_TRUE(narration.saveSpreadText(1, QStringLiteral("Two [,]and three")));
    narration.setAssistantFilePath(
        AssistantItem::getAssistantPath(AssistantItem::assistantList(), QStringLiteral("Orla")));
    ASSERT_TRUE(narration.generateAssistantPackage());

    auto output = writer();
    output->setOuputTheMobileFiles(true);
    output->setGenerateAssistant(&narration);
    ASSERT_TRUE(output->generateBook());
    EXPECT_EQ(flashBookOutputBytesOf(out(QStringLiteral("files/assistant/resources/2_3.lrc"))), "Two and three");
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("files/assistant/config.zip"))));
    EXPECT_TRUE(flashBookOutputBytesOf(out(QStringLiteral("files/assistant/narration.js"))).startsWith("window.svNarration = {"));
    // The viewer's page lies in the mobile folder, so the address climbs one level before it
    // enters files.
    EXPECT_TRUE(flashBookOutputBytesOf(out(QStringLiteral("mobile/javascript/config.js")))
                    .contains("bookConfig.narrationJS=\"../files/assistant/narration.js\";"));

    // A character this installation lacks leaves the narration out.
    narration.setAssistantFilePath(TestEnvironment::makeScratchFolder(QStringLiteral("Stranger")));
    auto without = writer();
    without->setOuputTheMobileFiles(true);
    without->setGenerateAssistant(&narration);
    ASSERT_TRUE(without->generateBook());
    // The second run goes into the same folder, so this also shows that the narration of the
    // earlier book does not stay behind.
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/assistant"))));
    EXPECT_FALSE(flashBookOutputBytesOf(out(QStringLiteral("mobile/javascript/config.js"))).contains("narrationJS"));
}

TEST_F(FlashBookOutputTest, CarriesTheChosenSceneAndNoneWithoutOne)
{
    addPages(1);
    // The scene is placed among the user's own scenes, where the folder search in scenesChoosing
    // finds it. It has to be written before the cases are built, as they load the list at once.
    const QString pond = AppUtility::userAppResourcePath(QStringLiteral("scenes")) + QStringLiteral("/Pond");
    ASSERT_TRUE(TestFiles::writeTree(
        pond, {{QStringLiteral("Meta.xml"),
                "<Meta><Info><Title>Pond</Title><Desc/></Info><Scenes><Ground><Background>"
                "<Item position=\"Scale to Fit\"><URL>water.svg</URL></Item>"
                "<Item position=\"Top Left\"><URL>frogs.swf</URL></Item></Background>"
                "<Foreground><Item position=\"Bottom Right\"><URL>reed.png</URL></Item></Foreground>"
                "</Ground></Scenes></Meta>"},
               {QStringLiteral("Resources/water.svg"), "<svg/>"},
               {QStringLiteral("Resources/frogs.swf"), "movie"},
               {QStringLiteral("Resources/reed.png"), "reed"}}));
    // Builds the scene list and selects an entry by name. The scene's XML is prepared only for an
    // index above 0, so neither the first entry nor a name that was not found gets any.
    const auto scenesChoosing = [](const QString &name) {
        auto scenes = std::make_shared<FlashScenesDelegate>();
        scenes->loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
        const int index = FlashScenes::indexInScenes(scenes->flashScenesList(), name);
        scenes->setSelectedItemIndex(index);
        if (index > 0)
            scenes->setSceneXML(FlashScenesDelegate::prepareSceneXML(scenes->flashScenesList().at(index).xmlFilePath()));
        return scenes;
    };

    struct Case
    {
        const char *name;
        std::shared_ptr<FlashScenesDelegate> scenes;
        bool carried;
    };
    const Case cases[] = {
        {"user scene", scenesChoosing(QStringLiteral("Pond")), true},
        {"None chosen", scenesChoosing(QStringLiteral("None")), false},
        {"no scene list", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        // The log is shared by all runs, so it is removed for each case. The count of one further
        // down then belongs to this run alone.
        QFile::remove(AppLog::logFilePath());
        auto output = writer();
        output->setOuputTheMobileFiles(true);
        output->setFlashScenesDelegate(c.scenes);
        ASSERT_TRUE(output->generateBook());

        const auto document = BookConfigPacker::unpack(flashBookOutputBytesOf(out(QStringLiteral("files/book.bin"))),
                                                       BuiltInKeys::productOwer());
        ASSERT_TRUE(document.has_value());
        QDomDocument dom;
        ASSERT_TRUE(dom.setContent(*document));
        const QDomElement scenes = dom.documentElement().firstChildElement(QStringLiteral("Scenes"));
        const QString config = QString::fromUtf8(flashBookOutputBytesOf(out(QStringLiteral("mobile/javascript/config.js"))));
        const QString log = QString::fromUtf8(flashBookOutputBytesOf(AppLog::logFilePath()));
        // Without a scene nothing may hint at one: no element, no folder, no viewer setting and no
        // log line.
        if (!c.carried) {
            EXPECT_TRUE(scenes.isNull());
            EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("files/scenes"))));
            EXPECT_FALSE(config.contains(QLatin1String("bookConfig.scene")));
            EXPECT_FALSE(log.contains(QLatin1String("Flash-only")));
            continue;
        }
        EXPECT_EQ(dom.documentElement().attribute(QStringLiteral("sceneName")), QStringLiteral("Pond"));
        ASSERT_FALSE(scenes.isNull());
        // Steps down from Scenes through Ground, Background and Item to URL. The address water.svg
        // of the scene file must have become one inside the book.
        EXPECT_EQ(scenes.firstChildElement().firstChildElement().firstChildElement().firstChildElement().text(),
                  QStringLiteral("./files/scenes/water.svg"));
        // Every file stays in the book, the movie too; the HTML5 viewer is told of the pictures only.
        EXPECT_EQ(TestFiles::tree(out(QStringLiteral("files/scenes"))),
                  (QSet<QString>{QStringLiteral("water.svg"), QStringLiteral("frogs.swf"), QStringLiteral("reed.png")}));
        // The positions are turned into single words, "Scale to Fit" into scaleToFit, and the
        // addresses are relative to the mobile folder. The whole text is compared, so the order of
        // the keys and of the two layers counts as well.
        EXPECT_TRUE(config.contains(QLatin1String(
            "bookConfig.scene={\"items\":[{\"layer\":\"background\",\"place\":\"scaleToFit\",\"url\":\"../files/scenes/water.svg\"},"
            "{\"layer\":\"foreground\",\"place\":\"bottomRight\",\"url\":\"../files/scenes/reed.png\"}],\"name\":\"Pond\"};")))
            << config.toStdString();
        EXPECT_EQ(log.count(QLatin1String("Flash-only")), 1);
        EXPECT_TRUE(log.contains(QLatin1String("Scene \"Pond\": 1 Flash-only item(s)")));
    }
    // The scene lies in the user's resource folder and not in a scratch folder, so the test takes
    // it away again.
    QDir(pond).removeRecursively();
}
