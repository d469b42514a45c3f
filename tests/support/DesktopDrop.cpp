/*
 * Imitates a drag from outside the program: the paths become URL mime data, and a drag-enter and
 * then a drop event go straight to the widget.
 */
#include "support/DesktopDrop.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

std::unique_ptr<QMimeData> DesktopDrop::urlsOf(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

bool DesktopDrop::drop(QWidget *target, const QStringList &paths, QPointF at)
{
    // Both events only borrow this mime data, so it must outlive the two synchronous sendEvent
    // calls below.
    const std::unique_ptr<QMimeData> data = urlsOf(paths);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}
