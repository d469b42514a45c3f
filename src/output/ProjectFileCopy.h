#pragma once

#include <QString>

// The files a restored project needs are copied out of the book into work
// folders of the project's own, so the project outlives the book folder.
class ProjectFileCopy
{
public:
    // A new, empty work folder for one kind of file; empty on failure.
    static QString newFolder();
    // Copies the file into `folder` under its own name and answers the copy;
    // when that fails (or `inPlace` is set) the file is used where it lies.
    static QString keep(const QString &file, const QString &folder, bool inPlace);
};
