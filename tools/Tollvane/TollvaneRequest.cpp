/*
 * Turns a command flag, a key text and an encoded argument line into a checked request. The flag
 * decides which argument keys are allowed and which are required; the line is then decoded, parsed
 * into key and value pairs, and each value is checked before it is used. The first problem found
 * ends the reading with a message that names at most the key. A request is returned only when all
 * checks have passed, so the job code can rely on its ranges.
 */
#include "TollvaneRequest.h"

#include "core/ToolArgumentLine.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace {
const QString kBoxMark = QStringLiteral("1080");

// A whole decimal number within [least, most].
std::optional<int> number(const QString &text, int least, int most)
{
    // The whole text must be a number that fits an int: empty text, "12a" and an overflowing value
    // all clear the flag.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

// "1080:<box>": the form mark, then the side of the square.
std::optional<int> boxFrom(const QString &text)
{
    // "1080:2000" gives 2000. "1080:0" and "1080:16385" are out of range, and "1080:5:5" has three
    // parts.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[0] != kBoxMark)
        return std::nullopt;
    return number(parts[1], 1, TollvaneRequest::kLargestBox);
}
} // namespace

// The error pointer is written without a null check on failure, so the caller must pass a real
// string.
std::optional<TollvaneRequest> TollvaneRequest::read(const QString &flag, const QByteArray &input, QString *error)
{
    // Trimming first keeps the final line end from counting as a third, empty line: "key", "line"
    // and a closing line end split into two.
    const QList<QByteArray> lines = input.trimmed().split('\n');
    if (lines.size() != 2) {
        *error = QStringLiteral("expected the key text and the argument line");
        return std::nullopt;
    }
    return read(flag, lines[0], lines[1], error);
}

std::optional<TollvaneRequest> TollvaneRequest::read(const QString &flag, const QByteArray &key,
                                                     const QByteArray &encoded, QString *error)
{
    const auto fail = [error](const QString &reason) {
        *error = reason;
        return std::nullopt;
    };
    TollvaneRequest request;
    // These keys go with both flags. Of them "t" and "n" are optional.
    QSet<QString> allowed{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("q"), QStringLiteral("s"),
                          QStringLiteral("t"), QStringLiteral("n")};
    if (flag == QLatin1String("-w")) {
        request.kind = Kind::RenderPdfPage;
        // Page, password and text folder belong to a PDF only; they are not in the allowed set for
        // a resize.
        allowed << QStringLiteral("r") << QStringLiteral("p") << QStringLiteral("x");
    } else if (flag == QLatin1String("-r")) {
        request.kind = Kind::ResizeImage;
    } else {
        return fail(QStringLiteral("unknown command flag"));
    }

    // Both parts are trimmed, which also drops a carriage return left by the split at line feeds.
    const std::optional<QString> line = decodeToolArguments(encoded.trimmed(), key.trimmed());
    if (!line)
        return fail(QStringLiteral("the argument line does not decode"));
    QString parseError;
    const auto items = ToolArgumentLine::parse(*line, allowed, &parseError);
    if (!items)
        return fail(parseError);

    const QStringList required = request.kind == Kind::RenderPdfPage
                                     ? QStringList{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("r"),
                                                   QStringLiteral("q"), QStringLiteral("s")}
                                     : QStringList{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("q"),
                                                   QStringLiteral("s")};
    for (const QString &key : required) {
        // A missing key reads as an empty value, so "not given" and "given but empty" are refused
        // alike.
        if (items->value(key).isEmpty())
            return fail(QStringLiteral("missing \"%1\"").arg(key));
    }
    // Leaving "t" out is fine, but an empty "t" is refused.
    if (items->contains(QStringLiteral("t")) && items->value(QStringLiteral("t")) != QLatin1String("jpg"))
        return fail(QStringLiteral("only \"jpg\" output is made"));

    request.input = items->value(QStringLiteral("i"));
    request.output = items->value(QStringLiteral("o"));
    const auto quality = number(items->value(QStringLiteral("q")), 0, 100);
    const auto box = boxFrom(items->value(QStringLiteral("s")));
    if (!quality || !box)
        return fail(QStringLiteral("quality or box out of range"));
    request.quality = *quality;
    request.box = *box;
    // Without "n" the box stays 0, meaning no thumbnail, the same as "n" given as 0. An empty "n"
    // is an error.
    if (items->contains(QStringLiteral("n"))) {
        const auto thumbnail = number(items->value(QStringLiteral("n")), 0, kLargestBox);
        if (!thumbnail)
            return fail(QStringLiteral("thumbnail box out of range"));
        request.thumbnailBox = *thumbnail;
    }
    if (request.kind == Kind::RenderPdfPage) {
        const auto page = number(items->value(QStringLiteral("r")), 1, std::numeric_limits<int>::max());
        if (!page)
            return fail(QStringLiteral("page number out of range"));
        request.page = *page;
        // An empty "p" still sets a password, the empty one, which differs from none. An empty "x"
        // below counts as not asked for.
        if (items->contains(QStringLiteral("p")))
            request.password = items->value(QStringLiteral("p"));
        if (!items->value(QStringLiteral("x")).isEmpty())
            request.textFolder = items->value(QStringLiteral("x"));
    }
    return request;
}
