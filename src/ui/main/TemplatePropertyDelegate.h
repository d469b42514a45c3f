#pragma once

#include <QStyledItemDelegate>

// Edits the value column of a TemplatePropertyModel by the property's kind:
// a choice list for lists, a number box for numbers, a field that takes
// "0xRRGGBB" for colours and a plain field for texts. Switches are check
// boxes of the model itself and need no editor.
class TemplatePropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
