#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Where the main window goes on a screen whose usable area is `available`
// (top-left origin, the screen's own offset included). A custom size is
// centred on that area, shrunk to fit it when it is larger; without one the
// window takes the whole area. An empty area gives an empty frame.
QRect mainWindowFrame(const QRect &available, const std::optional<QSize> &customSize);
