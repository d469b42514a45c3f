/*
 * Reads a "-w" job into a request and decides which pages are cut in two. The flag is checked
 * before the input is decoded, then keys, page list and split mode are checked in turn, and the
 * first failure ends the read. The split mode sets either `splitEveryPage` or `divSize`, which
 * `splitsPage` later consults for each page.
 */
#include "ErvantixRequest.h"

#include "EncodedToolInput.h"
#include "core/ToolArgumentLine.h"

#include <QSet>

namespace {
// A page is a spread when it is at least this many division widths wide.
constexpr double kSpreadWidthFactor = 1.5;

// Order and duplicates are kept, and one bad entry refuses the whole list: "3,,5" fails on its
// empty part. Only the lower bound is checked here, as the document's page count is not yet known.
std::optional<QList<int>> pageList(const QString &text)
{
    QList<int> pages;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() > ErvantixRequest::kMostPages)
        return std::nullopt;
    for (const QString &part : parts) {
        bool ok = false;
        const int page = part.toInt(&ok);
        if (!ok || page < 1)
            return std::nullopt;
        pages.append(page);
    }
    return pages;
}

// "2", or "<width>:<height>" in points.
bool readSplit(const QString &text, ErvantixRequest &request)
{
    if (text == QLatin1String("2")) {
        request.splitEveryPage = true;
        return true;
    }
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const double width = parts[0].toDouble(&widthOk);
    const double height = parts[1].toDouble(&heightOk);
    // Written as `!(width > 0)` because a NaN would slip past `width <= 0`.
    if (!widthOk || !heightOk || !(width > 0) || !(height > 0))
        return false;
    request.divSize = QSizeF(width, height);
    return true;
}
} // namespace

bool ErvantixRequest::splitsPage(const QSizeF &pageSize) const
{
    if (splitEveryPage)
        return true;
    // Only widths are compared: with a division width of 400, a page 600 wide is split and one 599
    // wide is not. An unset `divSize` counts as empty.
    return !divSize.isEmpty() && pageSize.width() >= divSize.width() * kSpreadWidthFactor;
}

std::optional<ErvantixRequest> ErvantixRequest::read(const QString &flag, const QByteArray &input, QString *error)
{
    const auto fail = [error](const QString &reason) {
        *error = reason;
        return std::nullopt;
    };
    if (flag != QLatin1String("-w"))
        return fail(QStringLiteral("unknown command flag"));
    const std::optional<QString> line = EncodedToolInput::decode(input, error);
    // `decode` has already set `error`, so `fail` is not needed.
    if (!line)
        return std::nullopt;
    const QSet<QString> allowed{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("r"), QStringLiteral("p"),
                                QStringLiteral("d")};
    QString parseError;
    const auto items = ToolArgumentLine::parse(*line, allowed, &parseError);
    if (!items)
        return fail(parseError);
    for (const char *key : {"i", "o", "r"}) {
        if (items->value(key).isEmpty())
            return fail(QStringLiteral("missing \"%1\"").arg(key));
    }

    ErvantixRequest request;
    request.input = items->value(QStringLiteral("i"));
    request.outputFolder = items->value(QStringLiteral("o"));
    const auto pages = pageList(items->value(QStringLiteral("r")));
    if (!pages)
        return fail(QStringLiteral("page list not acceptable"));
    request.pages = *pages;
    // Tests for the key, not its value, so an empty password stays distinct from none.
    if (items->contains(QStringLiteral("p")))
        request.password = items->value(QStringLiteral("p"));
    if (items->contains(QStringLiteral("d")) && !readSplit(items->value(QStringLiteral("d")), request))
        return fail(QStringLiteral("split mode not acceptable"));
    return request;
}
