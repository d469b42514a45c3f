/*
 * Fills "${key}" placeholders from a map of values in one pass from left to right, and offers an
 * independent search for a bracketed stretch of text. Items have to be set before parse, which
 * leaves the source and the map unchanged and so can run again after further items.
 */
#include "core/TextTemplate.h"

namespace {

const QLatin1String kPlaceholderStart("${");
const QLatin1Char kPlaceholderEnd('}');

} // namespace

TextTemplate::TextTemplate(const QString &fromStr)
    : m_fromStr(fromStr)
{
}

void TextTemplate::setItem(const QString &key, const QVariant &value)
{
    if (value.isValid())
        m_keyAndValues.insert(key, value);
}

QString TextTemplate::parse()
{
    QString result;
    qsizetype position = 0;
    const qsizetype length = m_fromStr.size();
    // Each round copies plain text up to "${" and then consumes a key through "}". A missing mark
    // counts as the end of the text, which keeps the slices in range. With n set to "Bo", "Hi
    // ${n}!" gives "Hi " and "Bo" in the first round, then "!" and an empty key from position 7.
    while (position < length) {
        qsizetype start = m_fromStr.indexOf(kPlaceholderStart, position);
        if (start < 0)
            start = length;
        result += QStringView(m_fromStr).sliced(position, start - position);
        position = qMin(start + kPlaceholderStart.size(), length);

        qsizetype end = m_fromStr.indexOf(kPlaceholderEnd, position);
        if (end < 0)
            end = length;
        const QString key = m_fromStr.sliced(position, end - position);
        position = qMin(end + 1, length);
        // Trailing text without "${" has no key, and neither has "${}".
        if (!key.isEmpty())
            result += m_keyAndValues.value(key).toString();
    }
    m_outStr = result;
    return result;
}

TextTemplate::Range TextTemplate::rangeOfString(const QString &text, QChar open, QChar close,
                                                qsizetype index, bool omitFlag)
{
    const QChar backslash(QLatin1Char('\\'));
    qsizetype location = -1;
    int depth = 0;
    QChar previous;
    for (qsizetype i = qMax<qsizetype>(index, 0); i < text.size(); previous = text.at(i), ++i) {
        const QChar current = text.at(i);
        if (location < 0) {
            if (current == open) {
                location = i;
                depth = 1;
            }
            continue;
        }
        // Equal marks skip this branch, so the second quote closes the pair instead of nesting.
        if (open != close && current == open) {
            ++depth;
        } else if (current == close) {
            // Depth is at least 1 here, so a count of 0 can neither match nor lower it and the
            // search goes on. In "(a(b)c)" the depth runs 1, 2, 1 and the last bracket returns
            // location 0, length 7.
            const int count = omitFlag && previous == backslash ? 0 : 1;
            if (depth == count)
                return {location, i - location + 1};
            depth -= count;
        }
    }
    return {};
}
