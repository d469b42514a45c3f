#pragma once

#include <QString>

// The folder an HTML book is written into. A new conversion replaces the
// "files" (and "mobile") folders of an earlier book only when the folder
// really holds one of ours; otherwise the book goes beside the user's own
// files and nothing of theirs is touched.
class BatchOutputFolder
{
public:
    // True when `folder` holds a book of ours: an index page ("<name>.html",
    // or "index.html") and the book's configuration in "files/".
    static bool holdsOurBook(const QString &folder, const QString &name);
    // Removes "files", and with `mobile` also "mobile", of such a book.
    // Returns false, removing nothing, when the folder holds no book of ours.
    static bool clearEarlierBook(const QString &folder, const QString &name, bool mobile);
};
