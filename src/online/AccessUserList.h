#pragma once

#include <QString>
#include <QStringList>

// The list of accounts allowed to open a private book ("a@x.org;b@y.org")
// and the history of such lists the book dialogs offer, newest first.
class AccessUserList
{
public:
    static constexpr int historyLimit = 10;
    static constexpr int shortTitleLength = 40;

    // Only account characters and ";" remain.
    static QString filter(const QString &text);
    // Empty pieces dropped, the rest joined with ";".
    static QString clean(const QString &text);
    // A menu title: the first 40 characters, and a last piece cut in the
    // middle replaced by "...".
    static QString shortTitle(const QString &entry);
    // The stored history ("oldest|...|newest") as a list, newest first.
    static QStringList historyFromSetting(const QString &stored);
    static QString settingFromHistory(const QStringList &newestFirst);
    // `list` moved (or added) to the front; beyond the limit the oldest goes.
    static QStringList remember(QStringList newestFirst, const QString &list);
};
