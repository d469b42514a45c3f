// Tollvane: our page-image tool. The program starts it with one flag,
//   -w  render one page of a PDF into a JPG
//   -r  resize an image into a JPG
// and writes the encoded argument line on its standard input (ToolArgumentLine).
// Exit status 0 with the output (and its thumbnail) written, anything else
// with no output file.

#include "PageImageWriter.h"
#include "PageRasterizer.h"
#include "TollvaneRequest.h"
#include "platform/security/SecurityBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QThreadPool>

namespace {
enum ExitCode { Done = 0, BadRequest = 1, BadInput = 2, WriteFailed = 3 };

// The argument line is short; anything much longer is not ours.
constexpr qint64 kLargestInput = 1 << 20;

int failWith(ExitCode code, const QString &reason)
{
    QTextStream(stderr) << "Tollvane: " << reason << '\n';
    return code;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Several of us run side by side, one per page: each keeps to one core
    // rather than spreading its image scaling over helper threads.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return failWith(BadRequest, QStringLiteral("usage: Tollvane -w|-r < key and argument line"));

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return failWith(BadRequest, QStringLiteral("no standard input"));
    QByteArray request;
    // A pipe hands its data over in pieces; read up to its end.
    for (QByteArray piece; !(piece = input.read(kLargestInput + 1 - request.size())).isEmpty();) {
        request += piece;
        if (request.size() > kLargestInput)
            break;
    }
    if (request.size() > kLargestInput)
        return failWith(BadRequest, QStringLiteral("standard input too long"));

    loadSvSecurityDylib();
    QString error;
    const std::optional<TollvaneRequest> job = TollvaneRequest::read(arguments[1], request, &error);
    if (!job)
        return failWith(BadRequest, error);

    const QImage image = job->kind == TollvaneRequest::Kind::RenderPdfPage
                             ? PageRasterizer::renderPdfPage(job->input, job->password, job->page, job->box)
                             : PageRasterizer::loadImage(job->input, job->box);
    if (image.isNull())
        return failWith(BadInput, QStringLiteral("the input cannot be read"));
    if (!PageImageWriter::write(image, job->output, job->quality, job->thumbnailBox))
        return failWith(WriteFailed, QStringLiteral("the output cannot be written"));
    return Done;
}
