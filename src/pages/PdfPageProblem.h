#pragma once

#include <QString>

#include <optional>

// Why pages of a PDF could not be made, in words a user can act on: which
// page the PDF reader refuses and what it found wrong with it (a page tree
// that loops, more annotations on a page than it accepts...). Asked once
// drawing the pages has failed; it reads the page objects, never draws.
class PdfPageProblem
{
public:
    // `pageRange`: the pages that were to be made ("ALL", or as
    // FlashPageSource::pageListFromRange reads it). Nothing when the reader
    // takes every one of them.
    static std::optional<QString> of(const QString &path, const QString &password, const QString &pageRange);
};
