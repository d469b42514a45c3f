#pragma once

#include "PDFToPageConverter.h"

#include <QStringList>

#include <memory>

class QProcess;

// The converter the program makes: SWF pages through pdf2swf, JPG pages
// through our page-image tool, served by one long-lived tool per calling
// thread (ServedToolSession) rather than one tool start per page. There is no bundled pdf2swf on
// this platform; when none is found the SWF engine is missing and a SWF page
// request renders the page as JPG instead (logged once per converter).
class PDFToSWFPageConverter : public PDFToPageConverter
{
public:
    using PDFToPageConverter::PDFToPageConverter;
    ~PDFToSWFPageConverter() override;

    // pdf2swf from the tools folder, else from the folder installPDF2SWF
    // unpacked to, else a "pdf2swf" on PATH; empty when there is none.
    static QString pdf2swfToolPath();
    static bool isSWFEngineAvailable();

    // The page-image tool this converter starts: PageImageTool::defaultToolPath()
    // unless another one was set (a stand-in for tests).
    QString pageImageToolPath() const;
    void setPageImageToolPath(const QString &path);

    // pdf2swf's options for the try flags, in order (only the low eight bits
    // count; 0 gives the default set).
    static QStringList tryFlagOptions(int tryFlag, int maxtime);
    // pdf2swf's argument list for page `page` of `pdfPath` into `output`.
    // Never a password: an encrypted PDF reaches pdf2swf as a decrypted copy
    // in the private work folder (swfSourcePath()).
    QStringList swfArguments(const QString &pdfPath, int page, const QString &output);
    // pdf2swf started on those arguments (not waited for); nullptr when it
    // cannot be started.
    std::unique_ptr<QProcess> swfTaskOfPDF(const QString &pdfPath, int page, const QString &output);

    QString swfPageAt(int page) override;
    QString renderPageImage(int page, int quality, int box) override;

private:
    // The PDF pdf2swf reads: the PDF itself, or for an encrypted one a
    // decrypted copy made once; empty when that copy cannot be made.
    QString swfSourcePath();

    mutable std::mutex m_toolMutex;
    QString m_pageImageTool;
    std::once_flag m_jpgInsteadOfSwfLogged;
    std::once_flag m_decryptedCopyMade;
    QString m_decryptedCopy;
};
