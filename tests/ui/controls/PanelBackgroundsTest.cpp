/*
 * Renders four small background views into transparent pictures and compares single pixels with
 * expected colours. The helper paintedOver gives a picture exactly as large as the view, so a
 * pixel's coordinates are also widget coordinates, and panelBackgroundsNear compares colours with
 * a tolerance for rounding. An alpha of 0 means that the view itself painted nothing there. The
 * gradient tests use a height of 101, which makes row n lie at n percent of the way down.
 */
#include "ui/controls/RoundView.h"
#include "ui/controls/SimpleItemTitleBG.h"
#include "ui/controls/TransitionBGView.h"
#include "ui/controls/UserInfoView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// The view's own painting over a transparent picture.
QImage paintedOver(QWidget &view, const QSize &size)
{
    view.resize(size);
    QImage picture(size, QImage::Format_ARGB32);
    // A new QImage holds undefined memory, so without this fill the checks for alpha 0 would read
    // random pixels.
    picture.fill(Qt::transparent);
    // Empty render flags leave out both the window background and child widgets, which the default
    // flags would draw. With the background drawn, places the view leaves unpainted would no
    // longer stay transparent.
    view.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
}

::testing::AssertionResult panelBackgroundsNear(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    // The worst channel decides, alpha included: a colour that is right in red, green and blue but
    // opaque instead of half transparent still fails.
    const int worst = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                                std::abs(actual.blue() - expected.blue()),
                                std::abs(actual.alpha() - expected.alpha())});
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << qPrintable(actual.name(QColor::HexArgb)) << ", expected "
                                         << qPrintable(expected.name(QColor::HexArgb));
}

// Shared frame colour of UserInfoView, TransitionBGView and RoundView.
const QColor kGrey(128, 128, 128);
} // namespace

TEST(SimpleItemTitleBG, RunsItsGradientFromTheTopEdgeDown)
{
    SimpleItemTitleBG title;
    // The default grey 220 at the top, 160 at 60 % of the height, 170 at the bottom.
    const QImage picture = paintedOver(title, QSize(40, 101));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(20, 0), QColor(220, 220, 220)));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(20, 60), QColor(160, 160, 160)));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(20, 100), QColor(170, 170, 170)));
    // Row 30 is halfway between the stops at rows 0 and 60, so linear blending gives (220 + 160) /
    // 2 = 190.
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(20, 30), QColor(190, 190, 190)));
}

TEST(SimpleItemTitleBG, PaintsOnlyWithTwoColoursAndTwoLocations)
{
    struct Case
    {
        const char *name;
        QList<QColor> colors;
        QList<qreal> locations;
        bool paints;
    };
    // With fewer than two colours or two locations nothing may be painted. In the last case the
    // third colour has no location, so the bottom must be blue and not green.
    const Case cases[] = {
        {"one location", {Qt::red, Qt::blue}, {0}, false},
        {"one colour", {Qt::red}, {0, 1}, false},
        {"extra colours are left out", {Qt::red, Qt::blue, Qt::green}, {0, 1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimpleItemTitleBG title;
        title.setBgColors(c.colors);
        title.setBgLocations(c.locations);
        const QImage picture = paintedOver(title, QSize(20, 101));
        if (!c.paints) {
            EXPECT_EQ(qAlpha(picture.pixel(10, 50)), 0);
            continue;
        }
        EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(10, 0), QColor(Qt::red)));
        EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(10, 100), QColor(Qt::blue)));
    }
}

TEST(PanelBackgrounds, UserInfoViewIsABlueGradientInAGreyFrame)
{
    UserInfoView view;
    const QImage picture = paintedOver(view, QSize(60, 101));
    // Rows 1 and 99 are the outermost ones inside the frame line. They lie one percent off the
    // gradient's ends, hence the slightly wider tolerance.
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 1), QColor(201, 218, 243), 4));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 50), QColor(180, 204, 239), 3));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 99), QColor(158, 189, 235), 4));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(0, 50), kGrey));
    // A corner pixel in full grey shows that this frame has square corners, unlike the one of
    // RoundView.
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(59, 0), kGrey));
}

TEST(PanelBackgrounds, TransitionBGViewIsAPaleHalfTransparentGradientWithARoundedFrame)
{
    TransitionBGView view;
    const QImage picture = paintedOver(view, QSize(60, 101));
    // White at the top to grey 0.8 at the bottom, both at half opacity.
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 1), QColor(255, 255, 255, 128), 4));
    // Midway between 255 and 204 is 229.5, rounded to 230. ARGB32 stores colours without
    // premultiplied alpha, so the half opacity appears only in the alpha channel.
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 50), QColor(230, 230, 230, 128), 4));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 99), QColor(204, 204, 204, 128), 4));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(0, 50), kGrey));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 100), kGrey));
}

TEST(PanelBackgrounds, RoundViewOnlyDrawsItsRoundedFrame)
{
    RoundView view;
    const QImage picture = paintedOver(view, QSize(60, 40));
    // The centre stays untouched because there is no fill.
    EXPECT_EQ(qAlpha(picture.pixel(30, 20)), 0);
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(0, 20), kGrey));
    EXPECT_TRUE(panelBackgroundsNear(picture.pixelColor(30, 39), kGrey));
    // The corners are rounded off.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(59, 39)), 0);
}
