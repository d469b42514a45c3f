#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>

class QAction;
class QLabel;
class QMenu;
class QWidget;

// The shared helpers that need widgets: window snapshots, link labels and
// pop-up menus. Their headless neighbours live in core: ImageUtility (images),
// HyperLinkString (link and colour texts) and AppUtility (everything else).
class WindowUtility
{
public:
    // The part `rect` (in `window`'s own coordinates, y down) of what `window`
    // shows, at the screen's pixel density. Parts of the rectangle outside the
    // window stay transparent. A null image when `window` is missing or not
    // shown, or when the rectangle is empty or lies wholly outside it.
    static QImage snapRectInWindow(QWidget *window, const QRect &rect);

    // Whether the program may hand `url` to the user's browser: http and
    // https addresses with a host, and mailto addresses; nothing local or
    // scripted.
    static bool isSafeLink(const QUrl &url);

    // Shows `text` in `label` as a link to `url` that opens in the user's
    // browser. Only http, https (with a host) and mailto addresses become
    // links; any other address leaves the text as plain text, so a link
    // label can never start a script or open a local file. The label is
    // selectable and reachable by keyboard, not editable.
    static void setHyperlinkToTextField(QLabel *label, const QString &text, const QUrl &url);

    // Pops `menu` up as a context menu of `view` with its top-left corner at
    // `point` (in `view`'s coordinates) and returns when it is dismissed: the
    // chosen action (which has been triggered), or nullptr.
    static QAction *simulatePopMenu(QMenu *menu, const QPoint &point, QWidget *view);
};
