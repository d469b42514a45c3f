/*
 * Turns the general picture picker into the assistants' panel. The constructor makes the menu and
 * its two actions, so these exist from the start. loadDispViewInf() lets the base class build the
 * list and the tip area, drops the base's buttons and adds a row of its own to the same tip area.
 */
#include "ui/controls/AssistantSettingView.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// The hover buttons of the tip area: flat until the pointer is over them.
QToolButton *makeHoverButton(QWidget *parent, const QString &text, const QString &iconName)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(AppIcon::named(iconName));
    button->setToolTip(text);
    // The "more" button shows only an icon, so a screen reader depends on this name.
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
} // namespace

AssistantSettingView::AssistantSettingView(QWidget *parent)
    : BackgroundSettingView(parent)
    , m_popMenu(new QMenu(loadAppString(QStringLiteral("AssistantSettingV-Assistant"), QStringLiteral("Assistant")),
                          this))
{
    m_importAssistant = m_popMenu->addAction(
        loadAppString(QStringLiteral("AssistantSettingV-Import Assistant"), QStringLiteral("Import Assistant")));
    m_exportAssistant = m_popMenu->addAction(
        loadAppString(QStringLiteral("AssistantSettingV-Export Assistant"), QStringLiteral("Export Assistant")));
}

void AssistantSettingView::loadDispViewInf()
{
    // Tested before the base call, which creates the tip view. Without this test a second call
    // would add another pair of buttons.
    if (tipView())
        return;
    BackgroundSettingView::loadDispViewInf();
    removePickerButtons();
    tipView()->setFixedHeight(80);

    const QString recordTitle =
        loadAppString(QStringLiteral("AssistantSettingV-Record Settings"), QStringLiteral("Record Settings"));
    m_btnRecordManage = makeHoverButton(tipView(), recordTitle, QStringLiteral("recordManage"));
    m_btnRecordManage->setText(recordTitle);
    m_btnRecordManage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnRecordManage->setIconSize(QSize(32, 32));
    m_btnRecordManage->setMinimumSize(280, 40);
    // The title a size above the interface font: 16 points against the usual 13.
    QFont titleFont = m_btnRecordManage->font();
    // Multiplying by 16 first keeps the sum in floating point; 16 / 13 by itself is a whole-number
    // division and gives 1.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 16 / 13);
    m_btnRecordManage->setFont(titleFont);

    const QString moreTitle = loadAppString(QStringLiteral("AssistantSettingV-More"), QStringLiteral("More"));
    m_btnMore = makeHoverButton(tipView(), moreTitle, QStringLiteral("AssistantMore"));
    m_btnMore->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_btnMore->setIconSize(QSize(16, 16));
    m_btnMore->setFixedSize(20, 40);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_btnRecordManage);
    row->addWidget(m_btnMore);
    row->addStretch();
    // This stretch pushes the row to the bottom of the tip area, and the one inside the row keeps
    // the buttons together at its start.
    tipLayout()->addStretch();
    tipLayout()->addLayout(row);
}
