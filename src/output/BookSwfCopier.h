#pragma once

#include <QString>

class FlashTemplate;

// The template's Flash viewer, and the preloader movie the template names in
// "tmplPreloader" in front of it. A template or catalogue without movies
// gives none; nothing is missing then.
class BookSwfCopier
{
public:
    // With a preloader named, "book.swf" is the preloader (when listed) and
    // the viewer becomes "bookContent.swf"; else the viewer is "book.swf".
    static void copyBookSwf(const FlashTemplate &flashTemplate, const QString &outputFolder);
};
