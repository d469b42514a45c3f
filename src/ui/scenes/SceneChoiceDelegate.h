#pragma once

#include <QStyledItemDelegate>

// The in-place chooser of the scene maker's layer and place columns: a
// drop-down of the names whose index is the cell's edit value.
class SceneChoiceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    SceneChoiceDelegate(const QStringList &names, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_names;
};
