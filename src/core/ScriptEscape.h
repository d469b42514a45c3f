#pragma once

#include <QChar>
#include <QString>

// Makes a text safe inside a quoted string of the book's script files: line
// breaks become "<br/>", backslashes are doubled except in "\u" escapes (an
// upper-case "\U" comes out lower-case), the quote character (' or ") is
// escaped, "&lt;", "&gt;" and "&amp;" are unescaped, and "</" is written
// "<\/" so the text can never close an inline script element.
QString escapeTextForScript(const QString &text, QChar quote);
