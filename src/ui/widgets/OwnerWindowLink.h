#pragma once

#include <QByteArray>
#include <QObject>

class QDialog;
class QSocketNotifier;
class QWindow;

// Keeps a settings window in front of the window of the program that opened
// it, though that window belongs to another process: the window manager
// treats the settings window as that window's modal dialog (transient for it,
// marked modal), so it stays above it; and a line "raise" read from the
// program (standard input) brings it to the front and gives it the keyboard.
class OwnerWindowLink : public QObject
{
    Q_OBJECT
public:
    // `ownerWindowId`: the native id of the owner's window, 0 for none;
    // `commandFd`: where the owner's lines come from, -1 for nowhere.
    OwnerWindowLink(QDialog &dialog, quintptr ownerWindowId, int commandFd);

    // Makes `dialog` the modal dialog of `owner` (before it is shown).
    static void standOver(QDialog &dialog, QWindow *owner);
    // Brings the dialog to the front with the keyboard.
    void bringForward();

private:
    void readCommands();

    QDialog &m_dialog;
    QSocketNotifier *m_commands = nullptr;
    QByteArray m_pending;
};
