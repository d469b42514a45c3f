#include "ui/design/TemplateSettingsOutline.h"

#include "book/TemplatePropertyModel.h"
#include "core/AppStrings.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/PropertySearchField.h"
#include "ui/design/TemplatePropertyDelegate.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

TemplateSettingsOutline::TemplateSettingsOutline(QWidget *parent)
    : QWidget(parent)
    , m_searchField(new PropertySearchField(this))
    , m_model(new TemplatePropertyModel(this))
    , m_view(new QTreeView(this))
    , m_cells(new TemplatePropertyDelegate(m_view))
{
    m_view->setObjectName(QStringLiteral("templateSettingsOutline"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_cells);
    m_cells->watch(m_view);
    m_view->setAlternatingRowColors(true);
    m_view->setIndentation(12);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);
    m_view->header()->setSectionResizeMode(TemplatePropertyModel::TitleColumn, QHeaderView::ResizeToContents);
    m_view->header()->setStretchLastSection(true);
    m_view->setAccessibleName(
        loadAppString(QStringLiteral("DesignArea-Template settings"), QStringLiteral("Template settings")));
    m_outlineDelegate = new FlashTemplateOutlineDelegate(*m_view, *m_model, *m_cells, this);
    connect(m_searchField, &PropertySearchField::filterTemplateSettings, this,
            &TemplateSettingsOutline::filterTemplateSettings);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_searchField);
    layout->addWidget(m_view, 1);
}

void TemplateSettingsOutline::setFlashTemplate(FlashTemplate *flashTemplate)
{
    m_model->setFlashTemplate(flashTemplate);
    m_view->expandAll();
}

void TemplateSettingsOutline::refreshValues()
{
    m_model->refreshValues();
}

void TemplateSettingsOutline::filterTemplateSettings(const QString &text)
{
    m_model->setFilter(text);
    m_view->expandAll();
}
