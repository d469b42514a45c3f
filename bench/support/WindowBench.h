#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "support/TestEnvironment.h"

// What every window benchmark sets before its QApplication: no screen needed,
// the web engine's sandbox off (as in the tests), a line per printf as it
// happens, and the tests' private home.
inline void prepareWindowBench()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TestEnvironment::setUp();
}

// Seconds the event loop ran until `done` held, looking every `pollMs`, or -1
// when it still did not hold after `limitSeconds`: how the window benchmarks
// time work that ends in a signal or a page state.
inline double secondsUntil(const std::function<bool()> &done, int limitSeconds, int pollMs = 5)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > limitSeconds * 1000)
            loop.quit();
    });
    poll.start(pollMs);
    loop.exec();
    return done() ? timer.elapsed() / 1000.0 : -1;
}
