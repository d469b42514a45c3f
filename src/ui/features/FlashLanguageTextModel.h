#pragma once

#include "book/FlashLanguage.h"

#include <QAbstractTableModel>

// The texts of the language shown in the interface-language editor: title
// ("Label") and value ("Labeled", editable, saved to the pool at once),
// narrowed to the texts that contain the search filter.
class FlashLanguageTextModel : public QAbstractTableModel
{
public:
    enum Column { LabelColumn, LabeledColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    FlashLanguage &language() { return m_language; }
    // Shows the pool file of `name`.
    void loadLanguage(const QString &name);
    // Resets the shown language to its shipped texts; false when it has none.
    bool resetLanguage();
    QString filter() const { return m_filter; }
    // "" or "*" shows every text.
    void setFilter(const QString &filter);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void applyFilter();

    FlashLanguage m_language;
    QString m_filter;
    QList<int> m_shown; // indexes into the language's texts
};
