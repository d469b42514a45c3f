#pragma once

#include <QString>

// Texts from outside (PDF outlines, captions typed or pasted by the user) may
// hold characters that XML 1.0 cannot carry at all, not even escaped: most
// control characters, lone surrogates, U+FFFE and U+FFFF. One of them in a
// written file makes the whole file unreadable, so writers drop them.
class XmlLegalText
{
public:
    // The text without the characters XML cannot carry.
    static QString of(const QString &text);
};
