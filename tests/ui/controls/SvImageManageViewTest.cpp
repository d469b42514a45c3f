/*
 * Tests a row with an image and three buttons whose requests carry the row's index. The index
 * reaches the buttons as their identifier when the row is first shown, and later changes do not
 * replace it; clicks before that still report the current index. The last test fixes the layout
 * and the accessible names.
 */
#include "ui/controls/SvImageManageView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// The order preview, retry, replace is also the order from left to right that the layout test
// expects.
QList<SdButton *> buttonsOf(const SvImageManageView &view)
{
    return {view.btnPreview(), view.btnRetry(), view.btnReplace()};
}
} // namespace

TEST(SvImageManageView, ButtonsTakeTheRowIndexOnceWhenTheRowIsShown)
{
    SvImageManageView view;
    view.setRowIndex(7);
    for (const SdButton *button : buttonsOf(view))
        EXPECT_TRUE(button->identifier().isEmpty());
    view.show();
    for (const SdButton *button : buttonsOf(view))
        EXPECT_EQ(button->identifier(), QStringLiteral("7"));

    // A later row index leaves the identifiers as they were.
    view.setRowIndex(9);
    // Hiding and showing again triggers a second show event, which must not renumber the buttons.
    view.hide();
    view.show();
    for (const SdButton *button : buttonsOf(view))
        EXPECT_EQ(button->identifier(), QStringLiteral("7"));

    QSignalSpy retry(&view, &SvImageManageView::retryRequested);
    view.btnRetry()->click();
    ASSERT_EQ(retry.count(), 1);
    // The request carries 7 although the row index is now 9, in agreement with the identifier on
    // the button.
    EXPECT_EQ(retry.at(0).at(0).toInt(), 7);
}

TEST(SvImageManageView, EachButtonReportsItsOwnRequest)
{
    SvImageManageView view;
    view.setRowIndex(3);
    QSignalSpy preview(&view, &SvImageManageView::previewRequested);
    QSignalSpy retry(&view, &SvImageManageView::retryRequested);
    QSignalSpy replace(&view, &SvImageManageView::replaceRequested);
    // Pressed before the row was ever shown: the row is still known.
    view.btnReplace()->click();
    view.btnPreview()->click();
    EXPECT_EQ(replace.count(), 1);
    EXPECT_EQ(preview.count(), 1);
    EXPECT_EQ(retry.count(), 0);
    EXPECT_EQ(preview.at(0).at(0).toInt(), 3);
    EXPECT_EQ(replace.at(0).at(0).toInt(), 3);
}

TEST(SvImageManageView, LaysOutTheImageAndThreeNamedButtons)
{
    SvImageManageView view;
    view.resize(300, 94);
    QImage image(180, 90, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    view.setImage(image);
    view.show();
    EXPECT_EQ(view.imageView()->geometry(), QRect(2, 2, 90, 90));
    // The 180 by 90 image is halved to fit the 90-wide square and keeps its proportions.
    EXPECT_EQ(view.imageView()->pixmap().size(), QSize(90, 45));
    // The image ends at 2 + 90 = 92 and a gap of 4 follows, giving 96. Each further button adds
    // its width of 32 and another gap of 4.
    const int xs[] = {96, 132, 168};
    QSet<QString> names;
    for (int i = 0; i < 3; ++i) {
        const SdButton *button = buttonsOf(view).at(i);
        EXPECT_EQ(button->geometry().x(), xs[i]);
        EXPECT_EQ(button->size(), QSize(32, 32));
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_EQ(button->toolTip(), button->accessibleName());
        names.insert(button->accessibleName());
    }
    // A set drops duplicates, so three entries mean that no two buttons share a name.
    EXPECT_EQ(names.size(), 3);
}
