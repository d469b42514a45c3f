/*
 * Presents a template's properties to Qt views as a tree with a title and a value column. Setting
 * a template or a filter rebuilds a tree of Row objects, either from all properties or from search
 * hits, inside a model reset; model indexes carry pointers to these rows. Reads go from index to
 * row to property, and the choice, editor-kind and input helpers turn the property into role
 * values. Writes go through TemplatePropertyEdit, which checks and announces them. Rows only point
 * at the template's properties, so the model must be reloaded whenever those objects are replaced.
 */
#include "book/TemplatePropertyModel.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplatePropertyEditorKind.h"
#include "book/TemplatePropertyInput.h"
#include "book/TemplatePropertySearch.h"
#include "core/AppStrings.h"
#include "core/ColorText.h"

#include <QFont>

#include <functional>
#include <QStringList>

namespace {
bool isSwitch(const FlashTemplateProperty &property)
{
    return property.propertyType() == FlashTemplateProperty::pt_bool;
}

// Groups hold no value; every other kind takes one, in place or from its window.
bool takesValue(const FlashTemplateProperty &property)
{
    // Read-only properties are refused here, so flags() and setData() agree on them.
    return property.propertyType() != FlashTemplateProperty::pt_composite && !property.readOnly();
}

bool isEditableInPlace(const FlashTemplateProperty &property)
{
    // isEditableKind() also covers switches. They are left out because a switch is changed by its
    // check box and not by a text editor.
    return TemplatePropertyChoices::isEditableKind(property.propertyType()) && !isSwitch(property)
        && takesValue(property);
}

QString unknownText()
{
    return loadAppString(QStringLiteral("FlashTemplateOutlineD-(Unknown)"), QStringLiteral("(Unknown)"));
}
} // namespace

// One row of the tree: a property of the template and the rows under it.
struct TemplatePropertyModel::Row
{
    // Not owned: the object belongs to the template and must live as long as this row.
    FlashTemplateProperty *property = nullptr;
    QStringList groups; // where a search lifted it from
    // Null for a top row. It stays valid while siblings are added, because each row is a heap
    // object of its own and only the pointers to it move.
    const Row *parent = nullptr;
    // The position among its siblings, kept so that parent() can build an index without searching.
    int row = 0;
    Rows children;
};

TemplatePropertyModel::TemplatePropertyModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

// Defined here because destroying the rows needs the complete Row type, which the header only
// declares.
TemplatePropertyModel::~TemplatePropertyModel() = default;

void TemplatePropertyModel::setFlashTemplate(FlashTemplate *flashTemplate)
{
    // The reset must enclose the rebuild: it makes views drop their indexes, which point at rows
    // that rebuildRows() frees. A null template leaves the model empty.
    beginResetModel();
    m_flashTemplate = flashTemplate;
    rebuildRows();
    endResetModel();
}

void TemplatePropertyModel::reload()
{
    beginResetModel();
    rebuildRows();
    endResetModel();
}

void TemplatePropertyModel::setFilter(const QString &text)
{
    // Every text that means "show all" is stored as an empty filter, so going from one such text
    // to another causes no reset and views keep their expanded rows.
    const QString filter = TemplatePropertySearch::isShowAll(text) ? QString() : text;
    if (filter == m_filter)
        return;
    m_filter = filter;
    reload();
}

void TemplatePropertyModel::rebuildRows()
{
    // This frees the old rows and with them the target of every existing index, so call it only
    // between beginResetModel() and endResetModel().
    m_rows.clear();
    if (!m_flashTemplate)
        return;
    // Both the whole tree and a search result become rows the same way.
    std::function<void(Rows &, const Row *, const QList<TemplatePropertySearch::Hit> &)> addHits =
        [&addHits](Rows &rows, const Row *parent, const QList<TemplatePropertySearch::Hit> &hits) {
            for (const TemplatePropertySearch::Hit &hit : hits) {
                auto row = std::make_unique<Row>();
                row->property = hit.property;
                row->groups = hit.groups;
                row->parent = parent;
                // Taken before the row is added, so it equals the row's later index: with two rows
                // present, the new one gets 2.
                row->row = static_cast<int>(rows.size());
                // The children get row.get() as their parent before the move below. That is sound
                // because moving the unique_ptr leaves the Row at its address.
                addHits(row->children, row.get(), hit.children);
                rows.push_back(std::move(row));
            }
        };
    std::function<QList<TemplatePropertySearch::Hit>(const FlashTemplateProperty::Children &)> everything =
        [&everything](const FlashTemplateProperty::Children &properties) {
            QList<TemplatePropertySearch::Hit> hits;
            // No groups are given, so titleText() adds no "(in ...)" in the unfiltered tree. An
            // entry without children gets an empty list, which ends the recursion.
            for (const std::unique_ptr<FlashTemplateProperty> &property : properties)
                hits.append({property.get(), everything(property->childProperties()), {}});
            return hits;
        };
    const FlashTemplateProperty::Children &top = m_flashTemplate->properties();
    addHits(m_rows, nullptr, m_filter.isEmpty() ? everything(top) : TemplatePropertySearch::search(top, m_filter));
}

void TemplatePropertyModel::refreshValues()
{
    // Starts at the root and announces values only, without a reset, so expanded rows and the
    // selection survive. Added or removed properties need reload() instead.
    announceValues(QModelIndex());
}

void TemplatePropertyModel::announceValues(const QModelIndex &parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    // The two corners of a dataChanged() range must share a parent, so each level of the tree
    // sends its own signal.
    emit dataChanged(index(0, ValueColumn, parent), index(rows - 1, ValueColumn, parent));
    // The child index must be in the title column, since rowCount() reports no rows under the
    // value column and the walk would stop there.
    for (int row = 0; row < rows; ++row)
        announceValues(index(row, TitleColumn, parent));
}

const TemplatePropertyModel::Row *TemplatePropertyModel::rowAt(const QModelIndex &index) const
{
    // An index of another model, such as a proxy, carries a pointer that is not a Row, so the cast
    // below must not see it.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<const Row *>(index.internalPointer());
}

FlashTemplateProperty *TemplatePropertyModel::propertyAt(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    return row ? row->property : nullptr;
}

const TemplatePropertyModel::Rows &TemplatePropertyModel::childRows(const QModelIndex &parent) const
{
    const Row *row = rowAt(parent);
    // The invalid index stands for the root in Qt and has no Row, so it gives the top rows.
    return row ? row->children : m_rows;
}

QModelIndex TemplatePropertyModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex() checks against rowCount() and columnCount(), which keeps the subscript below in
    // range.
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, childRows(parent)[static_cast<size_t>(row)].get());
}

QModelIndex TemplatePropertyModel::parent(const QModelIndex &child) const
{
    const Row *row = rowAt(child);
    if (!row || !row->parent)
        return {};
    // Parents are given in the title column, the one that has children; a different column here
    // would break the match with index().
    return createIndex(row->parent->row, TitleColumn, row->parent);
}

int TemplatePropertyModel::rowCount(const QModelIndex &parent) const
{
    // Only the first column has children.
    if (parent.isValid() && parent.column() != TitleColumn)
        return 0;
    return static_cast<int>(childRows(parent).size());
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
        // A value too long for its cell is read whole in its tip.
        if (index.column() == ValueColumn && !property->value().isEmpty())
            return property->value();
        // Reached for the title column and for an empty value. An invalid result means that no tip
        // is shown.
        return property->desc().isEmpty() ? QVariant() : QVariant(property->desc());
    case PropertyKeyRole:
        return property->key();
    case PropertyTypeRole:
        return property->propertyType();
    case EditorKindRole:
        return static_cast<int>(TemplatePropertyEditorKinds::kindOf(*property));
    case FileFiltersRole:
        return TemplatePropertyInput::fileFilters(property->valueSource());
    default:
        break;
    }
    if (index.column() == TitleColumn) {
        if (role == Qt::DisplayRole)
            return titleText(*rowAt(index));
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

QString TemplatePropertyModel::titleText(const Row &row)
{
    const QString title = TemplatePropertyChoices::outlineTitleOf(*row.property);
    if (row.groups.isEmpty())
        return title;
    // A setting found out of its group says where it belongs.
    return title + QLatin1Char(' ')
        + loadAppString(QStringLiteral("TemplatePropertyM-(in %@)"), QStringLiteral("(in %@)"))
              .replace(QStringLiteral("%@"), row.groups.join(QStringLiteral(" \u203A ")));
}

QVariant TemplatePropertyModel::valueData(const FlashTemplateProperty &property, int role) const
{
    const qint32 type = property.propertyType();
    switch (role) {
    case Qt::DisplayRole:
        switch (type) {
        case FlashTemplateProperty::pt_composite:
            return {};
        case FlashTemplateProperty::pt_list:
            return TemplatePropertyChoices::labelOfValue(property);
        case FlashTemplateProperty::pt_bool:
            // The cell shows the switch's title beside its box; the state itself is given under
            // Qt::CheckStateRole.
            return TemplatePropertyChoices::switchTitle(property);
        case FlashTemplateProperty::pt_form_security:
            return property.value().isEmpty() ? QStringLiteral("No Security") : property.value();
        case FlashTemplateProperty::pt_form_language:
            return property.value().isEmpty() ? QStringLiteral("English") : property.value();
        case FlashTemplateProperty::pt_form_icons:
        case FlashTemplateProperty::pt_form_other:
        case FlashTemplateProperty::pt_file:
            // For these kinds an unset value shows as blank rather than as "(Unknown)".
            return property.value().isNull() ? QString() : property.value();
        default:
            // Null and empty differ here: a value that was never set shows "(Unknown)", while one
            // set to an empty text shows nothing.
            return property.value().isNull() ? unknownText() : property.value();
        }
    case Qt::EditRole:
        // Editors get the stored value, not the label shown in the cell, because setData() expects
        // a stored value back.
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
        // Both roles walk the same choices in the same order, so entry i of the labels belongs to
        // entry i of the values.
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
    if (!property || index.column() != ValueColumn || !takesValue(*property))
        return false;
    QString text;
    // A switch takes only the check role and the other kinds only the edit role, matching the
    // flags given out by flags().
    if (role == Qt::CheckStateRole && isSwitch(*property))
        text = TemplatePropertyChoices::switchValue(value.value<Qt::CheckState>() == Qt::Checked);
    else if (role == Qt::EditRole && !isSwitch(*property))
        text = value.toString();
    else
        return false;
    // The template cannot be null here, because rows exist only when there is one. A refused or
    // unchanged value returns false, and then no dataChanged() is sent.
    if (!TemplatePropertyEdit::setValue(*m_flashTemplate, property->key(), text))
        return false;
    // Sent after the edit's own notification, so listeners to that one run before views repaint.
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
    // A read-only property gets neither flag and can only be selected.
    if (index.column() == ValueColumn && isSwitch(*property) && takesValue(*property))
        flags |= Qt::ItemIsUserCheckable;
    else if (index.column() == ValueColumn && isEditableInPlace(*property))
        flags |= Qt::ItemIsEditable;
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
