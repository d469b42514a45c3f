/*
 * Checks that the design area's two modes, a property tree and a simple view with grouped
 * controls, show and edit the same FlashTemplate. `find` reaches a property in the tree's model by
 * its key and `simpleControl` reaches the control for the same key, so an edit made on one side
 * can be read on the other. Further tests call the tree's delegate directly, exchange the
 * FlashTemplate under the area, and scroll the simple mode in the started program.
 */
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyModel.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ListGropButtonView.h"
#include "ui/main/DesignArea.h"
#include "ui/main/DesignTopView.h"
#include "ui/main/SimpleModeView.h"
#include "ui/main/TemplatePropertyEditor.h"
#include "ui/main/TemplatePropertyGroup.h"

#include "support/ShownProgramTest.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Searches depth first and returns the value cell of the row with this key, or an invalid index if
// there is none. Keys are read from the title cell, which is also the parent of the rows below it.
QModelIndex find(const QAbstractItemModel &model, const QString &key, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex title = model.index(row, TemplatePropertyModel::TitleColumn, parent);
        if (title.data(TemplatePropertyModel::PropertyKeyRole).toString() == key)
            return title.siblingAtColumn(TemplatePropertyModel::ValueColumn);
        if (const QModelIndex found = find(model, key, title); found.isValid())
            return found;
    }
    return {};
}

class DesignAreaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The area keeps a pointer and does not own the object, so the FlashTemplate must outlive
        // its use there.
        area.setFlashTemplate(&flashTemplate);
        area.resize(420, 760);
        area.show();
    }

    template<typename Control>
    Control *simpleControl(const QString &key) const
    {
        // Asks each group in turn for the key's editor. The result is null when no group has the
        // key or when its control is of another type, so a wrong `Control` in a test looks like a
        // missing one.
        for (TemplatePropertyGroup *group : area.groups()) {
            if (TemplatePropertyEditor *editor = group->editorOf(key))
                return qobject_cast<Control *>(editor->control());
        }
        return nullptr;
    }

    // Declared before `area`, so it is destroyed after the area that points to it.
    FlashTemplate flashTemplate;
    DesignArea area;
};
} // namespace

TEST_F(DesignAreaTest, TheBarSwitchesBetweenTheTwoModes)
{
    EXPECT_FALSE(area.isSimpleMode());
    EXPECT_TRUE(area.advancedView()->isVisible());
    EXPECT_FALSE(area.simpleModeView()->isVisible());

    // The same button switches both ways: the first click leads to the simple mode, the one at the
    // end of the test back to the tree.
    QTest::mouseClick(area.topView()->button(), Qt::LeftButton);
    EXPECT_TRUE(area.isSimpleMode());
    EXPECT_TRUE(area.simpleModeView()->isVisible());
    EXPECT_FALSE(area.advancedView()->isVisible());
    EXPECT_EQ(area.simpleModeView()->list().size(), area.groups().size());

    QTest::mouseClick(area.topView()->button(), Qt::LeftButton);
    EXPECT_TRUE(area.advancedView()->isVisible());
}

TEST_F(DesignAreaTest, TheFieldsOfAllGroupsLineUp)
{
    QTest::mouseClick(area.topView()->button(), Qt::LeftButton);
    // Layout changes are posted as events. They are delivered here so that the positions read
    // below are final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The fields sit in different groups, so their own x values cannot be compared; each is mapped
    // to the area first.
    const auto leftOf = [this](QWidget *field) { return field->mapTo(&area, QPoint(0, 0)).x(); };
    const int spreads = leftOf(simpleControl<QCheckBox>(QStringLiteral("showDoublePage")));
    EXPECT_EQ(leftOf(simpleControl<QLineEdit>(QStringLiteral("btnHomeURL"))), spreads);
    EXPECT_EQ(leftOf(simpleControl<QDoubleSpinBox>(QStringLiteral("pageShadowAlpha"))), spreads);
}

TEST_F(DesignAreaTest, AnEditInOneModeShowsInTheOther)
{
    QAbstractItemModel *model = area.advancedView()->model();
    // Unchecks the switch through the tree's model. The click below starts from that state and so
    // checks it again, which the tree has to show.
    ASSERT_TRUE(model->setData(find(*model, QStringLiteral("showDoublePage")), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(simpleControl<QCheckBox>(QStringLiteral("showDoublePage"))->isChecked());

    simpleControl<QCheckBox>(QStringLiteral("showDoublePage"))->click();
    EXPECT_EQ(find(*model, QStringLiteral("showDoublePage")).data(Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Checked);

    // The tree stores "YES" and "NO" also for a switch that lists "Show" and
    // "Hide"; the simple mode reads them as the words they stand for.
    auto *home = simpleControl<QCheckBox>(QStringLiteral("homeButtonVisible"));
    // Checks both directions, as a switch that ignored the tree could still agree with one of the
    // two states.
    for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked}) {
        ASSERT_TRUE(model->setData(find(*model, QStringLiteral("homeButtonVisible")), state, Qt::CheckStateRole));
        EXPECT_EQ(home->isChecked(), state == Qt::Checked);
    }

    // A change made without any editor is shown once the area is asked to.
    flashTemplate.setValueOfProperty(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));
    area.refreshValues();
    EXPECT_EQ(simpleControl<ListGropButtonView>(QStringLiteral("FlipStyle"))->selectedValue().toString(), QStringLiteral("Slide"));
}

TEST_F(DesignAreaTest, TheTreeEditsEachKindWithItsEditor)
{
    QTreeView *tree = area.advancedView();
    QAbstractItemModel *model = tree->model();
    QAbstractItemDelegate *delegate = tree->itemDelegate();
    const QStyleOptionViewItem option;

    const QModelIndex flip = find(*model, QStringLiteral("FlipStyle"));
    // The delegate is called directly, in the order a view uses: create the editor, fill it from
    // the model, write it back. The pointer owns the editor, and each `reset` below deletes the
    // previous one.
    std::unique_ptr<QWidget> editor(delegate->createEditor(tree->viewport(), option, flip));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(combo, nullptr);
    delegate->setEditorData(combo, flip);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Curl"));
    // Entry 1 is "Slide" while "Curl" was current, so the write has a visible effect.
    combo->setCurrentIndex(1);
    delegate->setModelData(combo, model, flip);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));

    const QModelIndex color = find(*model, QStringLiteral("mainColor"));
    editor.reset(delegate->createEditor(tree->viewport(), option, color));
    auto *field = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(field, nullptr);
    const QString before = flashTemplate.valueOfProperty(QStringLiteral("mainColor"));
    // An incomplete colour is dropped when it is written back, and the property keeps its former
    // value.
    field->setText(QStringLiteral("0x12"));
    delegate->setModelData(field, model, color);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainColor")), before);
    // A full six-digit value is accepted and stored with its digits in upper case: "0xa0b0c0"
    // becomes "0xA0B0C0".
    field->setText(QStringLiteral("0xa0b0c0"));
    delegate->setModelData(field, model, color);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0xA0B0C0"));

    const QModelIndex shadow = find(*model, QStringLiteral("pageShadowAlpha"));
    editor.reset(delegate->createEditor(tree->viewport(), option, shadow));
    ASSERT_NE(qobject_cast<QDoubleSpinBox *>(editor.get()), nullptr);
    EXPECT_FALSE(editor->accessibleName().isEmpty());
}

TEST_F(DesignAreaTest, AnotherTreeReplacesTheRows)
{
    // A local object that dies before the area does. Setting the area to null at the end of the
    // test also releases the pointer to it in time.
    FlashTemplate other;
    area.setFlashTemplate(&other);
    EXPECT_EQ(area.propertyModel()->flashTemplate(), &other);
    for (TemplatePropertyGroup *group : area.groups())
        EXPECT_EQ(group->flashTemplate(), &other);
    // Null is a valid value: the model and the groups are emptied instead of keeping rows of the
    // former FlashTemplate.
    area.setFlashTemplate(nullptr);
    EXPECT_EQ(area.propertyModel()->rowCount(), 0);
    for (TemplatePropertyGroup *group : area.groups())
        EXPECT_EQ(group->itemCount(), 0);
}

namespace {
// The design area as the started program shows it, beside the preview.
class DesignAreaInTheProgramTest : public ShownProgramTest
{
protected:
    void SetUp() override { startShownProgram(); }
};

// The handle of a scroll bar, in the bar's coordinates.
QPoint gripOf(const QScrollBar &bar)
{
    // The scroll bar's own `initStyleOption` is protected, so the option is filled by hand.
    // `initFrom` covers only what widgets have in common, such as rectangle and state; the style
    // needs the range, value and page step to place the handle.
    QStyleOptionSlider handle;
    handle.initFrom(&bar);
    handle.orientation = Qt::Vertical;
    handle.minimum = bar.minimum();
    handle.maximum = bar.maximum();
    handle.sliderPosition = bar.value();
    handle.sliderValue = bar.value();
    handle.pageStep = bar.pageStep();
    handle.singleStep = bar.singleStep();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &handle, QStyle::SC_ScrollBarSlider, &bar).center();
}
} // namespace

TEST_F(DesignAreaInTheProgramTest, TheSimpleModeScrollsByTheWheelAndByItsScrollBar)
{
    MainWindow *window = m_delegate.mainWindow();
    // A low window, so that the groups do not fit and the scroll bar is needed.
    window->resize(1280, 560);
    DesignArea *area = m_delegate.designArea();
    // The button toggles, so it is clicked only when the program did not come up in the simple
    // mode already.
    if (!area->isSimpleMode())
        QTest::mouseClick(area->topView()->button(), Qt::LeftButton);
    QScrollArea *scroll = area->simpleModeView()->collectView();
    QScrollBar *bar = scroll->verticalScrollBar();
    // The range is known only after the layout has run. Without the wait the scrolling checks
    // could run against a bar whose maximum is still 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->maximum() > 0; }));
    bar->setValue(0);

    // A turn of the wheel goes to the widget under the pointer, over a label of the first group.
    QLabel *label = nullptr;
    for (QLabel *candidate : area->groups().first()->findChildren<QLabel *>()) {
        // Takes the first visible label that has a buddy, that is, one which names a field.
        if (!label && candidate->isVisible() && candidate->buddy())
            label = candidate;
    }
    ASSERT_NE(label, nullptr);
    const QPoint global = label->mapToGlobal(label->rect().center());
    // The widget on top at that point may not be the label itself, so the event goes to the one
    // found and its position is mapped to that widget.
    QWidget *under = QApplication::widgetAt(global);
    ASSERT_NE(under, nullptr);
    const QPointF at = QPointF(under->mapFromGlobal(global));
    // An angle of -120 is one notch towards the user. A widget that ignores the event passes it on
    // to its parent, and that is how it can reach the scroll area.
    QWheelEvent wheel(at, QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    EXPECT_GT(bar->value(), 0);

    // The handle dragged to the end of the bar.
    bar->setValue(0);
    // The mouse events go to the native window, so Qt itself finds the widget under the pointer.
    // All positions therefore have to be in the main window's coordinates.
    QWindow *screen = window->windowHandle();
    const QPoint grip = bar->mapTo(window, gripOf(*bar));
    // The last row of pixels in the bar, below any place the handle's centre can reach, so the
    // drag must stop at the maximum.
    const QPoint end = bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 1));
    QTest::mousePress(screen, Qt::LeftButton, {}, grip);
    // A stop halfway makes this a drag with movement between, not a single jump to the end.
    QTest::mouseMove(screen, QPoint(grip.x(), (grip.y() + end.y()) / 2));
    QTest::mouseMove(screen, end);
    QTest::mouseRelease(screen, Qt::LeftButton, {}, end);
    EXPECT_EQ(bar->value(), bar->maximum());
}
