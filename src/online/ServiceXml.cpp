/*
 * Reads numbers, texts and counted lists out of XML replies and builds simple text elements.
 * Readers that return an optional keep "not there" apart from "there but empty", and the list
 * reader relies on the number reader to check its count.
 */
#include "online/ServiceXml.h"

#include "core/Xml2Dict.h"

#include <optional>

int ServiceXml::intValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // Stops at the first character that is no digit, so "12abc" gives 12.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        // "2147483648" gives the largest int, and with a minus sign the smallest.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<QString> ServiceXml::childText(const QDomElement &parent, const QString &name)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        return std::nullopt;
    return child.text();
}

QDomElement ServiceXml::textElement(QDomDocument &document, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}

std::optional<QList<QDomElement>> ServiceXml::countedItems(const QDomElement &reply, const QString &listName)
{
    const QDomElement list = reply.firstChildElement(listName);
    if (list.isNull())
        return std::nullopt;
    QList<QDomElement> items;
    for (QDomElement item = list.firstChildElement(QStringLiteral("Item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Item")))
        items.append(item);
    // A missing or unreadable count reads as 0 and so matches only an empty list. A list cut short
    // is refused as a whole.
    if (intValue(list.attribute(QStringLiteral("Count"))) != items.size())
        return std::nullopt;
    return items;
}

QList<std::pair<QString, QString>> ServiceXml::childTexts(const QDomElement &element)
{
    QList<std::pair<QString, QString>> texts;
    // The map sorts by key, so the texts come in name order, not in document order.
    const QVariantMap values = xml2dict(element);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            texts.append({it.key(), it.value().toString()});
    }
    return texts;
}
