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
    static bool write(const QString &path, const QByteArray &data);
};
