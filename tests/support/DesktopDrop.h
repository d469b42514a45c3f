#pragma once

#include <QPointF>
#include <QStringList>

#include <memory>

class QMimeData;
class QWidget;

// Drags as a file manager would: local paths become file URLs, texts with
// "://" stay addresses.
namespace DesktopDrop {
std::unique_ptr<QMimeData> urlsOf(const QStringList &paths);
// Sends a drag entering `target` and a drop of `paths` at `at`; answers
// whether the drop was accepted.
bool drop(QWidget *target, const QStringList &paths, QPointF at = QPointF(10, 10));
} // namespace DesktopDrop
