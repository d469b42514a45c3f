/*
 * Keeps the recent list in a file and holds no copy in memory: each save of one project reads the
 * list, reorders it and writes it back whole. Both directions drop paths that no longer exist, so
 * a vanished project leaves the file at the next save. The path identifies a project; the name is
 * only a label.
 */
#include "book/RecentProjectItem.h"

#include "book/ProjectListFile.h"
#include "core/WorkingFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString kName = QStringLiteral("name");
const QString kPath = QStringLiteral("path");
} // namespace

RecentProjectItem::RecentProjectItem(const QString &name, const QString &path)
    : m_name(name)
    , m_path(path)
{
}

QString RecentProjectItem::recentProjectFolder()
{
    // The folder is created on every call, so code that asks for the file path can write there at
    // once.
    const QString folder = WorkingFolders::applicationFolder() + QStringLiteral("/RecentProject");
    QDir().mkpath(folder);
    return folder;
}

QString RecentProjectItem::recentProjectFilePath()
{
    return recentProjectFolder() + QStringLiteral("/recent.xml");
}

QList<RecentProjectItem> RecentProjectItem::recentProjectList()
{
    const QString file = recentProjectFilePath();
    QList<RecentProjectItem> items;
    if (!QFileInfo::exists(file)) {
        saveRecentProjectList(items);
        return items;
    }
    for (const ProjectListFile::Entry &entry : ProjectListFile::read(file)) {
        if (QFileInfo::exists(entry.value(kPath)))
            items.append(RecentProjectItem(entry.value(kName), entry.value(kPath)));
    }
    return items;
}

bool RecentProjectItem::saveRecentProjectList(const QList<RecentProjectItem> &items)
{
    QList<ProjectListFile::Entry> entries;
    for (const RecentProjectItem &item : items) {
        if (QFileInfo::exists(item.path()))
            entries.append({{kName, item.name()}, {kPath, item.path()}});
    }
    return ProjectListFile::write(recentProjectFilePath(), {kName, kPath}, entries);
}

// Moves rather than duplicates: with A, B, C stored, saving B gives B, A, C. The result tells
// whether the write worked; a project whose path does not exist is still filtered out.
bool RecentProjectItem::saveToFile() const
{
    QList<RecentProjectItem> items = recentProjectList();
    RecentProjectItem head = *this;
    const auto same = std::find_if(items.begin(), items.end(),
                                   [&](const RecentProjectItem &item) { return item.path() == m_path; });
    if (same != items.end()) {
        // The old name must be taken before the erase below, which invalidates the iterator.
        if (head.m_name.isEmpty())
            head.m_name = same->name();
        items.erase(same);
    }
    items.prepend(head);
    return saveRecentProjectList(items);
}
