/*
 * Cleans, shortens and keeps a history of ";"-separated account lists with text operations that
 * hold no state. The stored history runs oldest first and the lists in use run newest first, so
 * both conversion methods reverse the order.
 */
#include "online/BookAccessList.h"

#include "online/UploadBook.h"

QString BookAccessList::filterInput(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || UploadBook::isAccountCharacter(c))
            kept.append(c);
    }
    return kept;
}

QString BookAccessList::checkUserLst(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(';'));
}

QString BookAccessList::shortString(const QString &entry)
{
    if (entry.size() <= shortLength)
        return entry;
    // A 40-character cut that lands right after a ";" leaves an empty last piece, so the result
    // can reach 43 characters with the "...".
    QStringList cut = entry.left(shortLength).split(QLatin1Char(';'));
    if (cut.last() != entry.split(QLatin1Char(';')).last())
        cut.last() = QStringLiteral("...");
    return cut.join(QLatin1Char(';'));
}

QStringList BookAccessList::historyFromRecords(const QString &records)
{
    QStringList newestFirst;
    const QStringList entries = records.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        newestFirst.append(*it);
    return newestFirst;
}

QString BookAccessList::recordsFromHistory(const QStringList &newestFirst)
{
    QStringList oldestFirst(newestFirst.crbegin(), newestFirst.crend());
    return oldestFirst.join(QLatin1Char('|'));
}

QStringList BookAccessList::pushHistory(const QStringList &newestFirst, const QString &list)
{
    QStringList history = newestFirst;
    // Removing the list before prepending it keeps it from appearing twice, so reusing an old list
    // pushes no other entry out.
    history.removeAll(list);
    history.prepend(list);
    while (history.size() > historyLimit)
        history.removeLast();
    return history;
}
