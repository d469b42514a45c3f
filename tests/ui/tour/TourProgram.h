#pragma once

#include <QObject>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>

// The program as the tour's main-window stops open it; each answers the
// SorvaneAppDelegate, which owns the windows.
namespace TourProgram {

// The program as it starts (with its demo book), showing `pages` instead of
// the demo's when given.
std::unique_ptr<QObject> openMainWindow(const QSize &size, const std::optional<QStringList> &pages);
// The program after the user opened a book written from the manual.
std::unique_ptr<QObject> openMainWindowWithBook();
// That book once its preview is written, served and drawn in the pane.
std::unique_ptr<QObject> openMainWindowWithPreview();

} // namespace TourProgram
