#pragma once

#include <QWidget>

class FlashTemplate;
class FlashTemplateOutlineDelegate;
class PropertySearchField;
class QLabel;
class QTreeView;
class TemplatePropertyDelegate;
class TemplatePropertyModel;

// Every setting of a template in a tree of two columns (title, value) under
// a search field, with the chosen setting's title and description below:
// the advanced mode of the design area. The tree is shown fully expanded,
// also after each search.
class TemplateSettingsOutline : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateSettingsOutline(QWidget *parent = nullptr);
    ~TemplateSettingsOutline() override;

    // Not owned; see TemplatePropertyModel::setFlashTemplate. The search in
    // force is run again on the new tree.
    void setFlashTemplate(FlashTemplate *flashTemplate);
    void refreshValues();
    // Shows the settings the text finds (empty or "*": all of them).
    void filterTemplateSettings(const QString &text);

    PropertySearchField *searchField() const { return m_searchField; }
    QTreeView *view() const { return m_view; }
    TemplatePropertyModel *model() const { return m_model; }
    TemplatePropertyDelegate *cells() const { return m_cells; }
    FlashTemplateOutlineDelegate *outlineDelegate() const { return m_outlineDelegate; }
    QLabel *tipBox() const { return m_tipBox; }

private:
    void showTip();

    PropertySearchField *m_searchField;
    TemplatePropertyModel *m_model;
    QTreeView *m_view;
    TemplatePropertyDelegate *m_cells;
    FlashTemplateOutlineDelegate *m_outlineDelegate;
    QLabel *m_tipBox;
};
