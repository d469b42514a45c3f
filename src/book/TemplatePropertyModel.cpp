#include "book/TemplatePropertyModel.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyEdit.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"

#include <QFont>
#include <QStringList>

namespace {
const FlashTemplateProperty::Children &noChildren()
{
    static const FlashTemplateProperty::Children none;
    return none;
}

bool isSwitch(const FlashTemplateProperty &property)
{
    return property.propertyType() == FlashTemplateProperty::pt_bool;
}

bool isEditable(const FlashTemplateProperty &property)
{
    return TemplatePropertyChoices::isEditableKind(property.propertyType()) && !property.readOnly();
}
} // namespace

TemplatePropertyModel::TemplatePropertyModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void TemplatePropertyModel::setFlashTemplate(FlashTemplate *flashTemplate)
{
    beginResetModel();
    m_flashTemplate = flashTemplate;
    endResetModel();
}

void TemplatePropertyModel::reload()
{
    beginResetModel();
    endResetModel();
}

void TemplatePropertyModel::refreshValues()
{
    announceValues(QModelIndex());
}

void TemplatePropertyModel::announceValues(const QModelIndex &parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    emit dataChanged(index(0, ValueColumn, parent), index(rows - 1, ValueColumn, parent));
    for (int row = 0; row < rows; ++row)
        announceValues(index(row, TitleColumn, parent));
}

FlashTemplateProperty *TemplatePropertyModel::propertyAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<FlashTemplateProperty *>(index.internalPointer());
}

int TemplatePropertyModel::rowOf(const FlashTemplateProperty *property) const
{
    const FlashTemplateProperty::Children &siblings = property->parent()
        ? property->parent()->childProperties()
        : (m_flashTemplate ? m_flashTemplate->properties() : noChildren());
    for (size_t row = 0; row < siblings.size(); ++row) {
        if (siblings[row].get() == property)
            return static_cast<int>(row);
    }
    return -1;
}

QModelIndex TemplatePropertyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    const FlashTemplateProperty *owner = propertyAt(parent);
    const FlashTemplateProperty::Children &children = owner ? owner->childProperties() : m_flashTemplate->properties();
    return createIndex(row, column, children[static_cast<size_t>(row)].get());
}

QModelIndex TemplatePropertyModel::parent(const QModelIndex &child) const
{
    const FlashTemplateProperty *property = propertyAt(child);
    if (!property || !property->parent())
        return {};
    FlashTemplateProperty *owner = property->parent();
    return createIndex(rowOf(owner), TitleColumn, owner);
}

int TemplatePropertyModel::rowCount(const QModelIndex &parent) const
{
    if (!m_flashTemplate)
        return 0;
    if (!parent.isValid())
        return static_cast<int>(m_flashTemplate->properties().size());
    // Only the first column has children.
    if (parent.column() != TitleColumn)
        return 0;
    const FlashTemplateProperty *property = propertyAt(parent);
    return property ? property->childCount() : 0;
}

int TemplatePropertyModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant TemplatePropertyModel::data(const QModelIndex &index, int role) const
{
    const FlashTemplateProperty *property = propertyAt(index);
    if (!property)
        return {};
    switch (role) {
    case Qt::ToolTipRole:
        return property->desc().isEmpty() ? QVariant() : QVariant(property->desc());
    case PropertyKeyRole:
        return property->key();
    case PropertyTypeRole:
        return property->propertyType();
    default:
        break;
    }
    if (index.column() == TitleColumn) {
        if (role == Qt::DisplayRole)
            return TemplatePropertyChoices::titleOf(*property);
        if (role == Qt::FontRole && property->propertyType() == FlashTemplateProperty::pt_composite) {
            // Groups of settings stand out from the settings themselves.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    return valueData(*property, role);
}

QVariant TemplatePropertyModel::valueData(const FlashTemplateProperty &property, int role) const
{
    const qint32 type = property.propertyType();
    switch (role) {
    case Qt::DisplayRole:
        if (type == FlashTemplateProperty::pt_composite)
            return {};
        if (type == FlashTemplateProperty::pt_list || type == FlashTemplateProperty::pt_bool)
            return TemplatePropertyChoices::labelOfValue(property);
        return property.value();
    case Qt::EditRole:
        return property.value();
    case Qt::DecorationRole:
        if (type == FlashTemplateProperty::pt_color && !property.value().isEmpty())
            return ColorText::colorFromHexRGB(property.value());
        return {};
    case Qt::CheckStateRole:
        if (isSwitch(property))
            return TemplatePropertyChoices::isSwitchedOn(property) ? Qt::Checked : Qt::Unchecked;
        return {};
    case ChoiceValuesRole:
    case ChoiceLabelsRole: {
        QStringList texts;
        for (const TemplatePropertyChoices::Choice &choice : TemplatePropertyChoices::choicesOf(property))
            texts.append(role == ChoiceValuesRole ? choice.value : choice.label);
        return texts;
    }
    default:
        return {};
    }
}

bool TemplatePropertyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    FlashTemplateProperty *property = propertyAt(index);
    if (!property || index.column() != ValueColumn || !isEditable(*property))
        return false;
    QString text;
    if (role == Qt::CheckStateRole && isSwitch(*property))
        text = TemplatePropertyChoices::switchValue(*property, value.value<Qt::CheckState>() == Qt::Checked);
    else if (role == Qt::EditRole && !isSwitch(*property))
        text = value.toString();
    else
        return false;
    if (!TemplatePropertyEdit::setValue(*m_flashTemplate, property->key(), text))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TemplatePropertyModel::flags(const QModelIndex &index) const
{
    const FlashTemplateProperty *property = propertyAt(index);
    if (!property)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (property->childCount() == 0)
        flags |= Qt::ItemNeverHasChildren;
    if (index.column() == ValueColumn && isEditable(*property))
        flags |= isSwitch(*property) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

QVariant TemplatePropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == TitleColumn)
        return loadAppString(QStringLiteral("TemplatePropertyM-Setting"), QStringLiteral("Setting"));
    if (section == ValueColumn)
        return loadAppString(QStringLiteral("TemplatePropertyM-Value"), QStringLiteral("Value"));
    return {};
}
