#pragma once

#include <QString>

// The files a restored project needs are kept out of the book in work
// folders of the project's own, so the project outlives the book folder.
// The project only reads them: each is a second name of the book's file
// (FileLink), a copy where that cannot be.
class ProjectFileCopy
{
public:
    // A new, empty work folder for one kind of file; empty on failure.
    static QString newFolder();
    // Keeps the file in `folder` under its own name and answers that path;
    // when that fails (or `inPlace` is set) the file is used where it lies.
    static QString keep(const QString &file, const QString &folder, bool inPlace);
};
