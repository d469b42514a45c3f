/*
 * Turns the failed positions into one exception: a shortened text for the user, the full list in
 * its details.
 */
#include "pages/FailedPageList.h"

#include <QStringList>
#include <QVariantList>

namespace {
constexpr int kPositionsShown = 5;
} // namespace

ConvertFailure FailedPageList::failure(const QList<int> &positions, const QString &type)
{
    // Not cut, unlike the text, so a catcher can still find every failed position.
    QVariantList list;
    for (int position : positions)
        list.append(position);
    return ConvertFailure::convertFailed(reason(positions),
                                         {{QStringLiteral("list"), list}, {QStringLiteral("type"), type}});
}

QString FailedPageList::reason(const QList<int> &positions)
{
    QStringList shown;
    for (int i = 0; i < positions.size() && i < kPositionsShown; ++i)
        shown.append(QString::number(positions.at(i)));
    QString text = shown.join(QLatin1Char(','));
    // Positions 1 to 7 read "1,2,3,4,5,..."; exactly five get no dots.
    if (positions.size() > kPositionsShown)
        text += QStringLiteral(",...");
    return QStringLiteral("The failed page list: ") + text;
}
