#include "ui/controls/UserInputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
bool isUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The close box, not the program closing its own windows.
        return event.spontaneous();
    default:
        return false;
    }
}

bool isPress(const QEvent &event)
{
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::NonClientAreaMouseButtonPress
        || event.type() == QEvent::KeyPress || event.type() == QEvent::TouchBegin;
}
} // namespace

UserInputBlock::UserInputBlock(std::function<void()> onRefused)
    : m_onRefused(std::move(onRefused))
{
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputBlock::~UserInputBlock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool UserInputBlock::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: every event of the program passes here, some to
    // objects that are being destroyed, which must not be asked anything.
    if (!isUserInput(*event) || !(watched->isWidgetType() || watched->isWindowType()))
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        event->accept(); // taken by the window: no menu shortcut fires either
    else if (event->type() == QEvent::Close || event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
             || event->type() == QEvent::Drop)
        event->ignore();
    if (isPress(*event) && m_onRefused)
        m_onRefused();
    return true;
}
