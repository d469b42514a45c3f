#pragma once

#include <QString>

// The download button's documents: its work folder holds a property list
// ".cfg" naming the attached document, the per-page PDFs "pages/N.pdf" and an
// "attachments" folder; the book carries them in "files/downloads/".
class DownloadFilesCopier
{
public:
    // Nothing happens without "<workspace>/.cfg".
    static void copyDownloadFiles(const QString &workspace, const QString &downloadsFolder);
};
