/*
 * Looks setting texts up in fixed lists: a word reads as true when it is listed, and a type name's
 * number is its place in the list. Each list is built on the first call and kept for later ones.
 */
#include "book/StringUtil.h"

#include <QStringList>

bool StringUtil::valueAsBool(const QString &text)
{
    static const QStringList trueTexts
        = {QStringLiteral("YES"), QStringLiteral("SHOW"), QStringLiteral("ENABLE"), QStringLiteral("TRUE")};
    return trueTexts.contains(text.toUpper());
}

qint32 StringUtil::propertyTypeValue(const QString &name)
{
    // In the order of FlashTemplateProperty::PropertyType.
    static const QStringList names = {
        QStringLiteral("pt_text"),
        QStringLiteral("pt_number"),
        QStringLiteral("pt_color"),
        QStringLiteral("pt_list"),
        QStringLiteral("pt_composite"),
        QStringLiteral("pt_file"),
        QStringLiteral("pt_list_FromFunction"),
        QStringLiteral("pt_form_security"),
        QStringLiteral("pt_font"),
        QStringLiteral("pt_form_contactabout"),
        QStringLiteral("pt_bool"),
        QStringLiteral("pt_form_language"),
        QStringLiteral("pt_form_icons"),
        QStringLiteral("pt_form_other"),
    };
    const qsizetype index = names.indexOf(name);
    // An unknown name gives 0, which is also the number of "pt_text". Letter case counts here,
    // unlike in valueAsBool().
    return index < 0 ? 0 : qint32(index);
}
