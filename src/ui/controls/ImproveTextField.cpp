#include "ui/controls/ImproveTextField.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace {
// Line edits paint their text in Text, labels in WindowText: both are set so
// any kind of field follows.
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::Text, QPalette::WindowText};

// The colours for both states; without explicit ones each role takes the
// colours it has in the palette the field would have on its own.
void applyTextColors(QWidget *field, bool enabled, const std::optional<std::pair<QColor, QColor>> &explicitColors)
{
    const QPalette standard =
        field->parentWidget() ? field->parentWidget()->palette() : QApplication::palette(field);
    QPalette palette = field->palette();
    for (const QPalette::ColorRole role : kTextRoles) {
        const QColor enabledColor = explicitColors ? explicitColors->first : standard.color(QPalette::Active, role);
        const QColor disabledColor =
            explicitColors ? explicitColors->second : standard.color(QPalette::Disabled, role);
        palette.setColor(QPalette::Active, role, enabledColor);
        palette.setColor(QPalette::Inactive, role, enabledColor);
        palette.setColor(QPalette::Disabled, role, disabledColor);
    }
    field->setPalette(palette);
    field->setEnabled(enabled);
}
} // namespace

void ImproveTextField::setEnabled(QWidget *field, bool enabled)
{
    if (field)
        applyTextColors(field, enabled, std::nullopt);
}

void ImproveTextField::setEnabled(QWidget *field, bool enabled, const QColor &enabledColor,
                                  const QColor &disabledColor)
{
    if (field)
        applyTextColors(field, enabled, std::pair(enabledColor, disabledColor));
}
