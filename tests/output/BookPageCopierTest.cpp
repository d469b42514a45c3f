#include "book/BookSecurity.h"
#include "output/BookPageCopier.h"
#include "output/PhonePageScript.h"
#include "pages/StopFlag.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestRc4.h"
#include "support/ViewerScripts.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The viewer's callback, collecting every call.
const QString kPrelude = QStringLiteral("var pages = []; function svProtectedPage(page, data) { pages.push({page, data}); }");

class BookPageCopierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sources = TestEnvironment::makeScratchFolder(QStringLiteral("phone"));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("mobile"));
        for (int n = 1; n <= 3; ++n) {
            QImage image(60, 80, QImage::Format_RGB32);
            image.fill(QColor(n * 60, 20, 200));
            const QString path = m_sources + QStringLiteral("/p%1.jpg").arg(n);
            ASSERT_TRUE(image.save(path));
            m_pages.append(FlashPage::pageForFile(path, n));
        }
    }

    QString out(const QString &name) const { return m_out + QLatin1Char('/') + name; }

    QString m_sources;
    QString m_out;
    FlashPageList m_pages;
    StopFlag m_stop;
};
} // namespace

TEST_F(BookPageCopierTest, ProtectedPhonePagesTravelAsScriptsTheViewerCanDecipher)
{
    ASSERT_TRUE(NodeRunner::isAvailable());
    auto security = std::make_shared<BookSecurity>();
    security->setSecurityType(BookSecurity::SinglePassword);
    security->setPassword(QStringLiteral("secret"));
    security->setPageProtectType(BookSecurity::ExceptFrontPages);
    security->setExceptPages(QStringLiteral("1"));
    // A plain copy from an earlier, unprotected run must not stay behind.
    ASSERT_TRUE(TestFiles::write(out(QStringLiteral("2.jpg")), "old plain page"));

    EXPECT_EQ(BookPageCopier(security, m_stop).copyPhonePages(m_pages, m_out), 3);

    EXPECT_EQ(TestFiles::tree(m_out), (QSet<QString>{QStringLiteral("1.jpg"), QStringLiteral("2.js"), QStringLiteral("3.js")}));
    EXPECT_EQ(TestFiles::read(out(QStringLiteral("1.jpg"))), TestFiles::read(m_pages[0]->pageFilePath()));
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto result = ViewerScripts::evaluate({QString::fromLatin1(TestFiles::read(out(QStringLiteral("%1.js").arg(n))))},
                                                    QStringLiteral("pages"), kPrelude);
        ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
        const QJsonArray calls = result.json.array();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first().toObject().value(QStringLiteral("page")).toInt(), n);
        const QByteArray cipher = QByteArray::fromBase64(
            calls.first().toObject().value(QStringLiteral("data")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const QByteArray jpeg = TestFiles::read(m_pages[n - 1]->pageFilePath());
        EXPECT_NE(cipher, jpeg);
        EXPECT_EQ(testRc4(cipher, security->rc4String().toUtf8()), jpeg);
    }
}

TEST_F(BookPageCopierTest, OpenPhonePagesStayImagesAndDropOldScripts)
{
    ASSERT_TRUE(TestFiles::write(out(QStringLiteral("3.js")), "svProtectedPage(3, \"\");"));
    for (const std::shared_ptr<BookSecurity> &security : {std::shared_ptr<BookSecurity>(), std::make_shared<BookSecurity>()}) {
        EXPECT_EQ(BookPageCopier(security, m_stop).copyPhonePages(m_pages, m_out), 3);
        EXPECT_EQ(TestFiles::tree(m_out),
                  (QSet<QString>{QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg")}));
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(TestFiles::read(out(QStringLiteral("%1.jpg").arg(n))), TestFiles::read(m_pages[n - 1]->pageFilePath()));
    }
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
    const QString source = m_pages[1]->pageFilePath();
    const QString image = out(QStringLiteral("screen/7.jpg"));
    const QString script = out(QStringLiteral("screen/7.js"));
    EXPECT_EQ(PhonePageScript::pathFor(image), script);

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
    EXPECT_EQ(TestFiles::tree(out(QStringLiteral("screen"))), QSet<QString>{QStringLiteral("7.jpg")});
    EXPECT_EQ(TestFiles::read(image), TestFiles::read(source));
}
