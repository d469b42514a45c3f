/*
 * Tests run in a fixed order and the first that fails supplies the text; isPlain only asks whether
 * that text is empty, so the two cannot disagree.
 */
#include "book/PlainName.h"

bool PlainName::isPlain(const QString &name)
{
    return problem(name).isEmpty();
}

QString PlainName::problem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The name is empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The name \"%1\" names a folder, not an item.").arg(name);
    // A colon counts only at index 1: "C:x" fails, "ab:c" passes.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("The name \"%1\" is not one plain file name.").arg(name);
    return QString();
}
