/*
 * Lets cells that hold a number be edited by name: the cell's edit value picks the entry in the
 * drop-down, and the chosen entry's index goes back to the model.
 */
#include "ui/scenes/SceneChoiceDelegate.h"

#include <QComboBox>

SceneChoiceDelegate::SceneChoiceDelegate(const QStringList &names, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_names(names)
{
}

QWidget *SceneChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(m_names);
    // A choice is taken at once, not when the cell loses focus.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // activated comes only from the user's choice, so setEditorData commits nothing; the cast
        // is needed because this method is const and the signal is not.
        emit const_cast<SceneChoiceDelegate *>(this)->commitData(combo);
    });
    return combo;
}

void SceneChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QComboBox *>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void SceneChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentIndex(), Qt::EditRole);
}
