#pragma once

#include <QString>

// The name of what a publish writes into the output folder for the name the
// user chose. The writers name their file (or bundle) with it, and whatever
// asks before replacing an earlier one asks about this very name, so the
// question is always about the file that the run then writes.
//
// Only the chosen name's last path component counts, so nothing lands
// outside the output folder; an empty name is "index".
class PublishedFileName
{
public:
    // The output of `kind` (ConvertParament's numbers); `zipped` packs the
    // book folder, the application and the executable into one archive.
    static QString of(const QString &chosenName, int kind, bool zipped = false);

    // The book folder's index page: ".html" appended unless the name ends so.
    static QString indexPage(const QString &chosenName);
    // An archive: ".zip" appended unless the name's extension is "zip" in any
    // letter case ("report.v2" gives "report.v2.zip", "Book.ZIP" stays).
    static QString zipArchive(const QString &chosenName);
    // The sealed offline book: the archive's name with "sdapp" for "zip".
    static QString sealedBook(const QString &chosenName);
    // The Mac application bundle: the name without its extension, and ".app".
    static QString application(const QString &chosenName);
    // The Windows executable: the extension replaced by "exe" (a name whose
    // extension is "exe" in any letter case stays).
    static QString executable(const QString &chosenName);
    // A content-management package: the archive rule.
    static QString package(const QString &chosenName);
};
