/*
 * Offers static helpers around widgets that hold no state of their own. The link label relies on
 * the URL check to choose between clickable rich text and plain text; the snapshot and the menu
 * helper stand alone, and return a null result for missing input.
 */
#include "ui/controls/WindowUtility.h"

#include "core/HyperLinkString.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

bool WindowUtility::isSafeLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // Other schemes, such as file or javascript, get this far and fail the comparison; a bare
    // "mailto:" fails on its empty path.
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

QImage WindowUtility::snapRectInWindow(QWidget *window, const QRect &rect)
{
    if (!window || !window->isVisible() || rect.isEmpty())
        return QImage();
    const QRect shown = rect.intersected(window->rect());
    if (shown.isEmpty())
        return QImage();

    // grab() takes an invalid rectangle for "everything", so it only ever
    // sees the checked, non-empty part.
    const QPixmap captured = window->grab(shown);
    const qreal ratio = captured.devicePixelRatio();
    QImage image(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // For a `rect` at x -10 and 50 wide, `shown` starts at 0 and the pixmap is drawn at x 10,
    // which leaves ten transparent columns on the left.
    painter.drawPixmap(shown.topLeft() - rect.topLeft(), captured);
    painter.end();
    return image;
}

void WindowUtility::setHyperlinkToTextField(QLabel *label, const QString &text, const QUrl &url)
{
    if (!label)
        return;
    if (isSafeLink(url)) {
        // Each setting made here is also made in the other branch, so a label can switch between
        // link and plain text on reuse.
        label->setTextFormat(Qt::RichText);
        label->setText(HyperLinkString::hyperlinkFromString(text, url));
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        label->setCursor(Qt::PointingHandCursor);
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->unsetCursor();
    }
    label->setAccessibleName(text);
}

QAction *WindowUtility::simulatePopMenu(QMenu *menu, const QPoint &point, QWidget *view)
{
    if (!menu || !view)
        return nullptr;
    // exec() runs its own event loop, so other events are handled before this returns.
    return menu->exec(view->mapToGlobal(point));
}
