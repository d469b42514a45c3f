/*
 * Builds the strip of setting buttons for one batch row and turns a click into settingClicked(),
 * which carries the row and the button's number. The row is kept as a plain pointer that the strip
 * does not own.
 */
#include "ui/batch/BatchRowButtons.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
QString batchRowButtonText(const char *english)
{
    return loadAppText("batchD-", english);
}
} // namespace

BatchRowButtons::BatchRowButtons(ItemForBatchView *row, QWidget *parent) : QWidget(parent), m_row(row)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    // In the order of the Setting enum: the place in this list is the number a click sends and the
    // one button() looks up, so Languages, second here, is 1.
    const QList<std::pair<QString, QString>> buttons = {
        {QStringLiteral("batchSceneSettings"), batchRowButtonText("Scene")},
        {QStringLiteral("languageLogo"), batchRowButtonText("Languages")},
        {QStringLiteral("batchTemplateSetting"), batchRowButtonText("Template and theme")},
        {QStringLiteral("batchConvertSetting"), batchRowButtonText("Output settings")},
        {QStringLiteral("import"), batchRowButtonText("Import settings")}};
    for (int setting = 0; setting < buttons.size(); ++setting) {
        auto *button = new QToolButton;
        button->setIcon(AppIcon::named(buttons.at(setting).first));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setToolTip(buttons.at(setting).second);
        button->setAccessibleName(buttons.at(setting).second);
        layout->addWidget(button);
        m_buttons.append(button);
        connect(button, &QToolButton::clicked, this, [this, setting] { emit settingClicked(m_row, setting); });
    }
    layout->addStretch();
}

QToolButton *BatchRowButtons::button(Setting setting) const
{
    // Null for SettingCount, which lies past the last button.
    return m_buttons.value(setting);
}
