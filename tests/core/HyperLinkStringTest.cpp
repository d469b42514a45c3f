/*
 * Feeds plain text through the HTML helpers, loads the result into a QTextDocument and reads back
 * the text and the format of the first fragment. The exact markup stays open; what counts is what
 * a rich-text widget would show.
 */
#include "core/HyperLinkString.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Parsing undoes the escaping, so the input comes back only if characters such as < and & were
// escaped and a newline became a break the document keeps.
QString plainTextOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

TEST(HyperLinkString, LinkShowsTheEscapedTextAndPointsAtTheUrl)
{
    const QString text = QStringLiteral("Terms <b>& \"conditions\"");
    const QUrl url(QStringLiteral("https://example.org/a?b=1&c=\"2\""));
    const QString html = HyperLinkString::hyperlinkFromString(text, url);

    EXPECT_EQ(plainTextOf(html), text);
    QTextDocument document;
    document.setHtml(html);
    const QTextCharFormat format = document.begin().begin().fragment().charFormat();
    EXPECT_TRUE(format.isAnchor());
    EXPECT_EQ(QUrl(format.anchorHref()), url);
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_EQ(format.foreground().color(), QColor(Qt::blue));
}

TEST(HyperLinkString, ColouredTextKeepsItsCharactersAndLines)
{
    const QString text = QStringLiteral("Done: 3 < 4\nnext line");
    const QString html = HyperLinkString::setStringColor(text, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(plainTextOf(html), text);
    QTextDocument document;
    document.setHtml(html);
    EXPECT_EQ(document.begin().begin().fragment().charFormat().foreground().color(), QColor(0x12, 0x34, 0x56));
}
