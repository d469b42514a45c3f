#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs `answer` on the next visible top-level window of type T, looking again
// every tenth of a second until one shows: how a test fills in a modal
// dialog that the code under test opens with exec(). A failed assertion in
// `answer` leaves the window open: it is hidden then, which ends a dialog's
// exec(), so the test reports the failure instead of waiting for ever.
template<typename T>
void whenShown(std::function<void(T &)> answer)
{
    QTimer::singleShot(100, [answer] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<T *>(top); window && window->isVisible()) {
                answer(*window);
                if (::testing::Test::HasFatalFailure() && window->isVisible())
                    window->hide();
                return;
            }
        }
        whenShown<T>(answer);
    });
}
