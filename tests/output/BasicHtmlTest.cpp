/*
 * Runs the basic HTML version of a book through the real page tool, or through a script that hangs
 * in its place, and checks the files that end up on disk. The tests give the generator page texts,
 * a title and protection settings, call generate() and read the pages back as plain text, taking
 * links out with regular expressions. The fixture supplies a fresh book folder for each test. The
 * last test leaves the generator out and starts the tool directly, to check the bounds the tool
 * itself enforces.
 */
#include "book/BookSecurity.h"
#include "core/ToolArgumentLine.h"
#include "output/BasicHtml.h"
#include "output/HTMLConfigInfo.h"
#include "pages/PDFSearch.h"
#include "pages/PageImageTool.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace {
// A sample PDF from a system documentation package; the test that needs it is skipped where it is
// not installed.
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

QString textOf(const QString &path)
{
    return QString::fromUtf8(TestFiles::read(path));
}

// Lists compare as one readable line.
std::string joined(const QStringList &items)
{
    return items.join(QStringLiteral(", ")).toStdString();
}

// The HTML files of a folder (not below it), sorted.
QStringList htmlFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// For "index" and 2 pages this gives "index.html, index_1.html, index_2.html". With no pages it
// gives an empty text, because then no contents page is expected either.
std::string expectedFiles(const QString &stem, int pages)
{
    QStringList names;
    if (pages > 0)
        names.append(stem + QStringLiteral(".html"));
    for (int page = 1; page <= pages; ++page)
        names.append(QStringLiteral("%1_%2.html").arg(stem, QString::number(page)));
    // Sorted as text to match the folder listing, so with ten pages "_10" comes before "_2".
    names.sort();
    return joined(names);
}

// What `xmllint --html` reports about a page: empty when it parses cleanly.
QString htmlProblems(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
    // This also fails when xmllint cannot be started, so a missing xmllint shows up as a problem
    // and not as a page that parses cleanly.
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    // Any message counts as a problem, even when the exit code is 0.
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0 || !errors.isEmpty())
        return QStringLiteral("exit %1: %2").arg(QString::number(lint.exitCode()), errors);
    return {};
}

// Passes without checking anything when the folder has no pages, so callers compare the list of
// files as well.
void expectValidHtml(const QString &folder)
{
    for (const QString &name : htmlFiles(folder))
        EXPECT_EQ(htmlProblems(QDir(folder).filePath(name)), QString()) << qPrintable(name);
}

// The values come in document order and just as written, still percent-encoded. With `rel` given,
// the attribute must stand directly before href, separated by one space, or the link is not found.
QStringList hrefsOf(const QString &html, const QString &rel = QString())
{
    const QString pattern = rel.isEmpty() ? QStringLiteral("href=\"([^\"]*)\"")
                                          : QStringLiteral("rel=\"%1\" href=\"([^\"]*)\"").arg(rel);
    QStringList hrefs;
    for (const auto &match : QRegularExpression(pattern).globalMatch(html))
        hrefs.append(match.captured(1));
    return hrefs;
}

// The links of the contents list.
QStringList contentsLinks(const QString &html)
{
    // The dot has to match line breaks too, because the list spans several lines. Without a list
    // the capture is empty and so is the result.
    const auto list = QRegularExpression(QStringLiteral("<ol class=\"contents\">(.*)</ol>"),
                                         QRegularExpression::DotMatchesEverythingOption)
                          .match(html);
    return hrefsOf(list.captured(1));
}

// The text goes through a file named after the page, so a second call with the same folder and
// page overwrites the first text. Pages count from 1.
PDFTextRef pageTextIn(const QString &folder, int page, const QByteArray &text)
{
    auto entry = std::make_shared<PDFText>();
    entry->setPageIndex(page);
    const QString path = QDir(folder).filePath(QStringLiteral("text%1.txt").arg(page));
    EXPECT_TRUE(TestFiles::write(path, text));
    entry->setPageTextFile(path);
    return entry;
}

// Signal 0 only asks whether the process exists. Any error but ESRCH, such as a lack of
// permission, still means that it does. A process that was killed but not yet waited for counts as
// alive too, so the tests also require that ended tools are reaped.
bool isAlive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

class BasicHtmlRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal on purpose: without the tool or the template the tests would fail later for
        // reasons that are harder to read.
        ASSERT_FALSE(BasicHtml::defaultToolPath().isEmpty()) << "Ervantix is not built";
        ASSERT_TRUE(QFileInfo(BasicHtml::templateFile()).isFile());
        m_scratch = TestEnvironment::makeScratchFolder(QStringLiteral("basic-html"));
        m_book = QDir(m_scratch).filePath(QStringLiteral("book"));
        ASSERT_TRUE(QDir().mkpath(m_book + QStringLiteral("/files")));
        // Only the parent "files" is made here; the output folder itself is left for generate() to
        // create, and some tests check that it stays absent.
        m_out = m_book + QStringLiteral("/files/basic-html");
    }

    // Texts "SECRET-<page>" for pages 1..count.
    QList<PDFTextRef> markedTexts(int count) const
    {
        QList<PDFTextRef> texts;
        for (int page = 1; page <= count; ++page)
            texts.append(pageTextIn(m_scratch, page, "SECRET-" + QByteArray::number(page)));
        return texts;
    }

    // A stand-in for the tool that records its process id and hangs.
    QString hangingTool() const
    {
        const QString path = QDir(m_scratch).filePath(QStringLiteral("hanging-tool"));
        // The shell writes its own process id, and exec then turns that same process into the
        // sleep. The recorded id is therefore the process that hangs, and killing it leaves no
        // child behind. Appending gives one line for each run.
        const QByteArray script = "#!/bin/sh\necho $$ >> '" + pidFile().toUtf8() + "'\nexec sleep 600\n";
        EXPECT_TRUE(TestFiles::write(path, script));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString pidFile() const { return QDir(m_scratch).filePath(QStringLiteral("pids")); }

    // Empty until the first tool has started, which is what the stop test waits for. It is also
    // called from a second thread while tools are still adding lines.
    QList<qint64> recordedPids() const
    {
        QList<qint64> pids;
        if (!QFileInfo::exists(pidFile()))
            return pids;
        for (const QString &line : textOf(pidFile()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            pids.append(line.toLongLong());
        return pids;
    }

    // Holds the page texts, the hanging script and its list of process ids, all outside the book
    // so that they don't show up in its file listings.
    QString m_scratch;
    QString m_book;
    QString m_out;
};
} // namespace

TEST_F(BasicHtmlRun, WritesEveryPageOfARealPdfWithItsTextAndLinks)
{
    if (!QFileInfo(kManual).isFile())
        GTEST_SKIP() << "the sample PDF is not installed";
    PDFSearch search;
    search.setPdfFileName(kManual);
    search.setPageRange(QStringLiteral("1-3"));
    search.parse();
    ASSERT_EQ(search.pdfContent().size(), 3);

    auto config = std::make_shared<HTMLConfigInfo>();
    config->setHTMLTitle(QStringLiteral("Manual"));
    BasicHtml basic;
    basic.setPdfSearch(search.pdfContent());
    basic.setHtmlConfigInfo(config);
    // The folder is given with a trailing slash here and without one in the other tests; both
    // forms must work.
    basic.setToFolder(m_out + QLatin1Char('/'));
    basic.setIndexName(QStringLiteral("index"));
    basic.setPageCount(3);
    ASSERT_TRUE(basic.generate());

    EXPECT_EQ(joined(htmlFiles(m_out)), expectedFiles(QStringLiteral("index"), 3));
    EXPECT_TRUE(TestFiles::tree(m_out + QStringLiteral("/images")) == TestFiles::tree(BasicHtml::imagesFolder()));
    expectValidHtml(m_out);

    const QString contents = textOf(m_out + QStringLiteral("/index.html"));
    EXPECT_TRUE(contents.contains(QStringLiteral("<title>Manual - Contents</title>")));
    EXPECT_EQ(joined(contentsLinks(contents)), "index_1.html, index_2.html, index_3.html");
    EXPECT_EQ(hrefsOf(contents, QStringLiteral("next")).value(0), QStringLiteral("index_1.html"));
    // From "files/basic-html" two levels up is the book folder, so this link leads back to the
    // book's own start page. That page does not exist in this test, which is why the check that
    // links lead to real files runs on the numbered pages only.
    EXPECT_TRUE(hrefsOf(contents).contains(QStringLiteral("../../index.html")));

    // Guards against an empty success: if the PDF gave no text, the loop below would compare
    // nothing and still pass.
    int wordsSeen = 0;
    for (int page = 1; page <= 3; ++page) {
        const QString html = textOf(m_out + QStringLiteral("/index_%1.html").arg(page));
        EXPECT_TRUE(html.contains(QStringLiteral("Page %1 of 3").arg(page)));
        for (const QString &line : search.pdfContent().at(page - 1)->text().split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty())
                continue;
            EXPECT_TRUE(html.contains(line.trimmed().toHtmlEscaped())) << "page " << page << ": " << qPrintable(line);
            ++wordsSeen;
        }
        // The same links above and below the text.
        const QString previous = QStringLiteral("index_%1.html").arg(page - 1);
        const QString next = QStringLiteral("index_%1.html").arg(page + 1);
        // Page 2 must give "index_1.html, index_1.html", while page 1 must have no such link at
        // all.
        EXPECT_EQ(joined(hrefsOf(html, QStringLiteral("prev"))),
                  page > 1 ? joined({previous, previous}) : std::string());
        EXPECT_EQ(joined(hrefsOf(html, QStringLiteral("next"))), page < 3 ? joined({next, next}) : std::string());
        EXPECT_TRUE(hrefsOf(html).contains(QStringLiteral("index.html")));
        // Every link inside the version leads to a file that is there.
        for (const QString &href : hrefsOf(html).filter(QRegularExpression(QStringLiteral("^[^#]"))))
            EXPECT_TRUE(QFileInfo(QDir(m_out).filePath(href)).isFile()) << qPrintable(href);
    }
    EXPECT_GT(wordsSeen, 0) << "the sample pages gave no text";
}

TEST_F(BasicHtmlRun, EscapesHostileTextTitleAndName)
{
    auto config = std::make_shared<HTMLConfigInfo>();
    // Besides the markup, the "|", the "=" and the ":3A:" have to reach the page unchanged.
    config->setHTMLTitle(QStringLiteral("Q&A <script>alert(\"t\")</script> 'x' | a=b :3A:"));
    config->setHTMLKeywords(QStringLiteral("k\"><script>k</script>"));
    config->setHTMLDescription(QStringLiteral("d' onload='x"));
    const QList<PDFTextRef> texts{
        pageTextIn(m_scratch, 1, "<script>alert('x')</script>\n\"quoted\" & more\n\nnext \x01 paragraph </p>")};
    BasicHtml basic;
    basic.setPdfSearch(texts);
    basic.setHtmlConfigInfo(config);
    basic.setToFolder(m_out);
    // The name tries to climb out of the output folder. Only its last part may be used, and the
    // percent sign in it is meant literally.
    basic.setIndexName(QStringLiteral("../my book #1&2%25"));
    ASSERT_TRUE(basic.generate());

    const QString stem = QStringLiteral("my book #1&2%25");
    ASSERT_EQ(joined(htmlFiles(m_out)), expectedFiles(stem, 1));
    // A page written one level up, where the name pointed, would be listed here.
    EXPECT_EQ(joined(QDir(m_book + QStringLiteral("/files")).entryList(QDir::Files)), std::string());
    expectValidHtml(m_out);
    const QString contents = textOf(QDir(m_out).filePath(stem + QStringLiteral(".html")));
    const QString page = textOf(QDir(m_out).filePath(stem + QStringLiteral("_1.html")));
    for (const QString &html : {contents, page}) {
        // Searched in the whole page and in any case, so the template must not contain a script
        // element either.
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_TRUE(html.contains(QStringLiteral(
            "Q&amp;A &lt;script&gt;alert(&quot;t&quot;)&lt;/script&gt; 'x' | a=b :3A:")));
        EXPECT_TRUE(html.contains(QStringLiteral("content=\"k&quot;&gt;&lt;script&gt;k&lt;/script&gt;\"")));
        // The single quotes stay as they are, because the attribute is enclosed in double quotes.
        EXPECT_TRUE(html.contains(QStringLiteral("content=\"d' onload='x\"")));
    }
    // A single line break stays inside its paragraph and an empty line starts a new one. The
    // control character becomes a space, which together with the spaces around it makes three.
    EXPECT_TRUE(page.contains(QStringLiteral("<p>&lt;script&gt;alert('x')&lt;/script&gt;\n"
                                             "&quot;quoted&quot; &amp; more</p>\n<p>next   paragraph &lt;/p&gt;</p>")));
    // In the link every special character of the name is encoded, including the percent sign:
    // "%25" in the file name turns into "%2525".
    EXPECT_TRUE(hrefsOf(contents).contains(QStringLiteral("my%20book%20%231%262%2525_1.html")));
    EXPECT_TRUE(hrefsOf(page).contains(QStringLiteral("my%20book%20%231%262%2525.html")));
}

TEST_F(BasicHtmlRun, WritesOnlyTheOpenFrontPages)
{
    struct Case
    {
        const char *name;
        // 0 leaves the count to be taken from the number of texts.
        quint32 pageCount;
        int texts;
        int securityType;
        int protectType;
        const char *exceptPages;
        int expectedPages;
    };
    constexpr int kFront = BookSecurity::ExceptFrontPages;
    constexpr int kAll = BookSecurity::AllPages;
    // In "two open pages" four pages have "2" in front open, so the contents page and pages 1 and
    // 2 are written, and the texts of pages 3 and 4 may appear nowhere. A front count above the
    // page count opens the whole book, while one that is not a number opens nothing. Without
    // protection the other two settings have no effect.
    const Case cases[] = {
        {"no protection", 3, 3, BookSecurity::NoSecurity, kFront, "1", 3},
        {"count from the texts", 0, 2, BookSecurity::NoSecurity, kAll, "", 2},
        {"more pages than texts", 4, 2, BookSecurity::NoSecurity, kAll, "", 4},
        {"two open pages", 4, 4, BookSecurity::SinglePassword, kFront, "2", 2},
        {"open pages beyond the count", 3, 3, BookSecurity::UsersList, kFront, "9", 3},
        {"no open page", 3, 3, BookSecurity::SinglePassword, kFront, "0", 0},
        {"unreadable front count", 3, 3, BookSecurity::SinglePassword, kFront, "many", 0},
        {"every page protected", 3, 3, BookSecurity::SinglePassword, kAll, "2", 0},
    };
    // The cases share one output folder, so each run must also clear away the pages of the one
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BasicHtml basic;
        basic.setPdfSearch(markedTexts(c.texts));
        basic.setToFolder(m_out);
        basic.setIndexName(QStringLiteral("book"));
        basic.setPageCount(c.pageCount);
        auto security = std::make_shared<BookSecurity>();
        security->setSecurityType(c.securityType);
        security->setPageProtectType(c.protectType);
        security->setExceptPages(QString::fromLatin1(c.exceptPages));
        basic.setBookSecurity(security);
        ASSERT_TRUE(basic.generate());

        EXPECT_EQ(joined(htmlFiles(m_out)), expectedFiles(QStringLiteral("book"), c.expectedPages));
        // The images are there even when no page may be written.
        EXPECT_TRUE(QFileInfo(m_out + QStringLiteral("/images/next.svg")).isFile());
        QString everything;
        for (const QString &name : htmlFiles(m_out))
            everything += textOf(QDir(m_out).filePath(name));
        // Runs over the texts and not the page count, since only pages with a text have a marker
        // to look for.
        for (int page = 1; page <= c.texts; ++page) {
            const QString marker = QStringLiteral("SECRET-%1").arg(page);
            EXPECT_EQ(everything.contains(marker), page <= c.expectedPages) << qPrintable(marker);
        }
        if (c.expectedPages == 0)
            continue;
        const QString contents = textOf(m_out + QStringLiteral("/book.html"));
        EXPECT_EQ(contentsLinks(contents).size(), c.expectedPages);
        EXPECT_EQ(contentsLinks(contents).last(), QStringLiteral("book_%1.html").arg(c.expectedPages));
        const QString last = textOf(m_out + QStringLiteral("/book_%1.html").arg(c.expectedPages));
        // Both places take the same number: the total is that of the pages written, so two open
        // pages of four end with "Page 2 of 2".
        EXPECT_TRUE(last.contains(QStringLiteral("Page %1 of %1").arg(c.expectedPages)));
        EXPECT_TRUE(hrefsOf(last, QStringLiteral("next")).isEmpty());
        // Only a book with more pages than texts ends on a page without text, such as page 4 of 4
        // with two texts.
        EXPECT_EQ(last.contains(QStringLiteral("This page has no text.")), c.pageCount > quint32(c.texts));
    }
}

TEST_F(BasicHtmlRun, RefusesAnUnusableFolderAndReplacesAnOldOne)
{
    const QList<PDFTextRef> texts = markedTexts(1);
    // Sets neither a name nor a page count, so the run relies on the defaults: "index" and one
    // page for the one text.
    const auto run = [&texts](const QString &folder) {
        BasicHtml basic;
        basic.setPdfSearch(texts);
        basic.setToFolder(folder);
        return basic.generate();
    };
    // Only the last folder of the path may be created, so a missing parent is a failure and must
    // stay missing.
    const QString missingParent = m_scratch + QStringLiteral("/absent/basic-html");
    EXPECT_FALSE(run(QString()));
    EXPECT_FALSE(run(missingParent));
    EXPECT_FALSE(QFileInfo::exists(m_scratch + QStringLiteral("/absent")));

    // With neither texts nor a page count there is nothing to write, and no empty folder may be
    // left behind.
    BasicHtml nothing;
    nothing.setToFolder(m_out);
    EXPECT_FALSE(nothing.generate());
    EXPECT_FALSE(QFileInfo::exists(m_out));

    // The old page must be gone afterwards, since the folder is replaced and not added to.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/old.html"), "old"));
    ASSERT_TRUE(run(m_out));
    EXPECT_EQ(joined(htmlFiles(m_out)), expectedFiles(QStringLiteral("index"), 1));

    // A link in place of the folder is replaced; what it points to stays.
    const QString elsewhere = TestEnvironment::makeScratchFolder(QStringLiteral("elsewhere"));
    ASSERT_TRUE(TestFiles::write(elsewhere + QStringLiteral("/keep.txt"), "keep"));
    ASSERT_TRUE(QDir(m_out).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, m_out));
    ASSERT_TRUE(run(m_out));
    EXPECT_FALSE(QFileInfo(m_out).isSymLink());
    EXPECT_EQ(TestFiles::read(elsewhere + QStringLiteral("/keep.txt")), QByteArray("keep"));
    // Nothing may have been written through the link into the folder it pointed to.
    EXPECT_EQ(joined(QDir(elsewhere).entryList(QDir::Files)), "keep.txt");
}

TEST_F(BasicHtmlRun, KillsAToolThatHangs)
{
    // The limit of one second holds for each tool run, not for the whole call.
    BasicHtml basic(hangingTool(), std::chrono::seconds(1));
    basic.setPdfSearch(markedTexts(8));
    basic.setToFolder(m_out);
    std::atomic<bool> running{true};
    // Written by the watcher thread alone and read only after join(), so it needs no lock.
    int mostAlive = 0;
    std::thread watcher([&] {
        while (running.load()) {
            const QList<qint64> pids = recordedPids();
            mostAlive = std::max<int>(mostAlive, int(std::count_if(pids.cbegin(), pids.cend(), isAlive)));
            QThread::msleep(10);
        }
    });
    EXPECT_FALSE(basic.generate());
    running = false;
    watcher.join();
    // Shows that the watcher did see running tools; without this the upper bound could pass on a
    // count of zero.
    EXPECT_GT(mostAlive, 0);
    EXPECT_LE(mostAlive, BasicHtml::kMostTools);

    // One run for the contents page and one per page, each killed at its own
    // limit: more runs than run at once, so later runs started after the
    // kills instead of the whole run giving up.
    const QList<qint64> pids = recordedPids();
    EXPECT_EQ(pids.size(), 9);
    for (const qint64 pid : pids)
        EXPECT_FALSE(isAlive(pid)) << pid;
    // The failed run leaves no pages, but the images are in place.
    EXPECT_TRUE(htmlFiles(m_out).isEmpty());
    EXPECT_TRUE(QFileInfo(m_out + QStringLiteral("/images/next.svg")).isFile());
}

TEST_F(BasicHtmlRun, StopEndsTheRunAndItsTools)
{
    // Neither the limit nor the script's own sleep ends before ten minutes, so a quick return can
    // only come from the stop.
    BasicHtml basic(hangingTool(), std::chrono::minutes(10));
    basic.setPdfSearch(markedTexts(8));
    basic.setToFolder(m_out);
    // generate() blocks this thread, so the stop has to come from another one. It waits for the
    // first recorded process id, so that it meets a tool already running.
    std::thread stopper([&] {
        while (recordedPids().isEmpty())
            QThread::msleep(20);
        basic.setStop(true);
    });
    EXPECT_FALSE(basic.generate());
    stopper.join();

    const QList<qint64> pids = recordedPids();
    EXPECT_FALSE(pids.isEmpty());
    for (const qint64 pid : pids)
        EXPECT_FALSE(isAlive(pid)) << pid;
}

TEST_F(BasicHtmlRun, ToolRefusesPageRequestsOutOfBounds)
{
    ASSERT_TRUE(QDir().mkpath(m_out));
    const QString text = QDir(m_scratch).filePath(QStringLiteral("text1.txt"));
    ASSERT_TRUE(TestFiles::write(text, "words"));
    // The request every case starts from. Its entries with a null value are not passed on at all,
    // and as the first case succeeds, the tool can do without them.
    const QMap<QString, QString> good{
        {QStringLiteral("t"), QStringLiteral("T")},   {QStringLiteral("k"), QString()},
        {QStringLiteral("d"), QString()},             {QStringLiteral("i"), QStringLiteral("1")},
        {QStringLiteral("c"), QStringLiteral("3")},   {QStringLiteral("h"), BasicHtml::templateFile()},
        {QStringLiteral("x"), text},                  {QStringLiteral("r"), QString()},
        {QStringLiteral("o"), m_out},                 {QStringLiteral("n"), QStringLiteral("book")},
        {QStringLiteral("f"), QStringLiteral("1")},
    };
    struct Case
    {
        const char *name;
        QMap<QString, QString> changes; // a null value drops the key
        int exitCode;
    };
    // Each case changes just what its name says. With a count of zero the page is set to zero too,
    // so that the refusal does not come from a page past the count. A refused request ends with 1,
    // a template that is not there with 3.
    const QList<Case> cases{
        {"a good request", {}, 0},
        {"a name leaving the folder", {{QStringLiteral("n"), QStringLiteral("../book")}}, 1},
        {"a hidden name", {{QStringLiteral("n"), QStringLiteral(".book")}}, 1},
        {"a page past the count", {{QStringLiteral("i"), QStringLiteral("4")}}, 1},
        {"a negative page", {{QStringLiteral("i"), QStringLiteral("-1")}}, 1},
        {"no page", {{QStringLiteral("c"), QStringLiteral("0")}, {QStringLiteral("i"), QStringLiteral("0")}}, 1},
        {"an unknown form", {{QStringLiteral("f"), QStringLiteral("2")}}, 1},
        {"an unknown key", {{QStringLiteral("z"), QStringLiteral("1")}}, 1},
        {"no template", {{QStringLiteral("h"), QString()}}, 1},
        {"a template that is not there", {{QStringLiteral("h"), m_scratch + QStringLiteral("/none.html")}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or the page from the good request would still be found in the
        // next one.
        ASSERT_TRUE(QDir(m_out).removeRecursively() && QDir().mkpath(m_out));
        QMap<QString, QString> items = good;
        // A null value replaces the good one here and is left out when the line is built below.
        for (auto it = c.changes.cbegin(); it != c.changes.cend(); ++it)
            items.insert(it.key(), it.value());
        ToolArgumentLine line;
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            if (!it.value().isNull())
                line.addText(it.key(), it.value());
        }
        // Started without the generator in between, so the refusals are the tool's own.
        const std::unique_ptr<QProcess> tool =
            PageImageTool(BasicHtml::defaultToolPath()).start(QStringLiteral("-b"), line);
        ASSERT_TRUE(tool);
        ASSERT_TRUE(tool->waitForFinished(60000));
        EXPECT_EQ(tool->exitCode(), c.exitCode);
        EXPECT_EQ(joined(htmlFiles(m_out)), c.exitCode == 0 ? "book_1.html" : "");
        // Nothing lands beside the folder either.
        EXPECT_EQ(joined(QDir(m_book + QStringLiteral("/files")).entryList(QDir::Files)), std::string());
    }
}
