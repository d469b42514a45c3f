/*
 * Sends one service command at a time and turns its reply into one ended() signal. start()
 * replaces the request in m_request and lets the caller fill it through a local UploadBook;
 * onReply() then sorts the answer into a connection error, a refusal or success.
 */
#include "online/OnlineCommandRun.h"

#include "core/AppStrings.h"
#include "online/HttpProtocal.h"
#include "online/UploadBook.h"

namespace {
QString commandRunText(const char *english)
{
    return loadAppText("OnlineCommandRun-", english);
}
} // namespace

OnlineCommandRun::OnlineCommandRun(QObject *parent)
    : QObject(parent)
{
}

OnlineCommandRun::~OnlineCommandRun()
{
    if (m_request)
        m_request->cancel();
}

void OnlineCommandRun::start(const std::function<void(UploadBook &)> &command)
{
    if (m_request) {
        m_request->cancel();
        m_request->deleteLater();
    }
    m_request = new HttpProtocal(this);
    connect(m_request, &HttpProtocal::receiveFinished, this, &OnlineCommandRun::onReply);
    UploadBook commands(*m_request);
    command(commands);
}

void OnlineCommandRun::onReply()
{
    HttpProtocal *reply = m_request;
    // Drops a signal from a request that start() has since replaced.
    if (!reply || sender() != reply)
        return;
    // Cleared before ended(), so a slot sees isRunning() false and may call start() again;
    // deleteLater() keeps the reply readable during the signal.
    m_request = nullptr;
    reply->deleteLater();
    QString problem;
    if (reply->errorConnect()) {
        problem = loadAppString(
            QStringLiteral("Connection Failed! Please check the network connection and try again!"),
            QStringLiteral("Connection Failed! Please check the network connection and try again!"));
        if (!reply->error().isEmpty())
            problem += QLatin1Char('\n') + reply->error();
    } else if (reply->replyStatus() != 1) {
        problem = reply->replyText(QStringLiteral("Message"));
        if (problem.isEmpty())
            problem = commandRunText("The service refused the request (status %1).").arg(reply->replyStatus());
    }
    emit ended(*reply, problem);
}
