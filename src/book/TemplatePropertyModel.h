#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class FlashTemplate;
class FlashTemplateProperty;

// Every property of a template as a tree of two columns: the property's title
// and its value; with a search text, only the properties it finds (see
// TemplatePropertySearch). Values are checked by the property's kind
// (TemplatePropertyInput) and go through TemplatePropertyEdit, so a change is
// announced once and an unchanged value not at all. Texts, numbers, colours
// and lists are edited in place, a switch through its check box; values of
// the kinds edited in a window of their own arrive through setData too.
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
        EditorKindRole,                     // TemplatePropertyEditorKind (int)
        FileFiltersRole,                    // a file's accepted extensions (QStringList)
    };

    explicit TemplatePropertyModel(QObject *parent = nullptr);
    ~TemplatePropertyModel() override;

    // Not owned. Set it again (or call reload()) after the template loaded
    // another property tree: the model keeps pointers into the tree.
    FlashTemplate *flashTemplate() const { return m_flashTemplate; }
    void setFlashTemplate(FlashTemplate *flashTemplate);
    void reload();
    // The values changed outside the model (undo, another view): every value
    // cell is announced as changed.
    void refreshValues();

    // The search text in force; empty (or "*", which is stored as empty)
    // shows every property.
    QString filter() const { return m_filter; }
    void setFilter(const QString &text);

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
    struct Row;
    using Rows = std::vector<std::unique_ptr<Row>>;

    void rebuildRows();
    const Row *rowAt(const QModelIndex &index) const;
    const Rows &childRows(const QModelIndex &parent) const;
    QVariant valueData(const FlashTemplateProperty &property, int role) const;
    static QString titleText(const Row &row);
    void announceValues(const QModelIndex &parent);

    FlashTemplate *m_flashTemplate = nullptr;
    QString m_filter;
    Rows m_rows;
};
