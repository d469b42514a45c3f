/*
 * Gives each table cell an editor that suits its property and carries the value both ways. The
 * kind stored in the index decides which widget is created; filling it and reading it back then go
 * by the widget's class. Colours are the exception, because they may share the line edit with
 * plain texts, so the kind is asked again before storing. Kinds not handled here fall through to
 * the base delegate.
 */
#include "ui/main/TemplatePropertyDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyModel.h"
#include "ui/main/NumberBox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
qint32 kindOf(const QModelIndex &index)
{
    return index.data(TemplatePropertyModel::PropertyTypeRole).toInt();
}
} // namespace

QWidget *TemplatePropertyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    const QString title = index.siblingAtColumn(TemplatePropertyModel::TitleColumn).data().toString();
    QWidget *editor = nullptr;
    switch (kindOf(index)) {
    case FlashTemplateProperty::pt_list: {
        auto *combo = new QComboBox(parent);
        const QStringList values = index.data(TemplatePropertyModel::ChoiceValuesRole).toStringList();
        const QStringList labels = index.data(TemplatePropertyModel::ChoiceLabelsRole).toStringList();
        // The shorter list sets the limit: three values with two labels give two items. The label
        // is what the user sees, the value is what gets stored.
        for (qsizetype i = 0; i < values.size() && i < labels.size(); ++i)
            combo->addItem(labels.at(i), values.at(i));
        editor = combo;
        break;
    }
    case FlashTemplateProperty::pt_number: {
        editor = new QDoubleSpinBox(parent);
        break;
    }
    case FlashTemplateProperty::pt_color: {
        auto *field = new QLineEdit(parent);
        // Accepts six hex digits with or without the prefix, so "FF8800" and "0xFF8800" pass while
        // "0xFF8" still counts as unfinished. The field owns the validator.
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("(0[xX])?[0-9A-Fa-f]{6}")), field));
        editor = field;
        break;
    }
    default:
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        break;
    }
    if (editor)
        editor->setAccessibleName(title);
    return editor;
}

void TemplatePropertyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // This match ignores case, so a stored "True" selects an item "true".
        int row = combo->findData(value, Qt::UserRole, Qt::MatchFixedString);
        if (row < 0) {
            // A value the list lacks is added as its own item; otherwise closing the editor would
            // store some other choice.
            combo->addItem(value, value);
            row = combo->count() - 1;
        }
        combo->setCurrentIndex(row);
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        showNumber(spin, value);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TemplatePropertyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentData());
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        model->setData(index, TemplatePropertyChoices::numberText(spin->value()));
    } else if (auto *field = qobject_cast<QLineEdit *>(editor); field && kindOf(index) == FlashTemplateProperty::pt_color) {
        // An unfinished colour is not stored.
        if (field->hasAcceptableInput())
            model->setData(index, field->text());
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}
