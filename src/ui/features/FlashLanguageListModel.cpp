/*
 * Presents the language list as a two-column table: the tick column answers the check-state role,
 * the text column the display and edit roles. A tick is written straight into its row, while an
 * edited text is passed to the rename handler, which decides whether the row changes.
 */
#include "ui/features/FlashLanguageListModel.h"

#include "core/AppStrings.h"

int FlashLanguageListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FlashLanguageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FlashLanguageCheckItem language = item(index.row());
    if (index.column() == CheckColumn && role == Qt::CheckStateRole)
        return language.isChecked ? Qt::Checked : Qt::Unchecked;
    // The editor opens with this same text, so a rename handler receives the form "name(display
    // name)", as in "French(Français)".
    if (index.column() == LanguagesColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return QStringLiteral("%1(%2)").arg(language.languageName, language.languageDisplayName);
    return {};
}

bool FlashLanguageListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // True means that the text was handed over, not that the new name was accepted; the handler
    // updates the row itself.
    if (index.isValid() && index.row() < rowCount() && index.column() == LanguagesColumn && role == Qt::EditRole
        && m_rename) {
        m_rename(index.row(), value.toString());
        return true;
    }
    if (!index.isValid() || index.row() >= rowCount() || index.column() != CheckColumn || role != Qt::CheckStateRole)
        return false;
    // A partial tick compares unequal to Qt::Checked and is stored as unticked.
    itemAt(index.row()).isChecked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    return true;
}

QVariant FlashLanguageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString title = section == CheckColumn ? QStringLiteral("Use") : QStringLiteral("Languages");
    return loadAppString(QStringLiteral("FlashLanguageWindowC-") + title, title);
}

Qt::ItemFlags FlashLanguageListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == CheckColumn)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == LanguagesColumn && m_rename)
        flags |= Qt::ItemIsEditable;
    return flags;
}
