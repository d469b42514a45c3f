#include "ui/widgets/OwnerWindowLink.h"

#include <QDialog>
#include <QSocketNotifier>
#include <QWindow>

#include <unistd.h>

OwnerWindowLink::OwnerWindowLink(QDialog &dialog, quintptr ownerWindowId, int commandFd)
    : QObject(&dialog)
    , m_dialog(dialog)
{
    if (ownerWindowId != 0) {
        // Null where the platform has no windows of other programs (offscreen).
        if (QWindow *owner = QWindow::fromWinId(WId(ownerWindowId))) {
            static_cast<QObject *>(owner)->setParent(this);
            standOver(dialog, owner);
        }
    }
    if (commandFd >= 0) {
        m_commands = new QSocketNotifier(commandFd, QSocketNotifier::Read, this);
        connect(m_commands, &QSocketNotifier::activated, this, &OwnerWindowLink::readCommands);
    }
}

void OwnerWindowLink::standOver(QDialog &dialog, QWindow *owner)
{
    // Window-modal over its owner: the window manager keeps a modal transient
    // above the window it belongs to and hands it clicks meant for that one.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.winId();
    dialog.windowHandle()->setTransientParent(owner);
}

void OwnerWindowLink::bringForward()
{
    if (!m_dialog.isVisible())
        return;
    m_dialog.raise();
    m_dialog.activateWindow();
}

void OwnerWindowLink::readCommands()
{
    char buffer[256];
    const ssize_t got = ::read(int(m_commands->socket()), buffer, sizeof buffer);
    if (got <= 0) {
        // The owner closed its end: no more lines will come.
        m_commands->setEnabled(false);
        return;
    }
    m_pending.append(buffer, got);
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line == "raise")
            bringForward();
    }
    // A line that never ends is no command of ours.
    if (m_pending.size() > 1024)
        m_pending.clear();
}
