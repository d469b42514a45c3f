#include "ui/controls/MainTabHeaderView.h"

#include "ui/controls/CellButton.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/controls/SimpleTabHeaderCell.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
struct Place
{
    int item;
    qreal x;
    qreal y;
};

QList<Place> places(const QSizeF &size, qreal labelWidth, const QList<bool> &hidden)
{
    QList<Place> list;
    for (const TabHeaderButtonPlace &place : tabHeaderLayout(size, labelWidth, hidden)) {
        EXPECT_EQ(place.frame.size(), QSizeF(labelWidth, 22));
        list.append({place.itemIndex, place.frame.x(), place.frame.y()});
    }
    return list;
}

bool operator==(const Place &a, const Place &b)
{
    return a.item == b.item && a.x == b.x && a.y == b.y;
}

void PrintTo(const Place &place, std::ostream *out)
{
    *out << "{item " << place.item << " at " << place.x << "," << place.y << "}";
}

// A tab view of `labels`, the first one selected, with a header above it.
struct Tabs
{
    explicit Tabs(const QStringList &labels, QSize headerSize = QSize(300, 70))
    {
        for (const QString &label : labels) {
            auto *item = new MainTabViewItem(label.toLower());
            item->setLabel(label);
            item->setView(new QLabel(label));
            tabView.addItem(item);
        }
        header.resize(headerSize);
        header.setTabView(&tabView);
        header.show();
    }

    QList<int> shownItems() const
    {
        QList<int> items;
        for (const CellButton *button : header.buttons())
            items.append(header.itemIndexOf(button));
        return items;
    }

    QList<int> checkedItems() const
    {
        QList<int> items;
        for (const CellButton *button : header.buttons()) {
            if (button->isChecked())
                items.append(header.itemIndexOf(button));
        }
        return items;
    }

    CellButton *buttonFor(int item) const
    {
        for (CellButton *button : header.buttons()) {
            if (header.itemIndexOf(button) == item)
                return button;
        }
        return nullptr;
    }

    MainTabView tabView;
    MainTabHeaderView header;
};

const QStringList kEightLabels{QStringLiteral("Settings"), QStringLiteral("Bookmarks"), QStringLiteral("Scenes"),
                               QStringLiteral("Background"), QStringLiteral("Theme"), QStringLiteral("Assistant"),
                               QStringLiteral("Plugin"), QStringLiteral("Mobile")};
} // namespace

// Rows counted from the top: a row whose bottom-left y is Y in a header H
// high has its top at H - Y - 22, so the rows at Y = 47 and 26 in a header
// 70 high are at 1 and 22.
TEST(MainTabHeaderViewTest, ButtonsFillRowsOfAtMostFiveThatFitTheWidth)
{
    const QList<bool> eight(8, false);
    // Labels 80 wide: a fourth button would end at 321, past the edge at 299,
    // so rows of three, every label whole.
    EXPECT_EQ(places(QSizeF(300, 70), 80, eight),
              (QList<Place>{{0, 1, 1}, {1, 81, 1}, {2, 161, 1}, {3, 1, 22}, {4, 81, 22}, {5, 161, 22},
                            {6, 1, 43}, {7, 81, 43}}));
    // Exactly room for four (1 + 4 * 80 = 321 within 322 - 1).
    EXPECT_EQ(places(QSizeF(322, 70), 80, eight),
              (QList<Place>{{0, 1, 1}, {1, 81, 1}, {2, 161, 1}, {3, 241, 1},
                            {4, 1, 22}, {5, 81, 22}, {6, 161, 22}, {7, 241, 22}}));
    // Labels 40 wide: rows of five and three.
    EXPECT_EQ(places(QSizeF(300, 70), 40, eight),
              (QList<Place>{{0, 1, 1}, {1, 41, 1}, {2, 81, 1}, {3, 121, 1}, {4, 161, 1},
                            {5, 1, 22}, {6, 41, 22}, {7, 81, 22}}));
    // Hidden items get no place and leave no gap.
    QList<bool> someHidden = eight;
    someHidden[1] = someHidden[3] = true;
    EXPECT_EQ(places(QSizeF(300, 70), 80, someHidden),
              (QList<Place>{{0, 1, 1}, {2, 81, 1}, {4, 161, 1}, {5, 1, 22}, {6, 81, 22}, {7, 161, 22}}));
    // 30 high: only the first row fits.
    EXPECT_EQ(places(QSizeF(300, 30), 80, eight), (QList<Place>{{0, 1, 1}, {1, 81, 1}, {2, 161, 1}}));
    // A header narrower than one label still shows one button per row.
    EXPECT_EQ(places(QSizeF(50, 70), 80, eight), (QList<Place>{{0, 1, 1}, {1, 1, 22}, {2, 1, 43}}));
    EXPECT_TRUE(places(QSizeF(300, 22), 80, eight).isEmpty());
    EXPECT_TRUE(places(QSizeF(300, 70), 80, {}).isEmpty());
}

TEST(MainTabHeaderViewTest, EveryLabelCountsForTheCommonWidthHiddenOrNot)
{
    Tabs tabs({QStringLiteral("One"), QStringLiteral("A much longer label than the others"), QStringLiteral("Two")},
              QSize(800, 70));
    const int longest = tabs.header.fontMetrics().horizontalAdvance(tabs.tabView.item(1)->label());
    tabs.tabView.item(1)->setIsHidden(true);
    EXPECT_EQ(tabs.shownItems(), (QList<int>{0, 2}));
    const QList<CellButton *> buttons = tabs.header.buttons();
    EXPECT_GT(buttons.at(0)->width(), longest);
    EXPECT_EQ(buttons.at(1)->width(), buttons.at(0)->width());
    EXPECT_EQ(buttons.at(1)->x(), 1 + buttons.at(0)->width());
    EXPECT_EQ(buttons.at(0)->pos(), QPoint(1, 1));
    EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("One"));
    EXPECT_EQ(buttons.at(0)->accessibleName(), QStringLiteral("One"));
    EXPECT_EQ(buttons.at(0)->cellAs<SimpleTabHeaderCell>()->buttonCSS(), 4);

    // Shown again: the header lays itself out again.
    tabs.tabView.item(1)->setHidden(false);
    EXPECT_EQ(tabs.shownItems(), (QList<int>{0, 1, 2}));
}

TEST(MainTabHeaderViewTest, ALongerTextOnAButtonWidensThemAllAndWrapsTheRows)
{
    Tabs tabs({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Six")}, QSize(300, 70));
    ASSERT_EQ(tabs.shownItems(), (QList<int>{0, 1, 2}));
    CellButton *second = tabs.buttonFor(1);
    const QString longer = QStringLiteral("A label much longer than one third");
    second->setText(longer);
    // Every button takes the new widest text's width, so no row holds three.
    const int longest = tabs.header.fontMetrics().horizontalAdvance(longer);
    QTRY_VERIFY(second->width() > longest);
    for (const CellButton *button : tabs.header.buttons())
        EXPECT_EQ(button->width(), second->width());
    EXPECT_EQ(tabs.buttonFor(2)->x(), 1);
    EXPECT_GT(tabs.buttonFor(2)->y(), 1);
    EXPECT_GT(tabs.header.heightForWidth(300), 23);
}

TEST(MainTabHeaderViewTest, TheHeaderFollowsItsSizeAndResetLayout)
{
    Tabs tabs(kEightLabels, QSize(2000, 70));
    EXPECT_EQ(tabs.header.tabSize(), QSize(2000, 70));
    const int width = tabs.header.buttons().at(0)->width();
    // Wide enough for five in the first row.
    EXPECT_EQ(tabs.header.buttons().at(4)->pos(), QPoint(1 + 4 * width, 1));
    EXPECT_EQ(tabs.header.buttons().at(5)->pos(), QPoint(1, 22));

    tabs.header.resize(2 * width + 2, 70);
    EXPECT_EQ(tabs.header.tabSize(), QSize(2 * width + 2, 70));
    EXPECT_EQ(tabs.header.buttons().at(2)->pos(), QPoint(1, 22));
    // Third row would not fit in 70: 70 - 23 - 42 = 5 still fits, a fourth would not.
    EXPECT_EQ(tabs.header.buttons().size(), 6);

    tabs.tabView.item(0)->setLabel(QStringLiteral("A label far longer than any other"));
    EXPECT_GT(tabs.header.buttons().at(0)->width(), width);
    tabs.header.resetLayout();
    EXPECT_EQ(tabs.header.tabSize(), tabs.header.size());
}

TEST(MainTabHeaderViewTest, AsksForAsManyRowsAsItsWidthNeeds)
{
    Tabs tabs(kEightLabels);
    const int width = tabs.header.buttons().at(0)->width();
    // Rows of five: two rows, the second ending at 22 + 22.
    EXPECT_EQ(tabs.header.heightForWidth(5 * width + 2), 44);
    EXPECT_EQ(tabs.header.sizeHint(), QSize(5 * width + 2, 44));
    // Two to a row: four rows.
    EXPECT_EQ(tabs.header.heightForWidth(2 * width + 2), 4 * 21 + 2);

    // In a narrow pane every tab still gets its button.
    QWidget pane;
    auto *layout = new QVBoxLayout(&pane);
    auto *header = new MainTabHeaderView(&pane);
    layout->addWidget(header);
    layout->addStretch();
    header->setTabView(&tabs.tabView);
    pane.resize(2 * width + 2 + layout->contentsMargins().left() + layout->contentsMargins().right(), 400);
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(header->buttons().size(), 8);
    EXPECT_EQ(header->buttons().last()->pos(), QPoint(1 + width, 64));
}

TEST(MainTabHeaderViewTest, AClickSelectsTheTabAndMarksItsButton)
{
    Tabs tabs(kEightLabels);
    EXPECT_EQ(tabs.checkedItems(), QList<int>{0});
    QSignalSpy selections(&tabs.tabView, &MainTabView::selectionChanged);

    QTest::mouseClick(tabs.buttonFor(5), Qt::LeftButton);
    EXPECT_EQ(tabs.tabView.selectedIndex(), 5);
    EXPECT_EQ(tabs.checkedItems(), QList<int>{5});
    EXPECT_EQ(selections.size(), 1);

    // The selected one again: nothing changes, its button stays marked.
    QTest::mouseClick(tabs.buttonFor(5), Qt::LeftButton);
    EXPECT_EQ(tabs.checkedItems(), QList<int>{5});
    EXPECT_EQ(selections.size(), 1);

    // Selected from code: the marks follow.
    tabs.tabView.selectItem(2);
    EXPECT_EQ(tabs.checkedItems(), QList<int>{2});
    tabs.tabView.selectItem(8);
    EXPECT_EQ(tabs.tabView.selectedIndex(), 2);

    // The page shown is the selected item's view.
    tabs.header.grab();
    EXPECT_TRUE(tabs.buttonFor(2)->cellAs<SimpleTabHeaderCell>()->isSelected());
    EXPECT_EQ(tabs.tabView.itemWithIdentifier(QStringLiteral("scenes")), tabs.tabView.item(2));
}

TEST(MainTabHeaderViewTest, TheKeyboardReachesTheSelectedTabAndWalksTheRows)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *header = new MainTabHeaderView(&window);
    auto *tabView = new MainTabView(&window);
    layout->addWidget(before);
    layout->addWidget(header);
    layout->addWidget(tabView);
    header->setFixedSize(2000, 70);
    header->setTabView(tabView);
    for (const QString &label : kEightLabels) {
        auto *item = new MainTabViewItem(label);
        item->setLabel(label);
        tabView->addItem(item);
    }
    tabView->selectItem(3);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    press(Qt::Key_Tab);
    ASSERT_TRUE(header->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(header->itemIndexOf(qobject_cast<CellButton *>(QApplication::focusWidget())), 3);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    EXPECT_EQ(tabView->selectedIndex(), 6);

    // Hiding a tab lays the header out again; the focus stays in it.
    tabView->item(0)->setIsHidden(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(header->itemIndexOf(qobject_cast<CellButton *>(QApplication::focusWidget())), 6);
}
