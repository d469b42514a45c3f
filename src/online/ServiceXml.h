#pragma once

#include <QDomElement>
#include <QString>

#include <QList>
#include <QVariantMap>

#include <array>
#include <optional>

// Small readers of the service's XML replies.
class ServiceXml
{
public:
    // The number at the start of the text (blanks, a sign and digits), 0 when there is none.
    static int intValue(const QString &text);
    // The text of the first child element `name`, or nothing without one.
    static std::optional<QString> childText(const QDomElement &parent, const QString &name);
    // The "Item" children of the reply's first `listName` child when their
    // number equals its "Count" attribute; nothing otherwise.
    static std::optional<QList<QDomElement>> countedItems(const QDomElement &reply, const QString &listName);
    // The element's children as texts by name (see xml2dict); nested ones are left out.
    static QList<std::pair<QString, QString>> childTexts(const QDomElement &element);
    // Sets the value whose name in `names` is `name` (exact case); nothing
    // for other names or a missing value.
    template <std::size_t N>
    static void setByName(std::array<std::optional<QString>, N> &values, const std::array<QString, N> &names,
                          const std::optional<QString> &value, const QString &name)
    {
        if (!value)
            return;
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == name) {
                values[i] = value;
                return;
            }
        }
    }
    // The texts in order with "(null)" for a missing one, after `prefix`.
    template <std::size_t N>
    static QString joined(const std::array<std::optional<QString>, N> &values, const QString &prefix = {})
    {
        QString all = prefix;
        for (const auto &value : values)
            all += value.value_or(QStringLiteral("(null)"));
        return all;
    }
    // An element with one text child.
    static QDomElement textElement(QDomDocument &document, const QString &name, const QString &text);
};
