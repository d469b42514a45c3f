#include "ui/controls/ButtonCell.h"

#include "support/CellImage.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {
// The shared layout alone, without a background.
class BareCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override
    {
        drawImageAndTitle(painter, frame, Qt::black);
    }
};

struct LayoutCase
{
    const char *name;
    QString title;
    bool withImage;
    ButtonCell::ImagePosition position;
    QRectF image;
    QRectF title_;
};
} // namespace

// The frame is 200 by 30 at (10, 20). Its insets of 2 are the same from the
// bottom or the top edge, so the numbers below are those of the layout rule.
TEST(ButtonCellLayout, PlacesImageAndTitleByTitleAndImagePosition)
{
    using Position = ButtonCell::ImagePosition;
    const QRectF frame(10, 20, 200, 30);
    const LayoutCase cases[] = {
        // s = min(200 - 4, 30 - 4) = 26; the title takes the rest minus 6.
        {"titled image is a square", "Pages", true, Position::ImageLeft, {12, 22, 26, 26}, {38, 22, 168, 26}},
        {"zero-length title: image fills the inset frame", "", true, Position::ImageLeft, {12, 22, 196, 26}, {}},
        {"image only: no title", "Pages", true, Position::ImageOnly, {12, 22, 26, 26}, {}},
        {"no image position: title from the left", "Pages", true, Position::NoImage, {}, {12, 22, 194, 26}},
        {"no picture set: title from the left", "Pages", false, Position::ImageLeft, {}, {12, 22, 194, 26}},
        {"nothing to show", "", false, Position::ImageLeft, {}, {}},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        BareCell cell;
        cell.setTitle(c.title);
        if (c.withImage)
            cell.setImage(CellImage::solidIcon(Qt::red));
        cell.setImagePosition(c.position);
        const ButtonCell::Layout layout = cell.imageAndTitleLayout(frame);
        EXPECT_EQ(layout.image, c.image);
        EXPECT_EQ(layout.title, c.title_);
    }
}

TEST(ButtonCellLayout, TallFrameKeepsTheImageSquareOnTheNarrowSide)
{
    BareCell cell;
    cell.setTitle(QStringLiteral("A"));
    cell.setImage(CellImage::solidIcon(Qt::red));
    // s = min(24 - 4, 60 - 4) = 20.
    const ButtonCell::Layout layout = cell.imageAndTitleLayout(QRectF(0, 0, 24, 60));
    EXPECT_EQ(layout.image.size(), QSizeF(20, 20));
    EXPECT_EQ(layout.title, QRectF(22, 2, 24 - 20 - 6, 56));
}

TEST(ButtonCellDrawing, ImageWithoutTitleStaysInsideTheInsetFrame)
{
    BareCell cell;
    // Pictures are scaled down to fit, never up: a large one shows the space.
    cell.setImage(CellImage::solidIcon(Qt::red, 64));
    const QImage image = CellImage::draw(cell, QSize(40, 40));
    const QRect inset(2, 2, 36, 36);
    const int red = CellImage::countPixels(image, image.rect(), Qt::red);
    EXPECT_EQ(red, CellImage::countPixels(image, inset, Qt::red));
    // Square picture, square inset frame: it fills it.
    EXPECT_EQ(red, 36 * 36);
}

TEST(ButtonCellDrawing, ImageOnlyDrawsNoTitleWhereImageLeftDoes)
{
    const QSize size(120, 24);
    // Right of the image square (s = 20) the title area begins.
    const QRect titleArea(24, 0, 96, 24);
    const QColor clear = Qt::transparent;
    for (const auto position : {ButtonCell::ImagePosition::ImageLeft, ButtonCell::ImagePosition::ImageOnly}) {
        BareCell cell;
        cell.setTitle(QStringLiteral("Title text"));
        cell.setImage(CellImage::solidIcon(Qt::red));
        cell.setImagePosition(position);
        const QImage image = CellImage::draw(cell, size);
        const int untouched = CellImage::countPixels(image, titleArea, clear);
        if (position == ButtonCell::ImagePosition::ImageOnly)
            EXPECT_EQ(untouched, titleArea.width() * titleArea.height());
        else
            EXPECT_LT(untouched, titleArea.width() * titleArea.height()) << "the title was not drawn";
    }
}
