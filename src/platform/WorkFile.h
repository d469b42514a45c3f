#pragma once

#include <QByteArray>
#include <QString>

// Writes the files of the program's work folders (page images, extracted
// text): beside the target under a name of this process, then renamed over
// it, so a reader never sees a half-written file. Not flushed to disk: work
// folders do not outlive the program, and a sync per page costs more than
// making the page. Files the user keeps go through AtomicFile.
class WorkFile
{
public:
    static bool write(const QString &path, const QByteArray &data);
};
