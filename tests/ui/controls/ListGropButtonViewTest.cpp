/*
 * Checks a row of buttons of which one is chosen, from the frame arithmetic to mouse and keyboard
 * use. Titles make the buttons, values give each index its meaning, and the selected index ties
 * the two together. A click or key press changes that index, updates the check marks and emits
 * onListGroupSelected with the row itself, from which the listener reads the choice.
 */
#include "ui/controls/ListGropButtonView.h"

#include "ui/controls/CellButton.h"
#include "ui/controls/ListSelectCell.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
QList<qreal> lefts(const QList<QRectF> &frames)
{
    QList<qreal> xs;
    for (const QRectF &frame : frames)
        xs.append(frame.x());
    return xs;
}

// A shown row 700 by 40 of three choices.
struct Row
{
    // The index is set before the titles, so the buttons that setTitles() makes must pick up a
    // choice that already exists.
    Row()
    {
        row.resize(700, 40);
        row.setValues({QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")});
        row.setSelectedIndex(0);
        row.setIdentifier(QStringLiteral("quality"));
        row.setTitles({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
        row.show();
    }

    // Reads the buttons' own check state, so tests can compare it with selectedIndex().
    QList<bool> marks() const
    {
        QList<bool> checked;
        for (const CellButton *button : row.buttons())
            checked.append(button->isChecked());
        return checked;
    }

    ListGropButtonView row;
};
} // namespace

TEST(ListGropButtonViewTest, ButtonsAreCappedAndTheRowIsCentred)
{
    // 36 high, 2 above the bottom: bottom-left y 2 in a row 40 high is the
    // top-left y 40 - 2 - 36 = 2.
    const QList<QRectF> wide = listGroupButtonFrames(QSizeF(700, 40), 3);
    ASSERT_EQ(wide.size(), 3);
    // Three buttons at the 150 cap with gaps of 6 take 462, which leaves (700 - 462) / 2 = 119 on
    // the left; each next button is 156 further on.
    EXPECT_EQ(lefts(wide), (QList<qreal>{119, 275, 431}));
    for (const QRectF &frame : wide) {
        EXPECT_EQ(frame.width(), 150);
        EXPECT_EQ(frame.y(), 2);
        EXPECT_EQ(frame.height(), 36);
    }
    // Narrower than the cap: equal shares with 6 around each.
    const QList<QRectF> narrow = listGroupButtonFrames(QSizeF(300, 50), 3);
    // Four gaps of 6 leave 276, or 92 for each button, so the step is 98. In a row 50 high the top
    // is 50 - 2 - 36 = 12.
    EXPECT_EQ(lefts(narrow), (QList<qreal>{6, 104, 202}));
    EXPECT_EQ(narrow.at(0).width(), 92);
    EXPECT_EQ(narrow.at(0).y(), 12);
    EXPECT_TRUE(listGroupButtonFrames(QSizeF(300, 40), 0).isEmpty());
    // Too narrow for the gaps: empty buttons, never negative ones.
    EXPECT_EQ(listGroupButtonFrames(QSizeF(10, 40), 3).at(0).width(), 0);

    Row row;
    ASSERT_EQ(row.row.buttons().size(), 3);
    EXPECT_EQ(row.row.buttons().at(1)->geometry(), QRect(275, 2, 150, 36));
    row.row.resize(300, 50);
    // No events are processed after resize(), so the buttons must be moved during that call.
    EXPECT_EQ(row.row.buttons().at(2)->geometry(), QRect(202, 12, 92, 36));
}

TEST(ListGropButtonViewTest, SelectedValueIsTheValueAtTheSelectedIndex)
{
    ListGropButtonView row;
    row.setValues({1, 2});
    struct Case
    {
        int index;
        QVariant value;
    };
    // No titles are set, so the value depends on the index alone. Both 2, one past the end, and -1
    // give an invalid QVariant.
    for (const Case &c : {Case{0, 1}, Case{1, 2}, Case{2, QVariant()}, Case{-1, QVariant()}}) {
        SCOPED_TRACE(c.index);
        row.setSelectedIndex(c.index);
        EXPECT_EQ(row.selectedValue(), c.value);
        EXPECT_EQ(row.selectedValue().isValid(), c.value.isValid());
    }
}

TEST(ListGropButtonViewTest, AClickChoosesTheButtonAndReportsTheRow)
{
    Row row;
    QSignalSpy chosen(&row.row, &ListGropButtonView::onListGroupSelected);
    EXPECT_EQ(row.marks(), (QList<bool>{true, false, false}));
    QTest::mouseClick(row.row.buttons().at(2), Qt::LeftButton);
    EXPECT_EQ(row.row.selectedIndex(), 2);
    EXPECT_EQ(row.row.selectedValue(), QVariant(QStringLiteral("high")));
    EXPECT_EQ(row.marks(), (QList<bool>{false, false, true}));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<ListGropButtonView *>(), &row.row);
    EXPECT_EQ(row.row.identifier(), QStringLiteral("quality"));

    // Clicking the chosen one keeps it chosen.
    QTest::mouseClick(row.row.buttons().at(2), Qt::LeftButton);
    EXPECT_EQ(row.marks(), (QList<bool>{false, false, true}));
    // The signal reports clicks, not changes, so a listener must expect the same choice twice.
    EXPECT_EQ(chosen.size(), 2);
}

TEST(ListGropButtonViewTest, ChoicesWearTheRowColours)
{
    Row row;
    // Painting the row first means the fills are read from cells in their drawn state.
    row.row.grab();
    const auto fillOf = [&](int index) { return listSelectFill(*row.row.buttons().at(index)->cellAs<ListSelectCell>()); };
    EXPECT_EQ(fillOf(0).gradientColors, (QList<QColor>{QColor(199, 199, 199), QColor(186, 186, 186)}));
    EXPECT_EQ(fillOf(1).gradientColors, (QList<QColor>{QColor(244, 244, 244), QColor(193, 193, 193)}));
    const ListSelectCell *cell = row.row.buttons().at(1)->cellAs<ListSelectCell>();
    EXPECT_EQ(cell->textColor(), QColor(115, 115, 115));
    EXPECT_EQ(cell->textSelectedColor(), QColor(115, 115, 115));
    EXPECT_EQ(cell->bgHitSelectedColors(), (QList<QColor>{QColor(255, 255, 255), QColor(218, 226, 236)}));
    EXPECT_EQ(cell->bgHLightSelectedColors(), (QList<QColor>{QColor(199, 199, 199), QColor(234, 234, 234)}));
    EXPECT_EQ(row.row.buttons().at(1)->accessibleName(), QStringLiteral("Medium"));
}

TEST(ListGropButtonViewTest, AnOwnerMayRebuildTheRowWhileItReportsAChoice)
{
    Row row;
    // This runs inside the click, so the clicked button is replaced while its own mouse event is
    // still being handled.
    QObject::connect(&row.row, &ListGropButtonView::onListGroupSelected, &row.row, [](ListGropButtonView *sender) {
        sender->setTitles({QStringLiteral("A"), QStringLiteral("B")});
    });
    QTest::mouseClick(row.row.buttons().at(1), Qt::LeftButton);
    // Objects released with deleteLater() wait for an event loop; this destroys them now, before
    // the row is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(row.row.buttons().size(), 2);
    // The chosen index 1 outlives the rebuild and marks the new second button.
    EXPECT_EQ(row.marks(), (QList<bool>{false, true}));
}

TEST(ListGropButtonViewTest, TheKeyboardChoosesWithoutLosingFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *row = new ListGropButtonView(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(row);
    layout->addWidget(after);
    row->setFixedSize(500, 40);
    row->setValues({10, 20, 30});
    row->setSelectedIndex(1);
    row->setTitles({QStringLiteral("Ten"), QStringLiteral("Twenty"), QStringLiteral("Thirty")});
    window.show();
    window.activateWindow();
    // Without an active window there is no focus widget, and press() would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QSignalSpy chosen(row, &ListGropButtonView::onListGroupSelected);
    // The focus widget is looked up at each press, so keys follow the focus from button to button.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    // The Tab stop is the chosen button.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row->buttons().at(1));
    press(Qt::Key_Right);
    press(Qt::Key_Enter);
    EXPECT_EQ(row->selectedValue(), QVariant(30));
    // Right and Enter together report one choice.
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), row->buttons().at(2));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    // From index 2, two presses reach index 0 and the third must stay there; wrapping round would
    // choose 30 instead of 10.
    press(Qt::Key_Left);
    press(Qt::Key_Space);
    EXPECT_EQ(row->selectedValue(), QVariant(10));
    press(Qt::Key_Tab);
    // One Tab leaves the row from its first button, skipping the other two, so the whole row is a
    // single Tab stop.
    EXPECT_EQ(QApplication::focusWidget(), after);
}
