/*
 * Holds two editors for one book template, the settings outline and the simple mode's groups, in a
 * stack of which one page shows at a time. The switch in the top view decides the page. Both
 * editors get the same template and are refreshed together, also when a value-changed notification
 * arrives, so the hidden one is up to date when it is shown. Property windows opened from either
 * go through the outline's runner.
 */
#include "ui/main/DesignArea.h"

#include "book/SimpleModeGroups.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplatePropertyModel.h"
#include "core/AppStrings.h"
#include "platform/NotificationCenter.h"
#include "ui/main/DesignTopView.h"
#include "ui/main/SimpleModeView.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/features/ChangeIconFileDelegate.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/features/FlashMenuDelegate.h"
#include "ui/features/OtherIconsDelegate.h"
#include "ui/features/ShareLinks.h"
#include "ui/main/TemplatePropertyGroup.h"

#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

DesignArea::DesignArea(QWidget *parent)
    : QWidget(parent)
    , m_topView(new DesignTopView(this))
    , m_modes(new QStackedWidget(this))
    , m_simpleModeView(new SimpleModeView(m_modes))
    , m_outline(new TemplateSettingsOutline(m_modes))
{
    // Each launcher ties one kind of property to the function that edits its value, so the outline
    // delegate needs no knowledge of the windows themselves.
    m_outline->outlineDelegate()->setLauncher(TemplatePropertyEditorKind::BookMenu, &FlashMenuDelegate::editValue);
    m_outline->outlineDelegate()->setLauncher(TemplatePropertyEditorKind::ShareLinks, &ShareLinks::editValue);
    m_outline->outlineDelegate()->setLauncher(TemplatePropertyEditorKind::Language,
                                              &FlashLanguageWindowController::editValue);
    m_outline->outlineDelegate()->setLauncher(TemplatePropertyEditorKind::ExtraIcons, &OtherIconsDelegate::editValue);
    m_outline->outlineDelegate()->setLauncher(TemplatePropertyEditorKind::IconSet, &ChangeIconFileDelegate::editValue);

    // The same group objects go into two lists: m_groups for template and value updates, and this
    // one, in the base type the simple view takes.
    QList<SimpleContentGroup *> items;
    for (const SimpleModeGroup &description : SimpleModeGroups::groups()) {
        auto *group = new TemplatePropertyGroup(description);
        // The simple mode's windows run through the outline's runner too.
        group->setEditorRunner(&m_outline->outlineDelegate()->runner());
        m_groups.append(group);
        items.append(group);
    }
    m_simpleModeView->setItems(items);

    m_modes->addWidget(m_outline);
    m_modes->addWidget(m_simpleModeView);
    connect(m_topView, &DesignTopView::onDesignSettingChangeMode, this, &DesignArea::onDesignSettingChangeMode);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_topView);
    layout->addWidget(m_modes, 1);
    // Shows the page for the top view's initial mode, since no change signal has been sent yet.
    onDesignSettingChangeMode();

    // An edit in one mode (or in any other editor) shows in the other.
    NotificationCenter::defaultCenter().addObserver(
        FlashTmplProValueChangedNotification, nullptr, [this](const Notification &) { refreshValues(); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

DesignArea::~DesignArea()
{
    // The observer's function captures this object, so it must be gone before the widget is.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void DesignArea::setFlashTemplate(FlashTemplate *flashTemplate)
{
    m_flashTemplate = flashTemplate;
    int labelWidth = 0;
    // Two passes are needed, because the widest label is known only after every group has its
    // template. Widths of 80, 120 and 95 make all label columns 120 wide, so the fields line up
    // across the groups.
    for (TemplatePropertyGroup *group : std::as_const(m_groups)) {
        group->setFlashTemplate(flashTemplate);
        labelWidth = std::max(labelWidth, group->labelColumnWidth());
    }
    for (TemplatePropertyGroup *group : std::as_const(m_groups))
        group->setLabelColumnWidth(labelWidth);
    m_outline->setFlashTemplate(flashTemplate);
}

void DesignArea::refreshValues()
{
    // Both editors are refreshed whichever is visible, because switching modes only changes the
    // page and reloads nothing.
    for (TemplatePropertyGroup *group : std::as_const(m_groups))
        group->refreshValues();
    m_outline->refreshValues();
}

QTreeView *DesignArea::advancedView() const
{
    return m_outline->view();
}

TemplatePropertyModel *DesignArea::propertyModel() const
{
    return m_outline->model();
}

bool DesignArea::isSimpleMode() const
{
    return m_topView->isSimpleMode();
}

void DesignArea::onDesignSettingChangeMode()
{
    // The cast gives both branches of the conditional a common type, as the two pages are
    // different widget classes.
    m_modes->setCurrentWidget(isSimpleMode() ? static_cast<QWidget *>(m_simpleModeView) : m_outline);
}
