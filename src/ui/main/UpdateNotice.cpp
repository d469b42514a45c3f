/*
 * Starts the check and, on each tick, asks the manager for news; news opens one reused window
 * after a short delay, and later ticks count down to closing it.
 */
#include "ui/main/UpdateNotice.h"

#include "online/UpdateManagement.h"
#include "ui/main/UpdateDelegate.h"

#include <QTimer>

UpdateNotice::UpdateNotice(QWidget *mainWindow, const QString &recordFolder, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_manager(new UpdateManagement(recordFolder, this))
{
}

void UpdateNotice::start()
{
    m_manager->start();
}

void UpdateNotice::tick()
{
    if (m_manager->status()) {
        // Marked at once, so the window comes once however the ticks fall.
        m_manager->setHasShowMessage(true);
        QTimer::singleShot(showDelayMs, this, &UpdateNotice::showUpdateWindow);
    }
    // Counts only while the window is visible. From 180, the first tick sees 180 and the 180th
    // sees 1 and closes it; closing by hand just stops the count until the next show.
    if (m_window && m_window->isVisible() && m_ticksLeft-- <= 1) {
        m_ticksLeft = windowTicks;
        m_window->close();
    }
}

UpdateDelegate *UpdateNotice::updateWindow() const
{
    return m_window;
}

void UpdateNotice::showUpdateWindow()
{
    if (!m_window)
        m_window = new UpdateDelegate(m_mainWindow);
    m_window->setUpdateManagement(m_manager);
    m_window->show();
    m_window->raise();
    m_ticksLeft = windowTicks;
}
