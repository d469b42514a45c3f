/*
 * Chooses tool tips for a picker's thumbnails from three texts that the constructor looks up once,
 * so an object keeps its wording if the interface language changes later.
 */
#include "core/ThumbnailStateTips.h"

#include "core/AppStrings.h"

namespace {
QString stateTip(const QString &keyPrefix, const QString &english, const QString &word)
{
    // The English text serves as the tail of the key and as the fallback, so rewording it also
    // changes which table entry is found.
    return loadAppString(keyPrefix + english, english).replace(QStringLiteral("%@"), word);
}
} // namespace

ThumbnailStateTips::ThumbnailStateTips(const QString &keyPrefix, const QString &word)
    : m_cancelTip(stateTip(keyPrefix, QStringLiteral("Double click to cancel the %@"), word))
    , m_selectedTip(stateTip(keyPrefix, QStringLiteral("The %@ have been selected"), word))
    , m_unselectTip(stateTip(keyPrefix, QStringLiteral("Double click to select the %@"), word))
{
}

QString ThumbnailStateTips::tipFor(int row, int selected, bool noneFirst) const
{
    // The none entry is settled first: with selected at 0 it would otherwise be described as a
    // chosen thumbnail.
    if (noneFirst && row == 0)
        return selected > 0 ? m_cancelTip : QString();
    return row == selected ? m_selectedTip : m_unselectTip;
}

QStringList ThumbnailStateTips::tipsFor(int count, int selected, bool noneFirst) const
{
    QStringList tips;
    for (int row = 0; row < count; ++row)
        tips.append(tipFor(row, selected, noneFirst));
    return tips;
}
