#pragma once

#include "ExtractLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Zip archives (zip64 included) written and read in process. Extraction keeps
// every entry inside its destination: absolute names, ".." segments, links
// that lead anywhere but to a file of the same archive, and device entries
// refuse the whole archive, and nothing is left behind on failure. One open
// archive must not be used by two threads at once.
class ZipArchive
{
public:
    struct Entry
    {
        QString name;
        qint64 size = 0;
        qint64 compressedSize = 0;
        bool isFolder = false;
        // The Unix file mode the archive keeps (type and permission bits); 0 when none.
        quint32 unixMode = 0;
    };
    // An entry to write from memory; a name ending in "/" makes a folder entry.
    struct MemoryEntry
    {
        QString name;
        QByteArray data;
    };
    enum class FolderContent {
        Everything,      // files and folders at all depths, hidden ones included
        VisibleFilesOnly // files only, leaving out those whose own name begins with "."
    };
    enum class ExtractMode {
        Replace, // the destination becomes exactly the archive's content
        Merge    // entries are added to the destination, replacing files of the same name
    };

    // How much of an archive is written, 0 to 1, told on the writing thread as it goes.
    using Progress = std::function<void(double fraction)>;

    // How zipFolder packs what it finds.
    struct Packing
    {
        FolderContent content = FolderContent::Everything;
        // Files of formats that are compressed already (pictures, sound,
        // video, fonts, archives; told by name) are stored as they are, and
        // the rest is deflated at zlib's default level rather than its best:
        // far less processor time for nearly the same size.
        bool quickly = false;
        // A file with several names below the folder (hard links) is stored
        // once, under the first of its names in name order; each other name
        // becomes a link entry to it, which extractTo gives back as a file
        // with the same bytes (other tools as a symbolic link).
        bool sharedFilesOnce = false;
        Progress progress;
        // Asked now and then while the archive is written: true gives it up,
        // and nothing of it is left.
        std::function<bool()> isCancelled;
    };

    // Writes `folder`'s content with names relative to it. Symbolic links are neither
    // followed nor stored. The archive replaces an existing one only when complete.
    static bool zipFolder(const QString &folder, const QString &archivePath, FolderContent content,
                          const Progress &progress = {});
    static bool zipFolder(const QString &folder, const QString &archivePath, const Packing &packing);
    static bool writeEntries(const QList<MemoryEntry> &entries, const QString &archivePath);
    // The archive as bytes; empty on failure.
    static QByteArray entriesToData(const QList<MemoryEntry> &entries);

    static ZipArchive openFile(const QString &path);
    // Keeps a (shared) copy of `data` for as long as the archive is open.
    static ZipArchive openData(const QByteArray &data);
    ZipArchive(ZipArchive &&other) noexcept;
    ZipArchive &operator=(ZipArchive &&other) noexcept;
    ~ZipArchive();

    bool isOpen() const;
    // Why the last operation failed.
    QString errorString() const;
    // The central directory in order.
    QList<Entry> entries() const;
    // One entry's data; nothing when it is missing, damaged or grows past `maxBytes` (0: no cap).
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes = 0) const;
    // Unpacks into `destination` through a staging folder beside it. Entries below a
    // top-level "__MACOSX/" (resource forks) are left out. Executable bits are kept.
    // A link entry to a file of the archive becomes a second name of that file
    // inside the program's private temporary folder, a copy of it elsewhere.
    bool extractTo(const QString &destination, const ExtractLimits &limits, ExtractMode mode) const;

private:
    struct Handle;
    explicit ZipArchive(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> m_handle;
};
