#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// Values worked out from a file's bytes, kept per path for as long as the
// file keeps its size and modification time.
template <typename Value>
class FileVersionMap
{
public:
    // The value for this version of the file; null when there is none or the
    // file has changed since.
    const Value *find(const QString &path, qint64 size, const QDateTime &modified) const
    {
        const auto found = m_entries.constFind(path);
        if (found == m_entries.constEnd() || found->size != size || found->modifiedMs != modified.toMSecsSinceEpoch())
            return nullptr;
        return &found->value;
    }

    // Stores the value, replacing the one of an older version.
    void insert(const QString &path, qint64 size, const QDateTime &modified, const Value &value)
    {
        m_entries.insert(path, {size, modified.toMSecsSinceEpoch(), value});
    }

    // The value stored for the path whatever its version; null when none.
    const Value *anyVersion(const QString &path) const
    {
        const auto found = m_entries.constFind(path);
        return found == m_entries.constEnd() ? nullptr : &found->value;
    }

    qsizetype size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        qint64 size = 0;
        qint64 modifiedMs = 0;
        Value value;
    };
    QHash<QString, Entry> m_entries;
};
