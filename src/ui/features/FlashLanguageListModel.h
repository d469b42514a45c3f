#pragma once

#include "book/FlashLanguageCheckItem.h"
#include "ui/controls/ItemListModel.h"

#include <functional>

// The interface-language editor's list: a tick ("Check") and the language as
// "name(display name)" ("Languages").
class FlashLanguageListModel : public ItemListModel<FlashLanguageCheckItem>
{
public:
    enum Column { CheckColumn, LanguagesColumn, ColumnCount };

    using ItemListModel::ItemListModel;

    // Editing the "Languages" text asks this to rename the row's language;
    // without it the text is not editable.
    using Rename = std::function<void(int row, const QString &text)>;
    void setRenameHandler(Rename rename) { m_rename = std::move(rename); }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Rename m_rename;
};
