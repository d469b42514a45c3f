/*
 * Wraps qpdf so that its exceptions end here and callers see a null pointer or false instead. The
 * two page writers build a new document in memory and pass it to write(), which fills a side file
 * and then moves it to the target name.
 */
#include "QpdfFile.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

std::unique_ptr<QPDF> QpdfFile::open(const QString &path, const QString &password)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        const QByteArray file = QFile::encodeName(path);
        const QByteArray secret = password.toUtf8();
        // Throws when the password matches neither the user nor the owner password.
        pdf->processFile(file.constData(), secret.constData());
        return pdf;
    } catch (const std::exception &) {
        return nullptr;
    }
}

bool QpdfFile::write(QPDF &pdf, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    try {
        const QByteArray file = QFile::encodeName(partial);
        QPDFWriter writer(pdf, file.constData());
        // The writer would otherwise carry over the encryption of an input that was opened with a
        // password.
        writer.setPreserveEncryption(false);
        writer.write();
    } catch (const std::exception &) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not replace an existing file, so an older target has to go first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool QpdfFile::writeFirstPages(const QStringList &pdfs, const QString &target)
{
    QPDF output;
    // The pages are copied out of their documents when the output is written.
    std::vector<std::unique_ptr<QPDF>> sources;
    try {
        output.emptyPDF();
        QPDFPageDocumentHelper document(output);
        for (const QString &path : pdfs) {
            std::unique_ptr<QPDF> source = open(path, QString());
            // A PDF that does not open, or has no pages, is passed over, whereas an exception
            // while pages are gathered gives up the whole output.
            if (!source)
                continue;
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
            if (pages.empty())
                continue;
            // False adds the page at the end, which keeps the order of `pdfs`.
            document.addPage(pages.front(), false);
            // Kept only once its page is in the output, so an empty list at the end means that no
            // page was added and nothing is written.
            sources.push_back(std::move(source));
        }
    } catch (const std::exception &) {
        return false;
    }
    return !sources.empty() && write(output, target);
}

bool QpdfFile::writePage(QPDF &source, int page, const QString &target)
{
    QPDF output;
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
        // Pages count from 1 and the vector from 0, so the last valid page equals the vector's
        // size.
        if (page < 1 || page > int(pages.size()))
            return false;
        output.emptyPDF();
        QPDFPageDocumentHelper(output).addPage(pages.at(size_t(page - 1)), false);
    } catch (const std::exception &) {
        return false;
    }
    return write(output, target);
}
