// Tollvane: our page-image tool. The program starts it with one flag,
//   -w  render one page of a PDF into a JPG (and, with "x", write the page's
//       search text as the text extractor does)
//   -r  resize an image into a JPG
// and writes the encoded argument line on its standard input (ToolArgumentLine).
// Exit status 0 with the output (and its thumbnail) written, anything else
// with no output file.
//   -s  serve: many requests, one per line, each answered on standard output
//       (ToolRequestServer); the paths and passwords still come only through
//       standard input.

#include "SplashPageRenderer.h"
#include "TollvaneJob.h"
#include "TollvaneRequest.h"
#include "core/ToolRequestServer.h"
#include "pages/KeptPdfDocument.h"
#include "platform/security/SecurityBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QThreadPool>

#include <malloc.h>

namespace {
enum ExitCode { Done = 0, BadRequest = 1, BadInput = 2, WriteFailed = 3 };

// A served tool draws one page after another into buffers of much the same
// size (tens of megabytes). Left to its defaults the heap hands each back to
// the kernel and gets fresh zeroed pages for the next one; kept, they are
// reused as they are.
// (32 MB, a page of 2,800 pixels square, is the most the heap takes on;
// larger pages come and go as before.)
void keepPageBuffersForReuse()
{
    constexpr int kLargestHeapBuffer = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer);
    mallopt(M_TRIM_THRESHOLD, 4 * kLargestHeapBuffer);
}

int failWith(ExitCode code, const QString &reason)
{
    QTextStream(stderr) << "Tollvane: " << reason << '\n';
    return code;
}

int runOnce(const QString &flag)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return failWith(BadRequest, QStringLiteral("no standard input"));
    constexpr qint64 largest = TollvaneRequest::kLargestInput;
    QByteArray request;
    // A pipe hands its data over in pieces; read up to its end.
    for (QByteArray piece; !(piece = input.read(largest + 1 - request.size())).isEmpty();) {
        request += piece;
        if (request.size() > largest)
            break;
    }
    if (request.size() > largest)
        return failWith(BadRequest, QStringLiteral("standard input too long"));

    QString error;
    const std::optional<TollvaneRequest> job = TollvaneRequest::read(flag, request, &error);
    if (!job)
        return failWith(BadRequest, error);
    SplashPageRenderer renderer;
    KeptPdfDocument documents;
    const TollvaneJob::Outcome outcome = TollvaneJob::run(*job, renderer, documents);
    switch (outcome) {
    case TollvaneJob::Outcome::Done:
        break;
    case TollvaneJob::Outcome::BadInput:
        return failWith(BadInput, TollvaneJob::reason(outcome));
    case TollvaneJob::Outcome::WriteFailed:
        return failWith(WriteFailed, TollvaneJob::reason(outcome));
    }
    return Done;
}

// The renderer (its output device with its fonts and bitmap) and the
// documents stay open from request to request.
int serve()
{
    SplashPageRenderer renderer;
    KeptPdfDocument documents;
    return ToolRequestServer(stdin, stdout, TollvaneRequest::kLargestInput)
        .serve([&](const QString &flag, const QByteArray &key, const QByteArray &encoded) {
            QString error;
            const std::optional<TollvaneRequest> job = TollvaneRequest::read(flag, key, encoded, &error);
            return job ? TollvaneJob::reason(TollvaneJob::run(*job, renderer, documents)) : error;
        });
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Several of us run side by side, one per page worker: each keeps to one
    // core rather than spreading its image scaling over helper threads.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return failWith(BadRequest, QStringLiteral("usage: Tollvane -w|-r|-s < key and argument line(s)"));
    loadSvSecurityDylib();
    if (arguments[1] == QLatin1String("-s")) {
        keepPageBuffersForReuse();
        return serve();
    }
    return runOnce(arguments[1]);
}
