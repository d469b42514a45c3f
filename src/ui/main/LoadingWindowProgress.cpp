/*
 * Shows one loading window for a task and moves it along with the writer's progress notifications.
 * showLoadingTitle gives the task its ID and queues a request; updateLoadingWindow then makes the
 * window if needed, starts observing and applies the values. Notifications that carry this task's
 * ID come back through the same update, and the last step type closes the window after a delay.
 * m_isLoadingWindowSet marks the span from the first update to the close, and a new ID is drawn
 * only outside it.
 */
#include "ui/main/LoadingWindowProgress.h"

#include "output/ConvertBookInfo.h"
#include "output/ConvertBookNotification.h"
#include "ui/controls/LoadingWindowDelegate.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <chrono>

namespace {
const QString kTitle = QStringLiteral("title");
const QString kMessage = QStringLiteral("message");
const QString kMode = QStringLiteral("mode");
const QString kDegree = QStringLiteral("degree");
const QString kIndex = QStringLiteral("index");
const QString kCount = QStringLiteral("count");

// The current time in seconds, to the microsecond; never the same twice,
// so a late step of a finished task can never pass for the next one's.
QString newTaskID()
{
    // Shared by all calls in the process: if the last value is 100 and the clock still says 100,
    // or has been set back, the next value is 101.
    static std::atomic<qint64> last{0};
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    qint64 previous = last.load();
    qint64 next = std::max(now, previous + 1);
    // A failed exchange loads the value another thread has just stored into `previous`, so `next`
    // is worked out again above it.
    while (!last.compare_exchange_weak(previous, next))
        next = std::max(now, previous + 1);
    // The fraction is padded to six digits: 1700000000000042 gives "1700000000.000042". Without
    // the padding, 42 and 420000 microseconds would read as fractions out of order.
    return QStringLiteral("%1.%2").arg(next / 1000000).arg(next % 1000000, 6, 10, QLatin1Char('0'));
}

// An integer entry of a notification; nothing when it is missing or not a number.
std::optional<int> integerOf(const QVariantMap &userInfo, const QString &key)
{
    bool ok = false;
    const int value = userInfo.value(key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

LoadingWindowProgress::LoadingWindowProgress(QWidget *owner, QObject *parent)
    : QObject(parent)
    , m_owner(owner)
{
}

LoadingWindowProgress::~LoadingWindowProgress()
{
    // Observation ends first, so no notification reaches the object while its window is being
    // deleted.
    stopObserving();
    releaseLoadingWindow();
}

void LoadingWindowProgress::showLoadingTitle(const QString &title, int mode, bool isDisplayDegree,
                                             const QString &message)
{
    QString shown = message;
    if (!m_isLoadingWindowSet) {
        const std::lock_guard lock(m_taskMutex);
        m_taskID = newTaskID();
        // The first request of a task gets an empty message in place of a null one, so it passes
        // the test below and carries its title. Later, a null message leaves out both message and
        // title.
        if (shown.isNull())
            shown = QStringLiteral("");
    }
    QVariantMap request{{kMode, mode}, {kDegree, isDisplayDegree}};
    if (!shown.isNull()) {
        request.insert(kMessage, shown);
        request.insert(kTitle, title);
    }
    // Queued to this object's thread, because widgets may be touched only there; the request is
    // copied into the call, so the caller need not wait. The window therefore appears only once
    // the event loop runs.
    QMetaObject::invokeMethod(this, [this, request] { updateLoadingWindow(request); }, Qt::QueuedConnection);
}

void LoadingWindowProgress::updateLoadingWindow(const QVariantMap &request)
{
    if (!m_window) {
        m_window = new LoadingWindowDelegate(m_owner);
        m_window->setMode(request.value(kMode).toInt());
        m_window->setIsDispDegree(request.value(kDegree).toBool());
        m_window->displayView();
        // The handler may have been set before there was a window; setCancelHandler covers the
        // other order.
        if (m_cancelHandler)
            m_window->setCancelHandler(m_cancelHandler);
    }
    if (!m_isLoadingWindowSet) {
        m_isLoadingWindowSet = true;
        observeWriter();
    }
    // A title only when the request names one that is not empty: the window keeps its own otherwise.
    QVariantMap shown = request;
    if (shown.value(kTitle).toString().isEmpty())
        shown.remove(kTitle);
    m_window->applyProgress(shown);
    // The new values are applied, but the window stays hidden behind the question;
    // setQuestionShown(false) brings it back.
    if (m_isQuestionShown)
        return;
    m_window->show();
    m_window->raise();
}

void LoadingWindowProgress::onConvertBookProgress(const QVariantMap &userInfo)
{
    // Drops steps that arrive after the close or belong to another task.
    if (!m_isLoadingWindowSet || !ConvertBookNotification::isForTask(userInfo, taskID()))
        return;
    const std::optional<int> type = integerOf(userInfo, QStringLiteral("type"));
    if (!type || !ConvertBookInfo::isStepType(*type))
        return;
    // Mode and degree are passed on as the window has them. The request names no title, so the
    // window keeps its own; a missing index or count becomes 0.
    updateLoadingWindow({{kMode, m_window->mode()},
                         {kDegree, m_window->isDispDegree()},
                         {kMessage, ConvertBookInfo::localizedStepText(*type)},
                         {kIndex, integerOf(userInfo, kIndex).value_or(0)},
                         {kCount, integerOf(userInfo, kCount).value_or(0)}});
    // The delay leaves the last step's text readable. With `this` as context, the timer does
    // nothing once the object is gone.
    if (*type == ConvertBookInfo::lastType)
        QTimer::singleShot(closeDelayMs, this, &LoadingWindowProgress::closeLoadingWindow);
}

void LoadingWindowProgress::setCancelHandler(std::function<void()> handler)
{
    m_cancelHandler = std::move(handler);
    if (m_window)
        m_window->setCancelHandler(m_cancelHandler);
}

void LoadingWindowProgress::closeLoadingWindow()
{
    // Clearing the flag makes the next showLoadingTitle draw a new task ID and the next update
    // observe again. A second call finds nothing to stop and closes only a window that is still
    // visible.
    if (m_isLoadingWindowSet) {
        stopObserving();
        m_isLoadingWindowSet = false;
        if (m_window)
            m_window->close();
    } else if (m_window && m_window->isVisible()) {
        m_window->close();
    }
}

void LoadingWindowProgress::releaseLoadingWindow()
{
    closeLoadingWindow();
    delete m_window;
}

void LoadingWindowProgress::raiseIfVisible()
{
    if (m_window && m_window->isVisible())
        m_window->raise();
}

void LoadingWindowProgress::setQuestionShown(bool shown)
{
    m_isQuestionShown = shown;
    if (!m_window)
        return;
    if (shown) {
        m_window->hide();
    } else if (m_isLoadingWindowSet) {
        m_window->show();
        m_window->raise();
    }
}

QString LoadingWindowProgress::taskID() const
{
    // showLoadingTitle writes the ID under the same mutex, so a reader on another thread gets a
    // whole string, as a copy.
    const std::lock_guard lock(m_taskMutex);
    return m_taskID;
}

void LoadingWindowProgress::observeWriter()
{
    // Delivery on the main thread lets the handler change widgets directly, whichever thread posts
    // the step.
    m_convertObserver = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr,
        [this](const Notification &note) { onConvertBookProgress(note.userInfo); },
        NotificationCenter::DeliveryMode::MainThread, this);
}

void LoadingWindowProgress::stopObserving()
{
    // 0 stands for no observer, so repeated calls are harmless; the destructor relies on this, as
    // it gets here again through closeLoadingWindow.
    if (m_convertObserver != 0) {
        NotificationCenter::defaultCenter().removeObserver(m_convertObserver);
        m_convertObserver = 0;
    }
}
