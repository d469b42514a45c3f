#pragma once

#include <QImage>
#include <QString>

// An address drawn as a QR code (libqrencode), so a phone's camera can open it.
class AddressQrCode
{
public:
    // Black modules on white with a quiet zone of four modules, each module
    // `moduleSize` pixels; a null image when the text cannot be encoded.
    static QImage make(const QString &text, int moduleSize = 6);
};
