/*
 * Checks how CellDelegate draws the rows of an item view through a single ButtonCell. One group of
 * checks calls paint() directly with options made by hand, so every state can be set exactly; the
 * other shows a real QListView and reads pixels from a grab of it. Because one cell serves all
 * rows, the tests look at rows with different data and states one after another, where anything
 * left over from the previous row would show.
 */
#include "ui/controls/CellDelegate.h"

#include "ui/controls/NoOutlineCell.h"
#include "ui/controls/ProgressIndicatorCell.h"

#include "support/CellImage.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// What the delegate told the cell before one draw.
struct Drawn
{
    QRectF frame;
    QString title;
    bool hasImage = false;
    bool enabled = false;
    bool selected = false;
    bool hovered = false;
};

// Paints nothing and notes what it was told at the moment of each draw. Hover arrives as two calls
// and not as a value, so it is kept in a flag that stays set until mouseExited() comes.
class RecordingCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &, const QRectF &frame) const override
    {
        draws.push_back({frame, title(), !image().isNull(), isEnabled(), isSelected(), m_hovered});
    }
    void mouseEntered() override { m_hovered = true; }
    void mouseExited() override { m_hovered = false; }

    // Mutable because drawWithFrame() is const but has to add to the list.
    mutable std::vector<Drawn> draws;

private:
    bool m_hovered = false;
};

QStandardItemModel *twoRows(QObject *parent)
{
    // The parent owns the model and the model owns its items, so callers delete nothing.
    auto *model = new QStandardItemModel(parent);
    auto *alpha = new QStandardItem(CellImage::solidIcon(Qt::red), QStringLiteral("Alpha"));
    auto *beta = new QStandardItem(QStringLiteral("Beta"));
    // Beta differs from Alpha in two ways: it has no picture and its own flag says it is not
    // enabled, whatever the state of the view.
    beta->setFlags(beta->flags() & ~Qt::ItemIsEnabled);
    model->appendRow(alpha);
    model->appendRow(beta);
    return model;
}

QStyleOptionViewItem rowOption(const QRect &rect, QStyle::State state)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = state;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    return option;
}

QImage paintRow(const CellDelegate &delegate, const QModelIndex &index, QStyle::State state, QSize size = {120, 24})
{
    QImage image(size, QImage::Format_ARGB32);
    // A fixed white ground makes two paintings comparable pixel by pixel; a new QImage has
    // undefined contents.
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, rowOption(QRect(QPoint(), size), state), index);
    return image;
}

int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. The area must lie
    // within both images.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}
} // namespace

TEST(CellDelegate, HandsEachRowsDataAndStateToTheCell)
{
    QObject owner;
    QStandardItemModel *model = twoRows(&owner);
    auto cell = std::make_unique<RecordingCell>();
    // The delegate takes over the cell in the next step, so this pointer is kept to read the
    // records. It is valid as long as the delegate lives.
    RecordingCell *recorder = cell.get();
    CellDelegate delegate(std::move(cell));
    using S = QStyle::StateFlag;
    struct Case
    {
        const char *name;
        int row;
        QStyle::State state;
        Drawn expected;
    };
    const QRect rect(5, 30, 120, 24);
    // The order matters: the plain row after the hovered one shows that the cell is told when the
    // pointer has left. The last two cases show that a row counts as enabled only if both its item
    // and the view are.
    const Case cases[] = {
        {"plain row", 0, S::State_Enabled, {rect, "Alpha", true, true, false, false}},
        {"selected row", 0, S::State_Enabled | S::State_Selected, {rect, "Alpha", true, true, true, false}},
        {"row under the pointer", 0, S::State_Enabled | S::State_MouseOver, {rect, "Alpha", true, true, false, true}},
        {"pointer gone again", 0, S::State_Enabled, {rect, "Alpha", true, true, false, false}},
        {"item not enabled", 1, S::State_Enabled | S::State_Selected, {rect, "Beta", false, false, true, false}},
        {"list disabled", 0, S::State_None, {rect, "Alpha", true, false, false, false}},
    };
    // The pixels are never read, so the image is left unfilled; it only gives the painter
    // something to work on.
    QImage image(200, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder->draws.clear();
        delegate.paint(&painter, rowOption(rect, c.state), model->index(c.row, 0));
        // One paint() must lead to exactly one draw, and front() below needs an element.
        ASSERT_EQ(recorder->draws.size(), 1u);
        const Drawn &d = recorder->draws.front();
        EXPECT_EQ(d.frame, QRectF(c.expected.frame));
        EXPECT_EQ(d.title, c.expected.title);
        EXPECT_EQ(d.hasImage, c.expected.hasImage);
        EXPECT_EQ(d.enabled, c.expected.enabled);
        EXPECT_EQ(d.selected, c.expected.selected);
        EXPECT_EQ(d.hovered, c.expected.hovered);
    }
}

TEST(CellDelegate, SelectedRowLooksDifferentFromAnUnselectedOneInAList)
{
    QStandardItemModel model;
    for (const char *name : {"First", "Second", "Third"})
        model.appendRow(new QStandardItem(QString::fromLatin1(name)));
    QListView list;
    list.setModel(&model);
    // setItemDelegate() does not take ownership, so the list is made the parent and deletes the
    // delegate.
    auto *delegate = new CellDelegate(std::make_unique<NoOutlineCell>(), &list);
    list.setItemDelegate(delegate);
    list.resize(200, 150);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // This selects the row without making it the current one, so the colour read later comes from
    // the selection and not from a focus frame.
    list.selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);

    const QImage shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect first = list.visualRect(model.index(0, 0));
    const QRect second = list.visualRect(model.index(1, 0));
    const QRect third = list.visualRect(model.index(2, 0));
    // Far right of each row: no title there, only the row's background.
    const QPoint right(first.right() - 3, 0);
    const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
    // Which of the two highlight colours is used depends on whether the test window became active,
    // so either is accepted.
    const QColor inactiveHighlight = list.palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor selected = shot.pixelColor(right.x(), second.center().y());
    EXPECT_TRUE(selected == highlight || selected == inactiveHighlight) << selected.name().toStdString();
    EXPECT_EQ(shot.pixelColor(right.x(), first.center().y()), shot.pixelColor(right.x(), third.center().y()));
    EXPECT_NE(shot.pixelColor(right.x(), first.center().y()), selected);
    // The cell draws the title over the background.
    const QColor background = shot.pixelColor(right.x(), first.center().y());
    // Fewer background pixels than the row has in all means that something, here the title, was
    // drawn on it.
    EXPECT_LT(CellImage::countPixels(shot, first, background), first.width() * first.height());
}

TEST(CellDelegate, CurrentRowWithKeyboardFocusGetsAFocusFrame)
{
    QObject owner;
    QStandardItemModel *model = twoRows(&owner);
    CellDelegate delegate(std::make_unique<NoOutlineCell>());
    using S = QStyle::StateFlag;
    const QImage plain = paintRow(delegate, model->index(0, 0), S::State_Enabled);
    // Both flags are given because a style may hide the focus frame until the keyboard has been
    // used.
    const QImage focused = paintRow(delegate, model->index(0, 0), S::State_Enabled | S::State_HasFocus | S::State_KeyboardFocusChange);
    // The frame lies 2 inside the row: on its left line pixels change, left
    // of it nothing does.
    EXPECT_GT(differingPixels(plain, focused, QRect(2, 4, 1, plain.height() - 8)), 0);
    // These two checks cover the 2 px margin on the left and at the top, which must stay free of
    // the frame.
    EXPECT_EQ(differingPixels(plain, focused, QRect(0, 0, 2, plain.height())), 0);
    EXPECT_EQ(differingPixels(plain, focused, QRect(0, 0, plain.width(), 2)), 0);
}

TEST(CellDelegate, ProgressRowsTakeTheirValueFromTheModel)
{
    QStandardItemModel model;
    for (double value : {0.25, 0.75}) {
        auto *item = new QStandardItem;
        item->setData(value, Qt::UserRole + 1);
        model.appendRow(item);
    }
    QListView list;
    list.setModel(&model);
    auto *delegate = new CellDelegate(std::make_unique<ProgressIndicatorCell>(), &list);
    // Must be the same role the items were filled with above, as that is where the delegate reads
    // each row's value.
    delegate->setValueRole(Qt::UserRole + 1);
    list.setItemDelegate(delegate);
    list.resize(204, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    const QImage shot = list.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A grey has equal channels and fails the first condition; the margin of 20 keeps slight tints
    // from counting as the bar's green.
    auto isGreen = [](const QColor &c) { return c.green() > c.red() + 20 && c.red() == c.blue(); };
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        const QRect rect = list.visualRect(model.index(row, 0));
        // The track is the row less an inset of 2 on each side. In a row 200 wide it is 196, so a
        // value of 0.25 ends 49 into it; the probes at 48 and 54 from the row's left lie 3 px
        // either side of that end, clear of rounding and soft edges.
        const double track = rect.width() - 4;
        const double done = row == 0 ? 0.25 : 0.75;
        const int y = rect.center().y();
        EXPECT_TRUE(isGreen(shot.pixelColor(rect.left() + 2 + int(track * done) - 3, y)));
        EXPECT_FALSE(isGreen(shot.pixelColor(rect.left() + 2 + int(track * done) + 3, y)));
    }
}
