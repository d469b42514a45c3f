// The preview pane with its web engine: served pages, navigation and the connector.
#include "ui/main/PreviewPane.h"

#include "server/DemoServer.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/PreviewConnector.h"
#include "ui/main/PreviewUnlock.h"
#include "ui/main/PreviewWebPage.h"

#include "support/PreviewScript.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {
// WriteOnly empties an existing file first, so a test can replace the index.html that SetUp wrote.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

class PreviewPaneTest : public ::testing::Test
{
protected:
    // The book's files and the document root are set before the server starts, and a failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        m_book = TestEnvironment::makeScratchFolder(QStringLiteral("pane-book"));
        ASSERT_TRUE(writeText(m_book + QStringLiteral("/index.html"),
                              "<!doctype html><title>book</title><p>book</p>"));
        ASSERT_TRUE(writeText(m_book + QStringLiteral("/guide.txt"), "guide"));
        m_server.setLanPreview(false);
        m_server.setDocumentRoot(m_book);
        ASSERT_TRUE(m_server.start());
        m_pane.resize(600, 400);
        m_pane.connector()->setBookFolder(m_book);
        LogAlert::setTestAnswers({});
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
    }

    // Reads the port at each call. A test that stops the server takes its copy of the address
    // first.
    QUrl bookUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/index.html").arg(m_server.port())); }

    // The spy is made before showBook, so even a quick load is counted. The result is false both
    // when nothing finishes within 30 seconds and when the load ends with its success argument
    // false.
    bool showAndWait(const QUrl &url)
    {
        QSignalSpy finished(&m_pane, &PreviewPane::loadFinished);
        m_pane.showBook(url, m_server.port());
        return finished.wait(30000) && finished.first().at(0).toBool();
    }

    QVariant evaluate(const QString &script) { return evaluateInPreview(m_pane, script); }

    QString m_book;
    DemoServer m_server;
    PreviewPane m_pane;
    // Collects the file addresses that get opened: the navigation test expects none, the connector
    // test exactly one.
    UrlCatcher m_opened{{QStringLiteral("file")}};
};
} // namespace

TEST_F(PreviewPaneTest, ANewBuildReloadsAtThePageTheReaderWasOn)
{
    ASSERT_TRUE(showAndWait(bookUrl()));
    // Changing the hash moves within the loaded page and loads nothing, so the pane has to take
    // the new fragment from the page itself.
    evaluate(QStringLiteral("location.hash = 'page=5'; location.hash"));
    ASSERT_EQ(m_pane.url().fragment(), QStringLiteral("page=5"));

    // The address passed here has no fragment. The page=5 expected below can come only from what
    // the pane was showing.
    ASSERT_TRUE(showAndWait(bookUrl()));

    EXPECT_EQ(m_pane.url(), QUrl(bookUrl().toString() + QStringLiteral("#page=5")));
    EXPECT_EQ(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("book"));
}

TEST_F(PreviewPaneTest, ThePageCannotLeaveTheServer)
{
    // Another local service, which the engine itself would let a page open.
    DemoServer other;
    other.setLanPreview(false);
    other.setDocumentRoot(m_book);
    ASSERT_TRUE(other.start());
    // With equal ports the address below would belong to the book's own server, and its refusal
    // would prove nothing.
    ASSERT_NE(other.port(), m_server.port());
    ASSERT_TRUE(showAndWait(bookUrl()));

    evaluate(QStringLiteral("location.href = 'http://127.0.0.1:%1/guide.txt'; 1").arg(other.port()));
    evaluate(QStringLiteral("location.href = 'file://%1/guide.txt'; 1").arg(m_book));
    // A refused navigation gives no signal this test could wait for, so a fixed second is left in
    // which a wrong one would show.
    QTest::qWait(1000);

    EXPECT_EQ(m_pane.url().adjusted(QUrl::RemoveFragment), bookUrl());
    EXPECT_TRUE(m_opened.opened.isEmpty());
}

TEST_F(PreviewPaneTest, ShellrunReachesTheConnectorWithinTheBookOnly)
{
    ASSERT_TRUE(showAndWait(bookUrl()));
    // The function may appear later than the end of the load, so the test polls for it before
    // calling it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("typeof shellrun")).toString() == "function"; }, 30000));

    evaluate(QStringLiteral("shellrun('guide.txt'); 1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_opened.opened.isEmpty(); }, 30000));
    EXPECT_EQ(m_opened.opened.first().fileName(), QStringLiteral("guide.txt"));

    // The path climbs out of the book folder. The alert names just its last part, and the count of
    // opened files stays at the one guide.txt from before.
    evaluate(QStringLiteral("shellrun('../../etc/hostname'); 1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !LogAlert::askedAlerts().isEmpty(); }, 30000));
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("\"hostname\" not found!"));
    EXPECT_EQ(m_opened.opened.size(), 1);
}

// The book's alert is the program's message, titled with the page it came from.
TEST_F(PreviewPaneTest, APageAlertBecomesTheProgramsMessage)
{
    ASSERT_TRUE(showAndWait(bookUrl()));

    // The timer lets evaluate return before the alert comes up, so the script call does not have
    // to wait for the alert to be answered.
    evaluate(QStringLiteral("setTimeout(function () { alert('The book says hello'); }, 0); 1"));

    ASSERT_TRUE(QTest::qWaitFor([] { return !LogAlert::askedAlerts().isEmpty(); }, 30000));
    const LogAlert::Request alert = LogAlert::askedAlerts().first();
    EXPECT_EQ(alert.kind, LogAlert::Kind::OK);
    EXPECT_EQ(alert.message, bookUrl().toString());
    EXPECT_EQ(alert.text, QStringLiteral("The book says hello"));
}

// A server that went away is a failure to report; a load cut short by the
// next build's is not.
TEST_F(PreviewPaneTest, OnlyARealLoadFailureIsReported)
{
    QSignalSpy failed(&m_pane, &PreviewPane::loadFailed);
    // Not waited for on purpose: the second showBook, made different by ?again, cuts this load
    // short, and that must not count as a failure.
    m_pane.showBook(bookUrl(), m_server.port());
    ASSERT_TRUE(showAndWait(QUrl(bookUrl().toString() + QStringLiteral("?again"))));
    EXPECT_TRUE(failed.isEmpty());

    const QUrl gone = bookUrl();
    m_server.stop();
    m_pane.showBook(gone, gone.port());
    ASSERT_TRUE(failed.wait(30000));
    // The pane may have added the fragment of the page shown before, so it is taken off before
    // comparing.
    EXPECT_EQ(failed.first().at(0).toUrl().adjusted(QUrl::RemoveFragment), gone);
}

TEST(PreviewPanePhone, ThePhoneScreenKeepsAPhonesShapeInsideThePane)
{
    struct Case
    {
        QRect pane;
        QRect screen;
    };
    // The expected numbers keep a 390 by 844 shape with 28 pixels free on the tight side. For
    // 900x656 the height is 656 - 56 = 600, the width 600 * 390 / 844 = 277, and x is (900 - 277)
    // / 2 = 311. For a width of 300 it is 300 - 56 = 244 and a height of 528.
    const Case cases[] = {
        {{0, 0, 900, 1000}, {255, 78, 390, 844}}, // room for the whole phone: its own size
        {{0, 0, 900, 656}, {311, 28, 277, 600}},  // the pane's height sets the size
        {{0, 0, 300, 800}, {28, 136, 244, 528}},  // a narrow pane sets the width
        {{0, 0, 40, 40}, {0, 0, 40, 40}},         // no room for a phone: the whole pane
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewPane::phoneScreenIn(c.pane), c.screen) << c.pane.width() << "x" << c.pane.height();
}

TEST_F(PreviewPaneTest, ThePhoneViewHoldsTheBookInAPhonesScreen)
{
    m_pane.resize(1000, 760);
    m_pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_pane));
    auto *view = m_pane.findChild<QWebEngineView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(showAndWait(bookUrl()));
    EXPECT_EQ(view->geometry(), m_pane.rect());

    m_pane.setPhoneView(true);
    // In a pane of 1000x760 the height decides: 704 high gives a width of about 325, hence the
    // bound of 400 below.
    EXPECT_EQ(view->geometry(), PreviewPane::phoneScreenIn(m_pane.rect()));
    EXPECT_LT(view->width(), 400);
    // The book lays itself out in the phone's width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("innerWidth")).toInt() == view->width(); }, 30000));
    // The phone view stays on during this resize, so the screen has to be worked out again from
    // the new pane size.
    m_pane.resize(800, 500);
    EXPECT_EQ(view->geometry(), PreviewPane::phoneScreenIn(m_pane.rect()));

    m_pane.setPhoneView(false);
    EXPECT_EQ(view->geometry(), m_pane.rect());
}

// The pane hands the unlock it keeps to the book before the viewer starts,
// whatever the password holds, and keeps the one the book reports; only
// the next load sees a change, and nothing kept gives the book nothing.
TEST_F(PreviewPaneTest, TheKeptUnlockReachesTheBookAndATypedOneIsKept)
{
    PreviewUnlock unlock;
    m_pane.setUnlock(&unlock);
    // Runs while the page is being parsed and stores the unlock as text, so it shows what the book
    // had at its start and not what arrived later. Without a kept unlock the text is "null".
    const QString kept = QStringLiteral("keptUnlockAtStart = JSON.stringify((window.svHost || {}).keptUnlock || null)");
    ASSERT_TRUE(writeText(m_book + QStringLiteral("/index.html"),
                          "<!doctype html><script>var " + kept.toUtf8() + ";</script><p>book</p>"));
    // Holds both quotes, a backslash, a line break, a closing script tag and U+2028: characters
    // that could end a string or the script element if the password were put into the page
    // unescaped.
    const QString odd = QStringLiteral("qu\"ote' back\\slash\n</script>\u2028 Wörter");
    unlock.keep(QString(), odd);
    ASSERT_TRUE(showAndWait(bookUrl()));
    EXPECT_EQ(evaluate(QStringLiteral("JSON.parse(keptUnlockAtStart).user")).toString(), QString());
    EXPECT_EQ(evaluate(QStringLiteral("JSON.parse(keptUnlockAtStart).password")).toString(), odd);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("typeof svHost.unlocked")).toString() == "function"; }, 30000));
    // The report reaches the program after the script has returned, so the next step polls the
    // kept unlock before it loads the book again.
    evaluate(QStringLiteral("svHost.unlocked('ann', 'Ann pass 4711'); 1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlock.pageScript().contains(QStringLiteral("Ann pass 4711")); }, 30000));
    ASSERT_TRUE(showAndWait(bookUrl()));
    EXPECT_EQ(evaluate(QStringLiteral("JSON.parse(keptUnlockAtStart).user")).toString(), QStringLiteral("ann"));
    EXPECT_EQ(evaluate(QStringLiteral("JSON.parse(keptUnlockAtStart).password")).toString(),
              QStringLiteral("Ann pass 4711"));

    unlock.forget();
    ASSERT_TRUE(showAndWait(bookUrl()));
    // This is the JSON text for null, compared as a string, since the page stored the output of
    // JSON.stringify.
    EXPECT_EQ(evaluate(QStringLiteral("keptUnlockAtStart")).toString(), QStringLiteral("null"));
}
