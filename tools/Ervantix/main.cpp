// Ervantix: our text extractor. The program starts it with a flag and writes
// the encoded argument line on its standard input (ToolArgumentLine).
// "-w": for every page asked for it writes the page's text file and rectangle
// file (PageTextFile), or those of both halves of a page it cuts in two.
// "-b": it writes one page of the book's basic HTML version (BasicHtmlPage).
// Exit status 0 when everything asked for was written.
// "-s": it serves "-w" and "-b" requests, one per line, each answered on
// standard output (ToolRequestServer), until its input ends.

#include "BasicHtmlRequest.h"
#include "ErvantixRequest.h"
#include "pages/PageText.h"
#include "pages/PageTextFile.h"
#include "core/ToolRequestServer.h"
#include "pages/KeptPdfDocument.h"
#include "pages/SearchTextFiles.h"
#include "platform/security/SecurityBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>

#include <poppler-qt6.h>

namespace {
enum ExitCode { Done = 0, BadRequest = 1, BadInput = 2, WriteFailed = 3 };

// How a job went: a reason (never a path or a password) unless it was done.
struct Outcome
{
    ExitCode code = Done;
    QString reason;
};

// The argument line is short; anything much longer is not ours.
constexpr qint64 kLargestInput = 1 << 20;
// More text than any page holds; a larger file is cut there.
constexpr qint64 kLargestText = 16 << 20;

QByteArray readInput(QFile &input)
{
    QByteArray request;
    // A pipe hands its data over in pieces; read up to its end.
    for (QByteArray piece; !(piece = input.read(kLargestInput + 1 - request.size())).isEmpty();) {
        request += piece;
        if (request.size() > kLargestInput)
            break;
    }
    return request;
}

// The page text of a "-b" job; a missing or unreadable file is no text.
QString pageText(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // Read as much as the file holds: asked for the largest text at once, the
    // reader would set that much memory aside for every page.
    return QString::fromUtf8(file.read(std::min(file.size(), kLargestText)));
}

Outcome writeBasicHtmlPage(const QByteArray &request)
{
    QString error;
    std::optional<BasicHtmlRequest> job = BasicHtmlRequest::read(request, &error);
    if (!job)
        return {BadRequest, error};
    job->page.text = pageText(job->textPath);
    if (!job->page.write(job->templatePath, job->outputFolder))
        return {WriteFailed, QStringLiteral("the page was not written")};
    return {};
}

// Writes the files of one page; false when the page is missing or a file
// cannot be written.
bool writePage(Poppler::Document &document, int page, const ErvantixRequest &job)
{
    if (page > document.numPages())
        return false;
    const std::unique_ptr<Poppler::Page> pdfPage = document.page(page - 1);
    if (!pdfPage)
        return false;
    const QSizeF size = pdfPage->pageSizeF();
    const QString &folder = job.outputFolder;
    if (!job.splitsPage(size))
        return PageTextFile::writeWholePage(*pdfPage, page, folder);
    const double half = size.width() / 2;
    for (int side = 0; side < 2; ++side) {
        const PageText text = PageText::ofRegion(*pdfPage, QRectF(side * half, 0, half, size.height()));
        if (!PageTextFile::write(text, SearchTextFiles::getText(side, page, folder),
                                 SearchTextFiles::getRect(side, page, folder)))
            return false;
    }
    return true;
}

Outcome writeTextFiles(const QString &flag, const QByteArray &request, KeptPdfDocument &documents)
{
    QString error;
    const std::optional<ErvantixRequest> job = ErvantixRequest::read(flag, request, &error);
    if (!job)
        return {BadRequest, error};
    Poppler::Document *document = documents.open(job->input, job->password);
    if (!document)
        return {BadInput, QStringLiteral("the PDF cannot be opened")};
    bool allWritten = true;
    for (const int page : job->pages)
        allWritten = writePage(*document, page, *job) && allWritten;
    if (!allWritten)
        return {WriteFailed, QStringLiteral("some pages were not written")};
    return {};
}

// `request` holds the key text and, on the next line, the encoded argument line.
Outcome carryOut(const QString &flag, const QByteArray &request, KeptPdfDocument &documents)
{
    if (flag == QLatin1String("-b"))
        return writeBasicHtmlPage(request);
    return writeTextFiles(flag, request, documents);
}

int serve()
{
    KeptPdfDocument documents;
    return ToolRequestServer(stdin, stdout, kLargestInput)
        .serve([&documents](const QString &flag, const QByteArray &key, const QByteArray &encoded) {
            return carryOut(flag, key + '\n' + encoded, documents).reason;
        });
}

int failWith(ExitCode code, const QString &reason)
{
    QTextStream(stderr) << "Ervantix: " << reason << '\n';
    return code;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return failWith(BadRequest, QStringLiteral("usage: Ervantix -w|-b|-s < key and argument line(s)"));
    loadSvSecurityDylib();
    if (arguments[1] == QLatin1String("-s"))
        return serve();

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return failWith(BadRequest, QStringLiteral("no standard input"));
    const QByteArray request = readInput(input);
    if (request.size() > kLargestInput)
        return failWith(BadRequest, QStringLiteral("standard input too long"));
    KeptPdfDocument documents;
    const Outcome outcome = carryOut(arguments[1], request, documents);
    return outcome.code == Done ? Done : failWith(outcome.code, outcome.reason);
}
