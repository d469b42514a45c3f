#pragma once

#include <QChar>
#include <QString>

// Makes a text safe inside a quoted string of the book's script files: line
// breaks become "<br/>", backslashes are doubled except in "\u" escapes (an
// upper-case "\U" comes out lower-case), the quote character (' or ") is
// escaped, "&lt;", "&gt;" and "&amp;" are unescaped, and "</" is written
// "<\/" so the text can never close an inline script element.
QString escapeTextForScript(const QString &text, QChar quote);

// The text as a double-quoted string that reads the same whether it is run as
// script (escapeTextForScript's value) or parsed as JSON: control characters
// the script would take as they stand are written as "\u" escapes. For data
// the viewer parses instead of running, such as deciphered page texts.
QString jsonStringForScript(const QString &text);
