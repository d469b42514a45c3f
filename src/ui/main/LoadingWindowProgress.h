#pragma once

#include "platform/NotificationCenter.h"
#include "ui/controls/LoadingWindowDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <mutex>

class QWidget;

// The one loading window of the main window and what feeds it. Long work
// (opening a project, building the preview) asks for it from any thread
// with showLoadingTitle; the window itself is made and changed on the main
// thread only. From the first request until it closes, the window belongs to
// one task: the book writer's step notifications of that task (by their
// "id"; one without "id" is taken too) show the step's text and progress,
// and the last step closes the window half a second later.
class LoadingWindowProgress : public QObject
{
    Q_OBJECT
public:
    static constexpr int closeDelayMs = 500;

    // The window stands over `owner`'s window.
    explicit LoadingWindowProgress(QWidget *owner, QObject *parent = nullptr);
    ~LoadingWindowProgress() override;

    // Any thread; returns at once. The first request after the window was
    // closed starts a new task (and a null message counts as empty); a later
    // one with a null message changes neither message nor title.
    void showLoadingTitle(const QString &title, int mode, bool isDisplayDegree, const QString &message);
    // Main thread: takes a request ("title", "message", "mode", "degree",
    // "index", "count"), making and showing the window as needed.
    void updateLoadingWindow(const QVariantMap &request);
    // Main thread: one ConvertBookNotification.
    void onConvertBookProgress(const QVariantMap &userInfo);
    // Main thread: closes the window and ends the task.
    void closeLoadingWindow();
    // Main thread: closes and deletes the window.
    void releaseLoadingWindow();
    // Keeps a shown window above its owner.
    void raiseIfVisible();
    // Main thread: while the work asks the user something (a book's
    // password), the window keeps out of the question's way: hidden, neither
    // shown nor raised by progress, and back when the question is answered
    // if the work still runs.
    void setQuestionShown(bool shown);
    // Main thread: what the window's Cancel does for the work now shown, also
    // when the window is made after this call (the show is queued); an empty
    // handler takes Cancel away. The work that set it clears it as it ends.
    void setCancelHandler(std::function<void()> handler);

    // The task the window belongs to; any thread.
    QString taskID() const;
    bool isLoadingWindowSet() const { return m_isLoadingWindowSet; }
    // The window, once made.
    LoadingWindowDelegate *loadingWindow() const { return m_window; }

private:
    void observeWriter();
    void stopObserving();

    QPointer<QWidget> m_owner;
    QPointer<LoadingWindowDelegate> m_window;
    std::function<void()> m_cancelHandler;
    mutable std::mutex m_taskMutex;
    QString m_taskID; // guarded by m_taskMutex
    std::atomic<bool> m_isLoadingWindowSet{false};
    bool m_isQuestionShown = false;
    NotificationCenter::Token m_convertObserver = 0;
};
