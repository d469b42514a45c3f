#pragma once

#include <QString>

// One page of a book's basic HTML version: plain HTML with the text of a book
// page (or, for index 0, the contents page listing the pages), filled into the
// template "basic-html.html". The template's placeholders are "${HTMLTitle}",
// "${HTMLKeywords}", "${HTMLDescription}", "${pageTitle}", "${pageHeading}",
// "${pageIndex}", "${pageCount}", "${pageBody}" and "${pageNavigation}".
//
// Every text from the book is HTML-escaped, so a page text or title can never
// open markup. The pages of a book named N are "N.html" (contents) and
// "N_1.html" to "N_<count>.html", side by side; they link each other, the
// shared "images/" folder beside them and the book's own "../../N.html".
class BasicHtmlPage
{
public:
    QString title;
    QString keywords;
    QString description;
    int index = 0; // 0 the contents page, 1..count the book pages
    int count = 0;
    QString text; // the page's text; unused by the contents page
    QString indexName;

    // A name usable as the stem of the page files: one path component, not
    // "." or "..", without a leading ".".
    static bool isUsableIndexName(const QString &name);
    static QString fileName(const QString &indexName, int index);

    // False when the index, count or name are out of range.
    bool isValid() const;
    // The template with this page's values in place.
    QString fill(const QString &templateText) const;
    // Reads the template (UTF-8) and writes the page into `folder` under
    // fileName() in one step. False when the page is not valid, the template
    // cannot be read or the file cannot be written.
    bool write(const QString &templatePath, const QString &folder) const;

private:
    QString pageTitle() const;
    QString heading() const;
    QString body() const;
    QString navigation() const;
    QString link(int target) const;
};
