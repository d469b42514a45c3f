/*
 * Encodes a text with libqrencode and paints the resulting symbol module by module into an RGB
 * image.
 */
#include "ui/main/AddressQrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {
constexpr int kQuietZone = 4;

struct QRcodeFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

QImage AddressQrCode::make(const QString &text, int moduleSize)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits, and the final 1 keeps upper
    // and lower case apart.
    const std::unique_ptr<QRcode, QRcodeFree> code(QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code || moduleSize < 1)
        return {};
    // The quiet zone counts on both sides: 21 modules at 6 pixels give (21 + 8) * 6 = 174 pixels.
    const int side = (code->width + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each byte tells a dark module.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize, moduleSize,
                                 Qt::black);
        }
    }
    return image;
}
