/*
 * Presents scene objects as a table of file name, layer and place, where the last two show a
 * translated name but are edited as a number. The name lists are built in index order, so an
 * entry's position in a drop-down is the very number data() gives for editing and setData()
 * stores. Numbers outside the known choices are mapped to a valid one on reading, not on writing.
 */
#include "ui/scenes/SceneItemsModel.h"

#include "core/AppStrings.h"

#include <QFileInfo>

namespace {
QString text(const QString &english)
{
    return loadAppString(english, english);
}

// Must match the places layoutName() knows: indexes 0 to 3 are the corners and 4 is the scaled
// one, which is also its default case.
constexpr int kLayoutCount = 5;
} // namespace

QString SceneItemsModel::layerName(int index)
{
    return index == SceneObject::Foreground ? text(QStringLiteral("Foreground")) : text(QStringLiteral("Background"));
}

QString SceneItemsModel::layoutName(int index)
{
    switch (index) {
    case SceneObject::TopLeft:
        return text(QStringLiteral("Top Left"));
    case SceneObject::TopRight:
        return text(QStringLiteral("Top Right"));
    case SceneObject::BottomLeft:
        return text(QStringLiteral("Bottom Left"));
    case SceneObject::BottomRight:
        return text(QStringLiteral("Bottom Right"));
    default:
        return text(QStringLiteral("Scale to fix"));
    }
}

QStringList SceneItemsModel::layerNames()
{
    // The order matters: an entry's position here is stored as the layer, so Background has to
    // come first.
    return {layerName(SceneObject::Background), layerName(SceneObject::Foreground)};
}

QStringList SceneItemsModel::layoutNames()
{
    QStringList names;
    for (int index = 0; index < kLayoutCount; ++index)
        names.append(layoutName(index));
    return names;
}

int SceneItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SceneItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SceneObject object = item(index.row());
    // Any layer other than Background counts as Foreground, so name and edit value agree even for
    // an unexpected number.
    const int layer = object.layerIndex() != SceneObject::Background ? SceneObject::Foreground : SceneObject::Background;
    // A place outside 0 to 4 falls back to scaling: a stored 7 shows as "Scale to fix" and is
    // edited as 4.
    const int layout = object.layoutIndex() >= 0 && object.layoutIndex() < kLayoutCount ? object.layoutIndex()
                                                                                         : int(SceneObject::ScaleToFit);
    switch (index.column()) {
    case CaptionColumn:
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(QFileInfo(object.file()).fileName())
                                                                  : QVariant();
    case LayerColumn:
        return role == Qt::DisplayRole ? QVariant(layerName(layer)) : role == Qt::EditRole ? QVariant(layer) : QVariant();
    case LayoutColumn:
        return role == Qt::DisplayRole ? QVariant(layoutName(layout)) : role == Qt::EditRole ? QVariant(layout) : QVariant();
    default:
        return {};
    }
}

bool SceneItemsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    // item() is changed as a local object and handed back whole through setItem(); an unknown
    // column returns before that, leaving the list untouched.
    SceneObject object = item(index.row());
    if (index.column() == LayerColumn)
        object.setLayerIndex(value.toInt());
    else if (index.column() == LayoutColumn)
        object.setLayoutIndex(value.toInt());
    else
        return false;
    setItem(index.row(), object);
    return true;
}

QVariant SceneItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CaptionColumn:
        return text(QStringLiteral("Item"));
    case LayerColumn:
        return text(QStringLiteral("Layer"));
    case LayoutColumn:
        return text(QStringLiteral("Place"));
    default:
        return {};
    }
}

Qt::ItemFlags SceneItemsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The caption stays read-only here, as the file is changed through the maker's own file field.
    if (index.column() == LayerColumn || index.column() == LayoutColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}
