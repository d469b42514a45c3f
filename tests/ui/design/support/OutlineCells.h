#pragma once

#include "book/TemplatePropertyModel.h"
#include "ui/design/FlashTmplCellGeometry.h"
#include "ui/design/TemplatePropertyDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

// Finding and clicking the value cells of a template-settings outline, as a
// user does.
namespace OutlineCells {

// The value cell of the property `key`, searched through the tree.
inline QModelIndex valueOf(const QAbstractItemModel &model, const QString &key, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex title = model.index(row, TemplatePropertyModel::TitleColumn, parent);
        if (title.data(TemplatePropertyModel::PropertyKeyRole).toString() == key)
            return title.siblingAtColumn(TemplatePropertyModel::ValueColumn);
        if (const QModelIndex found = valueOf(model, key, title); found.isValid())
            return found;
    }
    return {};
}

// The middle of the button (or colour swatch) of the value cell of `key`,
// scrolled into view.
inline QPoint buttonOf(TemplateSettingsOutline &outline, const QString &key)
{
    QTreeView *view = outline.view();
    const QModelIndex index = valueOf(*outline.model(), key);
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    const QFontMetrics metrics(view->font());
    const QString text = index.data().toString();
    const FlashTmplCellGeometry::Shape shape =
        outline.cells()->shapeOf(index).value_or(FlashTmplCellGeometry::Shape::Button);
    return FlashTmplCellGeometry::layout(shape, cell, {metrics.horizontalAdvance(text), metrics.height()}).button.center();
}

// The middle of the check box of the switch cell of `key`, scrolled into view.
inline QPoint checkBoxOf(TemplateSettingsOutline &outline, const QString &key)
{
    QTreeView *view = outline.view();
    const QModelIndex index = valueOf(*outline.model(), key);
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

inline void click(TemplateSettingsOutline &outline, const QPoint &point)
{
    QTest::mouseMove(outline.view()->viewport(), point);
    QTest::mouseClick(outline.view()->viewport(), Qt::LeftButton, {}, point);
}

inline void clickButtonOf(TemplateSettingsOutline &outline, const QString &key)
{
    click(outline, buttonOf(outline, key));
}

} // namespace OutlineCells
