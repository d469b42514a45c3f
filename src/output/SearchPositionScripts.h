#pragma once

#include "pages/PDFText.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class BookSecurity;
class StopFlag;

// The word boxes the viewer highlights search matches with: for each page
// with words, the script "N.js" holding one call
//   svTextPositions(N, {width: PW, height: PH, boxes: [[x, y, w, h, "word"], ...]});
// in a page of PW x PH units with its origin at the top left. A locked page
// of a protected book gets its data sealed (LockedData) instead:
//   svLockedPositions(N, "<salt>", "<Base64>");
// whose plain text is the same object as JSON, its names quoted. They are made
// from the character boxes the text extractor wrote for every page (a
// "rects" file of fractions of the page, one "c" element per character of
// the page text). A word is a run of characters that are not blanks and have
// a box; its box spans theirs.
class SearchPositionScripts
{
public:
    struct Word
    {
        QRectF box; // fractions of the page
        QString text;
    };

    // Pages done of pages to do, reported from the threads doing them.
    using Progress = std::function<void(int done, int total)>;

    // Replaces `folder` with the scripts of the entries whose page has words;
    // the stop flag (may be null) ends the run early. `progress` (may be
    // empty) hears of every percent done. The entries at the list positions
    // BookConfigDocument::isProtectedPosition names for `security` (may be
    // null) are sealed. Returns how many were written.
    static int writeTo(const QList<PDFTextRef> &pages, const QString &folder, const QSizeF &pageSize,
                       const StopFlag *stop, const Progress &progress = {}, const BookSecurity *security = nullptr);
    // The character boxes of a rectangle file (a null box for an empty "c");
    // nothing when the file cannot be read or is not such a file.
    static std::optional<QList<QRectF>> readRectFile(const QString &path);
    // The words of `text` with the boxes of its characters, each word composed
    // (Unicode NFC).
    static QList<Word> wordsOf(const QString &text, const QList<QRectF> &boxes);
    // The script of page `pageIndex`.
    static QString scriptOf(int pageIndex, const QList<Word> &words, const QSizeF &pageSize);
    // The sealed script of locked page `pageIndex`; nothing when the cipher fails.
    static std::optional<QString> lockedScriptOf(int pageIndex, const QList<Word> &words, const QSizeF &pageSize,
                                                 const BookSecurity &security);

private:
    // The page's data: {width: PW, height: PH, boxes: [...]}, its names
    // quoted when `asJson`, so that it parses as JSON too.
    static QString dataOf(const QList<Word> &words, const QSizeF &pageSize, bool asJson);
};
