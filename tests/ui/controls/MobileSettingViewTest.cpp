/*
 * Drives the view through its two pop-ups and its colour button and compares what they show with
 * the values it stores. Setters change the stored value, and setNeedsDisplay(true) then carries it
 * to the controls. A user's choice goes the other way, from control to stored value, and raises
 * valueEdited.
 */
#include "ui/controls/MobileSettingView.h"

#include "ui/controls/CellButton.h"
#include "ui/controls/RoundButtonCell.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
const QColor kMobileSettingViewPicked(10, 120, 240);

QColor mobileSettingViewSwatchColour(const MobileSettingView &view)
{
    // Reads the colour from the button's cell, not from mainColor(), so a test can tell the shown
    // colour from the stored one.
    return view.btnColor()->cellAs<RoundButtonCell>()->backgroundColor();
}

// Answers the colour dialog as soon as it shows: picks kPicked and accepts,
// or cancels.
void answerColorDialog(bool accept)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, accept] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer has no parent and is deleted from inside its own timeout, hence deleteLater().
        // Stopping it keeps another tick from answering again before that deletion runs.
        poll->deleteLater();
        poll->stop();
        // Set before a cancel too, so the cancel test would catch a view that took the dialog's
        // current colour despite the rejection.
        dialog->setCurrentColor(kMobileSettingViewPicked);
        accept ? dialog->accept() : dialog->reject();
    });
    poll->start();
}

// Chooses an item of a pop-up as the user does.
void choose(QComboBox &popUp, const QString &title)
{
    const int index = popUp.findText(title);
    ASSERT_GE(index, 0);
    popUp.setCurrentIndex(index);
    // QComboBox does not emit activated for a change made from code, so the signal is sent by
    // hand.
    emit popUp.activated(index);
}
} // namespace

TEST(MobileSettingViewTest, ValuesShowOnlyWhenTheHostAsksForIt)
{
    MobileSettingView view;
    view.setMainColor(QColor(0x33, 0x66, 0x99));
    view.setMbFlipStyle(QStringLiteral("Slide"));
    view.setMbDoubleSlide(QStringLiteral("No"));
    EXPECT_EQ(view.popFlipStyle()->currentText(), QStringLiteral("Flip"));
    EXPECT_EQ(mobileSettingViewSwatchColour(view), QColor(Qt::gray));

    view.setNeedsDisplay(true);

    EXPECT_EQ(mobileSettingViewSwatchColour(view), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(view.popFlipStyle()->currentText(), QStringLiteral("Slide"));
    EXPECT_EQ(view.popDoubleSlide()->currentText(), QStringLiteral("No"));
}

TEST(MobileSettingViewTest, UnknownTitlesFallBackOrChangeNothing)
{
    MobileSettingView view;
    view.setMbFlipStyle(QStringLiteral("Slide"));
    view.setMbDoubleSlide(QStringLiteral("No"));
    view.setNeedsDisplay(true);

    // Both pop-ups were moved off their starting titles first, so the results below differ from a
    // fresh view: the flip style falls back to Flip, while double slide keeps showing No and
    // stores the unknown text.
    view.setMbFlipStyle(QStringLiteral("Curl"));
    view.setMbDoubleSlide(QStringLiteral("Maybe"));
    view.setNeedsDisplay(true);

    EXPECT_EQ(view.mbFlipStyle(), QStringLiteral("Flip"));
    EXPECT_EQ(view.popFlipStyle()->currentText(), QStringLiteral("Flip"));
    EXPECT_EQ(view.popDoubleSlide()->currentText(), QStringLiteral("No"));
    EXPECT_EQ(view.mbDoubleSlide(), QStringLiteral("Maybe"));
}

TEST(MobileSettingViewTest, UnsetDoubleSlideStaysUnsetUntilTheUserPicks)
{
    MobileSettingView view;
    QSignalSpy edited(&view, &MobileSettingView::valueEdited);
    // The spy already listens here, so the final count of 2 also shows that a refresh reports no
    // edit.
    view.setNeedsDisplay(true);
    EXPECT_EQ(view.popDoubleSlide()->currentText(), QStringLiteral("Yes"));
    EXPECT_TRUE(view.mbDoubleSlide().isNull());

    choose(*view.popDoubleSlide(), QStringLiteral("No"));
    choose(*view.popFlipStyle(), QStringLiteral("Slide"));

    EXPECT_EQ(view.mbDoubleSlide(), QStringLiteral("No"));
    EXPECT_EQ(view.mbFlipStyle(), QStringLiteral("Slide"));
    EXPECT_EQ(edited.count(), 2);
}

TEST(MobileSettingViewTest, AColourChosenInTheDialogBecomesTheValue)
{
    MobileSettingView view;
    view.setMainColor(Qt::black);
    view.setNeedsDisplay(true);
    view.show();
    QSignalSpy edited(&view, &MobileSettingView::valueEdited);

    // Must be armed before the click, which does not come back until the modal dialog is closed.
    answerColorDialog(true);
    QTest::mouseClick(view.btnColor(), Qt::LeftButton);

    EXPECT_EQ(view.mainColor(), kMobileSettingViewPicked);
    EXPECT_EQ(mobileSettingViewSwatchColour(view), kMobileSettingViewPicked);
    EXPECT_EQ(edited.count(), 1);
}

TEST(MobileSettingViewTest, ACancelledColourDialogKeepsTheColour)
{
    MobileSettingView view;
    view.setMainColor(Qt::black);
    view.setNeedsDisplay(true);
    view.show();
    QSignalSpy edited(&view, &MobileSettingView::valueEdited);

    answerColorDialog(false);
    QTest::mouseClick(view.btnColor(), Qt::LeftButton);

    EXPECT_EQ(view.mainColor(), QColor(Qt::black));
    EXPECT_EQ(mobileSettingViewSwatchColour(view), QColor(Qt::black));
    EXPECT_EQ(edited.count(), 0);
}
