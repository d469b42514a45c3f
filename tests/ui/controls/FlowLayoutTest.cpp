/*
 * Checks a layout that sets items in rows and wraps when the next one does not fit. Most tests
 * build a Pane, add its buttons with addAll(), and compare the corners from placesAt() with
 * positions worked out by hand. The last one puts the flow into a real window and lets the event
 * loop do the layout.
 */
#include "ui/controls/FlowLayout.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A pane with buttons of fixed widths in a flow, 8 apart, no margins.
struct Pane
{
    // The buttons become children of the widget here but join the flow only in addAll(), which
    // must run before placesAt().
    explicit Pane(const QList<int> &widths, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        widget.setLayoutDirection(direction);
        flow = new FlowLayout(&widget);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(8);
        for (const int width : widths) {
            auto *button = new QPushButton(&widget);
            button->setFixedSize(width, 20);
            buttons.append(button);
        }
    }

    // The default gapAfter of -1 matches no index, so no gap is added.
    void addAll(int gapAfter = -1, int gap = 0)
    {
        for (int i = 0; i < buttons.size(); ++i) {
            flow->addWidget(buttons.at(i));
            if (i == gapAfter)
                flow->addSpacing(gap);
        }
    }

    QList<QPoint> placesAt(int width)
    {
        // The geometry is set directly, so positions can be read without showing the widget.
        flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
        QList<QPoint> places;
        for (const QPushButton *button : std::as_const(buttons))
            places.append(button->geometry().topLeft());
        return places;
    }

    QWidget widget;
    FlowLayout *flow;
    QList<QPushButton *> buttons;
};
} // namespace

TEST(FlowLayoutTest, ItemsWrapWhereTheRowIsFullAndTheHeightFollows)
{
    struct Case
    {
        int width;
        QList<QPoint> places;
        int height;
    };
    // Buttons 100, 60 and 80 wide: 100 + 8 + 60 + 8 + 80 = 256 in one row.
    const Case cases[] = {
        {300, {{0, 0}, {108, 0}, {176, 0}}, 20},
        {256, {{0, 0}, {108, 0}, {176, 0}}, 20},
        {255, {{0, 0}, {108, 0}, {0, 28}}, 48},
        {150, {{0, 0}, {0, 28}, {68, 28}}, 48},
        {120, {{0, 0}, {0, 28}, {0, 56}}, 76},
        // Narrower than an item: each on its own row, none dropped.
        {50, {{0, 0}, {0, 28}, {0, 56}}, 76},
    };
    // At 255 the row is one pixel short of 256, so the third button drops to y = 20 + 8 = 28 and
    // the height is 28 + 20 = 48.
    for (const Case &c : cases) {
        Pane pane({100, 60, 80});
        pane.addAll();
        EXPECT_EQ(pane.flow->heightForWidth(c.width), c.height) << "width " << c.width;
        EXPECT_EQ(pane.placesAt(c.width), c.places) << "width " << c.width;
    }
    Pane pane({100, 60, 80});
    pane.addAll();
    // The hint is everything in one row; the minimum is only as wide as the widest button.
    EXPECT_EQ(pane.flow->sizeHint(), QSize(256, 20));
    EXPECT_EQ(pane.flow->minimumSize(), QSize(100, 20));
}

TEST(FlowLayoutTest, AGapSeparatesGroupsOnlyWithinARow)
{
    Pane pane({100, 60, 80});
    pane.addAll(0, 12);
    EXPECT_EQ(pane.flow->sizeHint().width(), 268);
    // The gap adds to the spacing: 100 + 8 + 12 = 120, then 120 + 60 + 8 = 188.
    EXPECT_EQ(pane.placesAt(300), (QList<QPoint>{{0, 0}, {120, 0}, {188, 0}}));
    // The gap falls at a row's end: the second row starts at the left edge.
    EXPECT_EQ(pane.placesAt(150), (QList<QPoint>{{0, 0}, {0, 28}, {68, 28}}));
}

TEST(FlowLayoutTest, RightToLeftStartsAtTheRightEdge)
{
    Pane pane({100, 60, 80}, Qt::RightToLeft);
    pane.addAll();
    // Counted from the right: 300 - 100 = 200, 200 - 8 - 60 = 132, 132 - 8 - 80 = 44.
    EXPECT_EQ(pane.placesAt(300), (QList<QPoint>{{200, 0}, {132, 0}, {44, 0}}));
}

TEST(FlowLayoutTest, AWrappedRowGivesThePaneMoreHeight)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *flow = new FlowLayout;
    for (int i = 0; i < 4; ++i)
        flow->addWidget(new QPushButton(QStringLiteral("A button with a long text %1").arg(i)));
    column->addLayout(flow);
    column->addStretch();
    window.resize(flow->sizeHint().width() + 40, 200);
    window.show();
    QApplication::processEvents();
    const int oneRow = window.findChild<QPushButton *>()->height();
    window.resize(200, 300);
    QApplication::processEvents();
    const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
    EXPECT_GT(buttons.last()->y(), buttons.first()->y() + oneRow);
    // Wrapping must move the buttons, not squeeze them.
    for (const QPushButton *button : buttons)
        EXPECT_EQ(button->width(), button->sizeHint().width());
}
