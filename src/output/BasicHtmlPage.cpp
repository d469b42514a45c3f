/*
 * Builds one page of the plain HTML version from a template and writes it to a folder. write()
 * checks the fields, reads the template and hands it to fill(), which puts in the title, heading,
 * body and navigation. Index 0 is the contents page, a list of links; 1 to count are the book's
 * pages with their text. Page links and written files both take their names from fileName(), so a
 * change there reaches both.
 */
#include "output/BasicHtmlPage.h"

#include "core/TextTemplate.h"
#include "platform/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {
// A template is a small page; anything larger is not one.
constexpr qint64 kLargestTemplate = 1 << 20;

// Characters HTML does not allow in text become blanks; line breaks stay.
QString withoutControls(const QString &text)
{
    QString clean = text;
    // Done before the loop, which would turn each carriage return into a blank at the line's end.
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : clean) {
        const char16_t code = c.unicode();
        const bool control = (code < 0x20 && code != u'\n' && code != u'\t') || (code >= 0x7F && code < 0xA0)
                             || code == 0xFFFE || code == 0xFFFF;
        if (control)
            c = QLatin1Char(' ');
    }
    return clean;
}

QString escaped(const QString &text)
{
    // Double quotes are escaped too, so the result also fits inside a double-quoted attribute.
    return withoutControls(text).toHtmlEscaped();
}

// Paragraphs are separated by blank lines. The line breaks inside one are
// where the page's layout wrapped it, so the text flows again here.
QString paragraphsOf(const QString &text)
{
    // Lines holding only blanks or tabs separate paragraphs as well. Of three breaks in a row the
    // third stays with the next block, where the empty line is dropped.
    static const QRegularExpression blankLine(QStringLiteral("\\n[ \\t]*\\n"));
    QStringList paragraphs;
    for (const QString &block : withoutControls(text).split(blankLine, Qt::SkipEmptyParts)) {
        QStringList lines;
        // "one\n two\n\nthree" ends as two paragraphs, the first with "one" and "two" on lines of
        // their own.
        for (const QString &line : block.split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                lines.append(trimmed.toHtmlEscaped());
        }
        // Blocks of mere blanks add nothing, so body() can tell a page without text by the empty
        // result.
        if (!lines.isEmpty())
            paragraphs.append(QStringLiteral("<p>") + lines.join(QLatin1Char('\n')) + QStringLiteral("</p>"));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

QString icon(const QString &name)
{
    return QStringLiteral("<img src=\"images/%1.svg\" alt=\"\" width=\"16\" height=\"16\">").arg(name);
}

QString href(const QString &fileName)
{
    // Meant for a bare file name: a slash would be encoded too.
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}
} // namespace

bool BasicHtmlPage::isUsableIndexName(const QString &name)
{
    // The name becomes part of a file name in the target folder, so separators are refused; the
    // rule on the leading dot also covers "." and "..".
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString BasicHtmlPage::fileName(const QString &indexName, int index)
{
    if (index == 0)
        return indexName + QStringLiteral(".html");
    // Both values go in with one arg() call, so a "%2" inside the index name is left alone. "book"
    // and 3 give "book_3.html".
    return QStringLiteral("%1_%2.html").arg(indexName, QString::number(index));
}

bool BasicHtmlPage::isValid() const
{
    return count > 0 && index >= 0 && index <= count && isUsableIndexName(indexName);
}

QString BasicHtmlPage::fill(const QString &templateText) const
{
    TextTemplate page(templateText);
    page.setItem(QStringLiteral("HTMLTitle"), escaped(title));
    page.setItem(QStringLiteral("HTMLKeywords"), escaped(keywords));
    page.setItem(QStringLiteral("HTMLDescription"), escaped(description));
    page.setItem(QStringLiteral("pageTitle"), escaped(pageTitle()));
    page.setItem(QStringLiteral("pageHeading"), escaped(heading()));
    page.setItem(QStringLiteral("pageIndex"), QString::number(index));
    page.setItem(QStringLiteral("pageCount"), QString::number(count));
    // Body and navigation are finished markup whose parts were escaped or encoded earlier;
    // escaping them here would show the tags as text.
    page.setItem(QStringLiteral("pageBody"), body());
    page.setItem(QStringLiteral("pageNavigation"), navigation());
    return page.parse();
}

bool BasicHtmlPage::write(const QString &templatePath, const QString &folder) const
{
    if (!isValid())
        return false;
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestTemplate)
        return false;
    const QString templateText = QString::fromUtf8(file.readAll());
    // The folder was emptied for this run: a page needs no sync of its own.
    return WorkFile::write(QDir(folder).filePath(fileName(indexName, index)), fill(templateText).toUtf8());
}

QString BasicHtmlPage::pageTitle() const
{
    const QString own = heading();
    // The title "Atlas" gives "Atlas - Page 3 of 10"; a blank title leaves just "Page 3 of 10".
    return title.trimmed().isEmpty() ? own : title.trimmed() + QStringLiteral(" - ") + own;
}

QString BasicHtmlPage::heading() const
{
    return index == 0 ? QStringLiteral("Contents") : QStringLiteral("Page %1 of %2").arg(index).arg(count);
}

QString BasicHtmlPage::body() const
{
    if (index > 0) {
        const QString paragraphs = paragraphsOf(text);
        return paragraphs.isEmpty() ? QStringLiteral("<p class=\"empty\">This page has no text.</p>") : paragraphs;
    }
    QStringList items;
    for (int page = 1; page <= count; ++page)
        items.append(QStringLiteral("<li><a href=\"%1\">Page %2</a></li>").arg(link(page), QString::number(page)));
    return QStringLiteral("<ol class=\"contents\">\n") + items.join(QLatin1Char('\n')) + QStringLiteral("\n</ol>");
}

QString BasicHtmlPage::navigation() const
{
    QStringList items;
    if (index == 0) {
        // Two levels up, from "files/basic-html" to the folder of the book's index page.
        items.append(QStringLiteral("<li><a href=\"../../%1\">%2 Open the page-flip book</a></li>")
                         .arg(href(indexName + QStringLiteral(".html")), icon(QStringLiteral("book"))));
    } else {
        // Page 1 has no previous link; its way back is the contents link.
        if (index > 1)
            items.append(QStringLiteral("<li><a rel=\"prev\" href=\"%1\">%2 Previous page</a></li>")
                             .arg(link(index - 1), icon(QStringLiteral("prev"))));
        items.append(QStringLiteral("<li><a href=\"%1\">%2 Contents</a></li>")
                         .arg(link(0), icon(QStringLiteral("contents"))));
    }
    // The last page gets no next link, while the contents page leads on to page 1.
    if (index < count)
        items.append(QStringLiteral("<li><a rel=\"next\" href=\"%1\">%2 %3</a></li>")
                         .arg(link(index + 1), index == 0 ? QStringLiteral("First page") : QStringLiteral("Next page"),
                              icon(QStringLiteral("next"))));
    return QStringLiteral("<ul class=\"pager\">\n") + items.join(QLatin1Char('\n')) + QStringLiteral("\n</ul>");
}

QString BasicHtmlPage::link(int target) const
{
    return href(fileName(indexName, target));
}
