#include "ui/controls/SimpleContentLayout.h"
#include "ui/controls/SimpleContentView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// A group as high as it is told, with a given number of entries.
class FixedGroup : public SimpleContentGroup
{
public:
    FixedGroup(int height, qsizetype itemCount)
        : m_height(height)
        , m_itemCount(itemCount)
    {
    }
    qsizetype itemCount() const override { return m_itemCount; }
    int groupHeight() const override { return m_height; }
    void setGroupHeight(int height)
    {
        m_height = height;
        requestRelayout();
    }
    void setItemCount(qsizetype count)
    {
        m_itemCount = count;
        requestRelayout();
    }

private:
    int m_height;
    qsizetype m_itemCount;
};

// Lets the view react to the groups' layout requests.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}
} // namespace

TEST(SimpleContentLayout, StacksGroupsFourInAndSixApart)
{
    struct Case
    {
        int width;
        QList<int> heights;
        QList<QRect> frames;
        int bottom;
    };
    const Case cases[] = {
        // In a 300-high view the groups of 100 and 50 stand, bottom-left
        // origin, at y 196 and 140: their tops are 300 - 296 = 4 and 300 - 190 = 110.
        {200, {100, 50}, {QRect(4, 4, 192, 100), QRect(4, 110, 192, 50)}, 160},
        {200, {}, {}, 4},
        {6, {10}, {QRect(4, 4, 0, 10)}, 14},
    };
    for (const Case &c : cases) {
        const SimpleContentLayout::Stack stack = SimpleContentLayout::stackGroups(c.width, c.heights);
        EXPECT_EQ(stack.frames, c.frames);
        EXPECT_EQ(stack.bottom, c.bottom);
    }
}

TEST(SimpleContentView, ShrinksToItsGroupsUnlessTheVisibleAreaIsHigher)
{
    // On its own the view has nothing to fill: a 300-high view shrinks to 160
    // (300 minus the 140 where the lowest group ends, bottom-left origin).
    SimpleContentView alone;
    alone.resize(200, 300);
    auto *tall = new FixedGroup(100, 1);
    auto *shorter = new FixedGroup(50, 2);
    alone.setList({tall, shorter});
    EXPECT_EQ(alone.preDisplayItems(), 160);
    EXPECT_EQ(alone.size(), QSize(200, 160));
    EXPECT_EQ(tall->geometry(), QRect(4, 4, 192, 100));
    EXPECT_EQ(shorter->geometry(), QRect(4, 110, 192, 50));

    // Seen through a 300-high scroll area, it stays as high as the area.
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(220, 300);
    auto *view = new SimpleContentView;
    auto *first = new FixedGroup(100, 1);
    auto *second = new FixedGroup(50, 1);
    view->setList({first, second});
    area.setWidget(view);
    area.show();
    settle();
    EXPECT_EQ(view->size(), QSize(220, 300));
    EXPECT_EQ(first->geometry(), QRect(4, 4, 212, 100));
    EXPECT_EQ(second->geometry(), QRect(4, 110, 212, 50));
}

TEST(SimpleContentView, GroupsWithoutEntriesTakeNoSpace)
{
    SimpleContentView view;
    view.resize(200, 10);
    auto *top = new FixedGroup(100, 1);
    auto *empty = new FixedGroup(80, 0);
    auto *bottom = new FixedGroup(50, 3);
    view.setList({top, empty, bottom});
    view.show();
    settle();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_EQ(bottom->geometry().top(), 110);
    EXPECT_EQ(view.height(), 160);

    // Once it has entries it is shown in its place and pushes the rest down.
    empty->setItemCount(1);
    settle();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->geometry(), QRect(4, 110, 192, 80));
    EXPECT_EQ(bottom->geometry().top(), 196);
    EXPECT_EQ(view.height(), 246);

    // A group dropped from the list is no longer shown either.
    view.setList({top, bottom});
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(bottom->geometry().top(), 110);
}

TEST(SimpleContentView, KeepsTheGroupsInViewAcrossARelayoutAndScrollsToTopWhenAsked)
{
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(240, 300);
    auto *view = new SimpleContentView;
    QList<SimpleContentGroup *> groups;
    for (int i = 0; i < 10; ++i)
        groups.append(new FixedGroup(100, 1));
    view->setList(groups);
    area.setWidget(view);
    area.show();
    settle();
    // 4 + 10 x 100 + 9 x 6: taller than the area, so it scrolls and narrows
    // to the viewport beside the scroll bar.
    EXPECT_EQ(view->height(), 1058);
    EXPECT_EQ(view->width(), area.viewport()->width());
    EXPECT_EQ(groups.at(0)->width(), view->width() - 8);

    QScrollBar *scroller = area.verticalScrollBar();
    scroller->setValue(530);
    const QPoint fifthInArea = groups.at(5)->mapTo(&area, QPoint(0, 0));

    // The last group grows: the view grows at the bottom, the part in view stays.
    static_cast<FixedGroup *>(groups.at(9))->setGroupHeight(150);
    settle();
    EXPECT_EQ(view->height(), 1108);
    EXPECT_EQ(scroller->value(), 530);
    EXPECT_EQ(groups.at(5)->mapTo(&area, QPoint(0, 0)), fifthInArea);

    view->delay2ScrollTop();
    settle();
    EXPECT_EQ(scroller->value(), 0);
    EXPECT_EQ(groups.at(0)->mapTo(&area, QPoint(0, 0)), QPoint(4, 4));
}
