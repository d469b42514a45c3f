#pragma once

#include <QString>
#include <QTimer>

#include <functional>

class QObject;

// The overall deadline of one request to the hosting service or the maker's
// sites. A transfer time-out only notices silence, so a peer that keeps
// sending a byte now and then would hold a request for ever; this ends it
// when its span has passed, tries and all, and names that as a time-out.
// The spans are the settings of OnlineSettings. Lives in the thread of the
// request, whose event loop must run.
class RequestDeadline
{
public:
    enum class Span { Command, Download };

    // `passed` runs in `context`'s thread once the deadline has passed.
    RequestDeadline(QObject *context, std::function<void()> passed);

    void start(Span span);
    void stop();
    // The time-out of this deadline in the words of every time-out.
    QString timeOutText() const;
    // "The service did not answer in time (time-out after N s)."
    static QString timeOutText(int milliseconds);

private:
    QTimer m_timer;
};
