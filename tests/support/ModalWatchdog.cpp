/*
 * Polls for the active modal window with a timer, which also fires inside the event loop such a
 * window runs. look() remembers the window and when it was first seen, and acts once the same one
 * has stood too long.
 */
#include "ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
constexpr int kLongestLookGapMs = 2'000;

QString describe(QWidget *window)
{
    QString text = window->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(window))
        text += QStringLiteral(": ") + box->text() + QLatin1Char(' ') + box->informativeText();
    return text;
}
} // namespace

ModalWatchdog::ModalWatchdog(int unansweredMs, QObject *parent) : QObject(parent), m_unansweredMs(unansweredMs)
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ModalWatchdog::look);
    // 120000 ms would give 30000, capped to 2000; a limit of 400 gives a look every 100 ms.
    timer->start(std::min(kLongestLookGapMs, unansweredMs / 4));
}

void ModalWatchdog::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A new window, or none, restarts the clock. The QPointer turns null when its window is
    // destroyed, so a later window at the same address still counts as new.
    if (modal != m_watched) {
        m_watched = modal;
        m_openFor.start();
        return;
    }
    if (!modal || m_openFor.elapsed() < m_unansweredMs)
        return;
    ADD_FAILURE() << "a modal window stood unanswered for " << m_unansweredMs
                  << " ms and was closed: " << describe(modal).toStdString();
    // Forgotten before closing, so a window that stays open gets a full new wait instead of a
    // failure at every look.
    m_watched = nullptr;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}
