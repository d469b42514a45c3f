/*
 * Wraps a single-shot timer that calls the given function once when the span chosen at start() has
 * passed without a stop().
 */
#include "online/RequestDeadline.h"

#include "core/AppStrings.h"
#include "online/OnlineSettings.h"

RequestDeadline::RequestDeadline(QObject *context, std::function<void()> passed)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, context, std::move(passed));
}

void RequestDeadline::start(Span span)
{
    m_timer.start(span == Span::Download ? OnlineSettings::downloadDeadlineMs() : OnlineSettings::requestDeadlineMs());
}

void RequestDeadline::stop()
{
    m_timer.stop();
}

QString RequestDeadline::timeOutText() const
{
    // The interval outlasts the timer's firing or stopping, so the text can still be asked for
    // after the deadline has passed.
    return timeOutText(m_timer.interval());
}

QString RequestDeadline::timeOutText(int milliseconds)
{
    // The transport's message: one text (and one translation) for every time-out.
    return loadAppText("HttpProtocal-", "The service did not answer in time (time-out after %1 s).")
        .arg(milliseconds / 1000);
}
