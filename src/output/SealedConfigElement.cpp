/*
 * Wraps one XML element in an enciphered form and gets it back. Sealing saves the element as text,
 * enciphers it and stores the Base64 with its salt; opening finds the wrapper by its readable
 * label, reverses these steps and parses the result. A failure on either path ends in a null
 * element.
 */
#include "output/SealedConfigElement.h"

#include "book/LockedData.h"
#include "book/StrictBase64.h"
#include "platform/XmlReader.h"

#include <QTextStream>

const QString SealedConfigElement::kTagName = QStringLiteral("sealed");

QDomElement SealedConfigElement::seal(const QDomElement &element, const BookSecurity &security, QDomDocument &document)
{
    QString text;
    {
        // The stream ends with the block, so the text is complete before it is enciphered; the
        // indent of -1 adds no whitespace.
        QTextStream stream(&text);
        element.save(stream, -1);
    }
    const auto sealed = LockedData::seal(text.toUtf8(), security);
    if (!sealed)
        return QDomElement();
    QDomElement result = document.createElement(kTagName);
    result.setAttribute(QStringLiteral("of"), element.tagName());
    result.setAttribute(QStringLiteral("salt"), sealed->salt);
    result.appendChild(document.createTextNode(QString::fromLatin1(sealed->cipher.toBase64())));
    return result;
}

QDomElement SealedConfigElement::sealedChild(const QDomElement &root, const QString &name)
{
    for (QDomElement child = root.firstChildElement(kTagName); !child.isNull(); child = child.nextSiblingElement(kTagName)) {
        if (child.attribute(QStringLiteral("of")) == name)
            return child;
    }
    return QDomElement();
}

bool SealedConfigElement::holds(const QDomElement &root, const QString &name)
{
    return !sealedChild(root, name).isNull();
}

QDomElement SealedConfigElement::open(const QDomElement &root, const QString &name, const BookSecurity *security,
                                      QDomDocument &holder)
{
    const QDomElement sealed = sealedChild(root, name);
    const auto cipher = strictBase64(sealed.text().trimmed());
    if (sealed.isNull() || !security || !cipher)
        return QDomElement();
    const auto plain = LockedData::open(sealed.attribute(QStringLiteral("salt")), *cipher, *security);
    if (!plain)
        return QDomElement();
    // Read as the configuration itself is: whitespace and CDATA kept.
    XmlReader::Result parsed = XmlReader::fromData(*plain, XmlReader::Repair::Never);
    // The label lies outside the cipher, so the opened element has to bear the requested name
    // itself.
    if (!parsed.ok() || parsed.document.documentElement().tagName() != name)
        return QDomElement();
    // The returned element belongs to the holder, which must outlive it and is left untouched when
    // opening fails.
    holder = parsed.document;
    return holder.documentElement();
}
