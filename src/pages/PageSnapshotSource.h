#pragma once

#include <QList>
#include <QString>

class FlashPageSource;

// What one page image of the mobile version is drawn from: a page of the PDF
// the book was imported from, an image page, or a SWF page (which cannot be
// drawn here: it has no PDF behind it).
class PageSnapshotSource
{
public:
    enum class Kind { Image, PdfPage, Swf };

    // An image page, or a SWF page when the file ends in ".swf".
    static PageSnapshotSource ofPageFile(const QString &path);
    // Page `pageNumber` (from 1) of the PDF, opened with `password` when set.
    static PageSnapshotSource ofPdfPage(const QString &pdfPath, int pageNumber, const QString &password = {});
    // One source per page of `source`, in page order: the PDF's pages when
    // the pages were imported from a PDF (SWF pages included), else the page
    // files themselves.
    static QList<PageSnapshotSource> ofPageSource(const FlashPageSource &source);

    Kind kind() const { return m_kind; }
    // The image or SWF file, or the PDF.
    QString path() const { return m_path; }
    int pdfPageNumber() const { return m_pdfPageNumber; }
    QString password() const { return m_password; }
    // How the page is named to the user: the file's name, or
    // "<PDF name>, page N".
    QString displayName() const;

private:
    Kind m_kind = Kind::Image;
    QString m_path;
    int m_pdfPageNumber = 0;
    QString m_password;
};
