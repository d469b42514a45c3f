/*
 * Checks how a widget's placement is stored and how it changes when dragged. A placement is four
 * margins measured from the page borders, on a page 100 wide and 100 high, plus alpha and a
 * background flag. The first test writes it to the six-line settings file and parses it again; the
 * second moves the box or one edge and compares the margins that result.
 */
#include "output/PluginPlacement.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The order is left, top, right, bottom, as in marginsOf and the expected arrays; mixing it up
// would still compile.
PluginPlacement margins(double left, double top, double right, double bottom)
{
    PluginPlacement placement;
    placement.marginLeft = left;
    placement.marginTop = top;
    placement.marginRight = right;
    placement.marginBottom = bottom;
    return placement;
}

std::array<double, 4> marginsOf(const PluginPlacement &placement)
{
    return {placement.marginLeft, placement.marginTop, placement.marginRight, placement.marginBottom};
}

} // namespace

TEST(PluginPlacementTest, SettingsFileRoundTripAndShortFiles)
{
    const QString file = TestEnvironment::makeScratchFolder(QStringLiteral("settings")) + QStringLiteral("/settings.dat");
    // The values are picked for rounding to one decimal: 12.34 is stored as 12.3 and 7.06 as 7.1,
    // so reading back gives the rounded numbers and not these.
    PluginPlacement placement = margins(12.34, 0, 33.3, 7.06);
    placement.alpha = 0.75;
    placement.background = true;
    ASSERT_TRUE(placement.writeSettingsFile(file));
    // Exactly six lines, one decimal each, no final line break.
    EXPECT_EQ(TestFiles::read(file), QByteArray("12.3\n0.0\n33.3\n7.1\n0.8\n1"));
    const auto back = PluginPlacement::fromSettingsFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(marginsOf(*back), (std::array<double, 4>{12.3, 0.0, 33.3, 7.1}));
    EXPECT_DOUBLE_EQ(back->alpha, 0.8);
    EXPECT_TRUE(back->background);

    // Both kinds of line end are accepted and lines after the sixth are ignored, but five lines or
    // an empty file give no placement at all.
    const struct {
        QByteArray text;
        bool read;
    } cases[] = {
        {"1\r\n2\r\n3\r\n4\r\n1.0\r\n0", true},
        {"1\n2\n3\n4\n1.0\n0\nlater lines ignored", true},
        {"1\n2\n3\n4\n1.0", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(TestFiles::write(file, c.text));
        EXPECT_EQ(PluginPlacement::fromSettingsFile(file).has_value(), c.read);
    }
    EXPECT_FALSE(PluginPlacement::fromSettingsFile(file + QStringLiteral(".missing")));
}

TEST(PluginPlacementTest, MovingAndResizingStayOnThePage)
{
    using Edge = PluginPlacement::Edge;
    using Margins = std::array<double, 4>;
    // The box is 60 wide (100 - 10 - 30) and 40 high (100 - 20 - 40). Moving keeps that size: 50
    // to the right is cut to the 30 that are free, giving left 40 and right 0.
    const PluginPlacement start = margins(10, 20, 30, 40);
    // A positive edge amount pushes that edge inwards and changes its own margin only. The box
    // stays at least 20 wide and 20 high: the left edge moved by 60 would reach 70 but stops at
    // 50, because 100 - 30 - 20 = 50.
    const struct {
        const char *what;
        PluginPlacement result;
        Margins expected;
    } cases[] = {
        {"move inside", start.movedBy(5, -5), {15, 15, 25, 45}},
        {"move past the right edge keeps the size", start.movedBy(50, 0), {40, 20, 0, 40}},
        {"move past the left edge", start.movedBy(-50, 0), {0, 20, 40, 40}},
        {"move past the top", start.movedBy(0, -30), {10, 0, 30, 60}},
        {"move past the bottom", start.movedBy(0, 90), {10, 60, 30, 0}},
        {"left edge in", start.withEdgeMovedBy(Edge::Left, 20), {30, 20, 30, 40}},
        {"left edge stops at the minimum width", start.withEdgeMovedBy(Edge::Left, 60), {50, 20, 30, 40}},
        {"left edge stops at the border", start.withEdgeMovedBy(Edge::Left, -30), {0, 20, 30, 40}},
        {"right edge stops at the minimum width", start.withEdgeMovedBy(Edge::Right, 80), {10, 20, 70, 40}},
        {"top edge stops at the minimum height", start.withEdgeMovedBy(Edge::Top, 50), {10, 40, 30, 40}},
        {"bottom edge out to the border", start.withEdgeMovedBy(Edge::Bottom, -60), {10, 20, 30, 0}},
        {"bottom edge stops at the minimum height", start.withEdgeMovedBy(Edge::Bottom, 30), {10, 20, 30, 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(marginsOf(c.result), c.expected);
    }
}
