/*
 * Shows the texts of one language through m_shown, the indexes of the texts that pass the filter,
 * so a table row is not an index into the language's texts. Loading, resetting and filtering
 * rebuild those indexes inside a model reset, and an edit goes back to the language and is saved
 * at once.
 */
#include "ui/features/FlashLanguageTextModel.h"

#include "core/AppStrings.h"

void FlashLanguageTextModel::loadLanguage(const QString &name)
{
    beginResetModel();
    // Loading starts from a blank language, so nothing of the one shown before carries over.
    m_language = FlashLanguage();
    m_language.loadValueByLanguageName(name);
    applyFilter();
    endResetModel();
}

bool FlashLanguageTextModel::resetLanguage()
{
    beginResetModel();
    const bool reset = m_language.resetValueByLanguageName(m_language.languageName());
    applyFilter();
    endResetModel();
    return reset;
}

void FlashLanguageTextModel::setFilter(const QString &filter)
{
    beginResetModel();
    m_filter = filter == QLatin1String("*") ? QString() : filter;
    applyFilter();
    endResetModel();
}

void FlashLanguageTextModel::applyFilter()
{
    // When only texts 2 and 5 contain the filter, m_shown becomes {2, 5} and table row 1 stands
    // for text 5.
    m_shown.clear();
    const QList<FlashLanguageItem> &items = m_language.metaItems();
    for (int i = 0; i < items.size(); ++i) {
        if (m_filter.isEmpty() || items.at(i).isContainting(m_filter))
            m_shown.append(i);
    }
}

int FlashLanguageTextModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int FlashLanguageTextModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FlashLanguageTextModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const FlashLanguageItem &text = m_language.metaItems().at(m_shown.at(index.row()));
    return index.column() == LabelColumn ? text.title() : text.value();
}

bool FlashLanguageTextModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_shown.size() || index.column() != LabeledColumn || role != Qt::EditRole)
        return false;
    // The language's list is const here, so a copy is changed and set back. The filter is not
    // applied again: a row whose new text no longer matches stays until the next load, reset or
    // search.
    QList<FlashLanguageItem> items = m_language.metaItems();
    items[m_shown.at(index.row())].setValue(value.toString());
    m_language.setMetaItems(items);
    m_language.save();
    emit dataChanged(index, index);
    return true;
}

QVariant FlashLanguageTextModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString title = section == LabelColumn ? QStringLiteral("Label") : QStringLiteral("Text");
    return loadAppString(QStringLiteral("FlashLanguageWindowC-") + title, title);
}

Qt::ItemFlags FlashLanguageTextModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == LabeledColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}
