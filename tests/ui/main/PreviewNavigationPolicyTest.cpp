/*
 * Checks two decisions of the preview row by row, with no web view and no running server: whether
 * an address is loaded, refused or sent to the browser, and which address a new book opens at.
 * Both functions are static and get their addresses as values, so a row needs no set-up. A failed
 * row prints its input, which tells it apart from its neighbours.
 */
#include "ui/main/PreviewNavigationPolicy.h"
#include "ui/main/PreviewPane.h"

#include <gtest/gtest.h>

namespace {
using Decision = PreviewNavigationPolicy::Decision;
constexpr int kServerPort = 8123;
} // namespace

TEST(PreviewNavigationPolicy, LoadsOnlyTheServersOwnPagesAndSendsClickedSitesToTheBrowser)
{
    struct Case
    {
        const char *url;
        bool clicked;
        Decision expected;
    };
    // The port alone parts 8123/index.html, which loads, from 8124/index.html, which is refused. A
    // click turns a refused http or https address into one for the browser, but does not help
    // file, javascript or data addresses.
    const Case cases[] = {
        {"http://127.0.0.1:8123/index.html#page=3", false, Decision::Load},
        {"http://127.0.0.1:8123/files/mobile/1.jpg", true, Decision::Load},
        {"http://127.0.0.1:8124/index.html", false, Decision::Refuse},
        {"http://127.0.0.1:8124/admin", true, Decision::OpenInBrowser},
        {"http://localhost:8123/index.html", false, Decision::Refuse},
        {"http://user@127.0.0.1:8123/index.html", false, Decision::Refuse},
        {"https://127.0.0.1:8123/index.html", false, Decision::Refuse},
        {"https://example.org/about", true, Decision::OpenInBrowser},
        {"https://example.org/about", false, Decision::Refuse},
        {"file:///etc/passwd", true, Decision::Refuse},
        {"file:///tmp/book/index.html", false, Decision::Refuse},
        {"about:blank", false, Decision::Refuse},
        {"javascript:alert(1)", true, Decision::Refuse},
        {"data:text/html,<b>x</b>", true, Decision::Refuse},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewNavigationPolicy::decide(QUrl(QString::fromLatin1(c.url)), kServerPort, c.clicked), c.expected)
            << c.url << " clicked=" << c.clicked;
}

TEST(PreviewNavigationPolicy, WithoutAServerNothingLoads)
{
    // The address names port 0 as well, so comparing the ports alone would let it load.
    EXPECT_EQ(PreviewNavigationPolicy::decide(QUrl(QStringLiteral("http://127.0.0.1:0/")), 0, false), Decision::Refuse);
}

TEST(PreviewPane, ANewBookOpensAtThePageShownBefore)
{
    const QUrl book(QStringLiteral("http://127.0.0.1:8123/index.html"));
    struct Case
    {
        const char *shown;
        const char *expected;
    };
    // The page comes from the old address and the port from the new one: page=7 shown on 8000
    // becomes #page=7 on 8123. Other keys such as zoom are dropped.
    const Case cases[] = {
        {"", "http://127.0.0.1:8123/index.html"},
        {"http://127.0.0.1:8000/index.html#page=7", "http://127.0.0.1:8123/index.html#page=7"},
        {"http://127.0.0.1:8123/index.html#zoom=2&page=12", "http://127.0.0.1:8123/index.html#page=12"},
        {"http://127.0.0.1:8123/index.html#search=x", "http://127.0.0.1:8123/index.html"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewPane::atSamePage(book, QUrl(QString::fromLatin1(c.shown))).toString(),
                  QString::fromLatin1(c.expected))
            << c.shown;
}
