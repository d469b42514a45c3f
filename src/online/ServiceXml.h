#pragma once

#include <QDomElement>
#include <QString>

#include <optional>

// Small readers of the service's XML replies.
class ServiceXml
{
public:
    // The number at the start of the text (blanks, a sign and digits), 0 when there is none.
    static int intValue(const QString &text);
    // The text of the first child element `name`, or nothing without one.
    static std::optional<QString> childText(const QDomElement &parent, const QString &name);
    // An element with one text child.
    static QDomElement textElement(QDomDocument &document, const QString &name, const QString &text);
};
