/*
 * Takes one parsed request from input to finished files. The image comes from the image loader or
 * the PDF renderer, goes to the writer, and only then is the search text made, so a text failure
 * cannot cost the page its image. The outcome tells unreadable input from a failed write, and
 * reason() words it for the caller.
 */
#include "TollvaneJob.h"

#include "PageImageWriter.h"
#include "PageRasterizer.h"
#include "SplashPageRenderer.h"
#include "TollvaneRequest.h"
#include "pages/KeptPdfDocument.h"
#include "pages/PageTextFile.h"

#include <poppler-qt6.h>

namespace {
QImage imageFor(const TollvaneRequest &request, SplashPageRenderer &renderer)
{
    if (request.kind == TollvaneRequest::Kind::ResizeImage)
        return PageRasterizer::loadImage(request.input, request.box);
    return renderer.render(request.input, request.password, request.page, request.box);
}

void writeText(const TollvaneRequest &request, KeptPdfDocument &documents)
{
    Poppler::Document *document = documents.open(request.input, request.password);
    // Poppler counts pages from 0 and the request from 1, so page 1 is index 0.
    const std::unique_ptr<Poppler::Page> page = document ? document->page(request.page - 1) : nullptr;
    if (page)
        PageTextFile::writeWholePage(*page, request.page, *request.textFolder);
}
} // namespace

TollvaneJob::Outcome TollvaneJob::run(const TollvaneRequest &request, SplashPageRenderer &renderer,
                                      KeptPdfDocument &documents)
{
    // A rendered image borrows the renderer's bitmap, so it must be written out before the
    // renderer draws again.
    const QImage image = imageFor(request, renderer);
    if (image.isNull())
        return Outcome::BadInput;
    if (!PageImageWriter::write(image, request.output, request.quality, request.thumbnailBox))
        return Outcome::WriteFailed;
    if (request.textFolder)
        writeText(request, documents);
    return Outcome::Done;
}

QString TollvaneJob::reason(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        // Done falls through to the empty string, which callers take as success.
        break;
    case Outcome::BadInput:
        return QStringLiteral("the input cannot be read");
    case Outcome::WriteFailed:
        return QStringLiteral("the output cannot be written");
    }
    return {};
}
