#include "ui/controls/DragFileImport.h"

#include "core/AppStrings.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

const QString DragReportNotification = QStringLiteral("DragReportNotification");

namespace {
// The topmost visible widget under `pos` (in `root`'s coordinates) among
// the descendants of `root`, leaving out `skip` and what lies inside it.
QWidget *childAtSkipping(QWidget *root, const QPoint &pos, const QWidget *skip)
{
    const QObjectList children = root->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child == skip || child->isWindow() || child->isHidden()
            || child->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const QPoint local = child->mapFromParent(pos);
        if (!child->rect().contains(local) || (!child->mask().isEmpty() && !child->mask().contains(local)))
            continue;
        QWidget *deeper = childAtSkipping(child, local, skip);
        return deeper ? deeper : child;
    }
    return nullptr;
}

// What a click does to keyboard focus, for a click this view passed on:
// the nearest widget from `receiver` up that takes focus by click gets it.
void giveClickFocus(QWidget *receiver)
{
    for (QWidget *widget = receiver; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (widget->isWindow())
            return;
    }
}

// Copy when the source offers it: dropping a file here must never make a
// file manager delete the original.
void acceptAsCopy(QDropEvent *event)
{
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    event->accept();
}
} // namespace

DragFileImport::DragFileImport(QWidget *covered)
    : QWidget(covered)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(loadAppString(QStringLiteral("DragFileI-Drop files here"), QStringLiteral("Drop files here")));
    setGeometry(covered->rect());
    covered->installEventFilter(this);
    raise();
}

bool DragFileImport::checkFilters(const QString &path) const
{
    const QString extension = QFileInfo(path).suffix();
    for (const QString &filter : m_filters) {
        if (filter == QLatin1String("*") || extension.compare(filter, Qt::CaseInsensitive) == 0)
            return true;
    }
    return m_allowDirectory && QFileInfo(path).isDir();
}

QStringList DragFileImport::acceptedPaths(const QMimeData *data) const
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (checkFilters(path))
            paths.append(path);
    }
    return paths;
}

void DragFileImport::setHighlight(bool on)
{
    if (m_highlight == on)
        return;
    m_highlight = on;
    update();
}

void DragFileImport::paintEvent(QPaintEvent *)
{
    if (!m_highlight)
        return;
    constexpr qreal frameWidth = 5;
    QPainter painter(this);
    painter.setPen(QPen(QColor(Qt::gray), frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: inset by half its width to stay inside.
    painter.drawRect(QRectF(rect()).adjusted(frameWidth / 2, frameWidth / 2, -frameWidth / 2, -frameWidth / 2));
}

void DragFileImport::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptedPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    acceptAsCopy(event);
    setHighlight(true);
}

void DragFileImport::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_highlight)
        acceptAsCopy(event);
    else
        event->ignore();
}

void DragFileImport::dragLeaveEvent(QDragLeaveEvent *)
{
    setHighlight(false);
}

void DragFileImport::dropEvent(QDropEvent *event)
{
    setHighlight(false);
    const QStringList paths = acceptedPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    acceptAsCopy(event);
    m_dragResult = paths;
    NotificationCenter::defaultCenter().post(DragReportNotification, this);
    emit filesDropped(paths);
}

bool DragFileImport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // A control added later would sit above the drop target.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child != this && child->isWidgetType())
                raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DragFileImport::event(QEvent *event)
{
    if (passOn(event))
        return true;
    return QWidget::event(event);
}

QWidget *DragFileImport::widgetBeneath(const QPoint &globalPos) const
{
    QWidget *covered = parentWidget();
    QWidget *beneath = childAtSkipping(covered, covered->mapFromGlobal(globalPos), this);
    return beneath ? beneath : covered;
}

bool DragFileImport::passOn(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool pressing = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        // Like an implicit mouse grab: moves and the release go where the press went.
        QWidget *receiver = (pressing || !m_mouseReceiver) ? widgetBeneath(mouse->globalPosition().toPoint())
                                                           : m_mouseReceiver.data();
        if (pressing) {
            m_mouseReceiver = receiver;
            giveClickFocus(receiver);
        }
        if (mouse->buttons() == Qt::NoButton)
            m_mouseReceiver = nullptr;
        setCursor(receiver->cursor());
        if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton && !receiver->hasMouseTracking())
            return true;
        QMouseEvent copy(event->type(), receiver->mapFromGlobal(mouse->globalPosition()), mouse->scenePosition(),
                         mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                         mouse->pointingDevice());
        // The device keeps the time of the last press it delivered: a copy
        // without the window system's time made the next press seem long
        // after it, so two clicks never became a double click.
        copy.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(receiver, &copy);
        return true;
    }
    case QEvent::Wheel: {
        // The application hands a wheel turn a widget ignores on to its
        // parents (a label to the list that scrolls it), but only the window
        // system's own turns: a copy made here goes up the same way by hand.
        auto *wheel = static_cast<QWheelEvent *>(event);
        for (QWidget *receiver = widgetBeneath(wheel->globalPosition().toPoint()); receiver;
             receiver = receiver->parentWidget()) {
            QWheelEvent copy(receiver->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                             wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                             wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
            copy.ignore();
            QCoreApplication::sendEvent(receiver, &copy);
            if (copy.isAccepted() || receiver->isWindow() || receiver->testAttribute(Qt::WA_NoMousePropagation))
                break;
        }
        return true;
    }
    case QEvent::ContextMenu: {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        QWidget *receiver = widgetBeneath(menu->globalPos());
        QContextMenuEvent copy(menu->reason(), receiver->mapFromGlobal(menu->globalPos()), menu->globalPos(),
                               menu->modifiers());
        QCoreApplication::sendEvent(receiver, &copy);
        return true;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        QWidget *receiver = widgetBeneath(help->globalPos());
        QHelpEvent copy(QEvent::ToolTip, receiver->mapFromGlobal(help->globalPos()), help->globalPos());
        QCoreApplication::sendEvent(receiver, &copy);
        return true;
    }
    default:
        return false;
    }
}
