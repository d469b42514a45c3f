#pragma once

#include <QString>

#include <optional>

// Why a file cannot be converted as a PDF, told before any work starts: a
// missing file, a folder, a file that cannot be read, one that is not a PDF,
// a damaged PDF, a PDF without pages. Nothing when it opens as a PDF with
// pages, or when it is encrypted (its password decides later).
class PdfInputProblem
{
public:
    static std::optional<QString> of(const QString &path);
};
