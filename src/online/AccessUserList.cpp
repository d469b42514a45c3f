/*
 * Tidies and shortens account lists written as one text with ";" between the accounts, and
 * converts the history of such lists to and from a stored text. The history is newest first in
 * memory but oldest first when stored, so both conversions reverse it.
 */
#include "online/AccessUserList.h"

#include "online/UploadBook.h"

#include <algorithm>

QString AccessUserList::filter(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || UploadBook::isAccountCharacter(c))
            kept.append(c);
    }
    return kept;
}

QString AccessUserList::clean(const QString &text)
{
    // For example, ";a;;b;" becomes "a;b".
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(';'));
}

QString AccessUserList::shortTitle(const QString &entry)
{
    if (entry.size() <= shortTitleLength)
        return entry;
    QStringList cut = entry.left(shortTitleLength).split(QLatin1Char(';'));
    // With a 30-character account, ";" and a 20-character one, the cut leaves 9 characters of the
    // second; they differ from the entry's last piece, so the title ends in ";...".
    if (cut.constLast() != entry.split(QLatin1Char(';')).constLast())
        cut.last() = QStringLiteral("...");
    return cut.join(QLatin1Char(';'));
}

QStringList AccessUserList::historyFromSetting(const QString &stored)
{
    // Skipping empty parts makes an empty setting an empty history and not one blank entry.
    QStringList entries = stored.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

QString AccessUserList::settingFromHistory(const QStringList &newestFirst)
{
    QStringList oldestFirst = newestFirst;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    return oldestFirst.join(QLatin1Char('|'));
}

QStringList AccessUserList::remember(QStringList newestFirst, const QString &list)
{
    // Taking the list out first keeps it from standing in the history twice and from pushing out
    // an older one needlessly.
    newestFirst.removeAll(list);
    newestFirst.prepend(list);
    while (newestFirst.size() > historyLimit)
        newestFirst.removeLast();
    return newestFirst;
}
