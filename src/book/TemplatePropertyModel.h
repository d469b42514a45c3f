#pragma once

#include <QAbstractItemModel>

class FlashTemplate;
class FlashTemplateProperty;

// Every property of a template as a tree of two columns: the property's title
// and its value. Values of the kinds a plain editor handles can be changed
// (a switch through its check box); a change goes through
// TemplatePropertyEdit, so it is announced like any other edit.
class TemplatePropertyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { TitleColumn = 0, ValueColumn = 1, ColumnCount = 2 };
    enum Role {
        PropertyKeyRole = Qt::UserRole + 1, // the property's key (text)
        PropertyTypeRole,                   // FlashTemplateProperty::PropertyType (int)
        ChoiceValuesRole,                   // a list's values (QStringList)
        ChoiceLabelsRole,                   // the labels shown for them (QStringList)
    };

    explicit TemplatePropertyModel(QObject *parent = nullptr);

    // Not owned. Set it again (or call reload()) after the template loaded
    // another property tree: the model keeps pointers into the tree.
    FlashTemplate *flashTemplate() const { return m_flashTemplate; }
    void setFlashTemplate(FlashTemplate *flashTemplate);
    void reload();
    // The values changed outside the model (undo, another view): every value
    // cell is announced as changed.
    void refreshValues();

    FlashTemplateProperty *propertyAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The row of `property` among its siblings.
    int rowOf(const FlashTemplateProperty *property) const;
    QVariant valueData(const FlashTemplateProperty &property, int role) const;
    void announceValues(const QModelIndex &parent);

    FlashTemplate *m_flashTemplate = nullptr;
};
