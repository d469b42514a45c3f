#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QPDF;

// Opening and writing PDFs through qpdf, for the copies the program makes
// (spreads cut in two, a decrypted working copy).
class QpdfFile
{
public:
    // The PDF at `path`, decrypted with `password` when it is encrypted;
    // nullptr when it does not open (a wrong password included).
    static std::unique_ptr<QPDF> open(const QString &path, const QString &password);
    // Writes `pdf` unencrypted to `target`, which appears only when the whole
    // file was written.
    static bool write(QPDF &pdf, const QString &target);
    // Writes a PDF of the first page of each PDF that opens (without a
    // password), in order; false when none does or the write fails.
    static bool writeFirstPages(const QStringList &pdfs, const QString &target);
    // Writes page `page` (from 1) of `source` as a PDF of its own; false when
    // there is no such page or the write fails.
    static bool writePage(QPDF &source, int page, const QString &target);
};
