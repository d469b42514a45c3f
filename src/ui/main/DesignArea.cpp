#include "ui/main/DesignArea.h"

#include "book/SimpleModeGroups.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplatePropertyModel.h"
#include "core/AppStrings.h"
#include "platform/NotificationCenter.h"
#include "ui/main/DesignTopView.h"
#include "ui/main/SimpleModeView.h"
#include "ui/main/TemplatePropertyDelegate.h"
#include "ui/main/TemplatePropertyGroup.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

DesignArea::DesignArea(QWidget *parent)
    : QWidget(parent)
    , m_topView(new DesignTopView(this))
    , m_modes(new QStackedWidget(this))
    , m_simpleModeView(new SimpleModeView(m_modes))
    , m_propertyModel(new TemplatePropertyModel(this))
    , m_advancedView(new QTreeView(m_modes))
{
    QList<SimpleContentGroup *> items;
    for (const SimpleModeGroup &description : SimpleModeGroups::groups()) {
        auto *group = new TemplatePropertyGroup(description);
        m_groups.append(group);
        items.append(group);
    }
    m_simpleModeView->setItems(items);

    m_advancedView->setModel(m_propertyModel);
    m_advancedView->setItemDelegate(new TemplatePropertyDelegate(m_advancedView));
    m_advancedView->setAlternatingRowColors(true);
    m_advancedView->setIndentation(12);
    m_advancedView->setUniformRowHeights(true);
    m_advancedView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                    | QAbstractItemView::EditKeyPressed);
    m_advancedView->header()->setSectionResizeMode(TemplatePropertyModel::TitleColumn, QHeaderView::ResizeToContents);
    m_advancedView->header()->setStretchLastSection(true);
    m_advancedView->setAccessibleName(
        loadAppString(QStringLiteral("DesignArea-Template settings"), QStringLiteral("Template settings")));

    m_modes->addWidget(m_advancedView);
    m_modes->addWidget(m_simpleModeView);
    connect(m_topView, &DesignTopView::onDesignSettingChangeMode, this, &DesignArea::onDesignSettingChangeMode);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_topView);
    layout->addWidget(m_modes, 1);
    onDesignSettingChangeMode();

    // An edit in one mode (or in any other editor) shows in the other.
    NotificationCenter::defaultCenter().addObserver(
        FlashTmplProValueChangedNotification, nullptr, [this](const Notification &) { refreshValues(); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

DesignArea::~DesignArea()
{
    NotificationCenter::defaultCenter().removeObservers(this);
}

void DesignArea::setFlashTemplate(FlashTemplate *flashTemplate)
{
    m_flashTemplate = flashTemplate;
    int labelWidth = 0;
    for (TemplatePropertyGroup *group : std::as_const(m_groups)) {
        group->setFlashTemplate(flashTemplate);
        labelWidth = std::max(labelWidth, group->labelColumnWidth());
    }
    for (TemplatePropertyGroup *group : std::as_const(m_groups))
        group->setLabelColumnWidth(labelWidth);
    m_propertyModel->setFlashTemplate(flashTemplate);
    m_advancedView->expandAll();
}

void DesignArea::refreshValues()
{
    for (TemplatePropertyGroup *group : std::as_const(m_groups))
        group->refreshValues();
    m_propertyModel->refreshValues();
}

bool DesignArea::isSimpleMode() const
{
    return m_topView->isSimpleMode();
}

void DesignArea::onDesignSettingChangeMode()
{
    m_modes->setCurrentWidget(isSimpleMode() ? static_cast<QWidget *>(m_simpleModeView) : m_advancedView);
}
