/*
 * Checks the window helpers against real, shown widgets: copying part of a window into an image,
 * turning a label into a link, and running a popup menu at a point. The snapshot tests share a
 * fixture whose window is painted in two colours, so a shifted or wrongly scaled copy shows as a
 * wrong colour at a known point. The menu test queues its key presses before the call, because the
 * call returns only once the menu has closed.
 */
#include "ui/controls/WindowUtility.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Red on the left half, blue on the right.
class TwoColourWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), Qt::red);
        // The right part takes the remaining width and not another half, so an odd width leaves no
        // unpainted column.
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::blue);
    }
};

// At 200 by 100 the colours meet at x = 100, and the expected values in the tests are worked out
// from that edge.
class WindowSnapshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The colour at a point given in the window's logical coordinates.
    static QColor colourAt(const QImage &image, int x, int y)
    {
        // Images hold device pixels: at a ratio of 2 the logical point (20, 0) is read from pixel
        // (40, 0).
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(x * ratio), int(y * ratio));
    }

    TwoColourWidget window;
};

} // namespace

TEST_F(WindowSnapshot, CapturesTheRectangleWithTheTopLeftOrigin)
{
    // Left 20 points red, right 40 blue.
    const QImage image = WindowUtility::snapRectInWindow(&window, QRect(80, 10, 60, 30));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(60, 30));
    EXPECT_EQ(colourAt(image, 0, 0), QColor(Qt::red));
    EXPECT_EQ(colourAt(image, 19, 29), QColor(Qt::red));
    EXPECT_EQ(colourAt(image, 20, 0), QColor(Qt::blue));
    EXPECT_EQ(colourAt(image, 59, 29), QColor(Qt::blue));
}

TEST_F(WindowSnapshot, PartsOutsideTheWindowStayTransparent)
{
    // Starts 10 points left of the window: those columns were never on screen.
    const QImage image = WindowUtility::snapRectInWindow(&window, QRect(-10, 0, 30, 10));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(30, 10));
    EXPECT_EQ(colourAt(image, 5, 5).alpha(), 0);
    EXPECT_EQ(colourAt(image, 15, 5), QColor(Qt::red));
}

TEST_F(WindowSnapshot, NothingForAnEmptyOrOutsideRectangleOrAHiddenWindow)
{
    EXPECT_TRUE(WindowUtility::snapRectInWindow(&window, QRect()).isNull());
    EXPECT_TRUE(WindowUtility::snapRectInWindow(&window, QRect(10, 10, 0, 20)).isNull());
    EXPECT_TRUE(WindowUtility::snapRectInWindow(&window, QRect(300, 0, 50, 50)).isNull());
    EXPECT_TRUE(WindowUtility::snapRectInWindow(nullptr, QRect(0, 0, 10, 10)).isNull());
    // The same kind of rectangle would give an image while the window is shown, so the null result
    // comes from hiding it.
    window.hide();
    EXPECT_TRUE(WindowUtility::snapRectInWindow(&window, QRect(0, 0, 10, 10)).isNull());
}

TEST(WindowUtility, LinkLabelsOpenOnlyWebAndMailAddresses)
{
    struct Case
    {
        const char *url;
        bool link;
    };
    // The scheme counts in any case, and a web address also needs a host: "http:relative" has the
    // right scheme but names none.
    const Case cases[] = {
        {"https://example.org/support/help.htm", true},
        {"http://example.org", true},
        {"mailto:help@example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>x</b>", false},
        {"http:relative", false},
        {"", false},
    };
    const QString text = QStringLiteral("How to <b>insert</b> & go");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        // Starts with other text, so both branches must really replace it.
        QLabel label(QStringLiteral("old"));
        WindowUtility::setHyperlinkToTextField(&label, text, QUrl(QLatin1String(c.url)));
        EXPECT_EQ(label.openExternalLinks(), c.link);
        // Screen readers get the unformatted text, whether or not the label became a link.
        EXPECT_EQ(label.accessibleName(), text);
        if (c.link) {
            EXPECT_EQ(label.textFormat(), Qt::RichText);
            EXPECT_TRUE(label.textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
            EXPECT_NE(label.focusPolicy(), Qt::NoFocus);
            // The markup in the text is shown, never obeyed.
            EXPECT_TRUE(label.text().contains(QStringLiteral("&lt;b&gt;insert&lt;/b&gt; &amp; go")));
            EXPECT_FALSE(label.text().contains(QStringLiteral("<b>")));
        } else {
            // Plain text format makes the label show the "<b>" in the text literally, so nothing
            // needs escaping here.
            EXPECT_EQ(label.textFormat(), Qt::PlainText);
            EXPECT_EQ(label.text(), text);
        }
    }
}

TEST(WindowUtility, PopMenuShowsAtThePointAndReturnsTheChoice)
{
    QWidget view;
    view.setGeometry(50, 60, 300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    QAction *second = menu.addAction(QStringLiteral("Second"));
    int triggered = 0;
    QObject::connect(second, &QAction::triggered, [&triggered] { ++triggered; });

    QPoint shownAt;
    // Queued before the blocking call, so it runs inside the menu's own event loop. The position
    // has to be read there, while the menu is open.
    QTimer::singleShot(0, &menu, [&] {
        shownAt = menu.pos();
        menu.setActiveAction(second);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    EXPECT_EQ(WindowUtility::simulatePopMenu(&menu, QPoint(20, 30), &view), second);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(shownAt, view.mapToGlobal(QPoint(20, 30)));

    // Escape closes the menu without a choice, which the caller sees as a null action.
    QTimer::singleShot(0, &menu, [&menu] { QTest::keyClick(&menu, Qt::Key_Escape); });
    EXPECT_EQ(WindowUtility::simulatePopMenu(&menu, QPoint(0, 0), &view), nullptr);
}
