/*
 * Checks that the simple mode view puts the groups it is given into a scrolling inner list, which
 * grows past the viewport in height but keeps its width, and that setting an empty list clears
 * both the view and the inner list.
 */
#include "ui/controls/SimpleContentView.h"
#include "ui/main/SimpleModeView.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {
class OneEntryGroup : public SimpleContentGroup
{
public:
    qsizetype itemCount() const override { return 1; }
    // Two of these ask for 600 in a view 400 high, which forces the scrolling.
    QSize sizeHint() const override { return {100, 300}; }
};
} // namespace

TEST(SimpleModeView, ShowsItsItemsInAScrollingList)
{
    SimpleModeView view;
    view.resize(240, 400);
    auto *first = new OneEntryGroup;
    auto *second = new OneEntryGroup;
    view.setItems({first, second});
    view.show();

    EXPECT_EQ(view.collectView()->widget(), view.simpleView());
    EXPECT_EQ(view.list(), (QList<SimpleContentGroup *>{first, second}));
    EXPECT_EQ(view.simpleView()->list(), view.list());
    EXPECT_EQ(first->parentWidget(), view.simpleView());
    // Two groups of 300 do not fit in 400: the list grows and scrolls.
    EXPECT_GT(view.simpleView()->height(), view.collectView()->viewport()->height());
    EXPECT_EQ(view.simpleView()->width(), view.collectView()->viewport()->width());
}

TEST(SimpleModeView, AnEmptyListEmptiesTheShownList)
{
    SimpleModeView view;
    auto *group = new OneEntryGroup;
    view.setItems({group});
    view.setItems({});
    EXPECT_TRUE(view.list().isEmpty());
    EXPECT_TRUE(view.simpleView()->list().isEmpty());
    // The group is still read here, so emptying the list must hide it and not delete it at once.
    EXPECT_TRUE(group->isHidden());
}
