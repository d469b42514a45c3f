/*
 * Turns the input of a "-b" job into a request by decoding it, parsing the argument line against
 * the accepted keys, demanding the required ones and converting the numbers. The first step that
 * fails ends the read with its reason in `error`. No file is touched here: the paths are only
 * copied, and the caller fills in the page's text afterwards.
 */
#include "BasicHtmlRequest.h"

#include "EncodedToolInput.h"
#include "core/ToolArgumentLine.h"

#include <QSet>

namespace {
std::optional<int> numberOf(const QString &text)
{
    // `ok` tells a real 0 from a failed conversion, which also returns 0; without it "abc" would
    // pass as page 0, the contents page.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

std::optional<BasicHtmlRequest> BasicHtmlRequest::read(const QByteArray &input, QString *error)
{
    const auto fail = [error](const QString &reason) {
        *error = reason;
        return std::nullopt;
    };
    const std::optional<QString> line = EncodedToolInput::decode(input, error);
    if (!line)
        return std::nullopt;
    QSet<QString> allowed;
    for (const char *key : {"t", "k", "d", "i", "c", "h", "x", "r", "o", "n", "f"})
        allowed.insert(QString::fromLatin1(key));
    QString parseError;
    const auto items = ToolArgumentLine::parse(*line, allowed, &parseError);
    if (!items)
        return fail(parseError);
    // An empty value is refused like a missing key; "t", "k", "d" and "x" may be empty.
    for (const char *key : {"i", "c", "h", "o", "n", "f"}) {
        if (items->value(key).isEmpty())
            return fail(QStringLiteral("missing \"%1\"").arg(key));
    }
    if (items->value(QStringLiteral("f")) != QLatin1String("1"))
        return fail(QStringLiteral("unknown page form"));

    BasicHtmlRequest request;
    BasicHtmlPage &page = request.page;
    page.title = items->value(QStringLiteral("t"));
    page.keywords = items->value(QStringLiteral("k"));
    page.description = items->value(QStringLiteral("d"));
    page.indexName = items->value(QStringLiteral("n"));
    const std::optional<int> index = numberOf(items->value(QStringLiteral("i")));
    const std::optional<int> count = numberOf(items->value(QStringLiteral("c")));
    if (!index || !count)
        return fail(QStringLiteral("page or count not a number"));
    page.index = *index;
    page.count = *count;
    // Needs index, count and index name, so it runs after all three are set.
    if (!page.isValid())
        return fail(QStringLiteral("page, count or index name not acceptable"));
    request.templatePath = items->value(QStringLiteral("h"));
    request.textPath = items->value(QStringLiteral("x"));
    request.outputFolder = items->value(QStringLiteral("o"));
    return request;
}
