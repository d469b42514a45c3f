#pragma once

#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QProcess;

namespace Poppler {
class Document;
}

// An opened PDF shared by a page source and its converter.
using PdfDocumentRef = std::shared_ptr<Poppler::Document>;

// Turns pages of one PDF into page files (SWF or JPG) in its own work folder.
// One converter serves all page workers of an import at once: the render calls
// may run on several threads together, and tryFlag/maxtime may change while
// they run (a changed value applies to every command built afterwards).
class PDFToPageConverter
{
public:
    // Makes a fresh work folder under the program's private temporary base.
    PDFToPageConverter(const QString &pdfPath, PdfDocumentRef document, int quality, int dpi,
                       const QString &password);
    virtual ~PDFToPageConverter();

    PDFToPageConverter(const PDFToPageConverter &) = delete;
    PDFToPageConverter &operator=(const PDFToPageConverter &) = delete;

    int quality() const { return guarded(m_quality); }
    void setQuality(int quality) { guard(m_quality, quality); }
    QString PDFPath() const { return guarded(m_pdfPath); }
    void setPDFPath(const QString &path) { guard(m_pdfPath, path); }
    QString converterWorkFolder() const { return guarded(m_workFolder); }
    void setConverterWorkFolder(const QString &folder) { guard(m_workFolder, folder); }
    int DPI() const { return guarded(m_dpi); }
    void setDPI(int dpi) { guard(m_dpi, dpi); }
    PdfDocumentRef PDFDoc() const { return guarded(m_document); }
    void setPDFDoc(PdfDocumentRef document) { guard(m_document, std::move(document)); }
    QString password() const { return guarded(m_password); }
    void setPassword(const QString &password) { guard(m_password, password); }
    // Bit set of extra pdf2swf options (PDFToSWFPageConverter::tryFlagOptions).
    int tryFlag() const { return m_tryFlag.load(); }
    void setTryFlag(int flag) { m_tryFlag.store(flag); }
    // Seconds for pdf2swf's "-Q" option.
    int maxtime() const { return m_maxtime.load(); }
    void setMaxtime(int seconds) { m_maxtime.store(seconds); }
    // When set, each JPG page drawn also leaves its search text in this
    // folder (what the text extractor writes for a page it does not cut), read
    // in the same job as the image.
    QString searchTextFolder() const { return guarded(m_searchTextFolder); }
    void setSearchTextFolder(const QString &folder) { guard(m_searchTextFolder, folder); }

    // Path of page `page`'s SWF file; empty in this base class, and when the
    // document is encrypted and the password does not unlock it.
    virtual QString swfPageAt(int page);
    // Path of a JPG of page `page` fitting a square of `box` pixels; empty in
    // this base class, without a document, or when the password does not
    // unlock it. Throws ConvertFailure when the page cannot be made.
    virtual QString renderPageImage(int page, int quality, int box);
    // Both give renderPageImage(): the first is used for pages and phone pages,
    // the second for thumbnails.
    QString jpgPageAt(int page, int quality, int box);
    QString thumbPageAt(int page, int quality, int box);

    // The box a page source renders its pages in: the larger of DPI x 10 and
    // the longest side of the first page's crop box at DPI, at most
    // longestPageSide(DPI).
    int defaultPageBox() const;
    // 4,096 pixels at the best quality level's DPI, in proportion at others.
    static int longestPageSide(int dpi);

    // Ends every tool run of this converter now (each ends as a failed page)
    // and makes later runs fail at once. Used when an import is stopped or
    // has given up, so no child process outlives it.
    void cancelRunningTools();
    bool isCancelled() const { return m_cancelled.load(); }

    // Width and height in points of the first page's crop box; zero when the
    // file does not open or has no pages. The file is not unlocked.
    static QSizeF pageSizeOfPDF(const QString &path, const QString &password = QString());

protected:
    // True when the document is not encrypted, or is open with `password`.
    // Never called concurrently with another access to the document.
    bool documentIsUsable();
    // Whether the document is encrypted (false without a document).
    bool documentIsEncrypted() const;
    // Waits for a started tool; true when it ended by itself with status 0.
    // Kills it and answers false once cancelRunningTools() was called.
    bool waitForTool(QProcess &process) const;

private:
    template <typename T>
    T guarded(const T &field) const
    {
        std::lock_guard lock(m_mutex);
        return field;
    }
    template <typename T, typename V>
    void guard(T &field, V &&value)
    {
        std::lock_guard lock(m_mutex);
        field = std::forward<V>(value);
    }

    mutable std::mutex m_mutex; // guards the fields below but the atomics, and the document
    int m_quality;
    QString m_pdfPath;
    QString m_workFolder;
    int m_dpi;
    PdfDocumentRef m_document;
    QString m_password;
    QString m_searchTextFolder;
    std::atomic<int> m_tryFlag{0};
    std::atomic<int> m_maxtime{0};
    std::atomic<bool> m_cancelled{false};
};
