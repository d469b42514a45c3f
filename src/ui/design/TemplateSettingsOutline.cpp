/*
 * Puts the search field, the settings tree and the tip box together and keeps them in step. A new
 * search text goes to the model's filter and a new template to the model, and after either the
 * tree is expanded again. The outline delegate knows the selected property; its notification leads
 * to showTip, which reads that property and fills the box. The delegate must therefore exist
 * before the observer is added and before the first showTip.
 */
#include "ui/design/TemplateSettingsOutline.h"

#include "book/FlashTemplateProperty.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyModel.h"
#include "core/AppStrings.h"
#include "platform/NotificationCenter.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/PropertySearchField.h"
#include "ui/design/TemplatePropertyDelegate.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

TemplateSettingsOutline::TemplateSettingsOutline(QWidget *parent)
    : QWidget(parent)
    , m_searchField(new PropertySearchField(this))
    , m_model(new TemplatePropertyModel(this))
    , m_view(new QTreeView(this))
    , m_cells(new TemplatePropertyDelegate(m_view))
    , m_tipBox(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("templateSettingsOutline"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_cells);
    m_cells->watch(m_view);
    m_view->setAlternatingRowColors(true);
    m_view->setIndentation(12);
    m_view->setUniformRowHeights(true);
    // A first click on an unselected row does not open an editor; that takes a double click, a
    // click on the selected row or the edit key.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::EditKeyPressed);
    // The header has no sections until the model is set, so this must stay after setModel.
    m_view->header()->setSectionResizeMode(TemplatePropertyModel::TitleColumn, QHeaderView::ResizeToContents);
    m_view->header()->setStretchLastSection(true);
    m_view->setAccessibleName(
        loadAppString(QStringLiteral("DesignArea-Template settings"), QStringLiteral("Template settings")));
    m_outlineDelegate = new FlashTemplateOutlineDelegate(*m_view, *m_model, *m_cells, this);
    connect(m_searchField, &PropertySearchField::filterTemplateSettings, this,
            &TemplateSettingsOutline::filterTemplateSettings);

    m_tipBox->setObjectName(QStringLiteral("templateSettingTip"));
    m_tipBox->setWordWrap(true);
    m_tipBox->setTextFormat(Qt::RichText);
    m_tipBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_tipBox->setFrameShape(QFrame::StyledPanel);
    m_tipBox->setMargin(6);
    // Room for a heading and two lines, so the tree does not jump as the tip changes.
    m_tipBox->setMinimumHeight(m_tipBox->fontMetrics().lineSpacing() * 3 + 14);
    m_tipBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    NotificationCenter::defaultCenter().addObserver(
        UpdateFlashTmplProTipNotification, m_outlineDelegate, [this](const Notification &) { showTip(); },
        NotificationCenter::DeliveryMode::MainThread, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_searchField);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_tipBox);
    showTip();
}

TemplateSettingsOutline::~TemplateSettingsOutline()
{
    // The observer's callback captures this; left registered, it could run on a widget that is
    // already destroyed.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void TemplateSettingsOutline::showTip()
{
    const FlashTemplateProperty *property = m_outlineDelegate->selectedProperty();
    if (!property) {
        m_tipBox->setText(loadAppString(QStringLiteral("FlashTemplateOutlineD-Choose a setting to read what it does."),
                                        QStringLiteral("Choose a setting to read what it does.")));
        return;
    }
    // Both texts are escaped because the box shows rich text, where a less-than sign in a
    // description could start a tag. One arg call fills in the two, so a %2 within a title stays
    // as it is.
    m_tipBox->setText(QStringLiteral("<b>%1</b><br>%2").arg(TemplatePropertyChoices::outlineTitleOf(*property).toHtmlEscaped(),
                                                           property->desc().toHtmlEscaped()));
}

void TemplateSettingsOutline::setFlashTemplate(FlashTemplate *flashTemplate)
{
    m_model->setFlashTemplate(flashTemplate);
    // A rebuilt tree starts collapsed, so expanding has to follow the model's change.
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
