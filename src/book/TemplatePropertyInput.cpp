/*
 * Checks and normalises a text before it is stored in a template property. checkedValue() picks
 * the rule by the property's type; each rule returns the text to store, which may differ from the
 * one given, or nothing to refuse it. File checks take their accepted extensions from the
 * property's value source, and list and switch checks take their words from its choices. Nothing
 * is stored here, so a caller must go on with the returned text and not with its own.
 */
#include "book/TemplatePropertyInput.h"

#include "book/TemplatePropertyChoices.h"
#include "core/ColorText.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace TemplatePropertyInput {

namespace {
const QString kHomeAddressKey = QStringLiteral("btnHomeURL");

std::optional<QString> checkedNumber(const QString &text)
{
    // A comma counts as a decimal point, so "1,5" is stored as "1.5". The text is kept rather than
    // reformatted: "1.50" stays "1.50".
    const QString number = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return number;
}

std::optional<QString> templatePropertyInputCheckedColor(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^(?:0[xX]|#)?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch match = hex.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // " #ff8800 " becomes "0xFF8800". The prefix may be missing, but exactly six digits are
    // needed, so "#f80" is refused.
    return QStringLiteral("0x") + match.captured(1).toUpper();
}

std::optional<QString> checkedChoice(const FlashTemplateProperty &property, const QString &text)
{
    const QList<TemplatePropertyChoices::Choice> choices = TemplatePropertyChoices::choicesOf(property);
    // A property that lists no values has nothing to compare with, so its text passes as it is.
    if (choices.isEmpty())
        return text;
    for (const TemplatePropertyChoices::Choice &choice : choices) {
        if (choice.value.compare(text, Qt::CaseInsensitive) == 0)
            return choice.value;
    }
    return std::nullopt;
}

std::optional<QString> checkedSwitch(const FlashTemplateProperty &property, const QString &text)
{
    // A listed word as listed; the tree's own words as they are.
    for (const TemplatePropertyChoices::Choice &choice : TemplatePropertyChoices::choicesOf(property)) {
        // The exact spelling is tried before checkedChoice(), which ignores case and takes the
        // first match. With "Show,show" listed, "show" would otherwise come back as "Show".
        if (choice.value == text)
            return text;
    }
    if (text == TemplatePropertyChoices::switchValue(true) || text == TemplatePropertyChoices::switchValue(false))
        return text;
    return checkedChoice(property, text);
}

std::optional<QString> checkedFile(const FlashTemplateProperty &property, const QString &text)
{
    // A web address or nothing passes; a local file must be of a listed kind.
    const QFileInfo file(text);
    if (text.isEmpty() || !file.isAbsolute() || !file.exists())
        return text;
    // A folder is refused even when the property lists no extensions.
    if (file.isDir() || !acceptsFile(fileFilters(property.valueSource()), text))
        return std::nullopt;
    return text;
}
} // namespace

QStringList fileFilters(const QString &valueSource)
{
    QString text = valueSource;
    // The semicolons go first so that they do not stick to the extensions: "*.jpg;*.png" becomes
    // "*.jpg*.png", which splits into "", "jpg" and "png".
    text.remove(QLatin1Char(';'));
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        text = text.mid(bar + 1);
    return text.split(QStringLiteral("*."));
}

bool acceptsFile(const QStringList &filters, const QString &path)
{
    // Empty entries (the text before the first pattern) list no kind.
    QStringList kinds = filters;
    kinds.removeAll(QString());
    if (kinds.isEmpty())
        return true;
    // suffix() is the part after the last dot, "gz" for "a.tar.gz". A name without a dot has an
    // empty suffix, which only "*" can match.
    const QString extension = QFileInfo(path).suffix();
    for (const QString &kind : std::as_const(kinds)) {
        if (kind == QLatin1String("*") || kind.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString homeAddress(const QString &text)
{
    if (text.isEmpty() || text.contains(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")))
        return text;
    return QStringLiteral("http://") + text;
}

std::optional<QString> checkedValue(const FlashTemplateProperty &property, const QString &text)
{
    switch (property.propertyType()) {
    case FlashTemplateProperty::pt_text:
        return property.key() == kHomeAddressKey ? homeAddress(text) : text;
    case FlashTemplateProperty::pt_number:
        return checkedNumber(text);
    case FlashTemplateProperty::pt_color:
        return templatePropertyInputCheckedColor(text);
    case FlashTemplateProperty::pt_list:
    case FlashTemplateProperty::pt_bool:
        return checkedSwitch(property, text);
    case FlashTemplateProperty::pt_file:
        return checkedFile(property, text);
    case FlashTemplateProperty::pt_composite:
        return std::nullopt;
    // The remaining kinds have no rule here and keep their text unchanged.
    default:
        return text;
    }
}

} // namespace TemplatePropertyInput
