#pragma once

#include "server/FileVersion.h"

#include <QHash>
#include <QPair>

// Values worked out from a file's bytes, kept per file (device and inode,
// however the file was named) for as long as it keeps its size and
// modification time.
template <typename Value>
class FileVersionMap
{
public:
    // The value for this version of the file; null when there is none or the
    // file has changed since.
    const Value *find(const FileVersion &version) const
    {
        const auto found = m_entries.constFind(key(version));
        if (found == m_entries.constEnd() || found->size != version.size ||
            found->modifiedNanoseconds != version.modifiedNanoseconds)
            return nullptr;
        return &found->value;
    }

    // Stores the value, replacing the one of an older version.
    void insert(const FileVersion &version, const Value &value)
    {
        m_entries.insert(key(version), {version.size, version.modifiedNanoseconds, value});
    }

    // The value stored for the file whatever its version; null when none.
    const Value *anyVersion(const FileVersion &version) const
    {
        const auto found = m_entries.constFind(key(version));
        return found == m_entries.constEnd() ? nullptr : &found->value;
    }

    qsizetype size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    using Key = QPair<quint64, quint64>;
    struct Entry
    {
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        Value value;
    };

    static Key key(const FileVersion &version) { return {version.device, version.inode}; }

    QHash<Key, Entry> m_entries;
};
