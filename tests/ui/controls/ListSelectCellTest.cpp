/*
 * Checks how a ListSelectCell picks its background from its state, and how that choice and the
 * title come out when drawn. Most tests set the four state flags, ask listSelectFill() for the
 * result and compare its kind with the colours expected: a gradient, one solid colour or nothing.
 * The drawing tests render the cell to an image through CellImage::draw() and sample single pixels
 * instead. The colour sets are built so that a wrong choice shows up as a wrong colour, not just
 * as a failure.
 */
#include "ui/controls/ListSelectCell.h"

#include "ui/controls/support/CellImage.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

namespace {
// Puts the base value in a different channel for each position, so both the set and the place
// within it can be read off a colour. The middle colour of set(10) is QColor(0, 10, 0), which is
// the value the fallback tests look for.
QList<QColor> set(int base)
{
    return {QColor(base, 0, 0), QColor(0, base, 0), QColor(0, 0, base)};
}

// Every set told apart by its own colours, so the table can name the one chosen.
std::unique_ptr<ListSelectCell> cellWithEverySet()
{
    auto cell = std::make_unique<ListSelectCell>();
    cell->setBgColors(set(10));
    cell->setBgSelectedColors(set(20));
    cell->setBgHLightColors(set(30));
    cell->setBgHLightSelectedColors(set(40));
    cell->setBgHitColors(set(50));
    cell->setBgHitSelectedColors(set(60));
    cell->setBgLocations({0, 0.5, 1});
    cell->setDisabledColor(QColor(1, 2, 3));
    return cell;
}

// The defaults describe an enabled cell at rest, so a table row may give {} when the state doesn't
// matter. The rows fill it by position: selected, pressed, hit, enabled. Reordering the fields
// would silently change the meaning of each table here.
struct State
{
    bool selected = false;
    bool pressed = false;
    bool hit = false;
    bool enabled = true;
};

// Writes all four flags, including the false ones, so a cell reused from row to row carries
// nothing over from the row before.
void apply(ListSelectCell &cell, const State &state)
{
    cell.setIsSelected(state.selected);
    cell.setHighlighted(state.pressed);
    cell.setIsHit(state.hit);
    cell.setEnabled(state.enabled);
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}
} // namespace

TEST(ListSelectCellTest, TheStateChoosesTheFilling)
{
    struct Case
    {
        const char *name;
        State state;
        int gradientSet; // base of the expected set, 0 for the solid disabled colour
    };
    // The rows fix an order of precedence. Pressed wins over disabled and hover: {true, true,
    // true, false} still gives set 40. Disabled wins over hover and selection: {true, false, true,
    // false} gives the solid colour. Hover wins over selection: {true, false, true, true} gives
    // 60, not 20.
    const Case cases[] = {
        {"selected and pressed", {true, true, false, true}, 40},
        {"selected, pressed, hovered and disabled", {true, true, true, false}, 40},
        {"selected under the mouse", {true, false, true, true}, 60},
        {"selected", {true, false, false, true}, 20},
        {"selected and disabled under the mouse", {true, false, true, false}, 0},
        {"pressed", {false, true, false, true}, 30},
        {"pressed while disabled", {false, true, false, false}, 30},
        {"under the mouse", {false, false, true, true}, 50},
        {"at rest", {false, false, false, true}, 10},
        {"disabled under the mouse", {false, false, true, false}, 0},
    };
    auto cell = cellWithEverySet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apply(*cell, c.state);
        const ListSelectFill fill = listSelectFill(*cell);
        // Base 0 is free to stand for the solid case because the sets configured above start at
        // 10.
        if (c.gradientSet == 0) {
            EXPECT_EQ(fill.kind, ListSelectFill::Kind::Solid);
            EXPECT_EQ(fill.solidColor, QColor(1, 2, 3));
        } else {
            EXPECT_EQ(fill.kind, ListSelectFill::Kind::Gradient);
            EXPECT_EQ(fill.gradientColors, set(c.gradientSet));
        }
    }
}

TEST(ListSelectCellTest, MissingSetsFallBackToTheMiddleColourOrPaintNothing)
{
    struct Case
    {
        const char *name;
        State state;
        ListSelectFill::Kind kind;
        QColor solid;
    };
    // Only the normal and selected sets, no disabled colour.
    const Case cases[] = {
        {"pressed", {false, true, false, true}, ListSelectFill::Kind::Solid, QColor(0, 10, 0)},
        {"pressed while selected", {true, true, false, true}, ListSelectFill::Kind::Solid, QColor(0, 20, 0)},
        {"disabled", {false, false, false, false}, ListSelectFill::Kind::Solid, QColor(0, 10, 0)},
        {"disabled while selected", {true, false, false, false}, ListSelectFill::Kind::Solid, QColor(0, 20, 0)},
        {"under the mouse", {false, false, true, true}, ListSelectFill::Kind::None, QColor()},
        {"under the mouse while selected", {true, false, true, true}, ListSelectFill::Kind::None, QColor()},
    };
    // With three colours and three locations the middle is index 1, the green entry, hence (0, 10,
    // 0) unselected and (0, 20, 0) selected. Hover has no such substitute: without its own set it
    // paints nothing, even though the normal set is there.
    ListSelectCell cell;
    cell.setBgColors(set(10));
    cell.setBgSelectedColors(set(20));
    cell.setBgLocations({0, 0.5, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apply(cell, c.state);
        const ListSelectFill fill = listSelectFill(cell);
        EXPECT_EQ(fill.kind, c.kind);
        // The None rows carry an invalid QColor only to fill the field, so the colour is compared
        // for solid fills alone.
        if (c.kind == ListSelectFill::Kind::Solid) {
            EXPECT_EQ(fill.solidColor, c.solid);
        }
    }
}

TEST(ListSelectCellTest, PresetsAndDefaultsGiveTheDocumentedSolidFills)
{
    auto disabledText = ListSelectCell::textCell();
    disabledText->setEnabled(false);
    ListSelectFill fill = listSelectFill(*disabledText);
    EXPECT_EQ(fill.kind, ListSelectFill::Kind::Solid);
    EXPECT_EQ(fill.solidColor, QColor(200, 200, 200));

    // Without a disabled colour: the middle of the normal set.
    disabledText->setDisabledColor(QColor());
    // An invalid QColor counts as no disabled colour at all, so the cell, still disabled, must now
    // take its grey from the preset's own gradient.
    fill = listSelectFill(*disabledText);
    EXPECT_EQ(fill.kind, ListSelectFill::Kind::Solid);
    EXPECT_EQ(fill.solidColor, QColor(153, 153, 153));

    // The defaults have no pressed-while-selected set.
    ListSelectCell defaults;
    // Both flags are needed: selection alone would use the selected gradient, while pressing a
    // selected cell asks for the set that is absent and ends in one solid colour.
    defaults.setIsSelected(true);
    defaults.setHighlighted(true);
    fill = listSelectFill(defaults);
    EXPECT_EQ(fill.kind, ListSelectFill::Kind::Solid);
    EXPECT_EQ(fill.solidColor, QColor(70, 70, 90));

    auto image = ListSelectCell::imageCell();
    // The extra parentheses around the braced lists are required. The preprocessor doesn't treat
    // braces as grouping, so the commas between the elements would otherwise split the macro's
    // arguments.
    EXPECT_EQ(image->bgColors(), (QList<QColor>{QColor(244, 244, 244), QColor(193, 193, 193), QColor(123, 123, 123)}));
    EXPECT_EQ(image->bgLocations(), (QList<qreal>{0, 0.8, 1}));
    image->setIsHit(true);
    fill = listSelectFill(*image);
    EXPECT_EQ(fill.kind, ListSelectFill::Kind::Gradient);
    EXPECT_EQ(fill.gradientColors,
              (QList<QColor>{QColor(255, 255, 255), QColor(218, 226, 236), QColor(255, 255, 255)}));
    EXPECT_TRUE(image->isDrawOutline());
}

TEST(ListSelectCellTest, TooFewColoursOrLocationsDrawNoBackground)
{
    struct Case
    {
        const char *name;
        QList<QColor> colors;
        QList<qreal> locations;
        State state;
    };
    // In the third row three colours meet five locations, so a gradient would need entries 3 and
    // 4, which don't exist. The last row is disabled with no disabled colour, so the middle is
    // wanted: counted by five locations it is index 2, while two colours end at index 1.
    const Case cases[] = {
        {"one location", set(10), {0.5}, {}},
        {"one colour", {QColor(10, 0, 0)}, {0, 1}, {}},
        // More locations than colours: nothing to read past the end of the set.
        {"set shorter than the locations", set(10), {0, 0.25, 0.5, 0.75, 1}, {}},
        {"middle colour past the end of the set", {QColor(1, 1, 1), QColor(2, 2, 2)}, {0, 0.25, 0.5, 0.75, 1},
         {false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new cell for each row, so colours and locations from an earlier row can't make up for
        // the ones a row leaves short.
        ListSelectCell cell;
        cell.setBgColors(c.colors);
        cell.setBgLocations(c.locations);
        apply(cell, c.state);
        EXPECT_EQ(listSelectFill(cell).kind, ListSelectFill::Kind::None);
    }

    // Drawn: the frame's outline only, the inside left as it was.
    ListSelectCell cell;
    // One location is too few for a gradient, so whatever is visible must be the outline. The
    // centre pixel has to stay fully transparent, while the middles of the top and left edges
    // carry the outline colour.
    cell.setBgLocations({0.5});
    cell.setOutlineColor(QColor(0, 0, 255));
    const QImage image = CellImage::draw(cell, QSize(40, 20));
    EXPECT_EQ(pixel(image, 20, 10).alpha(), 0);
    EXPECT_TRUE(CellImage::colorsClose(pixel(image, 20, 0), QColor(0, 0, 255))) << CellImage::describe(pixel(image, 20, 0));
    EXPECT_TRUE(CellImage::colorsClose(pixel(image, 0, 10), QColor(0, 0, 255)));
}

TEST(ListSelectCellTest, DrawsTheGradientFromTheBottomUpInsideItsShape)
{
    ListSelectCell cell;
    // Location 0 is the bottom edge and location 1 the top, so red is expected at y = 39 and blue
    // at y = 0. The tolerance allows for sampling at pixel centres: half a row out of 40 already
    // shifts a 255-wide ramp by about 3.
    cell.setBgColors({QColor(255, 0, 0), QColor(0, 0, 255)});
    cell.setBgLocations({0, 1});
    cell.setIsDrawOutline(false);
    QImage image = CellImage::draw(cell, QSize(40, 40));
    EXPECT_TRUE(CellImage::colorsClose(pixel(image, 20, 39), QColor(255, 0, 0), 8)) << CellImage::describe(pixel(image, 20, 39));
    EXPECT_TRUE(CellImage::colorsClose(pixel(image, 20, 0), QColor(0, 0, 255), 8)) << CellImage::describe(pixel(image, 20, 0));
    EXPECT_EQ(pixel(image, 0, 0).alpha(), 255);

    // The rounded bezel leaves the corners out.
    cell.setRoundedBezel(true);
    image = CellImage::draw(cell, QSize(40, 40));
    EXPECT_EQ(pixel(image, 0, 0).alpha(), 0);
    EXPECT_EQ(pixel(image, 20, 20).alpha(), 255);

    // A disabled text row is one flat grey.
    auto text = ListSelectCell::textCell();
    text->setEnabled(false);
    image = CellImage::draw(*text, QSize(40, 20));
    EXPECT_EQ(pixel(image, 20, 10), QColor(200, 200, 200));

    // The cell still has its gradient and rounded bezel from above. The point (0, 20) is halfway
    // down the left edge, where the rounding cuts nothing away, so an empty pixel there comes from
    // the transparency.
    cell.setTransparent(true);
    image = CellImage::draw(cell, QSize(40, 40));
    EXPECT_EQ(pixel(image, 20, 20).alpha(), 0);
    EXPECT_EQ(pixel(image, 0, 20).alpha(), 0);
}

TEST(ListSelectCellTest, TheTitleTakesTheSelectedColourWhileSelected)
{
    // Whether some pixel of the drawn title is close to `color`.
    const auto titleShows = [](const ListSelectCell &cell, const QColor &color) {
        const QImage image = CellImage::draw(cell, QSize(160, 40));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (CellImage::colorsClose(image.pixelColor(x, y), color, 40))
                    return true;
            }
        }
        return false;
    };
    ListSelectCell cell;
    // A single location keeps the background unpainted and the outline is off, so any blue or red
    // pixel found has to belong to the title.
    cell.setBgLocations({0});
    cell.setIsDrawOutline(false);
    cell.setTitle(QStringLiteral("MMMM"));
    QFont font = cell.font();
    // Large bold letters have strokes wide enough to hold pixels of nearly pure text colour. Thin
    // text could consist of blended edge pixels only, which the tolerance of 40 might reject.
    font.setPixelSize(24);
    font.setBold(true);
    cell.setFont(font);
    cell.setTextColor(QColor(0, 0, 255));
    cell.setTextSelectedColor(QColor(255, 0, 0));

    EXPECT_TRUE(titleShows(cell, QColor(0, 0, 255)));
    EXPECT_FALSE(titleShows(cell, QColor(255, 0, 0)));
    cell.setIsSelected(true);
    EXPECT_TRUE(titleShows(cell, QColor(255, 0, 0)));
    EXPECT_FALSE(titleShows(cell, QColor(0, 0, 255)));
}

TEST(ListSelectCellTest, HoverFollowsTheMouse)
{
    auto cell = ListSelectCell::textCell();
    // The handlers are called directly, so no window or real pointer is needed. The fill is
    // compared with the cell's own sets, which keeps the test independent of the preset's actual
    // colours.
    cell->mouseEntered();
    EXPECT_TRUE(cell->isHit());
    EXPECT_EQ(listSelectFill(*cell).gradientColors, cell->bgHitColors());
    cell->mouseExited();
    EXPECT_FALSE(cell->isHit());
    EXPECT_EQ(listSelectFill(*cell).gradientColors, cell->bgColors());
}
