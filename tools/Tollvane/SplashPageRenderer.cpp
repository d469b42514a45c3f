/*
 * Draws single PDF pages through Poppler's Splash device and hands each one back as an image over
 * the device's own bitmap. A render first gets the document, reopening it only when the path,
 * password or file has changed, then works out the scale and pixel size from the crop box. The
 * device is started on a document once, when that document is opened, and draws its pages from
 * then on. As the bitmap is shared, the caller must finish with one image before asking for the
 * next.
 */
#include "SplashPageRenderer.h"

#include <QFile>

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPointsPerInch = 72.0;
// Rows are padded to a multiple of 4 bytes, as RGB32 pixels are read as 32-bit words.
constexpr int kRowPad = 4;

// A side scaled to whole pixels, never 0 and never past the box.
int scaledSide(double side, double scale, int box)
{
    // A 612 by 792 point page in a box of 1000 has the scale 1.2626, giving 773 by 1000. A strip 1
    // by 5000 points would round to 0 pixels wide and is held at 1.
    return std::clamp(static_cast<int>(std::lround(side * scale)), 1, box);
}

std::optional<GooString> secretOf(const std::optional<QString> &password)
{
    // No password and an empty password stay different: the first gives no value, the second an
    // empty string.
    if (!password)
        return std::nullopt;
    return GooString(password->toUtf8().toStdString());
}
} // namespace

// Poppler's global parameters must exist before the device. They are declared first, so they are
// also the last member destroyed.
SplashPageRenderer::SplashPageRenderer() : m_globals(std::make_unique<GlobalParamsIniter>(nullptr))
{
    // White paper, in the device's blue-green-red order.
    SplashColor paper;
    paper[0] = paper[1] = paper[2] = 0xff;
    m_device = std::make_unique<SplashOutputDev>(splashModeXBGR8, kRowPad, false, paper, true, splashThinLineDefault,
                                                 false);
    m_device->setFontAntialias(true);
    m_device->setVectorAntialias(true);
    m_device->setFreeTypeHinting(false, false);
}

SplashPageRenderer::~SplashPageRenderer()
{
    // The device's fonts belong to the document it was started on.
    m_device.reset();
    m_document.reset();
}

PDFDoc *SplashPageRenderer::document(const QString &path, const std::optional<QString> &password)
{
    KeptFileIdentity identity = KeptFileIdentity::of(path, password);
    if (m_document && identity == m_identity)
        return m_document.get();
    m_document.reset();
    const std::optional<GooString> secret = secretOf(password);
    auto document = std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(path).toStdString()),
                                              secret, secret);
    // After a failed open no document is held, so the old identity cannot match and the next call
    // tries the file again.
    if (!document->isOk())
        return nullptr;
    // A new document brings its own fonts: the device drops the last one's.
    m_device->startDoc(document.get());
    m_document = std::move(document);
    m_identity = std::move(identity);
    return m_document.get();
}

QImage SplashPageRenderer::render(const QString &path, const std::optional<QString> &password, int page, int box)
{
    PDFDoc *pdf = document(path, password);
    if (!pdf || page < 1 || page > pdf->getNumPages() || box < 1)
        return {};
    // A quarter turn (90 or 270) swaps the sides: a 612 by 792 page turned by 90 shows as 792 by
    // 612.
    const bool turned = pdf->getPageRotate(page) % 180 != 0;
    const double width = turned ? pdf->getPageCropHeight(page) : pdf->getPageCropWidth(page);
    const double height = turned ? pdf->getPageCropWidth(page) : pdf->getPageCropHeight(page);
    const double longer = std::max(width, height);
    // Put this way round, the test turns away a NaN as well as an empty crop box, before the
    // division.
    if (!(longer > 0))
        return {};
    const double scale = box / longer;
    const int pixelsWide = scaledSide(width, scale, box);
    const int pixelsHigh = scaledSide(height, scale, box);
    // At scale 1 a point is a pixel, which is 72 dpi; a 792 point side in a box of 1584 gives
    // scale 2 and 144 dpi.
    const double dpi = kPointsPerInch * scale;
    // The slice starts at 0, 0 and has the rounded size, so the bitmap gets exactly these
    // dimensions. The page's own rotation is applied by Poppler, hence the extra rotation of 0.
    pdf->displayPageSlice(m_device.get(), page, dpi, dpi, 0, false, true, false, 0, 0, pixelsWide, pixelsHigh);
    SplashBitmap *bitmap = m_device->getBitmap();
    // RGB32 expects 0xff in the fourth byte of a pixel, which the opaque conversion fills in.
    if (!bitmap || !bitmap->getDataPtr() || !bitmap->convertToXBGR(SplashBitmap::conversionOpaque))
        return {};
    // The device draws the next page into the same bitmap: the image only borrows it.
    return QImage(static_cast<const uchar *>(bitmap->getDataPtr()), bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                  QImage::Format_RGB32);
}
