#pragma once

#include "book/FlashTemplateProperty.h"

#include <QString>
#include <QStringList>

#include <optional>

// What an editor may hand a template property, checked by the property's kind
// before it reaches the template: numbers must read as numbers, colours as
// hexadecimal RGB, a list's value must be one of its choices (a switch also
// takes the plain "YES" and "NO" the settings tree stores), a local file must
// be of a kind the property lists, and the home address gets a scheme.
namespace TemplatePropertyInput {

// The file-name extensions a file property takes, from its value source
// ("Image files|*.jpg;*.png" gives "", "jpg", "png"): every ";" removed, the
// part after the first "|" (the whole text without one), split at "*.".
QStringList fileFilters(const QString &valueSource);
// Whether a file named `path` passes `filters`: with no filters every path;
// otherwise its extension equals a filter (letter case ignored) or a filter is
// "*". Empty entries name no kind.
bool acceptsFile(const QStringList &filters, const QString &path);

// The home address as stored: a text without "http://" anywhere and not
// starting with "https://" gets "http://" in front; an empty text stays empty.
QString homeAddress(const QString &text);

// The text the property stores for `text`, or nothing when the kind refuses
// it. Colours come back as "0x" and six upper-case digits, a list's choice in
// its own spelling, numbers with "." as the decimal point.
std::optional<QString> checkedValue(const FlashTemplateProperty &property, const QString &text);

} // namespace TemplatePropertyInput
