#pragma once

#include <QByteArray>
#include <QString>

// Writes the files of the program's work folders (page images, extracted
// text), and the per-page files a run writes into a folder it has just
// emptied (nothing earlier there to keep safe): beside the target under a
// name of this process, then renamed over it, so a reader never sees a
// half-written file. Not flushed to disk: a sync per page costs more than
// making the page. Files the user keeps across runs go through AtomicFile.
class WorkFile
{
public:
    // When the file ends up in a book, which is flushed to disk as a whole
    // before it is put in place, StartNow hands its bytes to the disk at
    // once, so that flush finds little left to wait for.
    enum class Writeback { Later, StartNow };

    static bool write(const QString &path, const QByteArray &data, Writeback writeback = Writeback::Later);
};
