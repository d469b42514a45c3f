#pragma once

#include <QString>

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
};
