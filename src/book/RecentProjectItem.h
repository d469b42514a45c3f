#pragma once

#include <QList>
#include <QString>

// One project the user opened or published, in "recent.xml" of the folder
// "RecentProject" in the application folder, most recent first. Only projects
// that still exist are read and written; the list has no length limit.
class RecentProjectItem
{
public:
    RecentProjectItem() = default;
    RecentProjectItem(const QString &name, const QString &path);

    // Puts this project at the head of the list; an item without a name keeps
    // the name the list had for its path.
    bool saveToFile() const;

    static QString recentProjectFolder();
    static QString recentProjectFilePath();
    // A missing file starts an empty list (there is no system list of this
    // program's documents to begin with) and writes it.
    static QList<RecentProjectItem> recentProjectList();
    static bool saveRecentProjectList(const QList<RecentProjectItem> &items);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

private:
    QString m_name;
    QString m_path;
};
