#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class BookSecurity;

// An element of a protected book's configuration that tells what the locked
// pages hold (the outline, the annotations), sealed (LockedData) under the
// book's page key:
//   <sealed of="ols" salt="<salt>">Base64 of the element's XML</sealed>
// The configuration is enciphered under a key every copy of the program
// knows; the sealed elements open only with the book's password.
class SealedConfigElement
{
public:
    static const QString kTagName;

    // The sealed form of `element`, made in `document`; a null element when
    // the cipher fails.
    static QDomElement seal(const QDomElement &element, const BookSecurity &security, QDomDocument &document);
    // The element named `name` that `root` holds sealed, opened and parsed
    // into `holder`; a null element when there is none or it does not open.
    static QDomElement open(const QDomElement &root, const QString &name, const BookSecurity *security,
                            QDomDocument &holder);
    // Whether `root` holds a sealed element named `name`.
    static bool holds(const QDomElement &root, const QString &name);

private:
    static QDomElement sealedChild(const QDomElement &root, const QString &name);
};
