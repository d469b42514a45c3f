/*
 * Turns a page image into a one-line script: the bytes are enciphered, encoded as Base64 and
 * placed in a call next to the page index. The file-based entry only reads its source and hands
 * the bytes to the in-memory one, so both share one path to the atomic write.
 */
#include "output/PhonePageScript.h"

#include "book/BookSecurity.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

QString PhonePageScript::pathFor(const QString &imagePath)
{
    const QFileInfo image(imagePath);
    // Only the last extension goes: "a.b.jpg" gives "a.b.js", and "7" without any gives "7.js".
    const QString name = image.suffix().isEmpty() ? image.fileName() : image.completeBaseName();
    return image.path() + QLatin1Char('/') + name + QStringLiteral(".js");
}

QString PhonePageScript::scriptText(int pageIndex, const QByteArray &cipherBytes)
{
    // Base64 needs no escaping inside a double-quoted string.
    return QStringLiteral("svProtectedPage(%1, \"%2\");\n")
        .arg(QString::number(pageIndex), QString::fromLatin1(cipherBytes.toBase64()));
}

bool PhonePageScript::write(const QString &source, int pageIndex, const BookSecurity &security, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    return writeImage(input.readAll(), pageIndex, security, target);
}

bool PhonePageScript::writeImage(const QByteArray &image, int pageIndex, const BookSecurity &security,
                                 const QString &target)
{
    // QFile::readAll() also returns no bytes when reading fails, so that case ends here before
    // anything is written.
    if (image.isEmpty())
        return false;
    const auto cipher = security.encryptData(image);
    if (!cipher)
        return false;
    return AtomicFile::write(target, scriptText(pageIndex, *cipher).toLatin1());
}
