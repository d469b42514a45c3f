/*
 * Builds a tree of template settings from XML and keeps colour values in one written form. Loading
 * checks a property element for its required children, fills the node's own fields, then loads
 * each nested property into a new node and hands it to appendChild, which sets the parent link.
 * Values pass through setValue, which looks at the node's type to decide whether to normalise
 * them.
 */
#include "book/FlashTemplateProperty.h"

#include "book/StringUtil.h"

#include <QDomElement>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

bool isHexDigit(QChar character)
{
    // The range test comes first because std::isxdigit is only defined for values that fit an
    // unsigned char; it also turns away full-width digits.
    return character.unicode() < 128 && std::isxdigit(character.unicode());
}

// The text of the first child element of that name: null when there is no such
// element, empty (not null) when it has no text.
QString childText(const QDomElement &element, const QString &name)
{
    const QDomElement child = element.firstChildElement(name);
    if (child.isNull())
        return QString();
    const QString text = child.text();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

FlashTemplateProperty::FlashTemplateProperty()
    : m_title(QStringLiteral("Empty"))
{
}

void FlashTemplateProperty::setValue(const QString &value)
{
    // The type is looked at only here, so a later setPropertyType does not rewrite a value already
    // stored.
    m_value = m_propertyType == pt_color ? normalizedColor(value) : value;
}

FlashTemplateProperty *FlashTemplateProperty::appendChild(std::unique_ptr<FlashTemplateProperty> child)
{
    // The child must not be null. The returned pointer survives later appends, since the vector
    // moves the owning pointers and not the nodes.
    child->m_parent = this;
    m_childProperties.push_back(std::move(child));
    return m_childProperties.back().get();
}

bool FlashTemplateProperty::removeChild(const FlashTemplateProperty *child)
{
    // Children are matched by address, not by key. After the erase the caller's pointer dangles,
    // along with those into the removed subtree.
    const auto found = std::find_if(
        m_childProperties.begin(), m_childProperties.end(), [child](const auto &node) { return node.get() == child; });
    if (found == m_childProperties.end())
        return false;
    m_childProperties.erase(found);
    return true;
}

bool FlashTemplateProperty::loadFromPropertyElement(const QDomElement &element, QString *errorText)
{
    if (element.isNull() || element.tagName() != QLatin1String("property"))
        return false;

    // These spellings, "defalutValue" included, are the element names looked up, so they must
    // match the XML exactly. The check runs before any field is changed.
    static const QStringList required = {QStringLiteral("key"), QStringLiteral("title"), QStringLiteral("desc"),
        QStringLiteral("value"), QStringLiteral("valueSource"), QStringLiteral("defalutValue")};
    for (const QString &name : required) {
        if (element.firstChildElement(name).isNull()) {
            if (errorText) {
                const QString key = childText(element, QStringLiteral("key"));
                *errorText = QStringLiteral("The property \"%1\" (line %2) has no \"%3\" element.")
                                 .arg(key, QString::number(element.lineNumber()), name);
            }
            return false;
        }
    }

    m_parent = nullptr;
    // The mere presence of "aType" makes the node a pt_bool, whatever "type" says. The type has to
    // be set before setValue below, which depends on it.
    m_propertyType = element.hasAttribute(QStringLiteral("aType"))
        ? pt_bool
        : StringUtil::propertyTypeValue(element.attribute(QStringLiteral("type")));
    m_key = childText(element, QStringLiteral("key"));
    m_title = childText(element, QStringLiteral("title"));
    m_desc = childText(element, QStringLiteral("desc"));
    setValue(childText(element, QStringLiteral("value")));
    m_valueSource = childText(element, QStringLiteral("valueSource"));
    m_defaultValue = childText(element, QStringLiteral("defalutValue"));
    m_valueLableSource = childText(element, QStringLiteral("valueLableSource"));
    // An absent optional element is stored as empty text, not null.
    if (m_valueLableSource.isNull())
        m_valueLableSource = QStringLiteral("");
    m_aTitle = childText(element, QStringLiteral("aTitle"));
    if (m_aTitle.isNull())
        m_aTitle = QStringLiteral("");

    m_childProperties.clear();
    const QDomElement children = element.firstChildElement(QStringLiteral("childProperties"));
    // Without a "childProperties" element the lookup runs on a null element and yields null, so
    // the loop does not run.
    for (QDomElement item = children.firstChildElement(QStringLiteral("property")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("property"))) {
        auto child = std::make_unique<FlashTemplateProperty>();
        // A failing child ends the load; this node then keeps its new fields and the children read
        // before that one.
        if (!child->loadFromPropertyElement(item, errorText))
            return false;
        appendChild(std::move(child));
    }
    return true;
}

QString FlashTemplateProperty::normalizedColor(const QString &text)
{
    if (text.isNull())
        return QString();

    QString working = text;
    // The UTF-8 and UTF-16 lengths differ exactly when the text holds a non-ASCII character. Such
    // a text is reduced to its hexadecimal digits and x: a full-width number sign before "FF00AA"
    // is dropped, giving "0xFF00AA".
    if (text.toUtf8().size() != text.size()) {
        QString kept;
        for (const QChar c : text) {
            if (isHexDigit(c) || c == QLatin1Char('x') || c == QLatin1Char('X'))
                kept.append(c);
        }
        working = kept.contains(QLatin1Char('x'), Qt::CaseInsensitive) ? kept : QStringLiteral("0x") + kept;
    }

    qsizetype position = 0;
    while (position < working.size() && working.at(position).isSpace())
        ++position;
    if (working.mid(position, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        position += 2;
    qsizetype end = position;
    while (end < working.size() && isHexDigit(working.at(end)))
        ++end;
    // Unsigned 32 bits, saturating as the colour texts always were.
    QString digits = working.mid(position, end - position);
    // Leading zeros go first so that the length test below counts significant digits:
    // "0x000000001" becomes "1" and does not saturate.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    const quint32 number = digits.size() > 8 ? std::numeric_limits<quint32>::max()
        : digits.isEmpty()                   ? 0
                                             : digits.toUInt(nullptr, 16);
    // Only the digits are upper-cased, so the prefix keeps its small x: "0xff" gives "0x0000FF".
    // Six is a minimum width; eight digits stay eight.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(number, 6, 16, QLatin1Char('0')).toUpper();
}
