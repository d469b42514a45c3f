#include "output/PhonePageScript.h"

#include "book/BookSecurity.h"
#include "platform/AtomicFile.h"

#include <QFile>

QString PhonePageScript::fileName(int pageIndex)
{
    return QString::number(pageIndex) + QStringLiteral(".js");
}

QString PhonePageScript::scriptText(int pageIndex, const QByteArray &cipherBytes, const QString &size)
{
    // Base64 needs no escaping inside a double-quoted string; the size is one
    // of the writer's own plain names.
    const QString sizeArgument = size.isEmpty() ? QString() : QStringLiteral(", \"%1\"").arg(size);
    return QStringLiteral("svProtectedPage(%1, \"%2\"%3);\n")
        .arg(QString::number(pageIndex), QString::fromLatin1(cipherBytes.toBase64()), sizeArgument);
}

bool PhonePageScript::write(const QString &source, int pageIndex, const BookSecurity &security, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    return writeImage(input.readAll(), pageIndex, QString(), security, target);
}

bool PhonePageScript::writeImage(const QByteArray &image, int pageIndex, const QString &size,
                                 const BookSecurity &security, const QString &target)
{
    if (image.isEmpty())
        return false;
    const auto cipher = security.encryptData(image);
    if (!cipher)
        return false;
    return AtomicFile::write(target, scriptText(pageIndex, *cipher, size).toLatin1());
}
