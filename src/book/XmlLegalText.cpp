/*
 * Copies a text character by character, keeping whole surrogate pairs and the characters XML
 * allows.
 */
#include "book/XmlLegalText.h"

namespace {
bool isLegalBmpCharacter(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}
} // namespace

QString XmlLegalText::of(const QString &text)
{
    QString legal;
    legal.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // U+1F600 arrives as D83D DE00 and is copied as a pair; a half without its partner fails
        // the range test below and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            legal.append(c).append(text.at(i + 1));
            ++i;
        } else if (isLegalBmpCharacter(c.unicode())) {
            legal.append(c);
        }
    }
    return legal;
}
