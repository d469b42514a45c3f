#pragma once

#include <QObject>
#include <QPointer>
#include <QElapsedTimer>

class QWidget;

// A modal window the program opens during a test that no test answers would
// hold the test in its event loop until CTest kills the program, with nothing
// said about why. The watchdog fails the running test instead, naming the
// window's title and text, and closes the window so the program goes on.
class ModalWatchdog : public QObject
{
public:
    // How long a modal window may stand before it counts as unanswered: far
    // longer than any test takes to find and answer one on a loaded machine.
    static constexpr int kUnansweredMs = 120'000;

    explicit ModalWatchdog(int unansweredMs = kUnansweredMs, QObject *parent = nullptr);

private:
    void look();

    const int m_unansweredMs;
    QPointer<QWidget> m_watched;
    QElapsedTimer m_openFor;
};
