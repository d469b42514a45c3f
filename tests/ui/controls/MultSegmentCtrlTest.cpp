/*
 * Tests a row of segment buttons: how their frames are worked out, how clicks and keys change the
 * selection, and how the segments present themselves. The frame arithmetic is checked directly
 * through multSegmentFrames, then again on a shown bar, where edges must fall on whole pixels. The
 * other tests compare the selection flags with the number of clicked signals, since a selection
 * set from code must not count as a click.
 */
#include "ui/controls/MultSegmentCtrl.h"

#include "ui/controls/CellButton.h"
#include "ui/controls/SelectedCell.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// A shown bar of three segments, `width` by 24.
struct Bar
{
    explicit Bar(bool singleSelect, int width = 150)
    {
        // The first segment starts selected in both modes; the third has an image name and no
        // title.
        bar.setIsSingleSelect(singleSelect);
        bar.resize(width, 24);
        bar.addButtonWithTitle(QStringLiteral("One"), QString(), true);
        bar.addButtonWithTitle(QStringLiteral("Two"), QString(), false);
        bar.addButtonWithTitle(QString(), QStringLiteral("mobile_logo"), false);
        bar.show();
    }

    QList<bool> selection() const
    {
        QList<bool> flags;
        for (int i = 0; i < 3; ++i)
            flags.append(bar.isSelectedForSegment(i));
        return flags;
    }

    // Sends a real mouse click to the middle of the button, so the whole path from event to
    // clicked signal is exercised.
    void click(int segment) { QTest::mouseClick(bar.btns().at(segment), Qt::LeftButton); }

    MultSegmentCtrl bar;
};
} // namespace

TEST(MultSegmentCtrlTest, AutoSizeSharesTheWidthAndTheLastSegmentEndsAtTheEdge)
{
    // With auto size on, the three own widths of 24 are ignored and each segment gets 100 / 3.
    const QList<QRectF> frames = multSegmentFrames(QSizeF(100, 24), {24, 24, 24}, true);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames.at(0), QRectF(0, 0, 100.0 / 3, 24));
    EXPECT_EQ(frames.at(1), QRectF(100.0 / 3, 0, 100.0 / 3, 24));
    EXPECT_DOUBLE_EQ(frames.at(2).left(), 200.0 / 3);
    EXPECT_DOUBLE_EQ(frames.at(2).right(), 100);

    // Own widths, one after the other; a segment stands on the bar's bottom
    // edge and is 2 lower than the bar: bottom-left y 0 with height 22 in a
    // bar 24 high is the top-left y 24 - 22 = 2.
    const QList<QRectF> own = multSegmentFrames(QSizeF(120, 24), {30, 50}, false);
    // The segments take 30 + 50 = 80 of the 120, and the remaining 40 stay empty: own widths are
    // not stretched.
    EXPECT_EQ(own, (QList<QRectF>{QRectF(0, 2, 30, 22), QRectF(30, 2, 50, 22)}));

    // On screen the pixel edges touch and the row still ends at the edge.
    Bar bar(true, 100);
    int x = 0;
    for (CellButton *button : bar.bar.btns()) {
        EXPECT_EQ(button->x(), x);
        // Three times 33 is 99, so the spare pixel has to go to some segment for the sum to reach
        // 100.
        EXPECT_GE(button->width(), 33);
        EXPECT_EQ(button->height(), 24);
        x += button->width();
    }
    EXPECT_EQ(x, 100);
    bar.bar.resize(200, 30);
    // QRect::right() is left + width - 1, so 199 is the last pixel of a bar 200 wide.
    EXPECT_EQ(bar.bar.btns().last()->geometry().right(), 199);
    EXPECT_EQ(bar.bar.btns().last()->height(), 30);
}

TEST(MultSegmentCtrlTest, SingleSelectionKeepsExactlyTheClickedSegment)
{
    Bar bar(true);
    QSignalSpy clicks(&bar.bar, &MultSegmentCtrl::clicked);
    bar.click(1);
    EXPECT_EQ(bar.selection(), (QList<bool>{false, true, false}));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<MultSegmentCtrl *>(), &bar.bar);

    // Again on the same segment: it stays on and the click is reported again.
    bar.click(1);
    EXPECT_EQ(bar.selection(), (QList<bool>{false, true, false}));
    EXPECT_EQ(clicks.size(), 2);

    // The look follows: the cell is drawn selected.
    bar.bar.grab();
    // Looked at after grab(), which paints the bar at once, so the cells have been through a
    // drawing pass.
    EXPECT_TRUE(bar.bar.btns().at(1)->cellAs<SelectedCell>()->isSelected());
    EXPECT_FALSE(bar.bar.btns().at(0)->cellAs<SelectedCell>()->isSelected());
}

TEST(MultSegmentCtrlTest, MultipleSelectionTogglesTheClickedSegment)
{
    Bar bar(false);
    QSignalSpy clicks(&bar.bar, &MultSegmentCtrl::clicked);
    bar.click(0);
    // Segment 0 started selected, so its click switches it off; in this mode the selection may
    // become empty.
    EXPECT_EQ(bar.selection(), (QList<bool>{false, false, false}));
    bar.click(2);
    bar.click(1);
    EXPECT_EQ(bar.selection(), (QList<bool>{false, true, true}));
    EXPECT_EQ(clicks.size(), 3);
}

TEST(MultSegmentCtrlTest, OutOfRangeSegmentsAreIgnored)
{
    Bar bar(true);
    // Switched off before the geometry is recorded, so that a width that was wrongly applied would
    // show up as a changed frame.
    bar.bar.setIsAutoSize(false);
    const QList<QRect> before{bar.bar.btns().at(0)->geometry(), bar.bar.btns().at(1)->geometry(),
                              bar.bar.btns().at(2)->geometry()};
    // One past the last segment and one before the first.
    for (const int segment : {3, -1}) {
        SCOPED_TRACE(segment);
        bar.bar.setWidth(70, segment);
        bar.bar.setSelected(true, segment);
        EXPECT_FALSE(bar.bar.isSelectedForSegment(segment));
    }
    // In single selection a bad index must not clear the current segment either.
    EXPECT_EQ(bar.selection(), (QList<bool>{true, false, false}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bar.bar.btns().at(i)->geometry(), before.at(i));

    // In range: the segment takes the width and the next one moves along.
    bar.bar.setWidth(70, 0);
    EXPECT_EQ(bar.bar.btns().at(0)->width(), 70);
    EXPECT_EQ(bar.bar.btns().at(1)->x(), 70);
    // Setting a selection reports no click.
    QSignalSpy clicks(&bar.bar, &MultSegmentCtrl::clicked);
    bar.bar.setSelected(true, 2);
    EXPECT_TRUE(bar.bar.isSelectedForSegment(2));
    EXPECT_EQ(clicks.size(), 0);
}

TEST(MultSegmentCtrlTest, TheKeyboardWalksTheSegmentsAsOneTabStop)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *bar = new MultSegmentCtrl(&window);
    auto *after = new QLineEdit(&window);
    bar->setIsSingleSelect(true);
    bar->setFixedSize(150, 24);
    bar->addButtonWithTitle(QStringLiteral("One"), QString(), true);
    bar->addButtonWithTitle(QStringLiteral("Two"), QString(), false);
    bar->addButtonWithTitle(QStringLiteral("Three"), QString(), false);
    layout->addWidget(before);
    layout->addWidget(bar);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key presses below
    // would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QSignalSpy clicks(bar, &MultSegmentCtrl::clicked);

    // Looks up the focus widget at every call, so each key goes to wherever the previous one moved
    // the focus.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    const QList<CellButton *> segments = bar->btns();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), segments.at(0));
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), segments.at(1));
    // Arrow keys move the focus alone; Space or Return does the selecting.
    EXPECT_EQ(clicks.size(), 0);
    press(Qt::Key_Space);
    EXPECT_TRUE(bar->isSelectedForSegment(1));
    EXPECT_FALSE(bar->isSelectedForSegment(0));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    // The second Right finds the focus on the last segment and leaves it there instead of wrapping
    // to the first.
    EXPECT_EQ(QApplication::focusWidget(), segments.at(2));
    press(Qt::Key_Return);
    EXPECT_TRUE(bar->isSelectedForSegment(2));
    EXPECT_EQ(clicks.size(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), segments.at(1));

    // Tab leaves the bar; coming back lands on the segment last walked to.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // Segment 2 is the selected one here, so the bar returns to the last focused segment, not to
    // the selection.
    EXPECT_EQ(QApplication::focusWidget(), segments.at(1));
}

TEST(MultSegmentCtrlTest, SegmentsAreNamedCheckableButtons)
{
    Bar bar(true);
    const QList<CellButton *> segments = bar.bar.btns();
    EXPECT_EQ(segments.at(0)->accessibleName(), QStringLiteral("One"));
    // With no title to use, the image name serves as the accessible name.
    EXPECT_EQ(segments.at(2)->accessibleName(), QStringLiteral("mobile_logo"));
    EXPECT_EQ(segments.at(1)->text(), QStringLiteral("Two"));
    for (const CellButton *segment : segments)
        EXPECT_TRUE(segment->isCheckable());
    EXPECT_TRUE(segments.at(0)->isChecked());
}
