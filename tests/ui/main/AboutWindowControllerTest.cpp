/*
 * Checks the about box: its labels and link, its modal run, its dragging and the shape it takes
 * from its picture. A box is either built directly and inspected, or run through runAndDo(), whose
 * timers act on it from inside the event loop in which OpenAboutWindow() blocks. Some tests change
 * the web site setting, which the fixture removes afterwards so that the next one starts from the
 * default. The last tests use the picture view without the box.
 */
#include "ui/main/AboutWindowController.h"
#include "ui/main/AboutView.h"

#include "core/ProductIdentity.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
const QString kWebsiteKey = QStringLiteral("output/companyWebsite");

QLabel *label(QWidget *box, const char *name)
{
    return box->findChild<QLabel *>(QLatin1String(name));
}

// Runs the box of `owner` and, once it is up, does `act` to it. False when
// the box was still open ten seconds later (it is closed then, so the test ends).
bool runAndDo(QWidget *owner, const std::function<void(AboutWindowController *)> &act)
{
    bool acted = false;
    // A zero timer fires once an event loop runs, and the next one to run is that of the modal
    // box. If something else is the active modal widget, nothing is done and the result is false.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<AboutWindowController *>(QApplication::activeModalWidget());
        if (!box)
            return;
        acted = true;
        act(box);
    });
    // Tells a box closed by the rescue timer from one closed by the action; both let the call
    // below return.
    bool stuck = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (auto *box = QApplication::activeModalWidget()) {
            stuck = true;
            box->close();
        }
    });
    rescue.start(10000);
    // Blocks until the box closes, which keeps the locals captured by reference alive for both
    // timers. The rescue timer is destroyed on return and cannot hit a later box.
    AboutWindowController::OpenAboutWindow(true, owner);
    return acted && !stuck;
}

void mouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // A move is caused by no button; the buttons held during it travel in the separate argument.
    // For a release it is the other way round: the left button is the cause and is no longer among
    // those held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class AboutWindowControllerTest : public ::testing::Test
{
protected:
    // The setting outlives the test object, so a changed address would show up in the next test's
    // box.
    void TearDown() override { UserDefaults::standard().remove(kWebsiteKey); }
};
} // namespace

TEST_F(AboutWindowControllerTest, ShowsNameVersionMakerAndALinkToTheWebSite)
{
    AboutWindowController box;
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.testAttribute(Qt::WA_TranslucentBackground));
    // The expected size comes from a second view of the same picture, so a new picture needs no
    // change here.
    EXPECT_EQ(box.size(), AboutView(nullptr).pictureSize()) << "the picture gives the box its size";

    EXPECT_EQ(label(&box, "lblName")->text(), QStringLiteral("Sorvane Studio"));
    EXPECT_EQ(label(&box, "lblVersion")->text(), QStringLiteral("Version ") + AppPaths::version());
    EXPECT_TRUE(label(&box, "lblAttribution")->text().startsWith(QStringLiteral("Made by Tamberlo.")));

    QLabel *website = label(&box, "lblWebsite");
    const QString address = ProductIdentity::companyWebsite();
    EXPECT_TRUE(website->text().contains(QStringLiteral("href=\"%1\"").arg(address))) << website->text().toStdString();
    EXPECT_TRUE(website->openExternalLinks());
    // The label's text is markup around the link, so the bare address is what a screen reader
    // should be given.
    EXPECT_EQ(website->accessibleName(), address);
    EXPECT_EQ(box.findChild<QPushButton *>(QStringLiteral("btnClose"))->text(), QStringLiteral("Close"));
}

TEST_F(AboutWindowControllerTest, AWebSiteSettingThatIsNoWebAddressStaysPlainText)
{
    // A script, a local file, a piece of markup and an address with the right scheme but no host:
    // checking just the beginning for https would let the last one through.
    for (const QString &address : {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("<img src=x onerror=alert(1)>"), QStringLiteral("https://")}) {
        ASSERT_TRUE(UserDefaults::standard().setValue(kWebsiteKey, address));
        AboutWindowController box;
        QLabel *website = label(&box, "lblWebsite");
        // The format has to be set explicitly. QLabel's automatic one would take the img tag for
        // rich text and render it.
        EXPECT_EQ(website->textFormat(), Qt::PlainText) << address.toStdString();
        EXPECT_EQ(website->text(), address);
        EXPECT_FALSE(website->openExternalLinks()) << address.toStdString();
    }
}

TEST_F(AboutWindowControllerTest, CloseAndEscapeEndTheModalRun)
{
    QWidget owner;
    owner.show();
    EXPECT_TRUE(runAndDo(&owner, [](AboutWindowController *box) {
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    }));
    // The closed box is hidden but not deleted; it stays a child of its owner, and the next run
    // can use it again.
    auto *box = owner.findChild<AboutWindowController *>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(runAndDo(&owner, [](AboutWindowController *shown) { QTest::keyClick(shown, Qt::Key_Escape); }));
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(runAndDo(nullptr, [](AboutWindowController *shown) { QTest::keyClick(shown, Qt::Key_Escape); }))
        << "a box without an owner runs as well";
}

TEST_F(AboutWindowControllerTest, TheOwnersOneBoxIsReusedWithItsLabelsFilledOnce)
{
    QWidget owner;
    owner.show();
    const auto close = [](AboutWindowController *box) { box->reject(); };
    ASSERT_TRUE(runAndDo(&owner, close));
    // Taken before the setting changes. If the second run filled the labels again, it would show
    // the new address and differ from this text.
    const QString firstWebsite = label(owner.findChild<AboutWindowController *>(), "lblWebsite")->text();
    ASSERT_TRUE(UserDefaults::standard().setValue(kWebsiteKey, QStringLiteral("https://elsewhere.example")));
    ASSERT_TRUE(runAndDo(&owner, close));
    const QList<AboutWindowController *> boxes = owner.findChildren<AboutWindowController *>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(label(boxes.first(), "lblWebsite")->text(), firstWebsite);
}

TEST_F(AboutWindowControllerTest, DraggingFollowsTheMouseButNeverLiftsTheTopAboveTheVisibleArea)
{
    // y grows downwards here: the visible area (below a 30 pixel panel)
    // starts at y = 30, so the box's top may not go above 30.
    const QRect visible(0, 30, 1280, 770);
    const struct
    {
        // The result is origin + location - initial, with y held at the top of the visible area.
        // The first case gives 100 + 60 - 50 = 110 and 200 + 45 - 40 = 205. The fifth gives y = 60
        // + 10 - 40 = 30, exactly the limit; the last would give 0 and is held at 30.
        QPoint origin, location, initial, expected;
    } moves[] = {
        {{100, 200}, {60, 45}, {50, 40}, {110, 205}},   // right and down
        {{100, 200}, {20, 40}, {50, 40}, {70, 200}},    // left
        {{10, 200}, {0, 40}, {50, 40}, {-40, 200}},     // off the left edge: not limited
        {{100, 700}, {50, 400}, {50, 40}, {100, 1060}}, // off the bottom: not limited
        {{100, 60}, {50, 10}, {50, 40}, {100, 30}},     // up past the top: stops at it
        {{100, 30}, {50, 10}, {50, 40}, {100, 30}},
    };
    for (const auto &move : moves)
        EXPECT_EQ(AboutWindowController::draggedOrigin(move.origin, move.location, move.initial, visible),
                  move.expected);
    // An empty rectangle switches the limit off: 5 + 0 - 50 = -45 and 5 + 0 - 40 = -35, both kept
    // although they are negative.
    EXPECT_EQ(AboutWindowController::draggedOrigin({5, 5}, {0, 0}, {50, 40}, QRect()), QPoint(-45, -35))
        << "no screen, no limit";
}

TEST_F(AboutWindowControllerTest, TheBoxIsDraggedByAnyPointOfThePicture)
{
    AboutWindowController box;
    box.move(300, 300);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // On the attribution text, which does not take the mouse itself.
    QLabel *text = label(&box, "lblAttribution");
    // The label's geometry is in its parent's coordinates; adding the parent's position turns the
    // point into the box's, in which the drag is measured.
    const QPoint pressed = text->geometry().center() + text->parentWidget()->pos();
    const QPoint start = box.pos();
    // Sent to the label, not to the box. Qt passes a mouse event that a widget ignores on to its
    // parent with the position converted, so the box should record the same point in its own
    // coordinates.
    mouse(text, QEvent::MouseButtonPress, text->rect().center(), Qt::LeftButton);
    EXPECT_EQ(box.initialLocation(), pressed);
    mouse(&box, QEvent::MouseMove, pressed + QPoint(40, 25), Qt::LeftButton);
    EXPECT_EQ(box.pos(), start + QPoint(40, 25));
    mouse(&box, QEvent::MouseButtonRelease, pressed + QPoint(40, 25), Qt::NoButton);
    // Sent after the release with no button held. A box that still believed in the drag would
    // follow it.
    mouse(&box, QEvent::MouseMove, pressed + QPoint(90, 90), Qt::NoButton);
    EXPECT_EQ(box.pos(), start + QPoint(40, 25)) << "without the button held the box stays";
}

TEST_F(AboutWindowControllerTest, TheWindowHasThePicturesShape)
{
    AboutWindowController box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The mask is in the box's own coordinates, so (0, 0) is its top left corner wherever the
    // window stands.
    const QRegion shape = box.mask();
    EXPECT_TRUE(shape.contains(QPoint(box.width() / 2, box.height() / 2)));
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the card's corners are round";
    EXPECT_FALSE(shape.contains(QPoint(box.width() - 2, box.height() - 2))) << "its last corner is turned over";
}

TEST_F(AboutWindowControllerTest, KeysReachTheLinkAndClose)
{
    AboutWindowController box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QLabel *website = label(&box, "lblWebsite");
    auto *close = box.findChild<QPushButton *>(QStringLiteral("btnClose"));
    // Tab focus is one bit of the policy, so a policy that also takes focus by click passes as
    // well.
    EXPECT_NE(website->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_NE(close->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_FALSE(close->accessibleName().isEmpty());
    EXPECT_FALSE(box.accessibleName().isEmpty());
    EXPECT_TRUE(close->isDefault()) << "Enter closes the box";
}

TEST(AboutView, APictureThatIsMissingLeavesAPlainCardOfTheSameSize)
{
    AboutView shipped(nullptr);
    AboutView missing(QStringLiteral("/nonexistent/about.svg"), nullptr);
    EXPECT_EQ(missing.pictureSize(), shipped.pictureSize());
    // The view is never shown or laid out, so it has to be given its size before it can be drawn.
    missing.resize(missing.pictureSize());
    QImage drawn(missing.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency, any alpha found in the middle must come from the view's
    // drawing.
    drawn.fill(Qt::transparent);
    // With no render flags, neither the window background nor child widgets are drawn, so what is
    // checked is the view's own painting.
    missing.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_GT(qAlpha(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), 0);
    EXPECT_TRUE(missing.pictureShape(missing.size()).contains(QPoint(drawn.width() / 2, drawn.height() / 2)));
}

TEST(AboutView, ThePictureSitsInTheMiddleAndItsShapeIsWhatItDraws)
{
    // Half of the spare room goes to each side: (500 - 440) / 2 = 30 and (300 - 280) / 2 = 10.
    EXPECT_EQ(AboutView::pictureRect({500, 300}, {440, 280}), QRect(30, 10, 440, 280));
    // A view narrower than the picture gives (400 - 440) / 2 = -20: the picture keeps its size and
    // is cut equally on the left and right.
    EXPECT_EQ(AboutView::pictureRect({400, 300}, {440, 280}), QRect(-20, 10, 440, 280));

    QImage image(6, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The faintest alpha there is, to fix the limit: whatever is not fully transparent belongs to
    // the shape.
    image.setPixelColor(1, 0, QColor(0, 0, 0, 1));
    image.setPixelColor(2, 0, Qt::white);
    image.setPixelColor(5, 2, QColor(255, 0, 0, 128));
    const QRegion region = AboutView::opaqueRegion(image);
    // Pixels 1 and 2 of row 0 form one run two wide, and pixel 5 of row 2 stands alone; row 1 adds
    // nothing.
    EXPECT_EQ(region, QRegion(1, 0, 2, 1) + QRegion(5, 2, 1, 1));
}
