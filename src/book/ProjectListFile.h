#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The project lists of the start panel ("list.xml" of the backups,
// "recent.xml" of the recent projects): a root "prjs" with one "prj" element
// per project, its data in attributes, first entry first.
class ProjectListFile
{
public:
    using Entry = QHash<QString, QString>;

    // The attributes of every "prj" element in order; nothing when the file is
    // missing or unreadable even after repair.
    static QList<Entry> read(const QString &path);
    // Writes one "prj" per entry with the named attributes, atomically.
    static bool write(const QString &path, const QStringList &attributes, const QList<Entry> &entries);
};
