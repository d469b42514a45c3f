/*
 * Turns a window choice into its stored text and back; text() and read() share the three words
 * below, so the two directions agree.
 */
#include "output/AppWindowSize.h"

#include <QStringList>

namespace {
const QString kLargest = QStringLiteral("MAX");
const QString kFullScreen = QStringLiteral("FULLSCREEN");
const QString kCustom = QStringLiteral("CUSTOM");
} // namespace

QString AppWindowSize::text(int choice, int width, int height)
{
    switch (choice) {
    case FullScreen:
        return kFullScreen;
    case CustomSize:
        // CustomSize with 1024 and 768 gives "CUSTOM:1024,768".
        return QStringLiteral("%1:%2,%3").arg(kCustom).arg(width).arg(height);
    default:
        return kLargest;
    }
}

AppWindowSize::Reading AppWindowSize::read(const QString &text)
{
    // Splitting an empty text still gives one part, so first() has something to return.
    const QStringList parts = text.split(QLatin1Char(':'));
    Reading reading;
    if (parts.first() == kFullScreen) {
        reading.choice = FullScreen;
    } else if (parts.first() == kCustom) {
        reading.choice = CustomSize;
        const QStringList pieces = parts.size() > 1 ? parts.at(1).split(QLatin1Char(',')) : QStringList();
        // "CUSTOM:1024" keeps the choice but leaves the size unset.
        if (pieces.size() == 2)
            reading.size = QSize(pieces.at(0).trimmed().toInt(), pieces.at(1).trimmed().toInt());
    }
    return reading;
}
