#pragma once

#include <QString>
#include <QStringList>

// The files below a catalogue folder, for the pickers that list shipped and
// user resources (share logos, backgrounds, preloaders, mobile themes).
class FolderListing
{
public:
    // Paths relative to `folder` of every file at any depth, in name order
    // within each folder, a folder's files before its sub folders' files.
    // Linked folders are not entered. Empty when the folder is missing.
    static QStringList relativeFilePaths(const QString &folder);
    // Whether the file's extension, upper-cased, is one of `upperExtensions`.
    static bool hasExtension(const QString &path, const QStringList &upperExtensions);
};
