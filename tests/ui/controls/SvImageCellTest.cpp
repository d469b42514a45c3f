#include "ui/controls/SvImageCell.h"

#include "support/CellImage.h"

#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
// A row view that asks for a height of 40.
class RowView : public QWidget
{
public:
    QSize sizeHint() const override { return {120, 40}; }
};

// Waits until the list has laid out and placed `row` where `where` says.
bool placed(QWidget *row, const std::function<QRect()> &where)
{
    return QTest::qWaitFor([&] { return row->isVisible() && row->geometry() == where(); }, 30000);
}
} // namespace

TEST(SvImageCell, RowViewLiesOverItsRowInTheListAndSetsItsHeight)
{
    // Items with a picture: an editor would get only the text area right of it.
    QStandardItemModel model;
    for (const char *name : {"a", "b", "c"})
        model.appendRow(new QStandardItem(CellImage::solidIcon(Qt::red), QString::fromLatin1(name)));
    QListView list;
    list.setModel(&model);
    auto *cell = new SvImageCell(&list);
    EXPECT_EQ(list.itemDelegate(), cell);
    list.resize(220, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    auto *row = new RowView;
    cell->setManageView(model.index(1, 0), row);
    EXPECT_EQ(cell->manageView(model.index(1, 0)), row);
    EXPECT_EQ(cell->manageView(model.index(0, 0)), nullptr);
    EXPECT_EQ(row->parentWidget(), list.viewport());

    ASSERT_TRUE(placed(row, [&] { return list.visualRect(model.index(1, 0)); }));
    EXPECT_EQ(list.visualRect(model.index(1, 0)).height(), 40);
    EXPECT_EQ(list.visualRect(model.index(1, 0)).width(), list.viewport()->width());
    EXPECT_EQ(list.visualRect(model.index(1, 0)).top(), list.visualRect(model.index(0, 0)).bottom() + 1);

    // A row inserted above moves it down with its row.
    model.insertRow(0, new QStandardItem(QStringLiteral("new")));
    ASSERT_TRUE(placed(row, [&] { return list.visualRect(model.index(2, 0)); }));
    EXPECT_EQ(cell->manageView(model.index(2, 0)), row);

    // A wider list makes it wider.
    list.resize(300, 300);
    ASSERT_TRUE(placed(row, [&] { return list.visualRect(model.index(2, 0)); }));
    EXPECT_EQ(row->width(), list.viewport()->width());
}

TEST(SvImageCell, RowViewCoversItsTableCell)
{
    QStandardItemModel model(12, 2);
    QTableView table;
    table.setModel(&model);
    auto *cell = new SvImageCell(&table);
    table.resize(400, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

    auto *row = new RowView;
    const QModelIndex where = model.index(9, 1);
    cell->setManageView(where, row);
    ASSERT_TRUE(placed(row, [&] { return table.visualRect(where); }));
    table.resizeRowsToContents();
    EXPECT_EQ(table.visualRect(where).height(), 40);
    ASSERT_TRUE(placed(row, [&] { return table.visualRect(where); }));

    // Scrolled off: hidden; back: in place again.
    table.resize(400, 80);
    table.scrollToTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !table.viewport()->rect().intersects(table.visualRect(where)); }, 30000));
    EXPECT_FALSE(row->isVisible() && table.viewport()->rect().intersects(row->geometry()));
    table.scrollTo(where);
    ASSERT_TRUE(placed(row, [&] { return table.visualRect(where); }));
}
