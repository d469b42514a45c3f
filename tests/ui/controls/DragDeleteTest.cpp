/*
 * Checks dragging rows out of a list to delete them, from the rule that decides it to the puff
 * shown where the rows went. No real drag takes place: each test gives the delegate a runner that
 * stands for the blocking drag and returns where and how it ended. startDrag() calls the runner,
 * works out the result and tells the ListWindow controller, which notes the dragged rows and has
 * them removed. Some runners also act during the drag, by sending drop events to the list or
 * changing its model.
 */
#include "ui/controls/DisappearingItemEffect.h"
#include "ui/controls/DragDeleteController.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragDeleteDetect.h"
#include "ui/controls/ListRowMove.h"

#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString rowsType = QStringLiteral("application/x-sorvane-test-rows");

// Makes one string of each character, so "ACE" stands for a list with the rows A, C and E.
QStringList letters(const char *text)
{
    QStringList result;
    for (const char *c = text; *c; ++c)
        result.append(QString(QLatin1Char(*c)));
    return result;
}

class RestingListView : public QListView
{
public:
    using QListView::QListView;
    // state() is protected in the Qt view, so a subclass has to pass it on.
    bool atRest() const { return state() == NoState; }
};

// A list window whose controller removes what is let go outside, as every
// window with a drag-to-delete list does; with a parent, a panel inside a
// larger window.
class ListWindow : public QWidget, public DragDeleteController
{
public:
    explicit ListWindow(QWidget *parent = nullptr)
        : QWidget(parent)
        , list(new RestingListView(this))
        , model(new QStringListModel(letters("ABCDE"), this))
    {
        list->setModel(model);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        delegate = new DragDeleteDelegate(rowsType, list);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(list);
        setGeometry(0, 0, 200, 300);
        show();
    }

    // The rows are noted before they are removed, as dragResult() is empty once
    // removeDroppedRows() has run. A drag that deletes nothing is noted too, as an empty list.
    void deleteWindowDragEnd(DragDeleteDelegate &ended) override
    {
        results.append(ended.dragResult());
        if (&ended == delegate)
            ended.removeDroppedRows();
    }

    void select(const QList<int> &rows)
    {
        list->selectionModel()->clear();
        for (int row : rows)
            list->selectionModel()->select(model->index(row), QItemSelectionModel::Select);
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : list->selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model promises no order, so the rows are sorted to compare with a fixed
        // list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // A point 300 to the right of the window's frame and 100 below its top, well clear of the
    // list.
    QPoint outside() const { return frameGeometry().topRight() + QPoint(300, 100); }
    QPoint insideList() const { return list->mapToGlobal(list->rect().center()); }

    RestingListView *list;
    QStringListModel *model;
    DragDeleteDelegate *delegate = nullptr;
    QList<QList<int>> results;
};

// Puffs are windows of their own, not children of the list, so they are looked for among the
// application's top-level widgets.
QList<DisappearingItemEffect *> shownEffects()
{
    QList<DisappearingItemEffect *> effects;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *effect = qobject_cast<DisappearingItemEffect *>(widget); effect && effect->isVisible())
            effects.append(effect);
    }
    return effects;
}

void closeEffects()
{
    for (DisappearingItemEffect *effect : shownEffects())
        effect->close();
    // Deferred deletes wait for an event loop, and none need run between tests, so they are
    // carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts DragDeleteWindowNotification posts of one delegate.
class EndCounter
{
public:
    explicit EndCounter(const DragDeleteDelegate *delegate)
        : m_token(NotificationCenter::defaultCenter().addObserver(DragDeleteWindowNotification, delegate,
                                                                  [this](const Notification &) { ++count; }))
    {
    }
    // The observer holds `this`, so it has to be gone before the counter is.
    ~EndCounter() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    int count = 0;

private:
    NotificationCenter::Token m_token;
};

// A runner that lets the drag go at `end` without touching anything.
DragDeleteDelegate::DragRunner endingAt(const DragDeleteEnd &end)
{
    // The end is copied into the runner, so callers can pass a temporary.
    return [end](QDrag &) { return end; };
}

// Delivers the event straight to the widget, and the handler has run by the time this returns.
// `button` is the one that changed, `held` the ones down during the event, so a move passes
// NoButton with the left button held.
void sendMouse(QWidget *to, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

class DragDeleteTest : public ::testing::Test
{
protected:
    // A puff outlives the list window that caused it, and one left over would be counted by the
    // next test.
    void TearDown() override { closeEffects(); }
};
} // namespace

TEST_F(DragDeleteTest, OnlyADragLetGoOutsideTheListWhereNothingTookItDeletes)
{
    // The list's area on screen: 100,100 to 299,399 (Qt's top-left origin).
    const QRect list(100, 100, 200, 300);
    struct Case
    {
        const char *name;
        QPoint release;
        Qt::DropAction action;
        bool cancelled;
        bool deletes;
    };
    // Deleting takes all three: a release outside, no target that took the drop, and no cancel. A
    // QRect's last column is left + width - 1, here 100 + 200 - 1 = 299, so 299,399 is still
    // inside and 300,399 is the first pixel outside.
    const QList<Case> cases{
        {"inside, moved in the list", {150, 200}, Qt::MoveAction, false, false},
        {"inside, on no row", {150, 390}, Qt::IgnoreAction, false, false},
        {"on the list's last pixel", {299, 399}, Qt::IgnoreAction, false, false},
        {"just outside, nothing took it", {300, 399}, Qt::IgnoreAction, false, true},
        {"far outside, nothing took it", {900, 20}, Qt::IgnoreAction, false, true},
        {"outside, another target took it", {900, 20}, Qt::MoveAction, false, false},
        {"outside, copied by another target", {900, 20}, Qt::CopyAction, false, false},
        {"outside, called off", {900, 20}, Qt::IgnoreAction, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragDeleteRemovesRows(list, DragDeleteEnd{c.release, c.action, c.cancelled}), c.deletes);
    }
}

TEST_F(DragDeleteTest, RowsMoveBeforeTheDropRowInTheirOldOrder)
{
    struct Case
    {
        QList<int> rows;
        int destination;
        const char *result;
    };
    // The destination counts rows as they stand before the move. For {0, 2} to 4, A and C are
    // lifted out and put before E, the old row 4, which gives BDACE. A destination that is itself
    // moved still works: {1, 3} to 1 gives ABDCE. Row numbers given twice or out of order count
    // once and in list order, and those outside the list are ignored.
    const QList<Case> cases{
        {{1, 3}, 5, "ACEBD"},  {{1, 3}, 0, "BDACE"},  {{4}, 0, "EABCD"},  {{0}, 5, "BCDEA"},
        {{0, 1}, 2, "ABCDE"},  {{0, 2}, 4, "BDACE"},  {{1, 3}, 1, "ABDCE"}, {{1, 3}, 3, "ACBDE"},
        {{3, 1, 3}, 5, "ACEBD"}, {{7, -1}, 0, "ABCDE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.result);
        QStringListModel model(letters("ABCDE"));
        moveRowsBefore(model, c.rows, c.destination);
        EXPECT_EQ(model.stringList(), letters(c.result));
    }
}

TEST_F(DragDeleteTest, RowsLetGoOutsideEverythingAreRemovedWithAPuffWhereTheyWent)
{
    ListWindow window;
    window.select({1, 3});
    EndCounter ends(window.delegate);
    const QPoint release = window.outside();
    window.delegate->setDragRunner(endingAt({release, Qt::IgnoreAction, false}));

    // Returns only when the end of the drag has been dealt with, so the results can be checked
    // right away.
    window.delegate->startDrag();

    EXPECT_EQ(window.model->stringList(), letters("ACE"));
    // One entry, so the controller was told once, and with the row numbers from before the
    // removal.
    EXPECT_EQ(window.results, (QList<QList<int>>{QList<int>{1, 3}}));
    EXPECT_TRUE(window.delegate->dragResult().isEmpty());
    EXPECT_EQ(window.delegate->dropPoint(), release);
    EXPECT_EQ(ends.count, 1);
    const QList<DisappearingItemEffect *> effects = shownEffects();
    ASSERT_EQ(effects.size(), 1);
    // The conversion to QRectF matters: QRect::center() works from the last pixel and rounds down,
    // so a side from 0 to 63 would give 31 where the true middle is 32.
    EXPECT_EQ(QRectF(effects.at(0)->geometry()).center(), QPointF(release));
}

TEST_F(DragDeleteTest, APanelInsideAWindowControlsItsOwnList)
{
    QWidget outer;
    outer.setGeometry(0, 0, 400, 400);
    auto *panel = new ListWindow(&outer);
    outer.show();
    panel->select({0});
    // Let go beyond the outer window as well, so the release is outside both the panel and the
    // window around it.
    panel->delegate->setDragRunner(endingAt({outer.frameGeometry().topRight() + QPoint(50, 0), Qt::IgnoreAction, false}));
    panel->delegate->startDrag();
    // The row is gone, so the panel was asked as the controller even though it is not the
    // top-level window.
    EXPECT_EQ(panel->model->stringList(), letters("BCDE"));
}

TEST_F(DragDeleteTest, TheRowsTravelAsRowNumbersUnderTheControllersType)
{
    ListWindow window;
    // Selected as 3 then 0, but carried in rising order, as the check below shows.
    window.select({3, 0});
    QList<int> carried;
    window.delegate->setDragRunner([&carried](QDrag &drag) {
        QDataStream in(drag.mimeData()->data(rowsType));
        in >> carried;
        // Ends as cancelled, so that the list keeps its rows.
        return DragDeleteEnd{{}, Qt::IgnoreAction, true};
    });
    window.delegate->startDrag();
    EXPECT_EQ(carried, (QList<int>{0, 3}));
    // The caller owns the data that mimeDataForRows() returns.
    const std::unique_ptr<QMimeData> data(window.delegate->mimeDataForRows({2, 4}));
    EXPECT_EQ(DragDeleteDelegate::rowsFromData(data->data(rowsType)), (QList<int>{2, 4}));
    // Bytes that do not read as a list of rows give an empty list.
    EXPECT_TRUE(DragDeleteDelegate::rowsFromData("not rows").isEmpty());
}

TEST_F(DragDeleteTest, ADropOnTheListMovesTheRowsThereAndDeletesNothing)
{
    ListWindow window;
    window.select({1, 3});
    EndCounter ends(window.delegate);
    QWidget *viewport = window.list->viewport();
    bool entered = false;
    // The drop events are sent from within the runner, while startDrag() is still running, because
    // the list accepts its own type only during its own drag.
    window.delegate->setDragRunner([&](QDrag &drag) {
        // Over the lower half of the last row: the rows land after it.
        const QRect last = window.list->visualRect(window.model->index(4));
        // One pixel above the last row's bottom lies in its lower half, so the destination is 5,
        // the end of the list. Moving {1, 3} there turns ABCDE into ACEBD.
        const QPoint at(last.center().x(), last.bottom() - 1);
        QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        entered = enter.isAccepted();
        QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // Reports what the list made of the drop, as a real drag would. Had the list refused it,
        // the action would be IgnoreAction, though the release inside the list would still keep
        // the rows.
        return DragDeleteEnd{viewport->mapToGlobal(at), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, false};
    });

    window.delegate->startDrag();

    EXPECT_TRUE(entered);
    EXPECT_EQ(window.model->stringList(), letters("ACEBD"));
    // The controller is told of this drag as well, but with no rows, so its removeDroppedRows()
    // call has nothing to take.
    EXPECT_EQ(window.results, (QList<QList<int>>{QList<int>{}}));
    EXPECT_EQ(ends.count, 1);
    EXPECT_TRUE(shownEffects().isEmpty());
}

TEST_F(DragDeleteTest, ADragKeptInTheListTakenElsewhereOrCalledOffLeavesTheRows)
{
    ListWindow window;
    struct Case
    {
        const char *name;
        QPoint release;
        Qt::DropAction action;
        bool cancelled;
    };
    const QList<Case> cases{
        {"let go inside the list", window.insideList(), Qt::IgnoreAction, false},
        {"taken by another target", window.outside(), Qt::MoveAction, false},
        {"called off outside", window.outside(), Qt::IgnoreAction, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.select({0, 2});
        window.delegate->setDragRunner(endingAt({c.release, c.action, c.cancelled}));
        window.delegate->startDrag();
        EXPECT_EQ(window.model->stringList(), letters("ABCDE"));
        // last() is the entry for this case, since one window serves them all and its results add
        // up.
        EXPECT_TRUE(window.results.last().isEmpty());
        EXPECT_TRUE(shownEffects().isEmpty());
    }
    // Drops of the list's type arrive only during its own drags.
    std::unique_ptr<QMimeData> stray(window.delegate->mimeDataForRows({0}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, stray.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.list->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(DragDeleteTest, TheDraggedRowsGoEvenWhenTheListChangedDuringTheDrag)
{
    ListWindow window;
    window.select({1, 3});
    const QPoint release = window.outside();
    // The new row moves B and D from 1 and 3 to 2 and 4. Removing by the old numbers would take A
    // and C and leave ZBDE, so the delegate has to follow the rows themselves through changes to
    // the model.
    window.delegate->setDragRunner([&](QDrag &) {
        window.model->insertRows(0, 1);
        window.model->setData(window.model->index(0), QStringLiteral("Z"));
        return DragDeleteEnd{release, Qt::IgnoreAction, false};
    });
    window.delegate->startDrag();
    EXPECT_EQ(window.model->stringList(), letters("ZACE"));
}

TEST_F(DragDeleteTest, PressingAndMovingARowDragsTheSelectionAndLeavesTheListAtRest)
{
    ListWindow window;
    // The mouse positions come from the rows' rectangles, so the window has to be up and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget *viewport = window.list->viewport();
    QList<QList<int>> dragged;
    // Notes what each drag carries and calls it off, so the list stays whole for the next gesture.
    window.delegate->setDragRunner([&dragged](QDrag &drag) {
        dragged.append(DragDeleteDelegate::rowsFromData(drag.mimeData()->data(rowsType)));
        return DragDeleteEnd{{}, Qt::IgnoreAction, true};
    });
    QSignalSpy clicked(window.list, &QAbstractItemView::clicked);
    const auto rowCentre = [&](int row) { return window.list->visualRect(window.model->index(row)).center(); };
    // Two pixels past Qt's own start distance, straight down; the second gesture below uses it
    // negated to go up from the last row.
    const QPoint away(0, QApplication::startDragDistance() + 2);

    // Press, a first small move (the view takes it as the start of a drag),
    // then far enough for the drag.
    const auto pressAndDrag = [&](int row, const QPoint &by) {
        sendMouse(viewport, QEvent::MouseButtonPress, rowCentre(row), Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, rowCentre(row) + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, rowCentre(row) + by, Qt::NoButton, Qt::LeftButton);
    };

    // A press on one of two selected rows drags both.
    window.select({1, 2});
    pressAndDrag(1, away);
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(dragged.at(0), (QList<int>{1, 2}));
    EXPECT_EQ(window.selectedRows(), (QList<int>{1, 2}));
    // The first small move puts the view into its dragging state. That has to be undone once the
    // drag ends, or later mouse moves would be taken as part of a drag that is over.
    EXPECT_TRUE(window.list->atRest());
    // The moves that follow, with the button up, start nothing.
    sendMouse(viewport, QEvent::MouseMove, rowCentre(4), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(dragged.size(), 1);

    // A press on a row outside the selection drags that row alone.
    pressAndDrag(4, -away);
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged.at(1), QList<int>{4});
    EXPECT_TRUE(window.list->atRest());

    // A move shorter than the drag distance is no drag.
    sendMouse(viewport, QEvent::MouseButtonPress, rowCentre(0), Qt::LeftButton, Qt::LeftButton);
    // One pixel, where Qt's start distance is larger by default, so this stays a click.
    sendMouse(viewport, QEvent::MouseMove, rowCentre(0) + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, rowCentre(0) + QPoint(1, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dragged.size(), 2);
    EXPECT_EQ(clicked.size(), 1); // only the plain click just now
}

TEST_F(DragDeleteTest, AListWhoseDragsAreSwitchedOffDragsNothing)
{
    ListWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget *viewport = window.list->viewport();
    int drags = 0;
    window.delegate->setDragRunner([&drags](QDrag &) {
        ++drags;
        return DragDeleteEnd{{}, Qt::IgnoreAction, true};
    });
    const QPoint row = window.list->visualRect(window.model->index(1)).center();
    const QPoint away = row + QPoint(0, QApplication::startDragDistance() + 2);
    // Unlike the gesture in the test above, this one ends with a release, so that the second run
    // starts with the button up.
    const auto pressAndDrag = [&] {
        sendMouse(viewport, QEvent::MouseButtonPress, row, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, row + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
    };
    window.select({1});
    window.list->setDragEnabled(false);
    pressAndDrag();
    EXPECT_EQ(drags, 0);
    // With drags off, the same moves can change the selection instead, so it is set again to give
    // both runs the same start.
    window.select({1});
    window.list->setDragEnabled(true);
    pressAndDrag();
    // The same gesture now drags once, so the switch is looked at per gesture and not just when
    // the delegate is made.
    EXPECT_EQ(drags, 1);
}

TEST_F(DragDeleteTest, ThePuffFadesOutAndGoesAway)
{
    const QRectF bounds(0, 0, DisappearingItemEffect::side, DisappearingItemEffect::side);
    // Starting from 0 makes the first step also check that the cloud has a size at all.
    qreal lastRadius = 0;
    for (const qreal progress : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(progress);
        const QList<DisappearingItemEffect::Cloud> clouds = DisappearingItemEffect::clouds(bounds, progress);
        ASSERT_FALSE(clouds.isEmpty());
        for (const DisappearingItemEffect::Cloud &cloud : clouds) {
            // The square around the cloud, with sides of twice its radius. It has to stay within
            // the bounds at each step checked, or the cloud would be cut off at the edge.
            const QRectF extent(cloud.centre - QPointF(cloud.radius, cloud.radius), QSizeF(2, 2) * cloud.radius);
            EXPECT_TRUE(bounds.contains(extent));
            // Fades evenly: fully opaque at the start, 0.5 halfway and 0 at the end.
            EXPECT_DOUBLE_EQ(cloud.opacity, 1.0 - progress);
        }
        EXPECT_GT(clouds.at(0).radius, lastRadius);
        lastRadius = clouds.at(0).radius;
    }

    // The effect deletes itself when it is done, so it is held by a QPointer, which then turns
    // null.
    QPointer<DisappearingItemEffect> effect = DisappearingItemEffect::showAt(QPoint(300, 200));
    EXPECT_TRUE(effect->isVisible());
    // A puff that became the active window would take the keyboard away from the list's window.
    EXPECT_FALSE(effect->isActiveWindow());
    // The 30 seconds are only an upper limit; the wait ends as soon as the effect is gone.
    EXPECT_TRUE(QTest::qWaitFor([&effect] { return effect.isNull(); }, 30000));
}
