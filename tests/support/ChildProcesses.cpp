/*
 * Finds this program's direct children by reading the stat file of the entries in /proc and
 * comparing the parent's process id with its own.
 */
#include "ChildProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

QSet<qint64> ChildProcesses::running(const QString &name)
{
    QSet<qint64> found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // Not every folder in /proc is a process, and a process can end after the listing.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, the rest does not.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype open = line.indexOf(QLatin1Char('('));
        // The name may hold brackets too, hence the last one: "12 (a) b) S 7" gives "a) b", state
        // S, parent 7.
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        if (open <= 0 || close <= open)
            continue;
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        const bool named = name.isEmpty() || line.mid(open + 1, close - open - 1) == name;
        if (named && rest.size() > 1 && rest.at(0) != QLatin1String("Z") && rest.at(1) == self)
            found.insert(entry.toLongLong());
    }
    return found;
}
