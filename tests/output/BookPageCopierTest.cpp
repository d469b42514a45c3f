/*
 * Checks how page images reach the folder the phone viewer reads: open pages as plain JPEGs,
 * protected ones as scripts whose single call hands over the page number and the enciphered image.
 * The fixture draws three small pages; a test runs BookPageCopier on them or on larger ones of its
 * own, then plays the viewer's part by evaluating the script, decoding its Base64 and deciphering
 * it with the page key of the same BookSecurity. Large pages must also come with reduced copies in
 * subfolders. Output of an earlier run in the other form must be gone afterwards.
 */
#include "book/BookSecurity.h"
#include "output/BookPageCopier.h"
#include "output/PhonePageScript.h"
#include "pages/PageFileName.h"
#include "pages/StopFlag.h"

#include "support/JpegLayout.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestRc4.h"
#include "support/ViewerScripts.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

namespace {
// The viewer's callback, collecting every call.
const QString kPrelude = QStringLiteral("var pages = []; function svProtectedPage(page, data) { pages.push({page, data}); }");

// One password; page 1 open, every later page locked.
std::shared_ptr<BookSecurity> pageOneOpenTheRestLocked()
{
    auto security = std::make_shared<BookSecurity>();
    security->setSecurityType(BookSecurity::SinglePassword);
    security->setPassword(QStringLiteral("secret"));
    security->setPageProtectType(BookSecurity::ExceptFrontPages);
    // With ExceptFrontPages this text is the number of leading pages left open, so "1" opens page
    // 1 and locks pages 2 and 3.
    security->setExceptPages(QStringLiteral("1"));
    return security;
}

// Gives each test fresh source and output folders, three small pages and a stop flag that no test
// here raises.
class BookPageCopierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sources = TestEnvironment::makeScratchFolder(QStringLiteral("phone"));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("mobile"));
        for (int n = 1; n <= 3; ++n) {
            QImage image(60, 80, QImage::Format_RGB32);
            // The red part is 60, 120 or 180 by page, so the pages' files differ and a mixed-up
            // page fails the byte comparisons.
            image.fill(QColor(n * 60, 20, 200));
            const QString path = m_sources + QStringLiteral("/p%1.jpg").arg(n);
            ASSERT_TRUE(image.save(path));
            m_pages.append(FlashPage::pageForFile(path, n));
        }
    }

    QString out(const QString &name) const { return m_out + QLatin1Char('/') + name; }

    // The image the one call of a protected page's script carries, deciphered,
    // with the page the call names.
    static std::pair<int, QByteArray> imageInScript(const QString &script, const BookSecurity &security)
    {
        // The prelude defines the callback the script calls; the calls it gathered in "pages" come
        // back as JSON.
        const auto result = ViewerScripts::evaluate({QString::fromLatin1(TestFiles::read(script))}, QStringLiteral("pages"), kPrelude);
        // The ASSERT macros need a void function, so this helper only records a failure and goes
        // on. With no call at all it returns page 0, which none of the callers expects.
        EXPECT_TRUE(result.ok) << qPrintable(result.errorText);
        const QJsonArray calls = result.json.array();
        EXPECT_EQ(calls.size(), 1);
        const QJsonObject call = calls.first().toObject();
        // Without the abort flag Qt skips characters that are not Base64 and decodes the rest;
        // with it, a damaged text gives no bytes and the comparison fails.
        const QByteArray cipher = QByteArray::fromBase64(call.value(QStringLiteral("data")).toString().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
        // RC4 is its own inverse, so the same operation that enciphered the image restores it. The
        // key is the UTF-8 text of the page key.
        return {call.value(QStringLiteral("page")).toInt(), testRc4(cipher, security.rc4String().toUtf8())};
    }

    QString m_sources;
    QString m_out;
    // Page n stands at index n - 1.
    FlashPageList m_pages;
    StopFlag m_stop;
};
} // namespace

TEST_F(BookPageCopierTest, ProtectedPhonePagesTravelAsScriptsTheViewerCanDecipher)
{
    // The scripts are run by Node, and its absence fails the test instead of skipping it.
    ASSERT_TRUE(NodeRunner::isAvailable());
    const auto security = pageOneOpenTheRestLocked();
    // Plain copies from an earlier, unprotected run must not stay behind.
    ASSERT_TRUE(TestFiles::write(out(QStringLiteral("2.jpg")), "old plain page"));
    ASSERT_TRUE(TestFiles::write(out(QStringLiteral("screen/3.jpg")), "old plain screen copy"));

    // The result counts pages, not files: three pages, though each also gets an entry under
    // screen.
    EXPECT_EQ(BookPageCopier(security, m_stop).copyPhonePages(m_pages, m_out), 3);

    // The whole tree is compared, so the old 2.jpg and screen/3.jpg must be gone, and page 1 must
    // not have a script beside its image.
    EXPECT_EQ(TestFiles::tree(m_out),
              (QSet<QString>{QStringLiteral("1.jpg"), QStringLiteral("2.js"), QStringLiteral("3.js"), QStringLiteral("screen/"),
                             QStringLiteral("screen/1.jpg"), QStringLiteral("screen/2.js"), QStringLiteral("screen/3.js")}));
    EXPECT_EQ(TestFiles::read(out(QStringLiteral("1.jpg"))), TestFiles::read(m_pages[0]->pageFilePath()));
    // These pages are small enough to be their own screen copies.
    EXPECT_EQ(TestFiles::read(out(QStringLiteral("screen/1.jpg"))), TestFiles::read(m_pages[0]->pageFilePath()));
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QByteArray jpeg = TestFiles::read(m_pages[n - 1]->pageFilePath());
        EXPECT_NE(TestFiles::read(out(QStringLiteral("%1.js").arg(n))), jpeg);
        for (const QString &script : {out(QStringLiteral("%1.js").arg(n)), out(QStringLiteral("screen/%1.js").arg(n))}) {
            SCOPED_TRACE(qPrintable(script));
            EXPECT_EQ(imageInScript(script, *security), std::make_pair(n, jpeg));
        }
        // The book holds such a script once.
        EXPECT_TRUE(std::filesystem::equivalent(out(QStringLiteral("%1.js").arg(n)).toStdString(),
                                                out(QStringLiteral("screen/%1.js").arg(n)).toStdString()));
    }
}

TEST_F(BookPageCopierTest, OpenPhonePagesStayImagesAndDropOldScripts)
{
    ASSERT_TRUE(TestFiles::write(out(QStringLiteral("3.js")), "svProtectedPage(3, \"\");"));
    ASSERT_TRUE(TestFiles::write(out(QStringLiteral("screen/3.js")), "svProtectedPage(3, \"\");"));
    // No security object and one with its default settings must both mean open pages. The second
    // round also runs over the first round's images, so it checks that an unprotected book can be
    // written again in place.
    for (const std::shared_ptr<BookSecurity> &security : {std::shared_ptr<BookSecurity>(), std::make_shared<BookSecurity>()}) {
        EXPECT_EQ(BookPageCopier(security, m_stop).copyPhonePages(m_pages, m_out), 3);
        EXPECT_EQ(TestFiles::tree(m_out),
                  (QSet<QString>{QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("screen/"),
                                 QStringLiteral("screen/1.jpg"), QStringLiteral("screen/2.jpg"), QStringLiteral("screen/3.jpg")}));
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(TestFiles::read(out(QStringLiteral("%1.jpg").arg(n))), TestFiles::read(m_pages[n - 1]->pageFilePath()));
            EXPECT_EQ(TestFiles::read(out(QStringLiteral("screen/%1.jpg").arg(n))), TestFiles::read(m_pages[n - 1]->pageFilePath()));
        }
    }
}

TEST_F(BookPageCopierTest, LargePhonePagesGetScreenCopiesOfTheirOwn)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    // Page 1 open, page 2 protected; both at the size a fine import renders a letter page.
    FlashPageList pages;
    for (int n = 1; n <= 2; ++n) {
        // A letter page of 8.5 by 11 inches at 216 dots per inch: 8.5 * 216 = 1836 and 11 * 216 =
        // 2376.
        QImage image(1836, 2376, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 240));
        const QString path = m_sources + QStringLiteral("/large%1.jpg").arg(n);
        ASSERT_TRUE(image.save(path, nullptr, 97));
        pages.append(FlashPage::pageForFile(path, n));
    }
    const auto security = pageOneOpenTheRestLocked();

    EXPECT_EQ(BookPageCopier(security, m_stop).copyPhonePages(pages, m_out), 2);

    EXPECT_EQ(TestFiles::read(out(QStringLiteral("1.jpg"))), TestFiles::read(pages[0]->pageFilePath()));
    // The expected sizes keep the page's shape: 918 x 1188 is half of 1836 x 2376, 459 x 594 is a
    // quarter, and 1148 x 1485 is five eighths, with the width of 1147.5 rounded up.
    const struct
    {
        const char *folder;
        QSize size;
    } tiers[] = {{"screen", {918, 1188}}, {"dense", {1148, 1485}}, {"small", {459, 594}}};
    for (const auto &tier : tiers) {
        SCOPED_TRACE(tier.folder);
        const QString folder = QString::fromLatin1(tier.folder);
        // A plain copy in any one of these folders would show the protected page without its
        // password.
        EXPECT_FALSE(QFileInfo::exists(out(folder + QStringLiteral("/2.jpg"))));
        const auto [page, protectedCopy] = imageInScript(out(folder + QStringLiteral("/2.js")), *security);
        EXPECT_EQ(page, 2);
        // The open page's copy and the deciphered one must meet the same terms, so protecting a
        // page does not change the image the reader gets.
        for (const QByteArray &copy : {TestFiles::read(out(folder + QStringLiteral("/1.jpg"))), protectedCopy}) {
            const JpegLayout layout = JpegLayout::of(copy);
            ASSERT_TRUE(layout.valid);
            EXPECT_EQ(QSize(layout.width, layout.height), tier.size);
            EXPECT_FALSE(layout.progressive);
        }
    }
}

TEST_F(BookPageCopierTest, AScreenCopyThePageToolLeftBesideThePageIsTheOneTheBookGets)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    // Page 1 open, page 2 protected; each drawn with its screen copy beside it.
    FlashPageList pages;
    QList<QByteArray> drawnCopies;
    for (int n = 1; n <= 2; ++n) {
        QImage image(1836, 2376, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 240));
        const QString path = m_sources + QStringLiteral("/drawn%1.jpg").arg(n);
        ASSERT_TRUE(image.save(path, nullptr, 97));
        // A copy the book could not make itself of that page: its own pixels.
        QImage screen(918, 1188, QImage::Format_RGB32);
        screen.fill(QColor(n * 100, 40, 40));
        // The copy is encoded into memory first, so its exact bytes can be written beside the page
        // and kept for the comparison at the end.
        QByteArray copy;
        QBuffer buffer(&copy);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && screen.save(&buffer, "JPG"));
        ASSERT_TRUE(TestFiles::write(PageFileName::screenCopyBeside(path), copy));
        drawnCopies.append(copy);
        pages.append(FlashPage::pageForFile(path, n));
    }
    const auto security = pageOneOpenTheRestLocked();

    EXPECT_EQ(BookPageCopier(security, m_stop).copyPhonePages(pages, m_out), 2);

    // Equal bytes mean the copy was taken as it stood; scaling the page down again or encoding the
    // copy anew would change them.
    EXPECT_EQ(TestFiles::read(out(QStringLiteral("screen/1.jpg"))), drawnCopies.at(0));
    // A protected page's copy is still enciphered.
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("screen/2.jpg"))));
    const auto [page, protectedCopy] = imageInScript(out(QStringLiteral("screen/2.js")), *security);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(protectedCopy, drawnCopies.at(1));
}

// Every image the phone viewer shows of a page goes through one call, under
// any name: a protected page's is its script beside where the image would
// be, which the viewer deciphers; an open page's is the image itself.
TEST_F(BookPageCopierTest, AnyImageOfAPageIsWrittenEncipheredWhileThePageIsProtected)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    auto security = std::make_shared<BookSecurity>();
    security->setSecurityType(BookSecurity::SinglePassword);
    const BookPageCopier copier(security, m_stop);
    // The image is page 2's but is written as page 7, so the number in the script can only come
    // from the argument and not from the source file.
    const QString source = m_pages[1]->pageFilePath();
    // The caller names the image in both cases. For a protected page the script's name follows
    // from it by changing the ending, so screen/7.jpg becomes screen/7.js.
    const QString image = out(QStringLiteral("screen/7.jpg"));
    const QString script = out(QStringLiteral("screen/7.js"));
    EXPECT_EQ(PhonePageScript::pathFor(image), script);

    // The last argument decides whether the image is enciphered; the same copier and the same
    // security object are used again below with false.
    ASSERT_TRUE(copier.writePhoneImage(source, image, 7, true));
    EXPECT_EQ(TestFiles::tree(out(QStringLiteral("screen"))), QSet<QString>{QStringLiteral("7.js")});
    const auto result = ViewerScripts::evaluate({QString::fromLatin1(TestFiles::read(script))}, QStringLiteral("pages"), kPrelude);
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
    const QJsonObject call = result.json.array().first().toObject();
    EXPECT_EQ(call.value(QStringLiteral("page")).toInt(), 7);
    EXPECT_EQ(testRc4(QByteArray::fromBase64(call.value(QStringLiteral("data")).toString().toLatin1()), security->rc4String().toUtf8()),
              TestFiles::read(source));

    // Opened since: the image replaces the script.
    ASSERT_TRUE(copier.writePhoneImage(source, image, 7, false));
    // The listing holds one name, so writing the open image must also have removed the script of
    // the same page.
    EXPECT_EQ(TestFiles::tree(out(QStringLiteral("screen"))), QSet<QString>{QStringLiteral("7.jpg")});
    EXPECT_EQ(TestFiles::read(image), TestFiles::read(source));
}
