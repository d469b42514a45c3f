/*
 * Checks the key under which a book's page text outputs are kept, and the store that hands them
 * back for it. The fingerprint is taken before and after one change to the pages or their files
 * and must differ just where the table says so. The store is then asked with a kept key, with
 * others, and again after it was cleared.
 */
#include "output/PageTextReuse.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {
class PageTextReuseTest : public ::testing::Test
{
public:
    void SetUp() override { makePages(); }

    // Two pages, each with its text and its box file, in a new folder.
    void makePages()
    {
        m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("texts"));
        // This runs again for each case, after SetUp has already filled the list, so the old
        // entries have to go first.
        m_pages.clear();
        for (int page = 1; page <= 2; ++page) {
            auto entry = std::make_shared<PDFText>();
            entry->setPageIndex(page);
            entry->setPageTextFile(path(page, "txt"));
            entry->setPageRectFile(path(page, "xml"));
            ASSERT_TRUE(TestFiles::write(entry->pageTextFile(), "words of page " + QByteArray::number(page)));
            ASSERT_TRUE(TestFiles::write(entry->pageRectFile(), "<rects/>"));
            m_pages.append(entry);
        }
    }

    QString path(int page, const char *suffix) const
    {
        return m_folder + QStringLiteral("/%1.%2").arg(page).arg(QLatin1String(suffix));
    }

    QString m_folder;
    QList<PDFTextRef> m_pages;
};
} // namespace

TEST_F(PageTextReuseTest, TheFingerprintFollowsThePageTextFiles)
{
    struct Case
    {
        const char *change;
        std::function<bool(PageTextReuseTest &)> make;
        bool changesFingerprint;
    };
    const Case cases[] = {
        {"nothing", [](PageTextReuseTest &) { return true; }, false},
        // The project's copies link the page files into other folders.
        {"a second name linked to a text file",
         [](PageTextReuseTest &t) {
             // A hard link leaves the text and its modification time alone but raises the link
             // count and moves the file's change time, so the fingerprint must not rest on those
             // two.
             return ::link(QFile::encodeName(t.path(1, "txt")).constData(),
                           QFile::encodeName(t.m_folder + "/alias.txt").constData())
                 == 0;
         },
         false},
        {"a text written anew",
         [](PageTextReuseTest &t) {
             // Both texts are 15 bytes long, so the size does not give the change away; touchLater
             // moves the time so that the fingerprint can.
             return TestFiles::write(t.path(1, "txt"), "other of page 1") && TestFiles::touchLater(t.path(1, "txt"));
         },
         true},
        {"a box file written anew", [](PageTextReuseTest &t) { return TestFiles::touchLater(t.path(2, "xml")); }, true},
        {"a text replaced by another file",
         [](PageTextReuseTest &t) {
             const QString other = t.m_folder + "/new.txt";
             // The new file holds the same words as the old one, so it is the replacement of the
             // file and not its text that has to show.
             return TestFiles::write(other, "words of page 2") && QFile::remove(t.path(2, "txt"))
                 && QFile::rename(other, t.path(2, "txt"));
         },
         true},
        {"a box file gone", [](PageTextReuseTest &t) { return QFile::remove(t.path(1, "xml")); }, true},
        {"the pages in another order",
         [](PageTextReuseTest &t) {
             t.m_pages.swapItemsAt(0, 1);
             return true;
         },
         true},
        {"a page less",
         [](PageTextReuseTest &t) {
             t.m_pages.removeLast();
             return true;
         },
         true},
        {"a page renumbered",
         [](PageTextReuseTest &t) {
             t.m_pages.first()->setPageIndex(5);
             return true;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from fresh files and entries; the change made by the case before would
        // otherwise carry over.
        makePages();
        const QByteArray before = PageTextReuse::fingerprint(m_pages);
        ASSERT_TRUE(c.make(*this));
        EXPECT_EQ(PageTextReuse::fingerprint(m_pages) != before, c.changesFingerprint);
    }
}

TEST_F(PageTextReuseTest, KeptOutputsComeBackOnlyForTheirKey)
{
    PageTextReuse reuse;
    const QByteArray key = PageTextReuse::fingerprint(m_pages) + "digest";
    EXPECT_FALSE(reuse.searchScripts(key));
    EXPECT_FALSE(reuse.wordBoxScripts(key));

    reuse.keepSearchScripts(key, {QStringLiteral("var textForPages=[];"), std::nullopt});
    reuse.keepWordBoxScripts(key, 2);
    ASSERT_TRUE(reuse.searchScripts(key));
    EXPECT_EQ(reuse.searchScripts(key)->search, QStringLiteral("var textForPages=[];"));
    // Kept as std::nullopt: the entry itself is found, but it has no locked script.
    EXPECT_FALSE(reuse.searchScripts(key)->locked);
    EXPECT_EQ(reuse.wordBoxScripts(key), 2);
    // Another protection or page size is another key.
    EXPECT_FALSE(reuse.searchScripts(PageTextReuse::fingerprint(m_pages) + "other"));
    // An empty key finds nothing while outputs are kept under another.
    EXPECT_FALSE(reuse.wordBoxScripts(QByteArray()));

    reuse.clear();
    EXPECT_FALSE(reuse.searchScripts(key));
    EXPECT_FALSE(reuse.wordBoxScripts(key));
}
