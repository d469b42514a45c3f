/*
 * Builds the annotations script in one pass over the pages: a locked page is swapped for an empty
 * list in the open script, and its content is converted to JSON for sealing. The open list is
 * complete at every outcome except a failed seal, which gives no script at all. The conversion is
 * a small scanner that only has to tell names from quoted texts.
 */
#include "output/LockedAnnotations.h"

#include "book/LockedData.h"
#include "output/BookConfigDocument.h"

namespace {
const QString kEmptyPage = QStringLiteral("[]");

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

// Digits count only after the first character, so `x2` is one name while a bare `12` stays an
// unquoted number.
bool isNamePart(QChar c)
{
    return isNameStart(c) || c.isDigit();
}
} // namespace

LockedAnnotations::LockedAnnotations(const QStringList &pageScripts, const BookSecurity *security)
    : m_pages(pageScripts)
    , m_security(security)
{
}

std::optional<QString> LockedAnnotations::script() const
{
    QStringList open = m_pages;
    QStringList locked;
    int first = 0;
    for (int position = 0; position < m_pages.size(); ++position) {
        if (!BookConfigDocument::isProtectedPosition(m_security, position))
            continue;
        if (locked.isEmpty())
            first = position;
        locked.append(jsonOf(m_pages.at(position)));
        open[position] = kEmptyPage;
    }
    // A locked page without annotations comes out of jsonOf as exactly `[]`, so when all are like
    // that there is nothing to seal and m_security is not dereferenced.
    const bool hasLocked = std::any_of(locked.cbegin(), locked.cend(), [](const QString &page) { return page != kEmptyPage; });
    QString script = QStringLiteral("var pageEditor =[") + open.join(u',') + QStringLiteral("];\n");
    if (!hasLocked)
        return script;
    // `first` is a list position from 0, the JSON counts pages from 1: with pages 3 and 4 of five
    // locked, first is 2 and the text starts with {"first":3. The page texts are filled in last,
    // so a `%1` inside them is not replaced.
    const QString plain = QStringLiteral("{\"first\":%1,\"pages\":[%2]}").arg(first + 1).arg(locked.join(u','));
    const auto sealed = LockedData::seal(plain.toUtf8(), *m_security);
    if (!sealed)
        return std::nullopt;
    return script + QStringLiteral("svLockedAnnotations(%1);\n").arg(sealed->scriptArguments());
}

QString LockedAnnotations::jsonOf(const QString &pageScript)
{
    QString json;
    json.reserve(pageScript.size() + pageScript.size() / 4);
    bool inText = false;
    for (qsizetype i = 0; i < pageScript.size(); ++i) {
        const QChar c = pageScript.at(i);
        if (inText) {
            // An escape is copied as a pair, so the quote in `\"` does not end the text.
            if (c == u'\\' && i + 1 < pageScript.size()) {
                json.append(c).append(pageScript.at(++i));
                continue;
            }
            if (c == u'"')
                inText = false;
            if (c.unicode() < 0x20)
                json.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                json.append(c);
        } else if (isNameStart(c)) {
            const qsizetype start = i;
            while (i + 1 < pageScript.size() && isNamePart(pageScript.at(i + 1)))
                ++i;
            json.append(u'"').append(pageScript.mid(start, i - start + 1)).append(u'"');
        } else {
            if (c == u'"')
                inText = true;
            json.append(c);
        }
    }
    return json;
}
