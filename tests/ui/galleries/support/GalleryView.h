#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>

class QWebEngineView;

// Reading and clicking a gallery page as the user does.
namespace GalleryView {
// The script's value, waiting for it (an invalid value after `limitMs`).
QVariant evaluate(QWebEngineView *view, const QString &script, int limitMs = 5000);
// Whether the element's state is shown ("installed_btnStyle1" ...).
bool isShown(QWebEngineView *view, const QString &elementId);
// A mouse click in the middle of the element's first child (the page's
// buttons hold their label in a span); false when the element is missing.
bool click(QWebEngineView *view, const QString &elementId);
} // namespace GalleryView
