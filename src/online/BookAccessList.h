#pragma once

#include <QString>
#include <QStringList>

// The list of accounts that may open a private hosted book ("anna;bob"),
// and the history of such lists the properties dialog offers again.
class BookAccessList
{
public:
    static constexpr int historyLimit = 10;
    static constexpr int shortLength = 40;

    // Only account characters and ";" remain, in order.
    static QString filterInput(const QString &text);
    // Empty pieces dropped, the rest joined by ";".
    static QString checkUserLst(const QString &text);
    // The first 40 characters of a long list, its cut last name shown as "...".
    static QString shortString(const QString &entry);
    // The stored history ("|"-joined, oldest first) as a list, newest first.
    static QStringList historyFromRecords(const QString &records);
    static QString recordsFromHistory(const QStringList &newestFirst);
    // `list` moved (or added) to the front; at most ten entries.
    static QStringList pushHistory(const QStringList &newestFirst, const QString &list);
};
