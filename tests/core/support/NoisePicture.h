#pragma once

#include <QImage>
#include <QSize>

// A picture of random pixels, every byte of every pixel its own value: what
// an image scaler's rounding and edge handling show on.
class NoisePicture
{
public:
    static QImage make(const QSize &size, quint32 seed);
};
