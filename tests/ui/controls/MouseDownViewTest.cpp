/*
 * Checks that a press on the view is reported twice, as a notification whose object is the
 * enclosing window and as a signal carrying the position, and is then kept from the parent widget.
 */
#include "ui/controls/MouseDownView.h"

#include "platform/NotificationCenter.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// A window that records the presses that reach it.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};
} // namespace

TEST(MouseDownViewTest, APressIsAnnouncedToTheWindowAndGoesNoFurther)
{
    PressRecorder window;
    window.resize(200, 100);
    auto *view = new MouseDownView(&window);
    view->setGeometry(20, 20, 100, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QList<const void *> posters;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        MyViewMouseDownNotification, nullptr, [&posters](const Notification &note) { posters.append(note.object); });
    QSignalSpy pressed(view, &MouseDownView::mouseDown);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, 10));
    // The default center outlives this test and the observer holds a reference to the local list,
    // so it has to go before the list does.
    NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(posters, QList<const void *>{&window});
    ASSERT_EQ(pressed.size(), 1);
    // The position is in the view's own coordinates; in the window the same point is (50, 30).
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(30, 10));
    // Qt hands an ignored press on to the parent, so a zero here means the view accepted it.
    EXPECT_EQ(window.presses, 0);

    // Outside the view the window gets its press as usual.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(180, 90));
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(pressed.size(), 1);
}
