#include "TollvaneJob.h"

#include "PageImageWriter.h"
#include "PageRasterizer.h"
#include "TollvaneRequest.h"
#include "pages/KeptPdfDocument.h"

#include <poppler-qt6.h>

namespace {
QImage imageFor(const TollvaneRequest &request, KeptPdfDocument &documents)
{
    if (request.kind == TollvaneRequest::Kind::ResizeImage)
        return PageRasterizer::loadImage(request.input, request.box);
    Poppler::Document *document = documents.open(request.input, request.password);
    return document ? PageRasterizer::renderPdfPage(*document, request.page, request.box) : QImage();
}
} // namespace

TollvaneJob::Outcome TollvaneJob::run(const TollvaneRequest &request, KeptPdfDocument &documents)
{
    const QImage image = imageFor(request, documents);
    if (image.isNull())
        return Outcome::BadInput;
    if (!PageImageWriter::write(image, request.output, request.quality, request.thumbnailBox))
        return Outcome::WriteFailed;
    return Outcome::Done;
}

QString TollvaneJob::reason(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        break;
    case Outcome::BadInput:
        return QStringLiteral("the input cannot be read");
    case Outcome::WriteFailed:
        return QStringLiteral("the output cannot be written");
    }
    return {};
}
