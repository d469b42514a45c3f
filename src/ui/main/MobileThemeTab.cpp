/*
 * Passes three values between a settings pane and a mobile template that it points to but does not
 * own. An edit in the pane goes through applyEditedValues() into the template, and refreshValues()
 * reads the template back into the pane; the same refresh runs on a property change notification
 * and when setMobileTemplate() swaps the template. Without a template the tab is disabled and both
 * directions do nothing.
 */
#include "ui/main/MobileThemeTab.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEdit.h"
#include "core/ColorText.h"
#include "platform/NotificationCenter.h"
#include "ui/controls/MobileSettingView.h"
#include "ui/main/MobileThemeSettingView.h"

#include <QVBoxLayout>

namespace {
QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

MobileThemeTab::MobileThemeTab(QWidget *parent)
    : QWidget(parent)
    , m_settingView(new MobileSettingView(this))
    , m_themeView(new MobileThemeSettingView(this))
{
    m_themeView->loadDispViewInf();
    m_themeView->setMobileThemeImageList(BackgroundItem::collectMobileThemeList());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_settingView);
    layout->addWidget(m_themeView, 1);
    // Stays disabled until setMobileTemplate() gets a non-null template.
    setEnabled(false);

    connect(m_settingView, &MobileSettingView::valueEdited, this, &MobileThemeTab::applyEditedValues);
    // Edits made elsewhere (the settings tree, undo) show here too.
    NotificationCenter::defaultCenter().addObserver(
        FlashTmplProValueChangedNotification, nullptr, [this](const Notification &) { refreshValues(); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

MobileThemeTab::~MobileThemeTab()
{
    // The observer's lambda captures this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void MobileThemeTab::setMobileTemplate(FlashTemplate *mobileTemplate)
{
    m_mobileTemplate = mobileTemplate;
    setEnabled(mobileTemplate != nullptr);
    // With null this returns early, and the disabled pane keeps the last values.
    refreshValues();
}

void MobileThemeTab::refreshValues()
{
    if (!m_mobileTemplate)
        return;
    m_settingView->setMainColor(ColorText::colorFromHexRGB(m_mobileTemplate->valueOfProperty(key(colorKey))));
    m_settingView->setMbFlipStyle(m_mobileTemplate->valueOfProperty(key(flipStyleKey)));
    m_settingView->setMbDoubleSlide(m_mobileTemplate->valueOfProperty(key(doubleSlideKey)));
    m_settingView->setNeedsDisplay(true);
}

void MobileThemeTab::applyEditedValues()
{
    if (!m_mobileTemplate)
        return;
    // Only values that differ are set, so one edit is one announced change.
    if (m_settingView->mainColor().isValid())
        TemplatePropertyEdit::setValue(*m_mobileTemplate, key(colorKey),
                                       ColorText::colorToHexRGB(m_settingView->mainColor()));
    // A null string means the pane has no value for this property, and the template's own is left
    // alone; an empty but non-null string is passed on.
    if (!m_settingView->mbFlipStyle().isNull())
        TemplatePropertyEdit::setValue(*m_mobileTemplate, key(flipStyleKey), m_settingView->mbFlipStyle());
    if (!m_settingView->mbDoubleSlide().isNull())
        TemplatePropertyEdit::setValue(*m_mobileTemplate, key(doubleSlideKey), m_settingView->mbDoubleSlide());
    refreshValues();
}
