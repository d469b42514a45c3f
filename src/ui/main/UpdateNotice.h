#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class UpdateDelegate;
class UpdateManagement;

// The update check of one run and its window: the check starts once, the
// main window's timer polls it, and news shows the update window above the
// main window, which closes itself after a while.
class UpdateNotice : public QObject
{
    Q_OBJECT
public:
    // Ticks of the main window's timer the update window stays up.
    static constexpr int windowTicks = 180;
    static constexpr int showDelayMs = 100;

    UpdateNotice(QWidget *mainWindow, const QString &recordFolder, QObject *parent = nullptr);

    void start();
    // One tick of the main window's timer.
    void tick();
    UpdateManagement *updateManagement() const { return m_manager; }
    // The update window once it was made.
    UpdateDelegate *updateWindow() const;

private:
    void showUpdateWindow();

    QWidget *m_mainWindow;
    UpdateManagement *m_manager;
    QPointer<UpdateDelegate> m_window;
    int m_ticksLeft = windowTicks;
};
